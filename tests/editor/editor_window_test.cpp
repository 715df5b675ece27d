// The editor in the real main window on the offscreen platform: the mode switch, the tool bar,
// the mouse on FrontBuff with the pixels it leaves in the BackBuffer, and the dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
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
#include <functional>
#include <string>
#include <vector>

#include "editor/edit_bar.h"
#include "editor/editor_controls.h"
#include "editor/new_phase_dialog.h"
#include "options/key_strip.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace brawlix::test {
namespace {

QRgb Rgb(TColor c) {
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Answers every modal window that opens while `action` runs: message boxes are read and
// closed, any other modal is handed to `answer` (or closed). The answer runs from the event
// loop, not from the polling timer, so that a message box it opens is answered in turn.
std::vector<QString> WithModals(const std::function<void()>& action,
                                const std::function<void(QWidget*)>& answer = nullptr) {
  std::vector<QString> texts;
  bool busy = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts.push_back(box->text());
      box->accept();
      return;
    }
    if (busy) return;
    busy = true;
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
  action();
  return texts;
}

// In a fresh folder: the window's options dialog reads and writes options.dat there.
class EditorWindowTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    auto clockPtr = std::make_unique<ManualClock>(5000);
    clock = clockPtr.get();
    form = std::make_unique<TForm1>(std::move(clockPtr));
    // Passes are run by the test, one at a time.
    form->IdleTimer().stop();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->Editor, nullptr);
    controls = form->Editor;
    bar = controls->Bar;
  }
  void TearDown() override {
    form.reset();
    InTempDir::TearDown();
  }

  TGame& Game() { return *form->Game(); }
  TEditor& Ed() { return controls->Editor(); }
  TFighter& Fig() { return *Ed().EditFighter; }
  const QImage& Pixels() { return form->BackBuffer()->BackBuffer(); }
  void Pass() { Game().IdlePass(); }
  void Enter() {
    form->EditItem->trigger();
    ASSERT_EQ(Game().Mode, GameMode::Editor);
    Pass();
  }
  TPoint KnotView(int knot) { return Ed().MarkerPoint(Ed().Markers[static_cast<size_t>(knot)]); }
  TPoint MainView() {
    return {Ed().MainMarker.X - Ed().HorPos, Ed().MainMarker.Y + 250 - Ed().VertPos};
  }
  QPoint Q(TPoint p) { return {p.X, p.Y}; }
  void Hover(TPoint p) {
    QCursor::setPos(form->FrontBuff->mapToGlobal(Q(p)));
    QApplication::processEvents();
  }
  // Does a marker's 13-pixel box around the view point hold a pixel of this colour?
  bool RingHas(TPoint v, TColor color) {
    for (int y = v.Y - 6; y <= v.Y + 6; ++y) {
      for (int x = v.X - 6; x <= v.X + 6; ++x) {
        if (Pixels().valid(x, y) && Pixels().pixel(x, y) == Rgb(color)) return true;
      }
    }
    return false;
  }
  void Drag(TPoint from, TPoint to) {
    Hover(from);
    QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(from));
    QTest::mouseMove(form->FrontBuff, Q(to));
    Pass();
    QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(to));
  }

  ManualClock* clock = nullptr;
  std::unique_ptr<TForm1> form;
  EditorControls* controls = nullptr;
  EditBar* bar = nullptr;
};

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
  EXPECT_EQ(controls->SmallRect->geometry(), QRect(596, 265, 17, 17));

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
  EXPECT_EQ(Pixels().pixel(2, 240), Rgb(kWhite));
  for (int k = 0; k < kKnotCount; ++k) EXPECT_TRUE(RingHas(KnotView(k), kGreen)) << k;
  EXPECT_TRUE(RingHas(MainView(), kRed));

  // Typing in the phase box takes the focus; back in the game the keys go to the window.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  bar->PhaseBox->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), bar->PhaseBox);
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
  Enter();
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 32, 600, 250));
}

TEST_F(EditorWindowTest, ToolBarControlsSitAtTheirPlacesWithTheirHints) {
  struct Control {
    QWidget* Widget;
    int X;
    int Width;
    const char* Hint;
  };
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
  EXPECT_TRUE(RingHas(top, kYellow));
  EXPECT_FALSE(RingHas(top, kGreen));
  // The readout shows the cursor's paint-box coordinates in black at the top left.
  bool readout = false;
  for (int y = 10; y < 24 && !readout; ++y) {
    for (int x = 10; x < 60 && !readout; ++x) readout = Pixels().pixel(x, y) == Rgb(kBlack);
  }
  EXPECT_TRUE(readout);

  QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(top));
  Pass();
  EXPECT_TRUE(RingHas(top, kBlue));
  QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(top));

  // "top" without the lock: only knot 1 moves; with it, the head, elbows and hands too.
  const TPosition before = Fig().CurPhase->Positions[0];
  Drag(top, {top.X + 10, top.Y - 6});
  TPosition now = Fig().CurPhase->Positions[0];
  for (int k = 0; k < kKnotCount; ++k) {
    const TPoint b = before.Knots[static_cast<size_t>(k)];
    EXPECT_EQ(now.Knots[static_cast<size_t>(k)], (k == kBodyTop ? TPoint{b.X + 5, b.Y + 3} : b))
        << k;
  }
  EXPECT_TRUE(RingHas({top.X + 10, top.Y - 6}, kBlue));

  QTest::mouseClick(bar->LockButton, Qt::LeftButton);
  ASSERT_TRUE(Ed().LockChildren);
  const TPoint top2 = KnotView(kBodyTop);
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
  Hover(KnotView(kHead));
  QTest::mouseClick(bar->AnimateBtn, Qt::LeftButton);
  ASSERT_TRUE(Ed().Playing);
  EXPECT_FALSE(bar->StopBtn->isChecked());
  Fig().PosStart = clock->TickCount();
  clock->Advance(static_cast<uint32_t>(phase.Positions[0].Time));
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "0");
  EXPECT_FALSE(RingHas(KnotView(kHead), kYellow));
  EXPECT_FALSE(RingHas(KnotView(kFoot1), kGreen));
  clock->Advance(1);
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "1");
  EXPECT_EQ(bar->TimeCtrl->value(), phase.Positions[1].Time);
  // The mouse does nothing while playing.
  QTest::mousePress(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));
  EXPECT_EQ(Ed().DraggedMarker, -1);
  QTest::mouseRelease(form->FrontBuff, Qt::LeftButton, {}, Q(KnotView(kHead)));

  QTest::mouseClick(bar->StopBtn, Qt::LeftButton);
  EXPECT_FALSE(Ed().Playing);
  clock->Advance(10000);
  Pass();
  EXPECT_EQ(bar->PhasePos->text(), "1");
  EXPECT_TRUE(RingHas(KnotView(kFoot1), kGreen));
}

TEST_F(EditorWindowTest, ScrollBarsMoveTheFigureAndTheHitTests) {
  Enter();
  const TPoint head = KnotView(kHead);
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
  EXPECT_EQ(Ed().FindHotMarker(), -1);
  Hover({head.X - 100, head.Y + 250});
  EXPECT_EQ(Ed().FindHotMarker(), kHead);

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
  text->selectAll();
  QTest::keyClicks(text, "Jump");
  EXPECT_EQ(Fig().CurPhase->Name, "BasicPos");
  EXPECT_EQ(text->text(), "Jump");
  QTest::keyClicks(text, "Up");
  ASSERT_EQ(Fig().CurPhase->Name, "JumpUp");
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
  QTest::keyClicks(bar->TimeCtrl, "500");
  EXPECT_EQ(phase.Positions[1].Time, 500);
  EXPECT_EQ(Fig().CurPosition.Time, 500);
  bar->TimeCtrl->selectAll();
  QTest::keyClicks(bar->TimeCtrl, "5");
  bar->PhasePos->setFocus();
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
  int step = 0;
  const auto texts = WithModals(
      [&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
      [&](QWidget* modal) {
        ASSERT_EQ(modal, dialog);
        if (step == 0) {
          EXPECT_EQ(dialog->Name->text(), "Unknown");
          EXPECT_EQ(dialog->NumPos->value(), 10);
          EXPECT_EQ(dialog->PosTime->value(), 200);
          EXPECT_EQ(dialog->focusWidget(), dialog->NumPos);
          // Tab order: NumPos, PosTime, Ok, Cancel, Name.
          std::vector<QWidget*> order;
          QWidget* w = dialog->NumPos;
          for (int i = 0; i < 5; ++i) {
            order.push_back(w);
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
          dialog->Name->setText("BasicPos");
        } else if (step == 1) {
          EXPECT_EQ(dialog->focusWidget(), dialog->Name);
          EXPECT_EQ(dialog->Name->text(), "BasicPos");
          dialog->Name->setText("My phase");
        } else if (step == 2) {
          dialog->Name->setText("");
        } else if (step == 3) {
          dialog->Name->setText("T1");
          dialog->NumPos->setValue(3);
          dialog->PosTime->setValue(150);
        }
        ++step;
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
      });
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "There is a phase with the same name. Choose another name.");
  EXPECT_EQ(texts[1], "A phase name cannot contain spaces.");
  EXPECT_EQ(texts[2], "Enter a name for the new phase.");
  EXPECT_FALSE(dialog->isVisible());

  EXPECT_EQ(bar->PhaseBox->count(), Game().PhaseLib.Count());
  EXPECT_EQ(bar->PhaseBox->currentIndex(), bar->PhaseBox->count() - 1);
  EXPECT_EQ(bar->PhaseBox->currentText(), "T1");
  EXPECT_EQ(Fig().CurPhase->Name, "T1");
  EXPECT_EQ(Fig().CurPhase->PositionCount, 3);
  EXPECT_EQ(Fig().BaseX, 100);
  EXPECT_EQ(Fig().BaseY, 240);
  EXPECT_EQ(bar->TimeCtrl->value(), 150);

  // The lower-case twin of a name is another name; Cancel adds nothing.
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) {
               EXPECT_EQ(dialog->Name->text(), "Unknown");
               dialog->Name->setText("basicpos");
               QTest::mouseClick(dialog->Button1, Qt::LeftButton);
             });
  EXPECT_EQ(Game().PhaseLib[Game().PhaseLib.Count() - 1].Name, "basicpos");
  const int count = Game().PhaseLib.Count();
  WithModals([&] { QTest::mouseClick(bar->NewPhase, Qt::LeftButton); },
             [&](QWidget*) { QTest::mouseClick(dialog->Button2, Qt::LeftButton); });
  EXPECT_EQ(Game().PhaseLib.Count(), count);

  // Entering the editor again lists the new phases too.
  form->GameItem->trigger();
  Enter();
  EXPECT_EQ(bar->PhaseBox->itemText(bar->PhaseBox->count() - 1), "basicpos");
}

TEST_F(EditorWindowTest, MessagesOfTheUnfinishedCommandsAndOfAFailedSave) {
  Enter();
  for (QToolButton* button : {bar->SpeedButton5, bar->SpeedButton6, bar->SpeedButton7}) {
    const int count = Game().PhaseLib.Count();
    const auto texts = WithModals([&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(texts, std::vector<QString>{"Sorry, not working yet."});
    EXPECT_EQ(Game().PhaseLib.Count(), count);
  }

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // A folder where phases.pos should go: the save cannot happen and says so, and why.
  ASSERT_TRUE(QDir(dir.path()).mkdir("phases.pos"));
  auto texts = WithModals([&] { QTest::mouseClick(bar->SavePhases, Qt::LeftButton); });
  EXPECT_EQ(texts, std::vector<QString>{
                       QString::fromUtf8(kSaveFailedMessage.data(), kSaveFailedMessage.size()) +
                       "\nphases.pos: not a regular file; it is left as it is"});
  ASSERT_TRUE(QDir(dir.path()).rmdir("phases.pos"));
  // A good save is silent and writes the file.
  texts = WithModals([&] { QTest::mouseClick(bar->SavePhases, Qt::LeftButton); });
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(QFile::exists(dir.filePath("phases.pos")));
  QDir::setCurrent(old);
}

}  // namespace
}  // namespace brawlix::test
