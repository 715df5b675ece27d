// Gamepads through SDL's game-controller subsystem, with virtual pads plugged in and out while a
// game runs, and a pad-driven fight replayed from the key presses it was recorded as.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "options/options_file.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/sdl_gamepad.h"
#include "sim_run.h"
#include "sound/sound_output.h"

namespace brawlix {
namespace {

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    // Pads of the machine would take the slots these tests plug their own pads into.
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeHuman};
    ApplyOptions(options, game);
  }

  // What happens between two passes in the window: the pads are read, then the pass runs.
  void Pass() {
    pads.Poll(game);
    game.IdlePass();
    clock.Advance(1);
  }
  uint8_t Held(int player, int entry) { return game.KeysOf(player)[entry].Held; }
  bool AnyHeld() {
    for (const KeyRow& row : game.KeyTable) {
      for (const KeyEntry& entry : row) {
        if (entry.Held != 0) return true;
      }
    }
    return false;
  }
  // Starts a fight and runs the countdown.
  void Fight() {
    ASSERT_TRUE(game.NewFight());
    while (game.FightState != Fighting) Pass();
  }

  ManualClock clock{4294960000u};  // the tick count wraps during the tests
  NullCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
  SdlGamepads pads;  // before the virtual pads, which must go first
};

TEST_F(SdlGamepadTest, PlugInPressAndStickReachTheKeyTableBeforeTheNextPass) {
  Pass();
  EXPECT_FALSE(pads.Players.HasPad(1));
  VirtualPad pad("Test pad one");
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  Pass();
  ASSERT_TRUE(pads.Players.HasPad(1));
  EXPECT_EQ(pads.Players.NameOf(1), "Test pad one");
  EXPECT_FALSE(pads.Players.HasPad(2));

  Fight();
  ASSERT_EQ(game.Fighter1->State, BasicPos);
  pad.SetButton(PadInput::A, true);
  pads.Poll(game);
  EXPECT_EQ(Held(1, KeyPunchLeft), 1);
  game.IdlePass();  // the very next pass punches
  EXPECT_EQ(game.Fighter1->State, PunchLeft);
  pad.SetButton(PadInput::A, false);
  Pass();
  EXPECT_EQ(Held(1, KeyPunchLeft), 0);

  // The stick through the dead zone and back, with its let-go mark below the press mark.
  const struct {
    int16_t X;
    uint8_t Right;
  } steps[] = {{13000, 0}, {13200, 1}, {10000, 1}, {9000, 0}, {12000, 0}, {32767, 1}, {0, 0}};
  for (const auto& step : steps) {
    pad.SetAxis(PadAxis::LeftX, step.X);
    Pass();
    EXPECT_EQ(Held(1, KeyMoveRight), step.Right) << step.X;
    EXPECT_EQ(Held(1, KeyMoveLeft), 0) << step.X;
  }

  // Start is the pause key.
  pad.SetButton(PadInput::Start, true);
  Pass();
  EXPECT_EQ(game.Paused, 1);
  pad.SetButton(PadInput::Start, false);
  Pass();
  pad.SetButton(PadInput::Start, true);
  Pass();
  EXPECT_EQ(game.Paused, 0);
}

TEST_F(SdlGamepadTest, PadsTakeSlotsInTurnAndAWaitingPadTakesAFreedOne) {
  auto first = std::make_unique<VirtualPad>("Pad A");
  Pass();
  VirtualPad second("Pad B");
  Pass();
  VirtualPad third("Pad C");
  Pass();
  EXPECT_EQ(pads.Players.NameOf(1), "Pad A");
  EXPECT_EQ(pads.Players.NameOf(2), "Pad B");

  // The waiting pad drives nothing.
  third.SetButton(PadInput::A, true);
  Pass();
  EXPECT_FALSE(AnyHeld());
  third.SetButton(PadInput::A, false);
  Pass();

  second.SetButton(PadInput::B, true);
  Pass();
  EXPECT_EQ(Held(2, KeyCickLeft), 1);

  first.reset();
  Pass();
  EXPECT_EQ(pads.Players.NameOf(1), "Pad C");
  third.SetButton(PadInput::X, true);
  Pass();
  EXPECT_EQ(Held(1, KeyPunchLeftUp), 1);
  EXPECT_EQ(Held(2, KeyCickLeft), 1);
}

TEST_F(SdlGamepadTest, UnpluggedMidFightItsEntriesAreLetGoAndPlayGoesOnOnKeys) {
  VirtualPad one("Pad one");
  Pass();
  VirtualPad two("Pad two");
  Pass();
  Fight();
  one.SetAxis(PadAxis::LeftX, -32768);
  one.SetButton(PadInput::RightShoulder, true);
  two.SetButton(PadInput::DpadLeft, true);
  for (int i = 0; i < 50; ++i) Pass();
  ASSERT_EQ(Held(1, KeyMoveLeft), 1);
  ASSERT_EQ(Held(1, KeyBlock), 1);
  ASSERT_EQ(Held(2, KeyMoveLeft), 1);

  one.Detach();
  Pass();
  EXPECT_FALSE(pads.Players.HasPad(1));
  EXPECT_EQ(Held(1, KeyMoveLeft), 0);
  EXPECT_EQ(Held(1, KeyBlock), 0);
  EXPECT_EQ(Held(2, KeyMoveLeft), 1);  // the other pad holds on

  two.Detach();
  Pass();
  EXPECT_FALSE(AnyHeld());
  // Nothing sticks: the fighters come to rest, and the keys still drive player 1.
  for (int i = 0; i < 1000; ++i) Pass();
  EXPECT_EQ(game.Fighter1->State, BasicPos);
  EXPECT_EQ(game.Fighter2->State, BasicPos);
  game.KeyDown(game.KeysOf(1)[KeyCrouch].KeyCode);
  for (int i = 0; i < 300; ++i) Pass();
  EXPECT_EQ(game.Fighter1->State, Crouching);
}

// A pad plugged in before the game starts is found on the first read, like one plugged in later.
TEST(SdlGamepadStart, APadPluggedInBeforeTheStartIsFound) {
  // Holds the joystick subsystem up so the pad can exist before the game's pads start.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  if (SDL_NumJoysticks() > 0) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "a real joystick is plugged in";
  }
  auto pad = std::make_unique<VirtualPad>("Early pad");
  {
    ManualClock clock{0};
    NullCanvas canvas;
    SilentSound sound;
    TGame game{clock, canvas, sound};
    OptionsData options = DefaultOptions();
    ApplyOptions(options, game);
    SdlGamepads pads;
    ASSERT_TRUE(pads.Available());
    pads.Poll(game);
    EXPECT_EQ(pads.Players.NameOf(1), "Early pad");
    pad->SetButton(PadInput::Y, true);
    pads.Poll(game);
    EXPECT_EQ(game.KeysOf(1)[KeyCickLeftUp].Held, 1);
  }
  pad.reset();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Writes the pad's presses down as the simulator's script commands, at the pass they came
// before, and passes them on to the game.
class ScriptSink : public PadKeySink {
 public:
  ScriptSink(TGame& game, const int64_t& t) : game_(game), t_(t) {}
  void KeyDown(int code) override {
    Script << t_ << " down " << code << "\n";
    game_.KeyDown(code);
  }
  void KeyUp(int code) override {
    Script << t_ << " up " << code << "\n";
    game_.KeyUp(code);
  }
  std::ostringstream Script;

 private:
  TGame& game_;
  const int64_t& t_;
};

// A fight played on a pad against the computer is played again, identically, by the simulator
// from the key presses the pad was recorded as.
TEST_F(SdlGamepadTest, PadFightReplaysFromItsRecordedKeyPresses) {
  // Set up as the simulator sets up `--p1 human --p2 cpu:1`.
  ManualClock simClock(0, {});
  TGame fight(simClock, canvas, sound);
  const OptionsData defaults = DefaultOptions();
  ApplyOptions(defaults, fight);
  ApplyColors(defaults, fight);
  fight.Fighter1->IsComputer = false;
  fight.Fighter1->Skill = 0;
  fight.Fighter2->IsComputer = true;
  fight.Fighter2->Skill = 1;

  VirtualPad pad("Fight pad");
  int64_t t = 0;
  ScriptSink sink(fight, t);
  pads.Players.Sink = &sink;
  sink.Script << "0 newfight\n";
  ASSERT_TRUE(fight.NewFight());

  // Walk in with the stick, punch and kick with the buttons, pause once with Start.
  const auto padAt = [&](int64_t ms) {
    const int64_t phase = ms % 1500;
    pad.SetAxis(PadAxis::LeftX, phase < 400 ? 30000 : (phase < 450 ? 11000 : 0));
    pad.SetButton(PadInput::A, phase >= 600 && phase < 650);
    pad.SetButton(PadInput::Y, phase >= 900 && phase < 960);
    pad.SetButton(PadInput::DpadDown, phase >= 1100 && phase < 1300);
    pad.SetButton(PadInput::B, phase >= 1200 && phase < 1250);
    pad.SetButton(PadInput::Start, ms == 5000 || ms == 5400);
  };
  bool started = false;
  int64_t end = -1;
  for (; t < 300000 && end < 0; ++t) {
    simClock.Set(static_cast<uint32_t>(t));
    padAt(t);
    pads.Poll(fight);
    fight.IdlePass();
    if (fight.FightState != NoFight) started = true;
    if (started && fight.FightState == NoFight) end = t;
  }
  pads.Players.Sink = nullptr;
  ASSERT_GT(end, 0) << "the fight did not end";
  ASSERT_TRUE(pads.Players.HasPad(1));
  const std::string script = sink.Script.str();
  ASSERT_NE(script.find(" down 39\n"), std::string::npos);  // the stick walked right
  ASSERT_NE(script.find(" down 65\n"), std::string::npos);  // A punched
  ASSERT_NE(script.find(" down 19\n"), std::string::npos);  // Start paused

  const int32_t winner = fight.Fighter1->State == WinnerPhaseEnd   ? 1
                         : fight.Fighter2->State == WinnerPhaseEnd ? 2
                                                                   : 0;
  const std::string expected =
      "{\"fight\":1,\"winner\":" + std::to_string(winner) + ",\"ms\":" + std::to_string(end) +
      ",\"passes\":" + std::to_string(end + 1) + ",\"health\":[" +
      std::to_string(fight.Fighter1->Health) + "," + std::to_string(fight.Fighter2->Health) + "]}";

  RecordProperty("fight", expected);
  RecordProperty("script_lines", static_cast<int>(std::count(script.begin(), script.end(), '\n')));
  const std::string scriptPath = ::testing::TempDir() + "pad_fight_script.txt";
  {
    std::ofstream out(scriptPath);
    out << script;
  }
  sim::SimArgs args;
  args.P2 = {true, 1};
  args.ScriptFile = scriptPath;
  std::ostringstream output;
  sim::RunSimulator(args, output);
  EXPECT_NE(output.str().find(expected + "\n"), std::string::npos)
      << "expected " << expected << "\ngot\n"
      << output.str();
}

}  // namespace
}  // namespace brawlix
