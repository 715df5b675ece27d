// The options from the player's side, in the real main window: bind keys in the dialog opened
// from "Options", Apply, start a fight, press the new key and see the fighter move.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "game/game.h"
#include "options/key_hint.h"
#include "options/key_strip.h"
#include "options/options_dialog.h"
#include "platform/clock.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

class OptionsInTheGame : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    auto owned = std::make_unique<ManualClock>();
    clock = owned.get();
    form1 = std::make_unique<TForm1>(std::move(owned));
    // Passes run when the test says so, on the manual clock.
    form1->IdleTimer().stop();
    form3 = form1->Options;
    ASSERT_NE(form3, nullptr);
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    game = form1->Game();
  }
  void TearDown() override {
    form1.reset();
    InTempDir::TearDown();
  }

  void RunFor(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      clock->Advance(10);
      game->IdlePass();
    }
  }
  // Drives the modal dialog that "Options" opens, noting the pause it runs under.
  void InOptions(const std::function<void()>& work) {
    QTimer::singleShot(0, form3, [this, work] {
      pausedInDialog = game->Paused;
      work();
    });
    form1->Options1Click();
  }
  void Capture(TKeyGrid& grid, int row, Qt::Key key) {
    const QModelIndex index = grid.model()->index(row - 1, 1);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    QTest::keyClick(&grid, key);
  }
  void MakeHuman(TRadioGroup& group) {
    QRadioButton* human = group.Item(0);
    QTest::mouseClick(human, Qt::LeftButton, {}, QPoint(6, human->height() / 2));
  }

  ManualClock* clock = nullptr;
  std::unique_ptr<TForm1> form1;
  TForm3* form3 = nullptr;
  TGame* game = nullptr;
  int pausedInDialog = -1;
};

TEST_F(OptionsInTheGame, BoundKeyMovesTheFighterAfterApply) {
  EXPECT_TRUE(game->Fighter(1).IsComputer);
  EXPECT_EQ(form1->KeyHint->Text(), kNoHumanHint) << "no human player: how to become one";

  // Paused with the Pause key first: closing the dialog resumes all the same.
  QTest::keyClick(form1.get(), Qt::Key_Pause);
  ASSERT_EQ(game->Paused, 1);
  InOptions([this] {
    MakeHuman(*form3->Player1_type);
    MakeHuman(*form3->Player2_type);
    Capture(*form3->KeyList1, 1, Qt::Key_Q);  // "Move left"
    QTest::mouseClick(form3->Button1, Qt::LeftButton);
  });
  EXPECT_EQ(pausedInDialog, 1);
  EXPECT_EQ(game->Paused, 0);
  EXPECT_FALSE(form3->isVisible());
  EXPECT_FALSE(game->Fighter(1).IsComputer);
  EXPECT_EQ(game->KeysOf(1)[KeyMoveLeft].KeyCode, 81);
  const QString hint = form1->KeyHint->Text();
  EXPECT_TRUE(hint.startsWith("Player 1\nMove left: Q\nMove right: Right arrow\n"))
      << hint.toStdString();
  EXPECT_TRUE(hint.contains("\n\nPlayer 2\nMove left: O\nMove right: P\n")) << hint.toStdString();

  form1->startClick();
  RunFor(2600);
  ASSERT_EQ(game->FightState, Fighting);
  const int32_t x0 = game->Fighter(1).BaseX;

  // The key that used to move it left no longer does.
  QTest::keyPress(form1.get(), Qt::Key_Left);
  RunFor(500);
  QTest::keyRelease(form1.get(), Qt::Key_Left);
  RunFor(500);
  EXPECT_EQ(game->Fighter(1).BaseX, x0);

  QTest::keyPress(form1.get(), Qt::Key_Q);
  RunFor(500);
  QTest::keyRelease(form1.get(), Qt::Key_Q);
  EXPECT_LT(game->Fighter(1).BaseX, x0);
  EXPECT_EQ(game->Fighter(2).BaseX, kFighter2X);
}

TEST_F(OptionsInTheGame, KeyHintFollowsTheModeAndTheBindings) {
  InOptions([this] {
    MakeHuman(*form3->Player2_type);
    form3->PageControl1->setCurrentIndex(1);
    Capture(*form3->KeyList2, 7, Qt::Key_B);  // "Block"
    QTest::mouseClick(form3->Button1, Qt::LeftButton);
  });
  EXPECT_EQ(form1->KeyHint->Text().toStdString(),
            "Player 2\nMove left: O\nMove right: P\nCrouch: [\nJump: ]\nPunch left: K\n"
            "Punch left up: L\nBlock: B\nCick left: ;\nCick left up: \"\nPause: Pause");
  // The Pause key says how to go on, and the keys come back with the game.
  QTest::keyClick(form1.get(), Qt::Key_Pause);
  EXPECT_EQ(form1->KeyHint->Text(), kPausedHint);
  QTest::keyClick(form1.get(), Qt::Key_Pause);
  EXPECT_TRUE(form1->KeyHint->Text().startsWith("Player 2\n"));
  form1->EditItem->trigger();
  EXPECT_TRUE(form1->KeyHint->isHidden());
  form1->GameItem->trigger();
  EXPECT_FALSE(form1->KeyHint->isHidden());
}

TEST_F(OptionsInTheGame, ColoursReachTheFightersWhenTheWindowIsActiveAgain) {
  EXPECT_EQ(game->Fighter(1).Color, 0x008000u);
  EXPECT_EQ(game->Fighter(2).Color, 0xFF0000u);
  // A colour chosen and the dialog closed by its close box: not saved, but the fighter takes
  // it as soon as the main window is active again.
  InOptions([this] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(form3));
    form3->p1_color->SetColor(0x0000FF);
    form3->close();
  });
  EXPECT_EQ(game->Paused, 0);
  EXPECT_EQ(game->Fighter(1).Color, 0x008000u) << "the swatch alone colours nothing";
  // Without a window manager nobody hands the activation back; a player's click would.
  form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form1->isActiveWindow(); }));
  EXPECT_EQ(game->Fighter(1).Color, 0x0000FFu);
  OptionsData stored;
  std::string error;
  ASSERT_TRUE(ReadOptionsFile("options.dat", stored, error)) << error;
  EXPECT_EQ(stored.Colors[0], 0x008000u);
}

}  // namespace
}  // namespace brawlix
