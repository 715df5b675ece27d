// The editor in the real main window on the offscreen platform: the mode switch, the tool bar,
// the mouse on FrontBuff with the pixels it leaves in the BackBuffer, and the dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <functional>
#include <string>
#include <vector>

#include "animation/phase_text.h"
#include "editor/design_bar.h"
#include "editor/edit_bar.h"
#include "editor/editor_controls.h"
#include "editor/editor_look.h"
#include "editor/new_phase_dialog.h"
#include "options/key_strip.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace brawlix::test {
namespace {

// Converts an engine colour to the form QImage::pixel returns, so drawn pixels can be compared
// directly. The low byte of TColor is red, the next is green and the third is blue, so 0x0000FF
// gives qRgb(255, 0, 0) with full alpha. Bits above the third byte are dropped.
QRgb Rgb(TColor c) {
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Answers every modal window that opens while `action` runs: message boxes are read and
// closed, any other modal is handed to `answer` (or closed). The answer runs from the event
// loop, not from the polling timer, so that a message box it opens is answered in turn.
std::vector<QString> WithModals(
    const std::function<void()>& action, const std::function<void(QWidget*)>& answer = nullptr,
    const std::function<QMessageBox::StandardButton(QMessageBox*)>& pick = nullptr) {
  // The message box texts in the order the boxes appeared; this list is the function's result.
  std::vector<QString> texts;
  // True from the moment an answer is queued until it has run. It keeps the ticking timer from
  // queueing the same modal a second time while the first answer is still pending.
  bool busy = false;
  QTimer timer;
  // The timer fires only while an event loop runs, which here is the nested loop of whatever modal
  // `action` opens. Polling every 5 ms finds each modal soon after it shows.
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing is done before a modal exists or while it is still hidden; the next tick looks
    // again.
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts.push_back(box->text());
      // If the pick names a button the box does not have, this yields null and the box is simply
      // accepted, the same as with no pick at all.
      QAbstractButton* button = pick ? box->button(pick(box)) : nullptr;
      if (button != nullptr) {
        button->click();
      } else {
        box->accept();
      }
      // Message boxes are handled inside the tick and never set `busy`. So a box opened by a
      // queued answer is still answered while that answer waits in its own nested loop.
      return;
    }
    if (busy) return;
    busy = true;
    // The call is queued with the modal as context object, so Qt drops it if the modal is deleted
    // before it runs. `busy` is cleared only after the answer returns, which can be much later
    // when the answer itself opens another modal.
    QTimer::singleShot(0, modal, [&, modal] {
      if (answer) {
        answer(modal);
      } else {
        modal->close();
      }
      busy = false;
    });
  });
  timer.start();
  // This call blocks inside each modal's exec, and the timer keeps ticking in those nested loops.
  // The timer is destroyed on return, so nothing keeps answering after this call.
  action();
  return texts;
}

// In a fresh folder: the window's options dialog reads and writes options.dat there.
class EditorWindowTest : public testing::InTempDir {
 protected:
  // Builds a fresh main window for each test, driven by a manual clock that starts at 5000. It
  // waits until the window is exposed, so the geometry and painting the tests check are real.
  void SetUp() override {
    InTempDir::SetUp();
    auto clockPtr = std::make_unique<ManualClock>(5000);
    clock = clockPtr.get();
    // The window takes ownership of the clock; the raw `clock` pointer stays valid only as long as
    // `form` lives.
    form = std::make_unique<TForm1>(std::move(clockPtr));
    // Passes are run by the test, one at a time.
    form->IdleTimer().stop();
    form->show();
    // A failed ASSERT in SetUp stops the test here, before any member set below is used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->Editor, nullptr);
    // `controls` and `bar` are borrowed from the window and are not owned by the fixture.
    controls = form->Editor;
    bar = controls->Bar;
  }
  void TearDown() override {
    // The window is destroyed first, while the temporary folder is still the current one, so
    // whatever it does on destruction happens in that folder.
    form.reset();
    InTempDir::TearDown();
  }

  TGame& Game() { return *form->Game(); }
  TEditor& Ed() { return controls->Editor(); }
  TFighter& Fig() { return *Ed().EditFighter; }
  // The tests inspect the back buffer's image as drawn during Pass, not what reached the screen.
  const QImage& Pixels() { return form->BackBuffer()->BackBuffer(); }
  // Runs one idle pass of the game by hand, because the idle timer is stopped.
  void Pass() { Game().IdlePass(); }
  // Switches to the editor through the menu action, then runs one pass so the editor has drawn
  // before the test looks. A failed ASSERT here only leaves this helper; the calling test records
  // the failure and goes on.
  void Enter() {
    form->EditItem->trigger();
    ASSERT_EQ(Game().Mode, GameMode::Editor);
    Pass();
  }
  // Gives the view position of a knot's marker, as the editor computes it for drawing and for hit
  // tests.
  TPoint KnotView(int knot) { return Ed().MarkerPoint(Ed().Markers[static_cast<size_t>(knot)]); }
  // Gives the main marker in view coordinates: shifted left by the horizontal scroll value, and
  // down by 250 minus the vertical one. At the default VertPos of 250 the Y is unchanged; at
  // VertPos 0 the marker lies 250 pixels lower.
  TPoint MainView() {
    return {Ed().MainMarker.X - Ed().HorPos, Ed().MainMarker.Y + 250 - Ed().VertPos};
  }
  QPoint Q(TPoint p) { return {p.X, p.Y}; }
  // Moves the real cursor and delivers the resulting events, so the editor's hot marker follows
  // the cursor. {-50, -50} puts the cursor outside FrontBuff.
  void Hover(TPoint p) {
    QCursor::setPos(form->FrontBuff->mapToGlobal(Q(p)));
    QApplication::processEvents();
  }
  // Does a marker's 13-pixel box around the view point hold a pixel of this colour?
  bool RingHas(TPoint v, TColor color) {
    for (int y = v.Y - 6; y <= v.Y + 6; ++y) {
      for (int x = v.X - 6; x <= v.X + 6; ++x) {
        // valid() skips points off the image, so a marker near an edge is checked only where it
        // can be drawn.
        if (Pixels().valid(x, y) && Pixels().pixel(x, y) == Rgb(color)) return true;
      }
    }
    return false;
  }
  // Hovers first so the marker under `from` is hot when the press arrives. The single pass between
  // the move and the release lets the editor apply the move before the drag ends.
  void Drag(TPoint from, TPoint to) {
    Hover(from);
    QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(from));
    QTest::mouseMove(form->FrontBuff, Q(to));
    Pass();
    QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(to));
  }

  // Set in SetUp and owned by the window; tests use it to advance time in steps they choose.
  ManualClock* clock = nullptr;
  std::unique_ptr<TForm1> form;
  EditorControls* controls = nullptr;
  EditBar* bar = nullptr;
};

// Entering the editor shifts Bevel1 and FrontBuff 20 pixels down (8 to 28, 12 to 32) to clear the
// 25-pixel tool bar, and leaving puts them back.
TEST_F(EditorWindowTest, EnteringAndLeavingRearrangeTheWindow) {
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 12, 600, 250));
  Enter();
  EXPECT_TRUE(form->EditItem->isChecked());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 623, 25));
  EXPECT_EQ(form->Bevel1->geometry(), QRect(8, 28, 609, 258));
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 32, 600, 250));
  EXPECT_FALSE(form->KeyHint->isVisible());
  struct Bar {
    QScrollBar* Scroll;
    QRect Place;
    int Max, Page, Value;
  };
  // Expected scroll bar setup. The horizontal bar has range 0..300, page 100 and starts at 0. The
  // vertical bar has range 0..250, page 125 and starts at its maximum 250, the VertPos that
  // MainView treats as no shift.
  for (const Bar& b : {Bar{controls->HorScrBar, {12, 265, 585, 16}, 300, 100, 0},
                       Bar{controls->VertScrBar, {595, 32, 17, 234}, 250, 125, 250}}) {
    EXPECT_TRUE(b.Scroll->isVisible());
    EXPECT_EQ(b.Scroll->geometry(), b.Place);
    EXPECT_EQ(b.Scroll->minimum(), 0);
    EXPECT_EQ(b.Scroll->maximum(), b.Max);
    EXPECT_EQ(b.Scroll->pageStep(), b.Page);
    EXPECT_EQ(b.Scroll->singleStep(), 5);
    EXPECT_EQ(b.Scroll->value(), b.Value);
  }
  EXPECT_TRUE(controls->SmallRect->isVisible());
  // SmallRect sits in the corner where the two scroll bars meet.
  EXPECT_EQ(controls->SmallRect->geometry(), QRect(596, 265, 17, 17));

  // The phase box lists the library's phases by name, in library order.
  ASSERT_EQ(bar->PhaseBox->count(), Game().PhaseLib.Count());
  for (int i = 0; i < bar->PhaseBox->count(); ++i) {
    EXPECT_EQ(bar->PhaseBox->itemText(i).toStdString(), Game().PhaseLib[i].Name);
  }
  EXPECT_EQ(bar->PhaseBox->currentText(), "BasicPos");
  EXPECT_EQ(bar->PhasePos->text(), "0");
  EXPECT_EQ(bar->TimeCtrl->value(), 300);

  // The figure on white with green markers and the red main marker.
  Hover({-50, -50});
  Pass();
  // With no marker hot, a point near the left edge shows the editor's white background.
  EXPECT_EQ(Pixels().pixel(2, 240), Rgb(kWhite));
  // With the cursor outside FrontBuff no marker is hot, so every knot shows plain green.
  for (int k = 0; k < kKnotCount; ++k) EXPECT_TRUE(RingHas(KnotView(k), kGreen)) << k;
  EXPECT_TRUE(RingHas(MainView(), kRed));

  // Typing in the phase box takes the focus; back in the game the keys go to the window.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  bar->PhaseBox->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), bar->PhaseBox);
  // Leaves the editor through the menu action while the phase box still holds the focus.
  form->GameItem->trigger();
  EXPECT_EQ(QApplication::focusWidget(), form.get());
  EXPECT_EQ(Game().Mode, GameMode::Game);
  EXPECT_TRUE(form->GameItem->isChecked());
  EXPECT_EQ(Ed().EditFighter, nullptr);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(controls->HorScrBar->isVisible());
  EXPECT_FALSE(controls->VertScrBar->isVisible());
  EXPECT_FALSE(controls->SmallRect->isVisible());
  EXPECT_TRUE(form->KeyHint->isVisible());
  EXPECT_EQ(form->Bevel1->geometry(), QRect(8, 8, 609, 258));
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 12, 600, 250));
  // The arena is back whole before the game's next pass draws on it.
  EXPECT_EQ(Pixels().convertToFormat(QImage::Format_RGB32),
            form->BackBuffer()->Background().convertToFormat(QImage::Format_RGB32));

  // The second "Game" changes nothing; "Editor" again opens afresh.
  form->GameItem->trigger();
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 12, 600, 250));
  Enter();
  // A second Enter while already in the editor must not shift the layout again: FrontBuff stays at
  // y 32, not 52.
  Enter();
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 32, 600, 250));
}

// Checked without entering the editor; the bar already has its layout while it is hidden.
TEST_F(EditorWindowTest, ToolBarControlsSitAtTheirPlacesWithTheirHints) {
  struct Control {
    QWidget* Widget;
    int X;
    int Width;
    const char* Hint;
  };
  // Each control starts where the one before it ends: 9 + 23 = 32, 32 + 23 = 55, 78 + 145 = 223
  // and 269 + 27 = 296. After "Delete position" ends at 365 + 23 = 388, the "Time" label starts at
  // 388, followed by TimeCtrl at 417.
  const std::vector<Control> controlsTable = {
      {bar->NewPhase, 9, 23, "Create animation phase"},
      {bar->SavePhases, 32, 23, "Save animations"},
      {bar->SpeedButton5, 55, 23, "Delete phase from library"},
      {bar->PhaseBox, 78, 145, "Chose an animation"},
      {bar->SpeedButton1, 223, 23, "First position"},
      {bar->SpeedButton2, 246, 23, "Previous position"},
      {bar->PhasePos, 269, 27, "Current position"},
      {bar->SpeedButton3, 296, 23, "Next position"},
      {bar->SpeedButton4, 319, 23, "Last position"},
      {bar->SpeedButton6, 342, 23, "Insert position"},
      {bar->SpeedButton7, 365, 23, "Delete position"},
      {bar->TimeCtrl, 417, 52, "Time delay for curren pos"},
      {bar->AnimateBtn, 469, 23, "Play animation"},
      {bar->StopBtn, 492, 23, "Stop animation"},
      {bar->TraectoryBtn, 515, 23, "Show traectory"},
      {bar->MarkersBtn, 538, 23, "Edit control points"},
      {bar->PointTrBtn, 561, 23, "Show point traectory"},
      {bar->LockButton, 584, 23, "Lock child knots to parent when moving"},
  };
  // The hint is streamed with the position checks, so a failure names the control.
  for (const auto& c : controlsTable) {
    EXPECT_EQ(c.Widget->x(), c.X) << c.Hint;
    EXPECT_EQ(c.Widget->width(), c.Width) << c.Hint;
    EXPECT_EQ(c.Widget->toolTip(), c.Hint);
  }
  EXPECT_EQ(bar->Panel2->text(), "Time");
  EXPECT_EQ(bar->Panel2->geometry().x(), 388);
  EXPECT_EQ(bar->TraectoryBtn->text(), "Tr");
  EXPECT_EQ(bar->MarkersBtn->text(), "E");
  EXPECT_TRUE(bar->PhasePos->isReadOnly());
  EXPECT_EQ(bar->TimeCtrl->minimum(), 10);
  EXPECT_EQ(bar->TimeCtrl->maximum(), 2000);
  // Stop starts checked and Animate unchecked, so the editor opens stopped.
  EXPECT_TRUE(bar->StopBtn->isChecked());
  EXPECT_FALSE(bar->AnimateBtn->isChecked());
  EXPECT_TRUE(bar->TraectoryBtn->isChecked());
  EXPECT_TRUE(bar->MarkersBtn->isChecked());
  EXPECT_TRUE(bar->PointTrBtn->isChecked());
  EXPECT_FALSE(bar->LockButton->isChecked());
}

TEST_F(EditorWindowTest, MouseHoverPressAndDragColourAndMoveTheMarkers) {
  Enter();
  const TPoint top = KnotView(kBodyTop);
  Hover(top);
  Pass();
  // Hovering draws the marker under the cursor in yellow instead of green.
  EXPECT_TRUE(RingHas(top, kYellow));
  EXPECT_FALSE(RingHas(top, kGreen));
  // The readout shows the cursor's paint-box coordinates in black at the top left.
  bool readout = false;
  // Scans a 50 by 14 pixel area at the top left; any black pixel there counts as the readout.
  for (int y = 10; y < 24 && !readout; ++y) {
    for (int x = 10; x < 60 && !readout; ++x) readout = Pixels().pixel(x, y) == Rgb(kBlack);
  }
  EXPECT_TRUE(readout);

  QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(top));
  Pass();
  // While the button is held down, the marker under the cursor is drawn blue.
  EXPECT_TRUE(RingHas(top, kBlue));
  QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(top));

  // "top" without the lock: only knot 1 moves; with it, the head, elbows and hands too.
  const TPosition before = Fig().CurPhase->Positions[0];
  // A view move of (+10, -6) must give a knot move of (+5, +3), so the view is at twice knot units
  // with the y axis flipped. Only kBodyTop changes.
  Drag(top, {top.X + 10, top.Y - 6});
  TPosition now = Fig().CurPhase->Positions[0];
  for (int k = 0; k < kKnotCount; ++k) {
    const TPoint b = before.Knots[static_cast<size_t>(k)];
    EXPECT_EQ(now.Knots[static_cast<size_t>(k)], (k == kBodyTop ? TPoint{b.X + 5, b.Y + 3} : b))
        << k;
  }
  // No pass ran after the release, so the image still comes from the pass during the drag. It
  // shows the dragged marker in blue at its new place.
  EXPECT_TRUE(RingHas({top.X + 10, top.Y - 6}, kBlue));

  // A real click on the bar button is what sets the editor's LockChildren.
  QTest::mouseClick(bar->LockButton, Qt::LeftButton);
  ASSERT_TRUE(Ed().LockChildren);
  // The view point is read again because the first drag moved it.
  const TPoint top2 = KnotView(kBodyTop);
  // The reverse move (-10, +6) takes kBodyTop back by (-5, -3), and each locked child moves by
  // that same amount.
  Drag(top2, {top2.X - 10, top2.Y + 6});
  now = Fig().CurPhase->Positions[0];
  // The top knot is back where it was; its children went the same way from their places.
  EXPECT_EQ(now.Knots[kBodyTop], before.Knots[kBodyTop]);
  for (int k = 0; k < kKnotCount; ++k) {
    const TPoint b = before.Knots[static_cast<size_t>(k)];
    const bool child = k == kHead || k == kElbow1 || k == kElbow2 || k == kHand1 || k == kHand2;
    EXPECT_EQ(now.Knots[static_cast<size_t>(k)], (child ? TPoint{b.X - 5, b.Y - 3} : b)) << k;
  }
}

TEST_F(EditorWindowTest, PlayStepsThroughThePhaseAndHidesTheMarkers) {
  Enter();
  const TPhase& phase = *Fig().CurPhase;
  // The cursor rests on the head so the test can check that hover colouring is off while playing.
  Hover(KnotView(kHead));
  QTest::mouseClick(bar->AnimateBtn, Qt::LeftButton);
  ASSERT_TRUE(Ed().Playing);
  EXPECT_FALSE(bar->StopBtn->isChecked());
  // Playback times positions from PosStart; setting it to the current tick makes the steps below
  // exact.
  Fig().PosStart = clock->TickCount();
  // Advancing by exactly position 0's Time still shows position 0; one more millisecond moves to
  // position 1. A position ends only once its time has been exceeded.
  clock->Advance(static_cast<uint32_t>(phase.Positions[0].Time));
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "0");
  // Markers are hidden while playing: neither the hovered yellow marker nor the plain green ones
  // are drawn.
  EXPECT_FALSE(RingHas(KnotView(kHead), kYellow));
  EXPECT_FALSE(RingHas(KnotView(kFoot1), kGreen));
  clock->Advance(1);
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "1");
  EXPECT_EQ(bar->TimeCtrl->value(), phase.Positions[1].Time);
  // The mouse does nothing while playing.
  QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));
  // During playback a press starts no drag, so DraggedMarker stays -1.
  EXPECT_EQ(Ed().DraggedMarker, -1);
  QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));

  QTest::mouseClick(bar->StopBtn, Qt::LeftButton);
  EXPECT_FALSE(Ed().Playing);
  // After Stop, even ten seconds of clock leave the position at 1, and the markers come back.
  clock->Advance(10000);
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "1");
  EXPECT_TRUE(RingHas(KnotView(kFoot1), kGreen));
}

TEST_F(EditorWindowTest, ScrollBarsMoveTheFigureAndTheHitTests) {
  Enter();
  const TPoint head = KnotView(kHead);
  // The vertical bar starts at 250, so setting it to 0 moves everything 250 pixels down in view.
  // Setting the horizontal bar to 100 moves everything 100 pixels to the left.
  controls->VertScrBar->setValue(0);
  EXPECT_EQ(Ed().VertPos, 0);
  controls->HorScrBar->setValue(100);
  EXPECT_EQ(Ed().HorPos, 100);
  EXPECT_EQ(KnotView(kHead), (TPoint{head.X - 100, head.Y + 250}));
  Hover(head);
  Pass();
  // The figure has gone 250 pixels down, out of the picture: nothing but white is left.
  EXPECT_FALSE(RingHas(head, kGreen));
  EXPECT_EQ(Pixels().pixel(head.X, head.Y), Rgb(kWhite));
  // The hit test follows the scroll: nothing is found at the old place, and the head is found at
  // the new one even though it lies below the 250-pixel-high view.
  EXPECT_EQ(Ed().FindHotMarker(), -1);
  Hover({head.X - 100, head.Y + 250});
  EXPECT_EQ(Ed().FindHotMarker(), kHead);

  // A vertical value of 200 is 50 below the default 250, so with the horizontal bar back at 0 the
  // figure sits 50 pixels lower than at first.
  controls->VertScrBar->setValue(200);
  controls->HorScrBar->setValue(0);
  Hover({-50, -50});
  Pass();
  EXPECT_TRUE(RingHas({head.X, head.Y + 50}, kGreen));
  EXPECT_FALSE(RingHas(head, kGreen));
}

TEST_F(EditorWindowTest, PhaseBoxTypingNavigationAndTime) {
  Enter();
  QLineEdit* text = bar->PhaseBox->lineEdit();
  // Selecting all first makes the typed text replace the current name.
  text->selectAll();
  QTest::keyClicks(text, "Jump");
  // "Jump" alone matches no phase name, so the figure keeps BasicPos while the box shows the typed
  // text. Completing it to "JumpUp" switches the phase.
  EXPECT_EQ(Fig().CurPhase->Name, "BasicPos");
  EXPECT_EQ(text->text(), "Jump");
  QTest::keyClicks(text, "Up");
  ASSERT_EQ(Fig().CurPhase->Name, "JumpUp");
  // Switching to the phase puts the figure at the base point (300, 226).
  EXPECT_EQ(Fig().BaseX, 300);
  EXPECT_EQ(Fig().BaseY, 226);
  EXPECT_EQ(bar->PhasePos->text(), "0");
  EXPECT_EQ(bar->PhaseBox->count(), Game().PhaseLib.Count());

  const TPhase& phase = *Fig().CurPhase;
  const int last = phase.PositionCount - 1;
  struct Click {
    QToolButton* Button;
    int Expected;
  };
  // Pairs each click with its expected index. Previous at 0 stays at 0 and Next at the last
  // position stays there, so neither button wraps around.
  for (const Click& c :
       {Click{bar->SpeedButton2, 0}, Click{bar->SpeedButton3, 1}, Click{bar->SpeedButton4, last},
        Click{bar->SpeedButton3, last}, Click{bar->SpeedButton1, 0}}) {
    QTest::mouseClick(c.Button, Qt::LeftButton);
    EXPECT_EQ(Fig().PosIndex, c.Expected) << c.Button->toolTip().toStdString();
    EXPECT_EQ(bar->PhasePos->text(), QString::number(c.Expected));
    EXPECT_EQ(bar->TimeCtrl->value(), phase.Positions[static_cast<size_t>(c.Expected)].Time);
  }
  // Showing positions stored nothing.
  EXPECT_EQ(phase.Positions, Game().PhaseLib.FindPhase("JumpUp")->Positions);

  // A typed time is stored at once; one outside the range is clamped when the field is left.
  QTest::mouseClick(bar->SpeedButton3, Qt::LeftButton);
  bar->TimeCtrl->setFocus();
  bar->TimeCtrl->selectAll();
  // Typing stores the time right away: once the keys are typed, both the library position and the
  // figure's CurPosition hold 500.
  QTest::keyClicks(bar->TimeCtrl, "500");
  EXPECT_EQ(phase.Positions[1].Time, 500);
  EXPECT_EQ(Fig().CurPosition.Time, 500);
  bar->TimeCtrl->selectAll();
  // "5" is below the minimum of 10. Once the focus leaves the field, the shown value and the
  // stored time both become 10.
  QTest::keyClicks(bar->TimeCtrl, "5");
  bar->PhasePos->setFocus();
  // The focus change has to pass through the event loop before the field is corrected.
  QApplication::processEvents();
  EXPECT_EQ(bar->TimeCtrl->value(), 10);
  EXPECT_EQ(bar->TimeCtrl->text(), "10");
  EXPECT_EQ(phase.Positions[1].Time, 10);
}

TEST_F(EditorWindowTest, NewPhaseDialogPresetsRefusalsAndTheNewPhase) {
  Enter();
  TForm2* dialog = controls->Form2;
  EXPECT_EQ(dialog->windowTitle(), "New phase options");
  std::vector<QString> seen;
  // A refused OK shows a message box and the dialog stays open. The answer is then called again
  // for the same dialog, so `step` counts the attempts.
  int step = 0;
  const auto texts = WithModals(
      [&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
      [&](QWidget* modal) {
        ASSERT_EQ(modal, dialog);
        if (step == 0) {
          EXPECT_EQ(dialog->Name->text(), "Unknown");
          EXPECT_EQ(dialog->NumPos->value(), 10);
          EXPECT_EQ(dialog->PosTime->value(), 200);
          // The dialog opens with the focus on the position count, not on the name.
          EXPECT_EQ(dialog->focusWidget(), dialog->NumPos);
          // Tab order: NumPos, PosTime, Ok, Cancel, Name.
          std::vector<QWidget*> order;
          QWidget* w = dialog->NumPos;
          for (int i = 0; i < 5; ++i) {
            order.push_back(w);
            // Walks the focus chain, skipping widgets that take no Tab focus or that pass their
            // focus to a proxy. Each field is thus counted once, by the widget that owns its
            // focus.
            do {
              w = w->nextInFocusChain();
            } while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() != nullptr);
          }
          EXPECT_EQ(order, (std::vector<QWidget*>{dialog->NumPos, dialog->PosTime, dialog->Button1,
                                                  dialog->Button2, dialog->Name}));
          EXPECT_EQ(dialog->Name->maxLength(), 24);
          EXPECT_EQ(dialog->NumPos->minimum(), 1);
          EXPECT_EQ(dialog->NumPos->maximum(), 500);
          EXPECT_EQ(dialog->PosTime->minimum(), 10);
          EXPECT_EQ(dialog->PosTime->maximum(), 2000);
          // Step 0 tries a name the library already has.
          dialog->Name->setText("BasicPos");
        } else if (step == 1) {
          // After a refusal the focus is back on the name field.
          EXPECT_EQ(dialog->focusWidget(), dialog->Name);
          EXPECT_EQ(dialog->Name->text(), "BasicPos");
          // Step 1 tries a name containing a space.
          dialog->Name->setText("My phase");
        } else if (step == 2) {
          // Step 2 tries an empty name.
          dialog->Name->setText("");
        } else if (step == 3) {
          // Step 3 is accepted: phase T1 with 3 positions and time 150.
          dialog->Name->setText("T1");
          dialog->NumPos->setValue(3);
          dialog->PosTime->setValue(150);
        }
        ++step;
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
      });
  // One message for each refused step, in order: duplicate name, space, empty name.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "There is a phase with the same name. Choose another name.");
  EXPECT_EQ(texts[1], "A phase name cannot contain spaces.");
  EXPECT_EQ(texts[2], "Enter a name for the new phase.");
  EXPECT_FALSE(dialog->isVisible());

  EXPECT_EQ(bar->PhaseBox->count(), Game().PhaseLib.Count());
  // The new phase is appended at the end of the list and selected.
  EXPECT_EQ(bar->PhaseBox->currentIndex(), bar->PhaseBox->count() - 1);
  EXPECT_EQ(bar->PhaseBox->currentText(), "T1");
  EXPECT_EQ(Fig().CurPhase->Name, "T1");
  EXPECT_EQ(Fig().CurPhase->PositionCount, 3);
  // A new phase stands at the fixed new-phase base point, not where the figure stood before.
  EXPECT_EQ(Fig().BaseX, kNewPhaseBaseX);
  EXPECT_EQ(Fig().BaseY, kNewPhaseBaseY);
  EXPECT_EQ(bar->TimeCtrl->value(), 150);

  // The lower-case twin of a name is another name; Cancel adds nothing.
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) {
               // The name field is reset to "Unknown" each time the dialog opens, instead of
               // keeping the last name.
               EXPECT_EQ(dialog->Name->text(), "Unknown");
               dialog->Name->setText("basicpos");
               QTest::mouseClick(dialog->Button1, Qt::LeftButton);
             });
  // Names are compared case-sensitively, so "basicpos" is accepted next to "BasicPos".
  EXPECT_EQ(Game().PhaseLib[Game().PhaseLib.Count() - 1].Name, "basicpos");
  const int count = Game().PhaseLib.Count();
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) { QTest::mouseClick(dialog->Button2, Qt::LeftButton); });
  EXPECT_EQ(Game().PhaseLib.Count(), count);

  // Entering the editor again lists the new phases too.
  form->GameItem->trigger();
  Enter();
  // Entering the editor again rebuilds the box from the library, so the added phase is listed
  // last.
  EXPECT_EQ(bar->PhaseBox->itemText(bar->PhaseBox->count() - 1), "basicpos");
}

TEST_F(EditorWindowTest, AFailedSaveSaysSoAndAGoodOneSaysWhatItWrote) {
  Enter();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The save writes phases.pos in the current folder, so the test works in a temporary folder and
  // switches back at the end.
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // Any stored change marks the title with "*".
  bar->TimeCtrl->setValue(500);
  EXPECT_EQ(form->windowTitle(), "Brawlix*");
  // A folder where phases.pos should go: the save cannot happen and says so, and why.
  ASSERT_TRUE(QDir(dir.path()).mkdir("phases.pos"));
  auto texts = WithModals([&] { QTest::mouseClick(bar->SavePhases, Qt::LeftButton); });
  // The message is the fixed failure text followed by a line naming the file and the reason.
  EXPECT_EQ(texts, std::vector<QString>{
                       QString::fromUtf8(kSaveFailedMessage.data(), kSaveFailedMessage.size()) +
                       "\nphases.pos: not a regular file; it is left as it is"});
  // A failed save keeps the unsaved mark and writes nothing in the status line.
  EXPECT_EQ(form->windowTitle(), "Brawlix*");
  EXPECT_TRUE(controls->Bar2->StatusLine->text().isEmpty());
  // Removing the folder lets the next save create the file.
  ASSERT_TRUE(QDir(dir.path()).rmdir("phases.pos"));
  // A good save writes the file, says so in the window and clears the "*".
  texts = WithModals([&] { QTest::mouseClick(bar->SavePhases, Qt::LeftButton); });
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(QFile::exists(dir.filePath("phases.pos")));
  // 29 is the number of phases in the library, the same count the undo test checks.
  EXPECT_EQ(controls->Bar2->StatusLine->text(), "Saved 29 phases to phases.pos");
  EXPECT_TRUE(controls->Bar2->StatusLine->isVisible());
  EXPECT_EQ(form->windowTitle(), "Brawlix");
  QDir::setCurrent(old);
}

// The library as phases.pos holds it.
std::string LibraryText(const TPhaseLib& lib) {
  // Comparing these texts as strings tells whether two library states would save the same text.
  return WritePhaseText(lib);
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(EditorWindowTest, EveryChangeIsOneUndoStepAndUndoingAllRestoresTheFileByteForByte) {
  Enter();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An empty string from SaveToFile means the save succeeded; this file holds the library before
  // any change.
  ASSERT_EQ(Game().PhaseLib.SaveToFile(dir.filePath("start.pos").toStdString()), "");
  // states[0] is the starting text and each change appends one more, so states.size() - 1 is the
  // number of undo steps expected.
  std::vector<std::string> states{LibraryText(Game().PhaseLib)};
  // Records one change: the text must differ from the last state, and the title must show unsaved
  // changes.
  const auto changed = [&](const char* what) {
    const std::string now = LibraryText(Game().PhaseLib);
    EXPECT_NE(now, states.back()) << what;
    states.push_back(now);
    EXPECT_EQ(form->windowTitle(), "Brawlix*") << what;
  };

  // A knot drag over several moves, press to release.
  bar->PhaseBox->setCurrentText("Cick");
  // Two Next clicks put the drag at position 2 instead of 0.
  bar->SpeedButton3->click();
  bar->SpeedButton3->click();
  Hover(KnotView(kHead));
  QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));
  // Three moves, each followed by a pass, make several edits within one press; together they must
  // make one undo step. Each move target is read from the head's current view point.
  for (int step = 1; step <= 3; ++step) {
    const TPoint to{KnotView(kHead).X + 6, KnotView(kHead).Y - 4};
    QTest::mouseMove(form->FrontBuff, Q(to));
    Pass();
  }
  QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));
  changed("knot drag");
  // The whole figure at a position other than the first.
  Drag(MainView(), {MainView().X - 20, MainView().Y + 10});
  changed("figure drag");
  // Arrows and typing both change the time.
  QTest::mouseClick(bar->SpeedButton4, Qt::LeftButton);
  bar->TimeCtrl->stepUp();
  changed("time up");
  bar->TimeCtrl->setValue(700);
  changed("time typed");
  QTest::mouseClick(bar->SpeedButton6, Qt::LeftButton);
  changed("insert position");
  QTest::mouseClick(bar->SpeedButton1, Qt::LeftButton);
  // First, then Delete, removes position 0.
  QTest::mouseClick(bar->SpeedButton7, Qt::LeftButton);
  changed("delete position");
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) {
               controls->Form2->Name->setText("T1");
               controls->Form2->NumPos->setValue(4);
               QTest::mouseClick(controls->Form2->Button1, Qt::LeftButton);
             });
  changed("new phase");
  bar->PhaseBox->setCurrentText("kick");
  // The confirmation is answered Yes, so the phase is deleted.
  WithModals([&] { QTest::mouseClick(bar->SpeedButton5, Qt::LeftButton); }, nullptr,
             [](QMessageBox*) { return QMessageBox::Yes; });
  changed("delete phase");
  // A drag at the first position moves the base point, not the library: no step.
  QTest::mouseClick(bar->SpeedButton1, Qt::LeftButton);
  Pass();
  Drag(MainView(), {MainView().X + 15, MainView().Y});
  EXPECT_EQ(LibraryText(Game().PhaseLib), states.back());
  // Eight recorded changes make eight undo entries, while states holds nine texts.
  EXPECT_EQ(controls->UndoStack->count(), static_cast<int>(states.size()) - 1);

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Back step by step, by the keys and the button, each undo one change.
  for (size_t i = states.size() - 1; i > 0; --i) {
    if (i % 2 == 0) {
      QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    } else {
      QTest::mouseClick(controls->Bar2->UndoBtn, Qt::LeftButton);
    }
    ASSERT_EQ(LibraryText(Game().PhaseLib), states[i - 1]) << "undo to " << i - 1;
  }
  // Once everything is undone, Undo is disabled and the title loses its "*".
  EXPECT_FALSE(controls->Bar2->UndoBtn->isEnabled());
  EXPECT_EQ(form->windowTitle(), "Brawlix");
  ASSERT_EQ(Game().PhaseLib.SaveToFile(dir.filePath("undone.pos").toStdString()), "");
  // Saving after undoing everything must give the same bytes as the save made before any change.
  EXPECT_EQ(FileBytes(dir.filePath("undone.pos")), FileBytes(dir.filePath("start.pos")));
  EXPECT_EQ(bar->PhaseBox->count(), 29);

  // And forward again with both redo keys and the button.
  for (size_t i = 1; i < states.size(); ++i) {
    // i % 3 picks Ctrl+Shift+Z, Ctrl+Y or the Redo button in turn.
    if (i % 3 == 0) {
      QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (i % 3 == 1) {
      QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    } else {
      QTest::mouseClick(controls->Bar2->RedoBtn, Qt::LeftButton);
    }
    ASSERT_EQ(LibraryText(Game().PhaseLib), states[i]) << "redo to " << i;
  }
  // With everything redone, "kick" is deleted again and T1 exists again.
  EXPECT_EQ(Game().PhaseLib.FindPhase("kick"), nullptr);
  EXPECT_NE(Game().PhaseLib.FindPhase("T1"), nullptr);
  // Each step shows what it changed; the phase box follows.
  EXPECT_EQ(bar->PhaseBox->currentText().toStdString(), Fig().CurPhase->Name);
  // The position field updates on the next pass.
  Pass();
  EXPECT_EQ(bar->PhasePos->text().toStdString(), std::to_string(Fig().PosIndex));

  // In the game the keys belong to the fighters: no undo there.
  form->GameItem->trigger();
  // In game mode, Ctrl+Z leaves the library at its last state.
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LibraryText(Game().PhaseLib), states.back());
}

TEST_F(EditorWindowTest, DeletePhaseAsksAndNeverDeletesAPhaseTheFightersPlay) {
  Enter();
  const int count = Game().PhaseLib.Count();
  // Deleting a phase the fighters use is refused with a message naming the phase, and the count
  // stays the same.
  for (const char* name : {"BasicPos", "LooserLie", "Cick"}) {
    bar->PhaseBox->setCurrentText(name);
    const auto texts = WithModals([&] { QTest::mouseClick(bar->SpeedButton5, Qt::LeftButton); });
    EXPECT_EQ(texts, std::vector<QString>{
                         QString("The fighters play \"%1\": it cannot be deleted.").arg(name)});
    EXPECT_EQ(Game().PhaseLib.Count(), count);
  }
  bar->PhaseBox->setCurrentText("CickBackward");
  const int index = Game().PhaseLib.IndexOf(Fig().CurPhase);
  // "No" keeps it.
  auto texts = WithModals([&] { QTest::mouseClick(bar->SpeedButton5, Qt::LeftButton); }, nullptr,
                          [](QMessageBox*) { return QMessageBox::No; });
  EXPECT_EQ(texts, std::vector<QString>{"Delete the phase \"CickBackward\" from the library?"});
  EXPECT_TRUE(Game().PhaseLib.HasPhase("CickBackward"));
  texts = WithModals([&] { QTest::mouseClick(bar->SpeedButton5, Qt::LeftButton); }, nullptr,
                     [](QMessageBox*) { return QMessageBox::Yes; });
  EXPECT_FALSE(Game().PhaseLib.HasPhase("CickBackward"));
  EXPECT_EQ(Game().PhaseLib.Count(), count - 1);
  // The figure shows the phase that stood before it; the box lists the library.
  EXPECT_EQ(Fig().CurPhase, &Game().PhaseLib[index - 1]);
  EXPECT_EQ(bar->PhaseBox->count(), count - 1);
  EXPECT_EQ(bar->PhaseBox->findText("CickBackward"), -1);
  EXPECT_EQ(bar->PhaseBox->currentText().toStdString(), Game().PhaseLib[index - 1].Name);
}

TEST_F(EditorWindowTest, InsertCopiesTheCurrentPositionAndDeleteKeepsTheLastOne) {
  Enter();
  bar->PhaseBox->setCurrentText("Cick");
  TPhase& cick = *Fig().CurPhase;
  const std::vector<TPosition> before = cick.Positions;
  const int n = cick.PositionCount;
  // Moves to position 1; Insert then places a copy of it right after it.
  QTest::mouseClick(bar->SpeedButton3, Qt::LeftButton);
  QTest::mouseClick(bar->SpeedButton6, Qt::LeftButton);
  ASSERT_EQ(cick.PositionCount, n + 1);
  ASSERT_EQ(cick.Positions.size(), static_cast<size_t>(n + 1));
  // After the insert, positions 1 and 2 both equal the old position 1, the old position 2 has
  // moved to 3, and the figure shows the copy at index 2 with its time.
  EXPECT_EQ(cick.Positions[2], before[1]);
  EXPECT_EQ(cick.Positions[1], before[1]);
  EXPECT_EQ(cick.Positions[3], before[2]);
  EXPECT_EQ(Fig().PosIndex, 2);
  EXPECT_EQ(bar->PhasePos->text(), "2");
  EXPECT_EQ(bar->TimeCtrl->value(), before[1].Time);

  // Deleting the copy gives the phase back as it was; the next position takes the place.
  QTest::mouseClick(bar->SpeedButton7, Qt::LeftButton);
  EXPECT_EQ(cick.Positions, before);
  EXPECT_EQ(cick.PositionCount, n);
  EXPECT_EQ(Fig().PosIndex, 2);
  EXPECT_EQ(Fig().CurPosition, before[2]);

  // The last position of a phase stays.
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) {
               controls->Form2->Name->setText("One");
               controls->Form2->NumPos->setValue(1);
               QTest::mouseClick(controls->Form2->Button1, Qt::LeftButton);
             });
  ASSERT_EQ(Fig().CurPhase->Name, "One");
  // The only position of "One" cannot be deleted; a message says why and the phase keeps that
  // position.
  const auto texts = WithModals([&] { QTest::mouseClick(bar->SpeedButton7, Qt::LeftButton); });
  EXPECT_EQ(texts, std::vector<QString>{"A phase keeps at least one position: this is the only "
                                        "one left."});
  EXPECT_EQ(Fig().CurPhase->PositionCount, 1);
  EXPECT_EQ(Fig().CurPhase->Positions.size(), 1u);
}

TEST_F(EditorWindowTest, AFighterOnARemovedPositionGoesOnAtOneThatExists) {
  // Fighter 1 stands at the last position of "BasicPos" when the editor opens.
  TFighter& f1 = Game().Fighter(1);
  TPhase& basic = *Game().PhaseLib.FindPhase("BasicPos");
  const int last = basic.PositionCount - 1;
  // Fighter 1 is put at the last index before the editor opens, so the deletion below removes the
  // position it stands on.
  f1.SetPos(last);
  Enter();
  // Last, then Delete, removes that last position in the editor.
  QTest::mouseClick(bar->SpeedButton4, Qt::LeftButton);
  QTest::mouseClick(bar->SpeedButton7, Qt::LeftButton);
  ASSERT_EQ(basic.PositionCount, last);
  // The fighter has been moved to an index that still exists, and its CurPosition is the position
  // stored there.
  EXPECT_LT(f1.PosIndex, basic.PositionCount);
  EXPECT_EQ(f1.CurPosition, basic.Positions[static_cast<size_t>(f1.PosIndex)]);
  EXPECT_LT(Fig().PosIndex, basic.PositionCount);
  // Back in the game the fighters play the shortened phase.
  form->GameItem->trigger();
  // Runs 2000 one-millisecond passes in the game, checking after each that the fighter's index
  // stays inside its phase.
  for (int i = 0; i < 2000; ++i) {
    clock->Advance(1);
    Pass();
    ASSERT_LT(f1.PosIndex, f1.CurPhase->PositionCount);
  }
}

TEST_F(EditorWindowTest, ClosingWithUnsavedChangesAsks) {
  // Nothing changed: the window closes without a question.
  {
    // With nothing changed, close() returns true and no box appears; show() brings the window back
    // for the rest of the test.
    const auto texts = WithModals([&] { EXPECT_TRUE(form->close()); });
    EXPECT_TRUE(texts.empty());
    form->show();
  }
  Enter();
  bar->TimeCtrl->setValue(600);
  ASSERT_EQ(form->windowTitle(), "Brawlix*");
  // Cancel stays.
  auto texts = WithModals([&] { EXPECT_FALSE(form->close()); }, nullptr,
                          [](QMessageBox*) { return QMessageBox::Cancel; });
  EXPECT_EQ(texts, std::vector<QString>{"The animations have changes that are not saved."});
  EXPECT_TRUE(form->isVisible());
  // Save writes and closes.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The save on close writes to SavePath, here in a temporary folder.
  controls->SavePath = dir.filePath("phases.pos").toStdString();
  texts = WithModals([&] { EXPECT_TRUE(form->close()); }, nullptr,
                     [](QMessageBox*) { return QMessageBox::Save; });
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(QFile::exists(dir.filePath("phases.pos")));
  // Discard closes without saving.
  form->show();
  bar->TimeCtrl->setValue(650);
  // The file is removed first, so its absence after Discard shows nothing was written.
  QFile::remove(dir.filePath("phases.pos"));
  texts = WithModals([&] { EXPECT_TRUE(form->close()); }, nullptr,
                     [](QMessageBox*) { return QMessageBox::Discard; });
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(QFile::exists(dir.filePath("phases.pos")));
}

TEST(PhasesArgumentTest, FindsTheFileNamedAfterTheOption) {
  struct Case {
    QStringList Arguments;
    QString File;
  };
  // With no option the result is empty. The value may follow as the next argument or after "=",
  // and another option before it is skipped. A path with a space is kept whole, and "--phases"
  // with no value gives an empty result.
  for (const Case& c : {Case{{"brawlix"}, ""}, Case{{"brawlix", "--phases", "a.pos"}, "a.pos"},
                        Case{{"brawlix", "--phases=b.pos"}, "b.pos"},
                        Case{{"brawlix", "--flat-out", "--phases", "c d.pos"}, "c d.pos"},
                        Case{{"brawlix", "--phases"}, ""}}) {
    EXPECT_EQ(PhasesFileArgument(c.Arguments), c.File) << c.Arguments.join(' ').toStdString();
  }
}

class PhasesFileTest : public EditorWindowTest {
 protected:
  // A library text: the built-in one with "BasicPos" position 0 held for 777 ms.
  std::string EditedLibrary() {
    // A default-built TPhaseLib has a "BasicPos" phase; only the time of its first position is
    // changed.
    TPhaseLib lib;
    lib.FindPhase("BasicPos")->Positions[0].Time = 777;
    return WritePhaseText(lib);
  }
  QString Write(const QString& name, const std::string& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT because this helper returns a value; the path is returned even if
    // the write failed.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }
  // A separate temporary folder for the phase files.
  QTemporaryDir dir;
};

TEST_F(PhasesFileTest, StartsFromAGoodFileAndKeepsTheBuiltInLibraryOtherwise) {
  // A refused file: the message names the line; the built-in library stays.
  std::string bad = EditedLibrary();
  // The 777 written by EditedLibrary is made unreadable as "7x7".
  const size_t at = bad.find("777");
  bad.replace(at, 3, "7x7");
  // The number of the changed line: the newlines before it, plus one.
  const int line = static_cast<int>(std::count(bad.begin(), bad.begin() + at, '\n')) + 1;
  auto texts = WithModals([&] { EXPECT_FALSE(form->LoadPhasesFile(Write("bad.pos", bad))); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].contains(QString("line %1:").arg(line))) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("The built-in animations are used.")) << texts[0].toStdString();
  // The failed load leaves the built-in time of 300 ms in place.
  EXPECT_EQ(Game().PhaseLib.FindPhase("BasicPos")->Positions[0].Time, 300);

  // A missing file likewise.
  const QString missing = dir.filePath("none.pos");
  texts = WithModals([&] { EXPECT_FALSE(form->LoadPhasesFile(missing)); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].contains(missing)) << texts[0].toStdString();
  EXPECT_EQ(Game().PhaseLib.Count(), 29);

  // A good file: the fighters stand in its "BasicPos".
  Game().Fighter(1).SetState(Crouch);
  texts =
      WithModals([&] { EXPECT_TRUE(form->LoadPhasesFile(Write("good.pos", EditedLibrary()))); });
  EXPECT_TRUE(texts.empty());
  TPhase* basic = Game().PhaseLib.FindPhase("BasicPos");
  EXPECT_EQ(basic->Positions[0].Time, 777);
  // Both fighters now use the loaded "BasicPos", the phase object held by the new library.
  for (int p : {1, 2}) {
    EXPECT_EQ(Game().Fighter(p).CurPhase, basic) << p;
    EXPECT_EQ(Game().Fighter(p).State, BasicPos) << p;
  }
  EXPECT_EQ(form->windowTitle(), "Brawlix");
  // The editor goes on from it.
  Enter();
  EXPECT_EQ(Fig().CurPhase, basic);
  EXPECT_EQ(bar->TimeCtrl->value(), 777);
}

TEST_F(PhasesFileTest, OpenAnimationsLoadsALibraryOnlyWhileNoFightRuns) {
  const QString good = Write("good.pos", EditedLibrary());
  // During a fight the Open button is disabled.
  Game().FightState = Fighting;
  Enter();
  EXPECT_FALSE(controls->Bar2->OpenBtn->isEnabled());
  EXPECT_EQ(controls->Bar2->OpenBtn->toolTip(), "Open animations");
  form->GameItem->trigger();
  Game().FightState = NoFight;
  Enter();
  ASSERT_TRUE(controls->Bar2->OpenBtn->isEnabled());
  // An unsaved change makes Open ask about it first; Discard is the answer picked.
  bar->TimeCtrl->setValue(900);
  // Unsaved changes are asked about first; then the file dialog picks the file.
  bool dialogSeen = false;
  const auto texts = WithModals([&] { QTest::mouseClick(controls->Bar2->OpenBtn, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                                  ASSERT_NE(dialog, nullptr);
                                  // A second call means the dialog stayed open after Open was
                                  // clicked; it is rejected so the test cannot hang.
                                  if (dialogSeen) {
                                    ADD_FAILURE() << "the file dialog did not take the file";
                                    dialog->reject();
                                    return;
                                  }
                                  dialogSeen = true;
                                  // Typed into the file name field, as a designer would.
                                  auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
                                  ASSERT_NE(nameEdit, nullptr);
                                  nameEdit->setText(good);
                                  auto* buttons = dialog->findChild<QDialogButtonBox*>();
                                  ASSERT_NE(buttons, nullptr);
                                  buttons->button(QDialogButtonBox::Open)->click();
                                },
                                [](QMessageBox*) { return QMessageBox::Discard; });
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(texts, std::vector<QString>{"The animations have changes that are not saved."});
  // The loaded library replaces the old one. The fighters and the editor figure use it, the title
  // shows no changes and the undo history is empty.
  TPhase* basic = Game().PhaseLib.FindPhase("BasicPos");
  EXPECT_EQ(basic->Positions[0].Time, 777);
  for (int p : {1, 2}) EXPECT_EQ(Game().Fighter(p).CurPhase, basic) << p;
  EXPECT_EQ(Fig().CurPhase, basic);
  EXPECT_EQ(bar->PhaseBox->currentText(), "BasicPos");
  EXPECT_EQ(controls->Bar2->StatusLine->text(), "Opened 29 phases from good.pos");
  EXPECT_EQ(form->windowTitle(), "Brawlix");
  EXPECT_FALSE(controls->Bar2->UndoBtn->isEnabled());
}

TEST_F(EditorWindowTest, OnionSkinShowsThePreviousAndNextPositionUnderTheCurrentOne) {
  Enter();
  // Two Next clicks move to position 2, so both a previous and a next position exist.
  bar->PhaseBox->setCurrentText("Cick");
  QTest::mouseClick(bar->SpeedButton3, Qt::LeftButton);
  QTest::mouseClick(bar->SpeedButton3, Qt::LeftButton);
  bar->TraectoryBtn->setChecked(false);
  Hover({-50, -50});
  // Counts every pixel of one colour in the whole back buffer.
  const auto count = [&](TColor color) {
    int n = 0;
    const QImage& image = Pixels();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == Rgb(color) ? 1 : 0;
    }
    return n;
  };
  Pass();
  EXPECT_EQ(count(kOnionPrevColor), 0);
  EXPECT_EQ(count(kOnionNextColor), 0);
  QTest::mouseClick(controls->Bar2->OnionBtn, Qt::LeftButton);
  ASSERT_TRUE(controls->Bar2->OnionBtn->isChecked());
  Pass();
  // With the onion skin on, the previous and next layers each draw more than 100 pixels.
  EXPECT_GT(count(kOnionPrevColor), 100);
  EXPECT_GT(count(kOnionNextColor), 100);
  // The current position lies over both: the middle of its body stays black.
  bar->MarkersBtn->setChecked(false);
  Pass();
  // The midpoint between the body's top and bottom knots.
  const TPoint body = {(KnotView(kBodyTop).X + KnotView(kBodyBottom).X) / 2,
                       (KnotView(kBodyTop).Y + KnotView(kBodyBottom).Y) / 2};
  EXPECT_EQ(Pixels().pixel(body.X, body.Y), Rgb(kBlack));
  // At the first position there is no previous one.
  QTest::mouseClick(bar->SpeedButton1, Qt::LeftButton);
  Pass();
  EXPECT_EQ(count(kOnionPrevColor), 0);
  EXPECT_GT(count(kOnionNextColor), 100);
}

TEST_F(EditorWindowTest, MarkersHaveAHaloAndANewPhaseStandsInsideTheView) {
  Enter();
  // Clicking OK with the preset values makes a phase named "Unknown".
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) { QTest::mouseClick(controls->Form2->Button1, Qt::LeftButton); });
  ASSERT_EQ(Fig().CurPhase->Name, "Unknown");
  Hover({-50, -50});
  Pass();
  // What of FrontBuff the scroll bars leave in sight.
  const QRect frontBuff = form->FrontBuff->geometry();
  // The part of FrontBuff left in sight, in FrontBuff's own coordinates. The scroll bars are
  // placed in window coordinates, so with FrontBuff at (12, 32) and the bars at x 595 and y 265
  // this is 583 by 233 pixels.
  const QRect visible(0, 0, controls->VertScrBar->x() - frontBuff.x(),
                      controls->HorScrBar->y() - frontBuff.y());
  for (int k = 0; k < kKnotCount; ++k) {
    const TPoint v = KnotView(k);
    // Each marker's 17-pixel box, 8 pixels on each side, must lie wholly in sight.
    EXPECT_TRUE(visible.contains(QRect(v.X - 8, v.Y - 8, 17, 17))) << k;
    // A white ring on both sides of the green one: the marker shows on the black limbs.
    for (int side : {-1, 1}) {
      int outer = 0;
      // Along the marker's row, finds the outermost green pixel 3 to 8 pixels out on each side;
      // the pixel just past it must be white.
      for (int d = 3; d <= 8; ++d) {
        if (Pixels().pixel(v.X + side * d, v.Y) == Rgb(kGreen)) outer = d;
      }
      ASSERT_GT(outer, 0) << k;
      EXPECT_EQ(Pixels().pixel(v.X + side * (outer + 1), v.Y), Rgb(kWhite)) << k << " " << side;
    }
    EXPECT_TRUE(RingHas(v, kGreen)) << k;
  }
  EXPECT_TRUE(visible.contains(QRect(MainView().X - 8, MainView().Y - 8, 17, 17)));
}

TEST_F(EditorWindowTest, NewPhaseDialogLabelsSitBesideTheirFieldsInTheSmallFont) {
  TForm2* dialog = controls->Form2;
  // Preset is called before show because no New phase click opens the dialog here.
  dialog->Preset();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->size(), QSize(243, 162));
  EXPECT_EQ(dialog->font().family(), "Liberation Sans");
  EXPECT_EQ(dialog->font().pointSize(), 8);
  struct Row {
    QLabel* Label;
    QWidget* Field;
    QString Text;
  };
  for (const Row& r : {Row{dialog->NameLabel, dialog->Name, "Phase name"},
                       Row{dialog->NumPosLabel, dialog->NumPos, "Number of position"},
                       Row{dialog->PosTimeLabel, dialog->PosTime, "Time delay (ms)"}}) {
    EXPECT_EQ(r.Label->text(), r.Text);
    // The whole text fits in the label, and the label ends before its field.
    EXPECT_GE(r.Label->width(), r.Label->fontMetrics().horizontalAdvance(r.Text));
    EXPECT_LT(r.Label->geometry().right(), r.Field->x()) << r.Text.toStdString();
    EXPECT_LE(r.Label->height(), r.Field->height())
        << r.Label->height() << " font " << r.Label->font().pointSize();
    // A click anywhere on the field reaches the field.
    for (QPoint p : {r.Field->geometry().topLeft() + QPoint(2, 2), r.Field->geometry().center()}) {
      QWidget* hit = dialog->childAt(p);
      EXPECT_TRUE(hit == r.Field || r.Field->isAncestorOf(hit)) << r.Text.toStdString();
    }
  }
  // Closing with reject adds nothing to the library.
  dialog->reject();
}

}  // namespace
}  // namespace brawlix::test
