// One game pass without drawing cost: both fighters punching and kicking at close range with
// a burst of droplets in flight, on the shipped phases and a manual clock.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "support/striking_fight.h"

namespace brawlix {
namespace {

void BM_GamePassLogicOnly(benchmark::State& state) {
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  SilentSound sound;
  TGame game(clock, canvas, sound);
  StrikingFight fight(game, clock);
  int64_t healthLost = 0;
  for (auto _ : state) healthLost += fight.Pass();
  // Shows that the strikes do land while measured.
  const double passes = fight.Passes() == 0 ? 1.0 : static_cast<double>(fight.Passes());
  state.counters["health_lost_per_pass"] = static_cast<double>(healthLost) / passes;
  state.counters["droplets"] = game.Droplets.Count();
}
BENCHMARK(BM_GamePassLogicOnly);

}  // namespace
}  // namespace brawlix
