// The editor's tool bar EditBar: its controls at their places, each with its hint as tool tip.
// It only lays them out; EditorControls connects them to the editor.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace brawlix {

class EditBar : public QWidget {
  Q_OBJECT

 public:
  explicit EditBar(QWidget* parent = nullptr);

  QWidget* Panel1;
  QToolButton* NewPhase;
  QToolButton* SavePhases;
  QToolButton* SpeedButton5;
  QComboBox* PhaseBox;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QLineEdit* PhasePos;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton6;
  QToolButton* SpeedButton7;
  QLabel* Panel2;
  QSpinBox* TimeCtrl;
  QToolButton* AnimateBtn;
  QToolButton* StopBtn;
  QToolButton* TraectoryBtn;
  QToolButton* MarkersBtn;
  QToolButton* PointTrBtn;
  QToolButton* LockButton;
};

}  // namespace brawlix
