// Computer against computer: whole fights on the real game with a manual clock, one pass per
// step, with the per-pass invariants checked as they run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brawlix::test {

struct FightRecord {
  int Winner = 0;   // 1 or 2; 0 when the fight was given up
  uint32_t Ms = 0;  // from the first pass of the fight to the pass that ended it
  uint64_t Passes = 0;
  int Health1 = 0;
  int Health2 = 0;
};

struct DuelSettings {
  int Skill1 = 0;
  int Skill2 = 0;
  int Fights = 1;
  uint32_t StepMs = 1;
  uint32_t MaxMs = 600'000;  // a fight still running this long after it started is given up
  uint32_t StartTick = 0;
  uint32_t Seed = 0;  // the shared generator's start value
};

struct DuelResult {
  std::vector<FightRecord> Fights;
  uint64_t Passes = 0;
  // One line per broken invariant (at most a few dozen are kept), empty when all held.
  std::vector<std::string> Violations;
};

// Plays the fights of `settings`, pressing "New fight!" as soon as the game enables it again.
DuelResult RunDuel(const DuelSettings& settings);

}  // namespace brawlix::test
