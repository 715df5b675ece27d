// The fight flow of the idle pass: "New fight!", the countdown and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"

namespace brawlix {
namespace {

// Records the texts drawn, the start command's state and the sounds asked for.
class Recorder : public NullCanvas, public GameHost, public SoundOutput {
 public:
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    texts.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
  }
  int32_t TextWidth(std::string_view text) override {
    return static_cast<int32_t>(text.size()) * 10;
  }
  void PresentBackBuffer() override { ++presents; }
  void SetStartEnabled(bool enabled) override { startEnabled.push_back(enabled); }
  void PlaySound(int player, std::string_view name) override {
    sounds.push_back(std::to_string(player) + ":" + std::string(name));
  }
  void PlayFightStart() override { sounds.push_back("start"); }

  std::vector<std::string> texts;
  std::vector<bool> startEnabled;
  std::vector<std::string> sounds;
  int presents = 0;
};

class FightFlowTest : public ::testing::Test {
 protected:
  std::vector<std::string> CountdownTexts() const {
    std::vector<std::string> out;
    for (const auto& t : rec.texts) {
      if (t.rfind("Ready", 0) == 0 || t.rfind("GO!!!", 0) == 0) out.push_back(t);
    }
    return out;
  }
  void PassAt(uint32_t t) {
    clock.Set(start + t);
    game.IdlePass();
  }

  static constexpr uint32_t start = 5000;
  ManualClock clock{start};
  Recorder rec;
  TGame game{clock, rec, rec, &rec};
};

TEST_F(FightFlowTest, NewFightStartsTheCountdownAndDisablesItself) {
  ASSERT_TRUE(game.NewFight());
  EXPECT_EQ(game.FightState, Countdown);
  EXPECT_EQ(game.CountdownStart, start);
  EXPECT_EQ(game.CountdownStage, 0);
  EXPECT_FALSE(game.StartEnabled);
  EXPECT_EQ(rec.startEnabled, std::vector<bool>{false});
  EXPECT_EQ(rec.sounds, std::vector<std::string>{"start"});
  EXPECT_FALSE(game.NewFight());  // disabled while the fight runs
  EXPECT_EQ(rec.sounds.size(), 1u);
}

TEST_F(FightFlowTest, CountdownDrawsReadyThenGoOnceEachThenFights) {
  game.NewFight();
  PassAt(0);  // no time has passed since the click: nothing is shown
  EXPECT_TRUE(CountdownTexts().empty());
  PassAt(1);
  PassAt(2);
  EXPECT_EQ(CountdownTexts(), std::vector<std::string>{"Ready@275,80"});
  PassAt(2049);
  EXPECT_EQ(CountdownTexts().size(), 1u);
  PassAt(2050);
  PassAt(2400);
  EXPECT_EQ(CountdownTexts(), (std::vector<std::string>{"Ready@275,80", "GO!!!@275,80"}));
  EXPECT_EQ(game.FightState, Countdown);
  PassAt(2499);
  EXPECT_EQ(game.FightState, Countdown);
  PassAt(2500);
  EXPECT_EQ(game.FightState, Fighting);
}

TEST_F(FightFlowTest, PausedCountdownResumesStraightIntoTheFightWithoutGo) {
  game.NewFight();
  game.KeyDown(kPauseKey);
  PassAt(100);
  PassAt(3000);
  EXPECT_EQ(game.FightState, Countdown);
  EXPECT_EQ(game.PassTick, start + 3000);  // the pass still reads the clock while paused
  game.KeyDown(kPauseKey);
  PassAt(3001);
  EXPECT_EQ(game.FightState, Fighting);
  EXPECT_TRUE(CountdownTexts().empty());  // "GO!!!" never without "Ready" first
}

TEST_F(FightFlowTest, PausedPassesDoNothing) {
  game.KeyDown(kPauseKey);
  const int presents = rec.presents;
  PassAt(10);
  EXPECT_EQ(rec.presents, presents);
}

TEST_F(FightFlowTest, NewFightResetsThePlacesAndHealthOnly) {
  game.Fighter1->Health = 3;
  game.Fighter1->SetBase(100, 200);
  game.Fighter2->Direction = -1;
  game.Fighter2->Color = 0x123456;
  game.Fighter2->IsComputer = true;
  game.NewFight();
  EXPECT_EQ(game.Fighter1->Health, 100);
  EXPECT_EQ(game.Fighter1->BaseX, kFighter1X);
  EXPECT_EQ(game.Fighter1->BaseY, kGroundY);
  EXPECT_EQ(game.Fighter1->Direction, -1);
  EXPECT_EQ(game.Fighter2->Direction, 1);
  EXPECT_EQ(game.Fighter2->State, BasicPos);
  EXPECT_EQ(game.Fighter2->PosIndex, 0);
  EXPECT_EQ(game.Fighter2->Color, 0x123456u);
  EXPECT_TRUE(game.Fighter2->IsComputer);
}

TEST_F(FightFlowTest, BothHealthsAtZeroEndTheFightOnce) {
  game.NewFight();
  PassAt(1);
  PassAt(2500);
  ASSERT_EQ(game.FightState, Fighting);
  game.Fighter1->Health = 0;
  game.Fighter2->Health = 0;
  PassAt(2501);
  EXPECT_EQ(game.FightState, FightOver);
  PassAt(2502);
  EXPECT_EQ(game.FightState, FightOver);
}

TEST_F(FightFlowTest, FightersIgnoreKeysOutsideTheFight) {
  game.KeysOf(1)[KeyPunchLeft].KeyCode = 'A';
  game.KeyDown('A');
  for (uint32_t t = 0; t < 1000; t += 10) PassAt(t);
  EXPECT_EQ(game.Fighter1->State, BasicPos);
  game.NewFight();
  for (uint32_t t = 1000; t < 3000; t += 10) PassAt(t);  // the countdown
  EXPECT_EQ(game.Fighter1->State, BasicPos);
}

}  // namespace
}  // namespace brawlix
