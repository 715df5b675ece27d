// TForm2, the "New phase options" dialog: name, number of positions and time delay of a new
// phase. It refuses to close with "Ok" while the values cannot make a phase.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brawlix {

class TPhaseLib;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(const TPhaseLib& lib, QWidget* parent = nullptr);

  // The values every showing starts from: "Unknown", 10 positions, 200 ms.
  void Preset();

  // The close query: "Ok" closes only with values that make a new phase.
  void done(int result) override;

  QLineEdit* Name;
  QSpinBox* NumPos;
  QSpinBox* PosTime;
  QPushButton* Button1;
  QPushButton* Button2;
  QLabel* NameLabel;
  QLabel* NumPosLabel;
  QLabel* PosTimeLabel;

 private:
  const TPhaseLib& lib_;
};

}  // namespace brawlix
