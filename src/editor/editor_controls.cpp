#include "editor/editor_controls.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QWidget>
#include <cmath>

#include "animation/phase_text.h"
#include "common/file_write.h"
#include "editor/design_bar.h"
#include "editor/edit_bar.h"
#include "editor/edit_commands.h"
#include "editor/new_phase_dialog.h"

namespace brawlix {

namespace {

// Bevel1 and FrontBuff sit this much lower while the tool bar is shown.
constexpr int kBarShift = 20;
constexpr int kScrollStep = 5;
// The second tool bar row, where the key strip stands in game mode.
constexpr QPoint kBar2Place(8, 286);

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
  connect(Bar->TimeCtrl, &QSpinBox::valueChanged, this, [this](int v) { TimeChanged(v); });
  connect(Bar->NewPhase, &QToolButton::clicked, this, [this] { NewPhaseClick(); });
  connect(Bar->SavePhases, &QToolButton::clicked, this, [this] { SavePhasesClick(); });
  connect(Bar->SpeedButton5, &QToolButton::clicked, this, [this] { DeletePhaseClick(); });
  connect(Bar->SpeedButton6, &QToolButton::clicked, this, [this] { InsertPositionClick(); });
  connect(Bar->SpeedButton7, &QToolButton::clicked, this, [this] { DeletePositionClick(); });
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

  UndoStack = new QUndoStack(this);
  Bar2 = new DesignBar(window);
  Bar2->move(kBar2Place);
  Bar2->hide();
  // The shortcuts live on the second row, so they work only while the editor is shown and
  // never take keys from the fighters.
  UndoAction = new QAction(QStringLiteral("Undo"), Bar2);
  UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  RedoAction = new QAction(QStringLiteral("Redo"), Bar2);
  RedoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {UndoAction, RedoAction}) {
    action->setShortcutContext(Qt::WindowShortcut);
    Bar2->addAction(action);
  }
  Bar2->UndoBtn->setEnabled(false);
  Bar2->RedoBtn->setEnabled(false);
  connect(UndoStack, &QUndoStack::canUndoChanged, Bar2->UndoBtn, &QToolButton::setEnabled);
  connect(UndoStack, &QUndoStack::canRedoChanged, Bar2->RedoBtn, &QToolButton::setEnabled);
  connect(UndoAction, &QAction::triggered, this, [this] { UndoRedo(false); });
  connect(RedoAction, &QAction::triggered, this, [this] { UndoRedo(true); });
  connect(Bar2->UndoBtn, &QToolButton::clicked, this, [this] { UndoRedo(false); });
  connect(Bar2->RedoBtn, &QToolButton::clicked, this, [this] { UndoRedo(true); });
  connect(UndoStack, &QUndoStack::cleanChanged, this,
          [this](bool clean) { emit UnsavedChanged(!clean); });
  connect(Bar2->OpenBtn, &QToolButton::clicked, this, [this] { OpenClick(); });
  connect(Bar2->OnionBtn, &QToolButton::toggled, this,
          [this](bool down) { editor_.OnionSkin = down; });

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
  Bar2->show();
  // Loading a library resets the fighters, which must not happen in the middle of a fight.
  Bar2->OpenBtn->setEnabled(game_.FightState == NoFight);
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
  if (game_.Mode != GameMode::Editor) return false;
  // A drag cut short by the mode switch is a change like any other.
  editor_.MouseUp();
  FinishDrag();
  if (!editor_.Close()) return false;
  Bar->hide();
  Bar2->hide();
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
  FinishDrag();
}

void EditorControls::UndoRedo(bool redo) {
  // Not under a drag: the position being dragged would change beneath the mouse.
  if (editor_.DraggedMarker != -1 || editor_.MainMarker.Dragging) return;
  FinishDrag();
  if (redo) {
    UndoStack->redo();
  } else {
    UndoStack->undo();
  }
}

void EditorControls::FinishDrag() {
  if (auto change = editor_.TakeDragChange()) {
    UndoStack->push(new PositionEditCommand(editor_, *change, QStringLiteral("move")));
  }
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

void EditorControls::PhasesChanged() {
  // Filling the box must not select a phase: the figure shows one already.
  const QSignalBlocker block(Bar->PhaseBox);
  Bar->PhaseBox->clear();
  for (int i = 0; i < game_.PhaseLib.Count(); ++i) {
    Bar->PhaseBox->addItem(QString::fromStdString(game_.PhaseLib[i].Name));
  }
  if (editor_.EditFighter) {
    Bar->PhaseBox->setCurrentIndex(game_.PhaseLib.IndexOf(editor_.EditFighter->CurPhase));
  }
}

void EditorControls::TimeChanged(int time) {
  TFighter* f = editor_.EditFighter.get();
  if (f == nullptr || f->CurPhase == nullptr) return;
  TPositionChange change{f->CurPhase, f->PosIndex, {}, {}};
  change.Before = f->CurPhase->Positions[static_cast<size_t>(f->PosIndex)];
  editor_.SetTime(time);
  change.After = f->CurPhase->Positions[static_cast<size_t>(f->PosIndex)];
  if (change.After == change.Before) return;
  UndoStack->push(new PositionEditCommand(editor_, change, QStringLiteral("time")));
}

void EditorControls::NewPhaseClick() {
  FinishDrag();
  Form2->Preset();
  if (Form2->exec() != QDialog::Accepted) return;
  UndoStack->push(new NewPhaseCommand(editor_, Form2->Name->text().toStdString(),
                                      Form2->NumPos->value(), Form2->PosTime->value()));
}

bool EditorControls::SavePhasesClick() {
  // A save that did not happen must not look like one that did: the designer would lose the
  // work believing it kept.
  const std::string why = editor_.SavePhases(SavePath);
  if (!why.empty()) {
    Message(std::string(kSaveFailedMessage) + "\n" + why);
    return false;
  }
  UndoStack->setClean();
  Bar2->StatusLine->setText(QStringLiteral("Saved %1 phases to %2")
                                .arg(game_.PhaseLib.Count())
                                .arg(QString::fromStdString(SavePath)));
  return true;
}

void EditorControls::DeletePhaseClick() {
  TFighter* f = editor_.EditFighter.get();
  if (f == nullptr || f->CurPhase == nullptr) return;
  const std::string problem = DeletePhaseProblem(game_.PhaseLib, *f->CurPhase);
  if (!problem.empty()) {
    Message(problem);
    return;
  }
  const QString name = QString::fromStdString(f->CurPhase->Name);
  const auto answer = QMessageBox::question(
      window_, "Brawlix", QStringLiteral("Delete the phase \"%1\" from the library?").arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  UndoStack->push(new DeletePhaseCommand(editor_, game_.PhaseLib.IndexOf(f->CurPhase)));
}

void EditorControls::InsertPositionClick() {
  TFighter* f = editor_.EditFighter.get();
  if (f == nullptr || f->CurPhase == nullptr) return;
  if (f->CurPhase->PositionCount >= kMaxPositions) {
    Message(kTooManyPositionsMessage);
    return;
  }
  FinishDrag();
  UndoStack->push(
      new InsertPositionCommand(editor_, *f->CurPhase, f->PosIndex + 1,
                                f->CurPhase->Positions[static_cast<size_t>(f->PosIndex)]));
}

void EditorControls::DeletePositionClick() {
  TFighter* f = editor_.EditFighter.get();
  if (f == nullptr || f->CurPhase == nullptr) return;
  if (f->CurPhase->PositionCount <= 1) {
    Message(kLastPositionMessage);
    return;
  }
  FinishDrag();
  UndoStack->push(new DeletePositionCommand(editor_, *f->CurPhase, f->PosIndex));
}

bool EditorControls::HasUnsavedChanges() const {
  return !UndoStack->isClean();
}

bool EditorControls::ConfirmDiscard() {
  FinishDrag();
  if (!HasUnsavedChanges()) return true;
  QMessageBox box(QMessageBox::Warning, "Brawlix",
                  "The animations have changes that are not saved.",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window_);
  box.setObjectName("UnsavedChangesBox");
  box.setInformativeText(
      QStringLiteral("Save them to %1 first?").arg(QString::fromStdString(SavePath)));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SavePhasesClick();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void EditorControls::OpenClick() {
  if (game_.FightState != NoFight) {
    Message("Animations can be opened only while no fight is running.");
    return;
  }
  if (!ConfirmDiscard()) return;
  QFileDialog dialog(window_, "Open animations");
  dialog.setObjectName("OpenAnimationsDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"Animations (*.pos)", "All files (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenLibraryFile(dialog.selectedFiles().front(), false);
}

bool EditorControls::OpenLibraryFile(const QString& path, bool atStartUp) {
  const QString fallback = atStartUp ? QStringLiteral("The built-in animations are used.")
                                     : QStringLiteral("The animations in use are kept.");
  // Opened without blocking and read only as a regular file of a library's size at most.
  std::string text;
  const std::string why = ReadRegularFile(path.toStdString(), kMaxPhaseTextBytes, text);
  if (!why.empty()) {
    Message(QStringLiteral("Cannot read %1.\n%2")
                .arg(QString::fromStdString(why), fallback)
                .toStdString());
    return false;
  }
  const std::string problem = editor_.LoadLibrary(text);
  if (!problem.empty()) {
    Message(QStringLiteral("%1 was not loaded: %2.\n%3")
                .arg(path, QString::fromStdString(problem), fallback)
                .toStdString());
    return false;
  }
  // The steps refer to phases that are gone; the loaded library is where the work starts.
  UndoStack->clear();
  Bar2->StatusLine->setText(QStringLiteral("Opened %1 phases from %2")
                                .arg(game_.PhaseLib.Count())
                                .arg(QFileInfo(path).fileName()));
  return true;
}

void EditorControls::Message(std::string_view text) {
  QMessageBox::information(window_, "Brawlix", FromView(text));
}

}  // namespace brawlix
