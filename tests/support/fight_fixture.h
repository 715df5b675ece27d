// A real game on a manual clock with test-made phases, a recording canvas and a recording
// sound output, driven pass by pass the way a player drives it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fighter/fighter_view.h"
#include "game/game.h"
#include "support/recording_canvas.h"

namespace brawlix::testing {

class RecordingSound final : public SoundOutput {
 public:
  std::vector<std::pair<int, std::string>> Played;
  int FightStarts = 0;

  void PlaySound(int player, std::string_view name) override {
    Played.emplace_back(player, std::string(name));
  }
  void PlayFightStart() override { ++FightStarts; }
  int Count(int player, std::string_view name) const {
    int n = 0;
    for (const auto& p : Played) n += (p.first == player && p.second == name) ? 1 : 0;
    return n;
  }
};

class RecordingHost final : public GameHost {
 public:
  std::vector<bool> StartEnabledCalls;
  int Presents = 0;
  void PresentBackBuffer() override { ++Presents; }
  void SetStartEnabled(bool enabled) override { StartEnabledCalls.push_back(enabled); }
};

// The standing pose: knot 1 and 2 put the body centre one pixel in front of the base point.
inline constexpr std::array<TPoint, kKnotCount> kStand{{{-1, 77},
                                                        {1, 64},
                                                        {2, 33},
                                                        {-5, 42},
                                                        {12, 48},
                                                        {-16, 45},
                                                        {5, 39},
                                                        {-7, 18},
                                                        {6, 17},
                                                        {-13, 0},
                                                        {12, 0}}};

inline TPosition Pose(int32_t time, std::initializer_list<std::pair<int, TPoint>> changes = {}) {
  TPosition p;
  p.Time = time;
  p.Knots = kStand;
  for (const auto& [knot, point] : changes) p.Knots[static_cast<size_t>(knot)] = point;
  return p;
}

inline std::vector<TPosition> Poses(int count, int32_t time) {
  return std::vector<TPosition>(static_cast<size_t>(count), Pose(time));
}

// Replaces a phase's positions in place (the fighters hold pointers to the phase object), or
// adds the phase when the library lacks it.
inline TPhase& SetPhaseData(TPhaseLib& lib, std::string_view name,
                            std::vector<TPosition> positions) {
  TPhase* phase = lib.FindPhase(name);
  if (phase == nullptr) {
    lib.AddPhase(name, 1, 0);
    phase = lib.FindPhase(name);
  }
  phase->PositionCount = static_cast<int32_t>(positions.size());
  phase->Positions = std::move(positions);
  return *phase;
}

// Key codes: player 1 uses 101..109 for entries 0..8, player 2 uses 201..209.
inline int KeyCode(int player, int entry) {
  return player * 100 + 1 + entry;
}

class FightTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStart = 1'000'000;

  // With `builtInPhases` the fighters play the library as the program ships it; otherwise
  // with the plain test phases below, whose timing and reach the tests control.
  explicit FightTest(uint32_t start = kStart, bool builtInPhases = false)
      : Clock(start, TimeOfDay{12, 0, 0, 0}), builtIn_(builtInPhases) {}

  void SetUp() override {
    BindKeys();
    if (builtIn_) return;
    auto& lib = Game.PhaseLib;
    for (std::string_view name : kStateNames) SetPhaseData(lib, name, Poses(2, 100));
    SetPhaseData(lib, "MoveLeft", Poses(4, 80));
    SetPhaseData(lib, "MoveRight", Poses(4, 100));
    SetPhaseData(lib, "JumpUp", Poses(8, 50));
    SetPhaseData(lib, "JumpCick", Poses(8, 50));
    SetPhaseData(lib, "Crouching", Poses(1, 100));
    SetPhaseData(lib, "CickUp", Poses(5, 50));
    SetPhaseData(lib, "CickBodyDrop1", Poses(8, 50));
    // A punch whose left hand reaches the head of an opponent standing at the start places.
    SetPhaseData(lib, "PunchLeft", {Pose(50), Pose(50, {{kHand1, {-69, 77}}}), Pose(50)});
    F1().SetState(BasicPos);
    F2().SetState(BasicPos);
  }

  void BindKeys() {
    for (int p = 0; p < kKeyEntries; ++p) {
      Game.KeyTable[0][static_cast<size_t>(p)].KeyCode = static_cast<uint16_t>(KeyCode(1, p));
      Game.KeyTable[1][static_cast<size_t>(p)].KeyCode = static_cast<uint16_t>(KeyCode(2, p));
    }
  }

  TFighter& F1() { return *Game.Fighter1; }
  TFighter& F2() { return *Game.Fighter2; }
  // The game's view: drawing without an offset into the BackBuffer.
  FighterView View() { return FighterView(Canvas); }

  void Pass(uint32_t ms = 0) {
    Clock.Advance(ms);
    Game.IdlePass();
  }
  // "New fight!" and the countdown up to the first pass of the fight.
  void StartFight() {
    ASSERT_TRUE(Game.NewFight());
    Pass(1);
    Pass(2500);
    ASSERT_EQ(Game.FightState, Fighting);
  }
  void Down(int player, int entry) { Game.KeyDown(KeyCode(player, entry)); }
  void Up(int player, int entry) { Game.KeyUp(KeyCode(player, entry)); }
  // Passes of `step` ms until the fighter's state is `state` (or `limit` passes went by).
  bool RunUntil(TFighter& f, FighterState state, uint32_t step = 10, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (f.State == state) return true;
      Pass(step);
    }
    return f.State == state;
  }

  // Fighter 1 punches, key up and down again after each punch, until fighter 2's health is
  // gone; then the fall, the celebration and "New fight!" enabled again.
  void PlayToTheEnd(int expectedPunches) {
    Down(1, KeyPunchLeft);
    for (int i = 0; i < 5000 && F2().Health > 0; ++i) {
      Pass(10);
      if (F1().State == BasicPos && F1().HasBits(LatchPunch)) {
        Up(1, KeyPunchLeft);
        Pass(10);
        Down(1, KeyPunchLeft);
      }
    }
    Up(1, KeyPunchLeft);
    ASSERT_EQ(F2().Health, 0);
    EXPECT_EQ(Sound.Count(1, "cick2"), expectedPunches);
    EXPECT_FALSE(Game.StartEnabled);
    Pass(1);
    EXPECT_EQ(Game.FightState, FightOver);

    // The loser falls only from "BasicPos", once its damage phase is over.
    bool fell = false, fellFromElsewhere = false;
    for (int i = 0; i < 5000 && Game.FightState != NoFight; ++i) {
      const FighterState before = F2().State;
      Pass(10);
      if (F2().State == LooserDrop && before != LooserDrop) {
        fell = true;
        fellFromElsewhere |= before != BasicPos;
      }
      EXPECT_FALSE(Game.NewFight());
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(fellFromElsewhere);
    EXPECT_EQ(F2().State, LooserLie);
    EXPECT_EQ(F1().State, WinnerPhaseEnd);
    EXPECT_EQ(Sound.Count(2, "drop"), 1);
    EXPECT_EQ(Game.FightState, NoFight);
    EXPECT_FALSE(Game.StartEnabled);
    Pass(10);
    EXPECT_TRUE(Game.StartEnabled);
    EXPECT_EQ(Host.StartEnabledCalls.back(), true);
    // The poses stay until the next fight, which starts afresh.
    for (int i = 0; i < 20; ++i) Pass(10);
    EXPECT_EQ(F2().State, LooserLie);
    EXPECT_EQ(F1().State, WinnerPhaseEnd);
    ASSERT_TRUE(Game.NewFight());
    EXPECT_EQ(F2().Health, 100);
    EXPECT_EQ(F2().State, BasicPos);
    EXPECT_EQ(F1().BaseX, kFighter1X);
  }

  ManualClock Clock;
  RecordingCanvas Canvas;
  RecordingSound Sound;
  RecordingHost Host;
  TGame Game{Clock, Canvas, Sound, &Host};

 private:
  bool builtIn_;
};

}  // namespace brawlix::testing
