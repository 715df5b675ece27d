// The pads in the real main window and its Options dialog, with virtual SDL pads: the pad each
// player is on, swapping them, capturing a pad button, Apply and Cancel, the strip below the
// arena, and pads kept out of the game while the dialog is up.
#include <SDL.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "game/game.h"
#include "options/gamepad_panel.h"
#include "options/key_strip.h"
#include "options/options_dialog.h"
#include "options/options_file.h"
#include "platform/clock.h"
#include "platform/sdl_gamepad.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

class GamepadOptions : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
    // Both players human, so the strip shows them.
    OptionsData stored = DefaultOptions();
    stored.Types = {kTypeHuman, kTypeHuman};
    std::string error;
    ASSERT_TRUE(WriteOptionsFile("options.dat", stored, error)) << error;
    auto owned = std::make_unique<ManualClock>();
    form1 = std::make_unique<TForm1>(std::move(owned));
    // Passes (and with them the pad reads) run when the test says so.
    form1->IdleTimer().stop();
    form1->UseGamepads(pads);
    form3 = form1->Options;
    ASSERT_NE(form3, nullptr);
    options = form1->PadOptions;
    ASSERT_NE(options, nullptr);
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    game = form1->Game();
  }
  void TearDown() override {
    pad.reset();
    form1.reset();
    InTempDir::TearDown();
  }

  void Poll() { pads.Poll(*game); }
  // Runs `work` inside the modal dialog that "Options" opens.
  void InOptions(const std::function<void()>& work) {
    QTimer::singleShot(0, form3, work);
    form1->Options1Click();
  }
  TGamepadPanel& Panel(int player) {
    form3->PageControl1->setCurrentIndex(player - 1);
    return *options->Panel(player);
  }
  void DoubleClick(int player, int action) {
    QTableWidget& table = *Panel(player).Buttons;
    const QModelIndex index = table.model()->index(action, 1);
    table.scrollTo(index);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(index).center());
  }
  uint8_t Held(int player, int entry) { return game->KeysOf(player)[entry].Held; }
  void Press(PadInput button) {
    pad->SetButton(button, true);
    Poll();
    pad->SetButton(button, false);
    Poll();
  }

  SdlGamepads pads;  // outlives the window that reads it
  std::unique_ptr<VirtualPad> pad;
  std::unique_ptr<TForm1> form1;
  TForm3* form3 = nullptr;
  TGamepadOptions* options = nullptr;
  TGame* game = nullptr;
};

TEST_F(GamepadOptions, PanelsAndStripShowThePadEachPlayerIsOnAndSwapMovesIt) {
  EXPECT_EQ(form1->Gamepads, &pads);
  EXPECT_EQ(Panel(1).PadName->text(), "none");
  EXPECT_EQ(Panel(2).PadName->text(), "none");
  EXPECT_TRUE(std::filesystem::exists("gamepads.ini"));  // the defaults, written at first start

  pad = std::make_unique<VirtualPad>("Pad one");
  Poll();
  EXPECT_EQ(Panel(1).PadName->text(), "Pad one");
  EXPECT_EQ(Panel(2).PadName->text(), "none");
  const QString strip = form1->KeyHint->Text();
  EXPECT_TRUE(
      strip.startsWith("Player 1 (Pad one)\nMove left: D-pad left\nMove right: D-pad right"))
      << strip.toStdString();
  EXPECT_TRUE(strip.contains("\n\nPlayer 2\nMove left: O\nMove right: P")) << strip.toStdString();

  InOptions([this] {
    QTest::mouseClick(Panel(2).SwapButton, Qt::LeftButton);
    form3->Button2->click();
  });
  EXPECT_EQ(Panel(1).PadName->text(), "none");
  EXPECT_EQ(Panel(2).PadName->text(), "Pad one");
  EXPECT_TRUE(form1->KeyHint->Text().startsWith("Player 1\nMove left: Left arrow"));
  EXPECT_TRUE(form1->KeyHint->Text().contains("\n\nPlayer 2 (Pad one)\n"));
  // Now the pad drives player 2.
  pad->SetButton(PadInput::A, true);
  Poll();
  EXPECT_EQ(Held(2, KeyPunchLeft), 1);
  EXPECT_EQ(Held(1, KeyPunchLeft), 0);

  pad.reset();
  Poll();
  EXPECT_EQ(Held(2, KeyPunchLeft), 0);
  EXPECT_EQ(Panel(2).PadName->text(), "none");
  EXPECT_TRUE(form1->KeyHint->Text().contains("\n\nPlayer 2\nMove left: O\n"));
}

TEST_F(GamepadOptions, CaptureTakesAPadButtonEscCancelsAndApplyPutsItInForce) {
  pad = std::make_unique<VirtualPad>("Pad one");
  Poll();
  InOptions([this] {
    DoubleClick(1, KeyJump);
    EXPECT_EQ(Panel(1).ButtonCell(KeyJump), kPressAButton);
    QTest::keyClick(Panel(1).Buttons, Qt::Key_Escape);
    EXPECT_EQ(Panel(1).ButtonCell(KeyJump), "D-pad up / Stick up");
    EXPECT_TRUE(form3->isVisible());  // Esc ended the capture, not the dialog

    // Start on the pad does not reach the game under the dialog.
    Press(PadInput::Start);
    EXPECT_EQ(game->Paused, 1);

    DoubleClick(1, KeyJump);
    pad->SetButton(PadInput::B, true);
    Poll();
    EXPECT_EQ(Panel(1).ButtonCell(KeyJump), "B");
    EXPECT_EQ(Panel(1).ButtonCell(KeyCickLeft), "");  // B was the kick's: no longer
    EXPECT_EQ(Held(1, KeyJump), 0);
    EXPECT_EQ(Held(1, KeyCickLeft), 0);
    // Not in force before Apply.
    EXPECT_EQ(pads.Players.Bindings[0].Inputs[KeyJump], DefaultPadBindings().Inputs[KeyJump]);
    form3->Button1->click();
  });
  EXPECT_EQ(pads.Players.Bindings[0].Inputs[KeyJump], Bit(PadInput::B));
  EXPECT_EQ(pads.Players.Bindings[0].Inputs[KeyCickLeft], 0u);
  QFile file("gamepads.ini");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string text = file.readAll().toStdString();
  EXPECT_NE(text.find("Jump=b\n"), std::string::npos) << text;

  // B was held through the dialog: it counts once let go and pressed again.
  Poll();
  EXPECT_EQ(Held(1, KeyJump), 0);
  pad->SetButton(PadInput::B, false);
  Poll();
  pad->SetButton(PadInput::B, true);
  Poll();
  EXPECT_EQ(Held(1, KeyJump), 1);
  EXPECT_TRUE(form1->KeyHint->Text().contains("\nJump: B\n"))
      << form1->KeyHint->Text().toStdString();
}

TEST_F(GamepadOptions, CancelDropsACaptureAndAnotherPadCanSetUpPlayerTwo) {
  pad = std::make_unique<VirtualPad>("Pad one");
  Poll();
  InOptions([this] {
    // Player 1's pad sets player 2's block: player 2 may not have a pad yet.
    DoubleClick(2, KeyBlock);
    Press(PadInput::LeftShoulder);
    EXPECT_EQ(Panel(2).ButtonCell(KeyBlock), "Left shoulder");
    form3->Button2->click();
  });
  EXPECT_EQ(pads.Players.Bindings[1], DefaultPadBindings());
  EXPECT_EQ(Panel(2).ButtonCell(KeyBlock), "Right shoulder");
  InOptions([this] {
    DoubleClick(2, KeyBlock);
    Press(PadInput::LeftShoulder);
    form3->Button1->click();
  });
  EXPECT_EQ(pads.Players.Bindings[1].Inputs[KeyBlock], Bit(PadInput::LeftShoulder));
  EXPECT_EQ(pads.Players.Bindings[0], DefaultPadBindings());
  // The next start reads it back.
  PadBindingSet read{};
  std::string error;
  ASSERT_TRUE(ReadPadBindings("gamepads.ini", read, error)) << error;
  EXPECT_EQ(read, pads.Players.Bindings);
}

// In the paced window the pads are read before every pass, with no call from outside: a press
// drives the fighter from the next pass on and is recorded as the key press of its entry.
class GamepadPacedWindow : public testing::InTempDir {};

TEST_F(GamepadPacedWindow, APadPressReachesTheNextPassAndTheReplay) {
  SdlGamepads pads;
  ASSERT_TRUE(pads.Available()) << SDL_GetError();
  if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
  OptionsData stored = DefaultOptions();
  stored.Types = {kTypeHuman, kTypeHuman};
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", stored, error)) << error;
  int64_t now = 1000;
  LoopSettings loop;
  loop.RealMs = [&now] { return now; };
  loop.ReplayDir = "replays";
  {
    auto form = std::make_unique<TForm1>(nullptr, nullptr, kOptionsFileName, nullptr, loop);
    form->UseGamepads(pads);
    ASSERT_NE(form->Loop(), nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->Loop()->Wake();
    TGame& game = *form->Game();
    VirtualPad pad("Pad one");
    now += 5;
    form->Loop()->Wake();
    pad.SetButton(PadInput::A, true);
    now += 1;
    form->Loop()->Wake();
    EXPECT_EQ(game.KeysOf(1)[KeyPunchLeft].Held, 1);
    pad.SetButton(PadInput::A, false);
    now += 1;
    form->Loop()->Wake();
    EXPECT_EQ(game.KeysOf(1)[KeyPunchLeft].Held, 0);
  }
  // The window is gone and its run written: A is player 1's punch, key A (65).
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    std::ifstream in(entry.path());
    std::ostringstream read;
    read << in.rdbuf();
    text = read.str();
  }
  EXPECT_NE(text.find(" down 65\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" up 65\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace brawlix
