#include "editor/editor_controls.h"

#include <cmath>

#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include "editor/edit_bar.h"
#include "editor/new_phase_dialog.h"

namespace brawlix {

namespace {

// Bevel1 and FrontBuff sit this much lower while the tool bar is shown.
constexpr int kBarShift = 20;
constexpr int kScrollStep = 5;

}  // namespace

EditorControls::EditorControls(QWidget* window, TGame& game, QWidget* frontBuff, QWidget* bevel,
                               QWidget* banner)
    : QObject(window),
      game_(game),
      window_(window),
      frontBuff_(frontBuff),
      bevel_(bevel),
      banner_(banner),
      editor_(game, *this) {
  Bar = new EditBar(window);
  Bar->move(0, 0);
  Bar->hide();

  HorScrBar = new QScrollBar(Qt::Horizontal, window);
  HorScrBar->setObjectName("HorScrBar");
  HorScrBar->setGeometry(12, 265, 585, 16);
  HorScrBar->setRange(0, kHorScrollMax);
  HorScrBar->setPageStep(100);
  HorScrBar->setSingleStep(kScrollStep);
  HorScrBar->setValue(0);
  HorScrBar->hide();

  VertScrBar = new QScrollBar(Qt::Vertical, window);
  VertScrBar->setObjectName("VertScrBar");
  VertScrBar->setGeometry(595, 32, 17, 234);
  VertScrBar->setRange(0, kVertScrollMax);
  VertScrBar->setPageStep(125);
  VertScrBar->setSingleStep(kScrollStep);
  VertScrBar->setValue(kVertScrollMax);
  VertScrBar->hide();

  SmallRect = new QWidget(window);
  SmallRect->setObjectName("SmallRect");
  SmallRect->setGeometry(596, 265, 17, 17);
  SmallRect->setAutoFillBackground(true);
  SmallRect->hide();

  // The editor draws with the offsets from its next pass on.
  editor_.HorPos = HorScrBar->value();
  editor_.VertPos = VertScrBar->value();
  connect(HorScrBar, &QScrollBar::valueChanged, this, [this](int v) { editor_.HorPos = v; });
  connect(VertScrBar, &QScrollBar::valueChanged, this, [this](int v) { editor_.VertPos = v; });

  Form2 = new TForm2(game.PhaseLib, window);

  connect(Bar->PhaseBox, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { editor_.SelectPhase(text.toStdString()); });
  connect(Bar->SpeedButton1, &QToolButton::clicked, this, [this] { editor_.FirstPos(); });
  connect(Bar->SpeedButton2, &QToolButton::clicked, this, [this] { editor_.PrevPos(); });
  connect(Bar->SpeedButton3, &QToolButton::clicked, this, [this] { editor_.NextPos(); });
  connect(Bar->SpeedButton4, &QToolButton::clicked, this, [this] { editor_.LastPos(); });
  connect(Bar->TimeCtrl, &QSpinBox::valueChanged, this, [this](int v) { editor_.SetTime(v); });
  connect(Bar->NewPhase, &QToolButton::clicked, this, [this] { NewPhaseClick(); });
  connect(Bar->SavePhases, &QToolButton::clicked, this, [this] { SavePhasesClick(); });
  connect(Bar->SpeedButton5, &QToolButton::clicked, this, [this] { NotWorkingClick(); });
  connect(Bar->SpeedButton6, &QToolButton::clicked, this, [this] { NotWorkingClick(); });
  connect(Bar->SpeedButton7, &QToolButton::clicked, this, [this] { NotWorkingClick(); });
  connect(Bar->AnimateBtn, &QToolButton::clicked, this, [this] { editor_.Play(); });
  connect(Bar->StopBtn, &QToolButton::clicked, this, [this] { editor_.Stop(); });
  connect(Bar->TraectoryBtn, &QToolButton::toggled, this,
          [this](bool down) { editor_.ShowTrajectory = down; });
  connect(Bar->MarkersBtn, &QToolButton::toggled, this,
          [this](bool down) { editor_.ShowMarkers = down; });
  connect(Bar->PointTrBtn, &QToolButton::toggled, this,
          [this](bool down) { editor_.ShowPointTrajectory = down; });
  connect(Bar->LockButton, &QToolButton::toggled, this,
          [this](bool down) { editor_.LockChildren = down; });

  game_.Editor = this;
}

EditorControls::~EditorControls() {
  if (game_.Editor == this) game_.Editor = nullptr;
}

void EditorControls::EditorPass() {
  // A pass tests every marker against the cursor; asking the window system for it each time
  // costs a round trip to the display server per marker.
  passCursor_ = CursorPos();
  inPass_ = true;
  editor_.EditorPass();
  inPass_ = false;
}

bool EditorControls::Open() {
  if (!editor_.Open()) return false;
  Bar->show();
  {
    // Filling the box must not select a phase: the figure starts on the first one anyway.
    const QSignalBlocker block(Bar->PhaseBox);
    Bar->PhaseBox->clear();
    for (int i = 0; i < game_.PhaseLib.Count(); ++i) {
      Bar->PhaseBox->addItem(QString::fromStdString(game_.PhaseLib[i].Name));
    }
    Bar->PhaseBox->setCurrentIndex(0);
  }
  Bar->PhasePos->setText("0");
  // A new EditFighter is not playing.
  Bar->StopBtn->setChecked(true);
  ShowTime(editor_.EditFighter->CurPosition.Time);
  if (banner_ != nullptr) banner_->hide();
  HorScrBar->show();
  VertScrBar->show();
  SmallRect->show();
  bevel_->move(bevel_->pos() + QPoint(0, kBarShift));
  frontBuff_->move(frontBuff_->pos() + QPoint(0, kBarShift));
  return true;
}

bool EditorControls::Close() {
  if (!editor_.Close()) return false;
  Bar->hide();
  if (banner_ != nullptr) banner_->show();
  HorScrBar->hide();
  VertScrBar->hide();
  SmallRect->hide();
  bevel_->move(bevel_->pos() - QPoint(0, kBarShift));
  frontBuff_->move(frontBuff_->pos() - QPoint(0, kBarShift));
  // The keys belong to the fighters again, not to a control of the hidden tool bar.
  window_->window()->setFocus();
  return true;
}

void EditorControls::MouseDown() {
  editor_.MouseDown();
}
void EditorControls::MouseMove(QPoint point) {
  editor_.MouseMove(point.x(), point.y());
}
void EditorControls::MouseUp() {
  editor_.MouseUp();
}

TPoint EditorControls::CursorPos() const {
  // Within a pass the cursor is read once, at its start: asking the window system for it at
  // every marker cost a round trip each.
  if (inPass_) return passCursor_;
  // In arena coordinates, which differ from the box's own on a scaled screen.
  const QPointF p = frontBuff_->mapFromGlobal(QCursor::pos());
  return {static_cast<int32_t>(std::lround(p.x() * kArenaWidth / frontBuff_->width())),
          static_cast<int32_t>(std::lround(p.y() * kArenaHeight / frontBuff_->height()))};
}

std::string EditorControls::PhasePosText() const {
  return Bar->PhasePos->text().toStdString();
}

void EditorControls::SetPhasePosText(const std::string& text) {
  Bar->PhasePos->setText(QString::fromStdString(text));
}

void EditorControls::ShowTime(int32_t time) {
  // Showing a position must not write its time back: a time outside the control's range
  // would be stored clamped.
  const QSignalBlocker block(Bar->TimeCtrl);
  Bar->TimeCtrl->setValue(time);
}

void EditorControls::NewPhaseClick() {
  Form2->Preset();
  if (Form2->exec() != QDialog::Accepted) return;
  const std::string name = Form2->Name->text().toStdString();
  if (!editor_.AddNewPhase(name, Form2->NumPos->value(), Form2->PosTime->value())) return;
  const QSignalBlocker block(Bar->PhaseBox);
  Bar->PhaseBox->addItem(QString::fromStdString(name));
  Bar->PhaseBox->setCurrentIndex(Bar->PhaseBox->count() - 1);
}

void EditorControls::SavePhasesClick() {
  // A save that did not happen must not look like one that did: the designer would lose the
  // work believing it kept.
  const std::string why = editor_.SavePhases(SavePath);
  if (!why.empty()) Message(std::string(kSaveFailedMessage) + "\n" + why);
}

void EditorControls::NotWorkingClick() {
  Message(kNotWorkingMessage);
}

void EditorControls::Message(std::string_view text) {
  QMessageBox::information(window_, "Brawlix",
                           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace brawlix
