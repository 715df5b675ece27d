// Pads driving the KeyTable through the keys bound to its entries: bindings, the sticks' dead
// zone, the pause, the player slots and letting go when a pad leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "gamepad/pad_control.h"
#include "gamepad/pad_hint.h"
#include "options/options_file.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix {
namespace {

// Passes the presses on to the game and writes them down as a script would.
class RecordingSink : public PadKeySink {
 public:
  explicit RecordingSink(TGame& game) : game_(game) {}
  void KeyDown(int code) override {
    Log.push_back("down " + std::to_string(code));
    game_.KeyDown(code);
  }
  void KeyUp(int code) override {
    Log.push_back("up " + std::to_string(code));
    game_.KeyUp(code);
  }
  std::vector<std::string> Log;

 private:
  TGame& game_;
};

class PadControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeHuman};
    ApplyOptions(options, game);
    pads.Sink = &sink;
    ASSERT_EQ(pads.Attach(kPad1, "First pad"), 1);
    ASSERT_EQ(pads.Attach(kPad2, "Second pad"), 2);
  }

  uint8_t Held(int player, int entry) { return game.KeysOf(player)[entry].Held; }
  // Every entry of both players that is held, as player * 100 + entry.
  std::vector<int> AllHeld() {
    std::vector<int> held;
    for (int p = 1; p <= 2; ++p) {
      for (int i = 0; i < kKeyEntries; ++i) {
        if (Held(p, i) != 0) held.push_back(p * 100 + i);
      }
    }
    return held;
  }

  static constexpr int32_t kPad1 = 7;
  static constexpr int32_t kPad2 = 12;
  ManualClock clock{1000};
  NullCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
  TPadPlayers pads;
  RecordingSink sink{game};
};

TEST_F(PadControlTest, DefaultButtonsDriveTheirEntriesOfTheirPlayerOnly) {
  const struct {
    PadInput Button;
    int Entry;
  } cases[] = {
      {PadInput::DpadLeft, KeyMoveLeft},   {PadInput::DpadRight, KeyMoveRight},
      {PadInput::DpadDown, KeyCrouch},     {PadInput::DpadUp, KeyJump},
      {PadInput::A, KeyPunchLeft},         {PadInput::X, KeyPunchLeftUp},
      {PadInput::RightShoulder, KeyBlock}, {PadInput::B, KeyCickLeft},
      {PadInput::Y, KeyCickLeftUp},
  };
  for (const auto& c : cases) {
    for (int player = 1; player <= 2; ++player) {
      const int32_t pad = player == 1 ? kPad1 : kPad2;
      const int code = game.KeysOf(player)[c.Entry].KeyCode;
      sink.Log.clear();
      pads.Button(game, pad, c.Button, true);
      EXPECT_EQ(AllHeld(), std::vector<int>{player * 100 + c.Entry}) << PadInputName(c.Button);
      pads.Button(game, pad, c.Button, false);
      EXPECT_TRUE(AllHeld().empty()) << PadInputName(c.Button);
      // The pad pressed and let go of exactly the key bound to the entry.
      EXPECT_EQ(sink.Log, (std::vector<std::string>{"down " + std::to_string(code),
                                                    "up " + std::to_string(code)}));
    }
  }
  // Buttons bound to nothing press nothing.
  for (PadInput button : {PadInput::Back, PadInput::Guide, PadInput::LeftShoulder}) {
    pads.Button(game, kPad1, button, true);
  }
  EXPECT_TRUE(sink.Log.size() == 2 && AllHeld().empty());
}

TEST_F(PadControlTest, StickCountsPastTheDeadZoneWithHysteresis) {
  // Left stick x, one value after the other, and whether "Move left" / "Move right" are held.
  const struct {
    int32_t X;
    bool Left;
    bool Right;
  } steps[] = {
      {0, false, false},     {13106, false, false}, {13107, false, true},
      {9830, false, true},                           // still past the let-go mark
      {9829, false, false},  {12000, false, false},  // below the press mark: not again
      {32767, false, true},  {-32768, true, false},  // straight across: right goes, left comes
      {-9830, true, false},  {-9000, false, false}, {-13106, false, false},
      {-13107, true, false}, {0, false, false},
  };
  for (const auto& step : steps) {
    pads.Axis(game, kPad1, PadAxis::LeftX, step.X);
    EXPECT_EQ(Held(1, KeyMoveLeft), step.Left ? 1 : 0) << step.X;
    EXPECT_EQ(Held(1, KeyMoveRight), step.Right ? 1 : 0) << step.X;
  }
  // Up is negative: jump; down: crouch.
  pads.Axis(game, kPad1, PadAxis::LeftY, -20000);
  EXPECT_EQ(AllHeld(), std::vector<int>{100 + KeyJump});
  pads.Axis(game, kPad1, PadAxis::LeftY, 20000);
  EXPECT_EQ(AllHeld(), std::vector<int>{100 + KeyCrouch});
  // The right stick and the triggers drive nothing by default.
  pads.Axis(game, kPad1, PadAxis::LeftY, 0);
  pads.Axis(game, kPad1, PadAxis::RightX, -32768);
  pads.Axis(game, kPad1, PadAxis::RightTrigger, 32767);
  EXPECT_TRUE(AllHeld().empty());
  EXPECT_EQ(pads.ActiveInputs(1), Bit(PadInput::RightStickLeft) | Bit(PadInput::RightTrigger));
}

TEST_F(PadControlTest, DpadAndStickOnOneActionPressItsKeyOnce) {
  pads.Button(game, kPad1, PadInput::DpadLeft, true);
  pads.Axis(game, kPad1, PadAxis::LeftX, -30000);
  pads.Button(game, kPad1, PadInput::DpadLeft, false);
  EXPECT_EQ(Held(1, KeyMoveLeft), 1);  // the stick still holds it
  pads.Axis(game, kPad1, PadAxis::LeftX, 0);
  EXPECT_EQ(Held(1, KeyMoveLeft), 0);
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"down 37", "up 37"}));
}

TEST_F(PadControlTest, StartIsThePauseKeyInBothModes) {
  pads.Button(game, kPad1, PadInput::Start, true);
  EXPECT_EQ(game.Paused, 1);
  pads.Button(game, kPad1, PadInput::Start, false);
  EXPECT_EQ(game.Paused, 1);  // the key-up does not toggle
  // While paused, presses still reach the table, as keys do.
  pads.Button(game, kPad2, PadInput::A, true);
  EXPECT_EQ(Held(2, KeyPunchLeft), 1);
  pads.Button(game, kPad2, PadInput::A, false);
  pads.Button(game, kPad2, PadInput::Start, true);
  EXPECT_EQ(game.Paused, 0);
  pads.Button(game, kPad2, PadInput::Start, false);

  // In the editor the game keys change nothing, but the pause still toggles.
  game.Mode = GameMode::Editor;
  pads.Button(game, kPad1, PadInput::A, true);
  pads.Button(game, kPad1, PadInput::Start, true);
  EXPECT_TRUE(AllHeld().empty());
  EXPECT_EQ(game.Paused, 1);
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"down 19", "up 19", "down 75", "up 75", "down 19",
                                                "up 19", "down 65", "down 19"}));
}

TEST_F(PadControlTest, UnpluggedPadLetsGoOfWhatItHeldAndOnlyThat) {
  game.KeyDown(38);  // player 1's Jump held on the keyboard
  pads.Button(game, kPad1, PadInput::A, true);
  pads.Axis(game, kPad1, PadAxis::LeftX, 32767);
  pads.Button(game, kPad2, PadInput::B, true);
  ASSERT_EQ(AllHeld(), (std::vector<int>{100 + KeyMoveRight, 100 + KeyJump, 100 + KeyPunchLeft,
                                         200 + KeyCickLeft}));

  EXPECT_TRUE(pads.Detach(game, kPad1));
  EXPECT_EQ(AllHeld(), (std::vector<int>{100 + KeyJump, 200 + KeyCickLeft}));
  EXPECT_FALSE(pads.HasPad(1));
  EXPECT_FALSE(pads.Detach(game, kPad1));
  // Late input from the gone pad changes nothing.
  pads.Button(game, kPad1, PadInput::X, true);
  EXPECT_EQ(AllHeld(), (std::vector<int>{100 + KeyJump, 200 + KeyCickLeft}));

  // The next pad takes the free slot, with nothing held from before.
  EXPECT_EQ(pads.Attach(30, "Third pad"), 1);
  EXPECT_EQ(pads.Attach(31, "Fourth pad"), 0);
  EXPECT_EQ(pads.HeldActions(1), 0u);
  EXPECT_EQ(pads.NameOf(1), "Third pad");
}

TEST_F(PadControlTest, SwapMovesThePadsAndHeldButtonsCountOnlyWhenPressedAgain) {
  pads.Button(game, kPad1, PadInput::A, true);
  ASSERT_EQ(Held(1, KeyPunchLeft), 1);
  pads.Swap(game);
  EXPECT_EQ(pads.NameOf(1), "Second pad");
  EXPECT_EQ(pads.NameOf(2), "First pad");
  EXPECT_EQ(pads.PlayerOf(kPad1), 2);
  EXPECT_TRUE(AllHeld().empty());
  pads.Button(game, kPad1, PadInput::A, false);
  pads.Button(game, kPad1, PadInput::A, true);
  EXPECT_EQ(AllHeld(), std::vector<int>{200 + KeyPunchLeft});
}

TEST_F(PadControlTest, BlockedPadsDriveNothingUntilPressedAgain) {
  pads.Button(game, kPad1, PadInput::A, true);
  pads.SetBlocked(game, true);
  EXPECT_TRUE(AllHeld().empty());
  pads.Button(game, kPad1, PadInput::B, true);
  pads.Button(game, kPad2, PadInput::Start, true);
  EXPECT_TRUE(AllHeld().empty());
  EXPECT_EQ(game.Paused, 0);
  pads.SetBlocked(game, false);
  EXPECT_TRUE(AllHeld().empty());  // held through the block: not yet
  pads.Button(game, kPad1, PadInput::B, false);
  pads.Button(game, kPad1, PadInput::B, true);
  EXPECT_EQ(AllHeld(), std::vector<int>{100 + KeyCickLeft});
}

TEST_F(PadControlTest, CapturedInputDrivesNothingUntilLetGo) {
  std::vector<std::pair<int, PadInput>> offered;
  pads.Capture = [&](int player, PadInput input) {
    offered.emplace_back(player, input);
    return true;
  };
  pads.Button(game, kPad2, PadInput::Y, true);
  pads.Axis(game, kPad1, PadAxis::LeftY, -32768);
  pads.Capture = nullptr;
  EXPECT_TRUE(AllHeld().empty());
  EXPECT_EQ(offered,
            (std::vector<std::pair<int, PadInput>>{{2, PadInput::Y}, {1, PadInput::LeftStickUp}}));
  pads.Axis(game, kPad1, PadAxis::LeftY, 0);
  pads.Axis(game, kPad1, PadAxis::LeftY, -32768);
  EXPECT_EQ(AllHeld(), std::vector<int>{100 + KeyJump});
}

TEST_F(PadControlTest, NewBindingsTakeOverHeldInputsAndUnboundKeysAreNeverPressed) {
  pads.Button(game, kPad1, PadInput::A, true);
  auto bindings = pads.Bindings;
  bindings[0].Inputs[KeyPunchLeft] = 0;
  bindings[0].Inputs[KeyCickLeft] = Bit(PadInput::A);
  pads.SetBindings(game, bindings);
  EXPECT_EQ(AllHeld(), std::vector<int>{100 + KeyCickLeft});

  // An action whose entry has no key (an empty cell is stored as 1) is not driven: there is no
  // key press it could be recorded as.
  game.KeysOf(1)[KeyBlock].KeyCode = 1;
  sink.Log.clear();
  pads.Button(game, kPad1, PadInput::RightShoulder, true);
  EXPECT_TRUE(sink.Log.empty());
  EXPECT_EQ(Held(1, KeyBlock), 0);
}

TEST(PadInputNames, EveryInputHasADistinctNameThatReadsBack) {
  for (int i = 0; i < kPadInputs; ++i) {
    const auto input = static_cast<PadInput>(i);
    PadInput back{};
    ASSERT_TRUE(PadInputFromName(PadInputName(input), back)) << i;
    EXPECT_EQ(back, input);
    EXPECT_FALSE(PadInputLabel(input).empty());
  }
  PadInput none{};
  EXPECT_FALSE(PadInputFromName("", none));
  EXPECT_FALSE(PadInputFromName("A", none));  // names are lower case, as written
  EXPECT_EQ(PadInputsLabel(DefaultPadBindings().Inputs[KeyMoveLeft]), "D-pad left / Stick left");
}

TEST_F(PadControlTest, HintShowsPadButtonsForAPlayerOnAPadAndKeysOtherwise) {
  const std::string padBlock =
      " pad)\nMove left: D-pad left\nMove right: D-pad right\nCrouch: D-pad down\n"
      "Jump: D-pad up\nPunch left: A\nPunch left up: X\nBlock: Right shoulder\n"
      "Cick left: B\nCick left up: Y\nPause: Start";
  EXPECT_EQ(KeyStripText(InputStrip(game, pads)),
            "Player 1 (First" + padBlock + "\n\nPlayer 2 (Second" + padBlock);
  pads.Detach(game, kPad1);
  game.Fighter(2).IsComputer = true;
  EXPECT_EQ(InputStrip(game, pads), KeyStrip(game));
  EXPECT_EQ(KeyStripText(InputStrip(game, pads)).substr(0, 30), "Player 1\nMove left: Left arrow");
}

}  // namespace
}  // namespace brawlix
