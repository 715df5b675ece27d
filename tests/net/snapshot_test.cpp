// Game state snapshots: a restored game runs on exactly as it ran the first time, and the
// checksum sees a change in any part of the state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/game_snapshot.h"
#include "options/options_file.h"
#include "platform/canvas.h"
#include "platform/clock.h"

namespace brawlix::net {
namespace {

// Records every sound the game asks for as "player:name " and the fight start as "start ", so Run
// can put a pass's sounds into that pass's line.
class NamingSound final : public SoundOutput {
 public:
  void PlaySound(int player, std::string_view name) override {
    Asked += std::to_string(player) + ":" + std::string(name) + " ";
  }
  void PlayFightStart() override { Asked += "start "; }
  std::string Asked;
};

// A computer-played fighter 2 against a person holding keys as fighter 1: strikes, blood, the
// random generator, hold counters and held keys all change as it runs.
class SnapshotTest : public ::testing::Test {
 protected:
  // Fighter 1 is human and held keys drive it; fighter 2 is the computer's. The starting tick lies
  // 7296 below 2^32, so the clock wraps during the longer runs. NewFight comes before any pass.
  SnapshotTest() : clock_(4294960000u, {18, 24, 7, 512}), game_(clock_, canvas_, sound_) {
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeComputer};
    ApplyOptions(options, game_);
    game_.NewFight();
  }

  // Runs passes t..t+n-1; a line per pass of what can be seen of it.
  std::vector<std::string> Run(uint32_t n, const std::function<void(uint32_t)>& before = {}) {
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < n; ++i, ++t_) {
      // The sum is unsigned 32-bit, so after t_ = 7296 it wraps around to small ticks.
      clock_.Set(4294960000u + t_);
      // The hook runs before the pass, so a key pressed for pass t already counts in pass t;
      // clearing Asked afterwards leaves only this pass's sounds in its line.
      if (before) before(t_);
      sound_.Asked.clear();
      game_.IdlePass();
      std::string line = std::to_string(t_) + " fs" + std::to_string(game_.FightState);
      for (int p = 1; p <= 2; ++p) {
        const TFighter& f = game_.Fighter(p);
        line += " [" + std::to_string(f.State) + " " + std::to_string(f.PosIndex) + " " +
                std::to_string(f.BaseX) + " " + std::to_string(f.Health) + " " +
                std::to_string(f.ActionBits) + "]";
      }
      line += " drops" + std::to_string(game_.Droplets.Count());
      for (int d = 0; d < game_.Droplets.Count(); ++d) {
        line += ' ';
        line += std::to_string(game_.Droplets[d].PosX);
        line += ',';
        line += std::to_string(game_.Droplets[d].PosY);
      }
      // The seed is part of the line, so a random generator that drifts apart between runs shows
      // up even when nothing visible differs yet.
      line += " seed" + std::to_string(game_.Random.Seed) + " " + sound_.Asked;
      lines.push_back(line);
    }
    return lines;
  }

  ManualClock clock_;
  NullCanvas canvas_;
  NamingSound sound_;
  TGame game_;
  uint32_t t_ = 0;
};

TEST_F(SnapshotTest, RestoredGameRunsOnExactlyAsBefore) {
  // Into the fight until blood flies, with fighter 1 walking right.
  game_.KeyDown(39);
  Run(2600);
  while (game_.Droplets.Count() == 0 && t_ < 20000) Run(1);
  ASSERT_GT(game_.Droplets.Count(), 0) << "no strike landed to test droplets with";

  GameSnapshot saved;
  SaveSnapshot(game_, saved);
  const uint64_t savedSum = StateChecksum(saved);
  const uint32_t from = t_;
  // Key times are taken relative to from, so the first run and the rerun press and release at the
  // same passes.
  const auto keys = [&](uint32_t t) {
    if (t == from + 150) game_.KeyUp(39);
    if (t == from + 400) game_.KeyDown(65);
    if (t == from + 480) game_.KeyUp(65);
  };
  const auto first = Run(3000, keys);

  // Saving the restored game again and comparing checksums checks that restore and save give back
  // the same state.
  RestoreSnapshot(game_, saved);
  GameSnapshot again;
  SaveSnapshot(game_, again);
  EXPECT_EQ(StateChecksum(again), savedSum);
  // Rewinding t_ makes the rerun use the same clock ticks and key passes as the first run.
  t_ = from;
  const auto second = Run(3000, keys);

  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "pass " << i;
  // The stretch compared saw the fight move: health lost and strikes sounded.
  EXPECT_NE(first.front().substr(first.front().find(' ')),
            first.back().substr(first.back().find(' ')));
}

TEST_F(SnapshotTest, ChecksumSeesEveryPartOfTheState) {
  game_.KeyDown(39);
  Run(2600);
  while (game_.Droplets.Count() == 0 && t_ < 20000) Run(1);
  ASSERT_GT(game_.Droplets.Count(), 0);
  GameSnapshot base;
  SaveSnapshot(game_, base);
  const uint64_t sum = StateChecksum(base);

  struct Case {
    const char* What;
    std::function<void(GameSnapshot&)> Change;
  };
  const Case cases[] = {
      {"fighter 1 x", [](GameSnapshot& s) { s.Fighters[0].BaseX += 1; }},
      {"fighter 2 knot", [](GameSnapshot& s) { s.Fighters[1].CurPosition.Knots[10].Y -= 1; }},
      {"fighter 2 hold count", [](GameSnapshot& s) { s.Fighters[1].HoldCounts[8] ^= 1; }},
      {"fighter 1 crouch kick", [](GameSnapshot& s) { s.Fighters[0].CrouchKickEnded ^= true; }},
      {"fighter 2 phase",
       [this](GameSnapshot& s) { s.Fighters[1].CurPhase = game_.PhaseLib.FindPhase("Crouch"); }},
      {"droplet velocity", [](GameSnapshot& s) { s.Droplets[0].VX += 1e-9; }},
      {"droplet gone", [](GameSnapshot& s) { s.Droplets.pop_back(); }},
      {"random seed", [](GameSnapshot& s) { s.RandomSeed += 1; }},
      {"held key", [](GameSnapshot& s) { s.KeyTable[1][4].Held ^= 1; }},
      {"fight state", [](GameSnapshot& s) { s.FightState = FightOver; }},
      {"pause", [](GameSnapshot& s) { s.Paused = 1; }},
      {"pass tick", [](GameSnapshot& s) { s.PassTick += 1; }},
      {"countdown", [](GameSnapshot& s) { s.CountdownStage = 0; }},
      {"start enabled", [](GameSnapshot& s) { s.StartEnabled = !s.StartEnabled; }},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy of base, so the changes never add up; the "droplet gone" case
    // depends on the droplet asserted above, and a 1e-9 change in VX must still alter the
    // checksum.
    GameSnapshot changed = base;
    c.Change(changed);
    EXPECT_NE(StateChecksum(changed), sum) << c.What;
  }
}

}  // namespace
}  // namespace brawlix::net
