/*
 * Lays out EditBar's controls at fixed pixel places in a 623 by 25 bar, from left to right: a
 * 9-pixel panel, the phase buttons, the editable phase box, position navigation around a read-only
 * position field, the time spin box, play and stop, and four view toggles. Buttons are 23 pixels
 * wide and placed back to back, so each x is the previous one plus 23 unless a wider control lies
 * between. Play and stop form an exclusive group with stop down, and the three display toggles
 * start checked while the lock starts off, the same starting values as TEditor's ShowTrajectory,
 * ShowMarkers, ShowPointTrajectory and LockChildren.
 */
#include "editor/edit_bar.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "editor/editor.h"

namespace brawlix {

namespace {

constexpr int kBarWidth = 623;
constexpr int kBarHeight = 25;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kTop = 1;

QToolButton* MakeButton(QWidget* parent, int x, const char* caption, const char* hint,
                        bool checkable = false) {
  auto* button = new QToolButton(parent);
  button->setGeometry(x, kTop, kButtonWidth, kButtonHeight);
  button->setAutoRaise(true);  // flat, as a tool bar's buttons are
  button->setText(QString::fromUtf8(caption));
  button->setToolTip(QString::fromUtf8(hint));
  button->setCheckable(checkable);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

EditBar::EditBar(QWidget* parent) : QWidget(parent) {
  setObjectName("EditBar");
  setFixedSize(kBarWidth, kBarHeight);

  // An empty 9-pixel panel fills the left margin before the first button.
  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, 9, kBarHeight);

  NewPhase = MakeButton(this, 9, "+", "Create animation phase");
  SavePhases = MakeButton(this, 32, "S", "Save animations");
  SpeedButton5 = MakeButton(this, 55, "\u2212", "Delete phase from library");

  PhaseBox = new QComboBox(this);
  // It is 145 pixels wide, from x 78 to 223, where the navigation buttons start.
  PhaseBox->setGeometry(78, kTop, 145, kButtonHeight);
  PhaseBox->setEditable(true);
  // Typed text only selects a phase of exactly that name; it must never become a new item.
  PhaseBox->setInsertPolicy(QComboBox::NoInsert);
  // Nor may a completion turn a typed prefix into a name.
  PhaseBox->setCompleter(nullptr);
  PhaseBox->setToolTip("Chose an animation");

  SpeedButton1 = MakeButton(this, 223, "|<", "First position");
  SpeedButton2 = MakeButton(this, 246, "<", "Previous position");

  // Read-only: the editor writes the position index here and compares it with the figure's index
  // on each pass.
  PhasePos = new QLineEdit(this);
  PhasePos->setGeometry(269, kTop, 27, kButtonHeight);
  PhasePos->setReadOnly(true);
  PhasePos->setToolTip("Current position");

  SpeedButton3 = MakeButton(this, 296, ">", "Next position");
  SpeedButton4 = MakeButton(this, 319, ">|", "Last position");
  SpeedButton6 = MakeButton(this, 342, "i", "Insert position");
  SpeedButton7 = MakeButton(this, 365, "d", "Delete position");

  Panel2 = new QLabel("Time", this);
  Panel2->setGeometry(388, kTop, 29, kButtonHeight);
  Panel2->setAlignment(Qt::AlignCenter);

  TimeCtrl = new QSpinBox(this);
  TimeCtrl->setGeometry(417, kTop, 52, kButtonHeight);
  // These are the editor's bounds, 10 to 2000, the same ones NewPhaseProblem checks for a new
  // phase's delay.
  TimeCtrl->setRange(kMinTime, kMaxTime);
  // A value typed outside the range is clamped and written back when the field is left.
  TimeCtrl->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  TimeCtrl->setValue(kMinTime);
  TimeCtrl->setToolTip("Time delay for curren pos");

  AnimateBtn = MakeButton(this, 469, "\u25B6", "Play animation", true);
  StopBtn = MakeButton(this, 492, "\u25A0", "Stop animation", true);
  // In an exclusive group, checking one of play and stop unchecks the other, and clicking the
  // checked one does not uncheck it, so exactly one is down at any time.
  auto* playGroup = new QButtonGroup(this);
  playGroup->setExclusive(true);
  playGroup->addButton(AnimateBtn);
  playGroup->addButton(StopBtn);
  StopBtn->setChecked(true);

  TraectoryBtn = MakeButton(this, 515, "Tr", "Show traectory", true);
  MarkersBtn = MakeButton(this, 538, "E", "Edit control points", true);
  PointTrBtn = MakeButton(this, 561, "P", "Show point traectory", true);
  LockButton = MakeButton(this, 584, "L", "Lock child knots to parent when moving", true);
  TraectoryBtn->setChecked(true);
  MarkersBtn->setChecked(true);
  PointTrBtn->setChecked(true);
}

}  // namespace brawlix
