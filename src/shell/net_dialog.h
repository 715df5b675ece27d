// "Network fight...": host a fight or join one, on which address and port, and how it stands
// (waiting, connected with the round trip, or why it ended).
#pragma once

#include <QDialog>

#include "shell/net_fight.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace brawlix {

class TNetDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit TNetDialog(QWidget* parent = nullptr);

  // What the fields ask for.
  NetFightRequest Request() const;
  // The status line.
  void SetStatus(const QString& status);
  // While a fight is on the fields stay as they are; Leave ends it.
  void SetRunning(bool running);

  QRadioButton* HostButton = nullptr;
  QRadioButton* JoinButton = nullptr;
  QLineEdit* Address = nullptr;
  QSpinBox* Port = nullptr;
  QLabel* Status = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* LeaveButton = nullptr;

 signals:
  void StartRequested(const brawlix::NetFightRequest& request);
  void LeaveRequested();

 private:
  void UpdateFields();
  bool running_ = false;
};

}  // namespace brawlix
