// The fight flow of the idle pass on the real game: "New fight!", the countdown, the pause, the
// end of a fight and a fight across the tick count's wrap.
#include <algorithm>
#include <string>
#include <vector>

#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

class FightFlowTest : public FightTest {
 protected:
  // The countdown's words in the order they were drawn, with their place.
  std::vector<std::string> CountdownTexts() const {
    std::vector<std::string> out;
    for (const auto& call : Canvas.Calls) {
      if (call.ends_with(" Ready") || call.ends_with(" GO!!!")) out.push_back(call);
    }
    return out;
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(Canvas.Calls.begin(), Canvas.Calls.end(), call));
  }
};

TEST_F(FightFlowTest, NewFightStartsTheCountdownAndDisablesItself) {
  ASSERT_TRUE(Game.NewFight());
  EXPECT_EQ(Game.FightState, Countdown);
  EXPECT_EQ(Game.CountdownStart, kStart);
  EXPECT_EQ(Game.CountdownStage, 0);
  EXPECT_FALSE(Game.StartEnabled);
  EXPECT_EQ(Host.StartEnabledCalls, std::vector<bool>{false});
  EXPECT_EQ(Sound.FightStarts, 1);
  EXPECT_TRUE(Sound.Played.empty());
  EXPECT_FALSE(Game.NewFight());  // disabled while the fight runs
  EXPECT_EQ(Sound.FightStarts, 1);
}

TEST_F(FightFlowTest, CountdownDrawsReadyThenGoOnceEachThenFights) {
  ASSERT_TRUE(Game.NewFight());
  Canvas.Calls.clear();
  Pass(0);  // no time has passed since the click: nothing is shown
  EXPECT_TRUE(CountdownTexts().empty());
  Pass(1);
  EXPECT_EQ(Count("Text 283 80 Ready"), 1);  // centred: 300 - 35 / 2 at 7 px a character
  EXPECT_NE(std::find(Canvas.Calls.begin(), Canvas.Calls.end(), "Font Arial 40 255 bold"),
            Canvas.Calls.end());
  Pass(1);
  EXPECT_EQ(CountdownTexts(), std::vector<std::string>{"Text 283 80 Ready"});
  Pass(2047);  // 2049 ms
  EXPECT_EQ(CountdownTexts().size(), 1u);
  Pass(1);  // 2050 ms
  EXPECT_EQ(Count("Text 283 80 GO!!!"), 1);
  Pass(350);  // 2400 ms
  EXPECT_EQ(CountdownTexts(), (std::vector<std::string>{"Text 283 80 Ready", "Text 283 80 GO!!!"}));
  EXPECT_EQ(Game.FightState, Countdown);
  Pass(99);  // 2499 ms
  EXPECT_EQ(Game.FightState, Countdown);
  Pass(1);
  EXPECT_EQ(Game.FightState, Fighting);
  EXPECT_EQ(Count("Text 283 80 Ready"), 1);
  EXPECT_FALSE(Game.NewFight());
}

// The countdown's clock runs on under the pause: a pause that outlasts it resumes straight
// into the fight, and "GO!!!" is never drawn (never without "Ready" before it).
TEST_F(FightFlowTest, CountdownClockRunsOnUnderThePause) {
  struct Case {
    uint32_t beforePause;  // ms of countdown passes before the pause
    int readies;
  };
  for (const Case& c : {Case{0, 0}, Case{10, 1}}) {
    SCOPED_TRACE(c.beforePause);
    Game.FightState = NoFight;
    Game.StartEnabled = true;
    ASSERT_TRUE(Game.NewFight());
    Canvas.Calls.clear();
    if (c.beforePause > 0) Pass(c.beforePause);
    Game.KeyDown(kPauseKey);
    Pass(100);
    Pass(2900);
    EXPECT_EQ(Game.FightState, Countdown);
    EXPECT_EQ(Game.PassTick, Clock.TickCount());  // the pass still reads the clock while paused
    Game.KeyDown(kPauseKey);
    Pass(1);
    EXPECT_EQ(Game.FightState, Fighting);
    EXPECT_EQ(Count("Text 283 80 Ready"), c.readies);
    EXPECT_EQ(Count("Text 283 80 GO!!!"), 0);
  }
}

TEST_F(FightFlowTest, PausedPassesDoNothing) {
  Game.KeyDown(kPauseKey);
  const int presents = Host.Presents;
  Canvas.Calls.clear();
  Pass(10);
  EXPECT_EQ(Host.Presents, presents);
  EXPECT_TRUE(Canvas.Calls.empty());
}

TEST_F(FightFlowTest, NewFightResetsThePlacesAndHealthOnly) {
  F1().Health = 3;
  F1().SetBase(100, 200);
  F2().Direction = -1;
  F2().Color = 0x123456;
  F2().IsComputer = true;
  F2().SetState(Crouching);
  Game.NewFight();
  EXPECT_EQ(F1().Health, 100);
  EXPECT_EQ(F1().BaseX, kFighter1X);
  EXPECT_EQ(F1().BaseY, kGroundY);
  EXPECT_EQ(F1().Direction, -1);
  EXPECT_EQ(F2().Direction, 1);
  EXPECT_EQ(F2().State, BasicPos);
  EXPECT_EQ(F2().PosIndex, 0);
  EXPECT_EQ(F2().Color, 0x123456u);
  EXPECT_TRUE(F2().IsComputer);
}

TEST_F(FightFlowTest, BothHealthsAtZeroEndTheFightOnce) {
  StartFight();
  F1().Health = 0;
  F2().Health = 0;
  Pass(1);
  EXPECT_EQ(Game.FightState, FightOver);
  Pass(1);
  EXPECT_EQ(Game.FightState, FightOver);
}

TEST_F(FightFlowTest, FightersIgnoreKeysOutsideTheFight) {
  Down(1, KeyPunchLeft);
  for (int i = 0; i < 100; ++i) Pass(10);
  EXPECT_EQ(F1().State, BasicPos);
  Game.NewFight();
  for (int i = 0; i < 200; ++i) Pass(10);  // 1990 ms: still the countdown
  ASSERT_EQ(Game.FightState, Countdown);
  EXPECT_EQ(F1().State, BasicPos);
}

TEST_F(FightFlowTest, WholeFightToTheEnd) {
  StartFight();
  PlayToTheEnd(15);  // 100 health, 7 a punch
}

class WrapFightTest : public FightTest {
 protected:
  WrapFightTest() : FightTest(0xFFFFFFFFu - 3000) {}
};

TEST_F(WrapFightTest, FightRunsOnAcrossTheTickCountWrap) {
  StartFight();
  ASSERT_GT(Clock.TickCount(), 0xFFFFF000u);
  // Walk backward over the wrap: one cycle of four 100 ms positions is 24 px.
  Down(1, KeyMoveLeft);
  for (int i = 0; i < 100; ++i) Pass(10);
  Up(1, KeyMoveLeft);
  ASSERT_TRUE(RunUntil(F1(), BasicPos));
  ASSERT_LT(Clock.TickCount(), 10'000u);
  EXPECT_LT(F1().BaseX, kFighter1X - 24);
  F1().SetBase(kFighter1X, kGroundY);
  PlayToTheEnd(15);  // 100 health, 7 a punch
}

}  // namespace
}  // namespace brawlix::testing
