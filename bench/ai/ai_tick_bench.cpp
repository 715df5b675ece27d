// One decision of a computer-played fighter with both fighters in reach of each other: the
// cost the computer adds to every update it plays.
#include <benchmark/benchmark.h>

#include "game/game.h"

namespace brawlix {
namespace {

// What the opponent is doing while the computer decides.
enum Scene : int64_t {
  kOpponentIdle = 0,      // standing in reach: the attack choice (last rule)
  kOpponentHighKick = 1,  // a high kick coming in close: the answer to a high strike
  kOpponentFar = 2,       // out of reach: walking and jumping towards it
};

void BM_AiTick(benchmark::State& state) {
  const auto skill = static_cast<int32_t>(state.range(0));
  const auto scene = static_cast<Scene>(state.range(1));
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  SilentSound sound;
  TGame game(clock, canvas, sound);
  game.Random.Seed = 12345;
  TFighter& me = *game.Fighter1;
  TFighter& opp = *game.Fighter2;
  me.IsComputer = true;
  me.Skill = skill;
  me.SetBase(scene == kOpponentFar ? 120 : 285, kGroundY);
  me.Direction = 1;
  opp.SetBase(scene == kOpponentFar ? 480 : 315, kGroundY);
  opp.Direction = -1;
  if (scene == kOpponentHighKick) opp.SetState(CickUp);

  int64_t decided = 0;
  for (auto _ : state) {
    // Time moves on as in a game, so the weaker skills' pause between strikes does run out.
    game.PassTick += 1;
    me.AiTick();
    decided += (me.ActionBits & AiActionMask) != 0;
    benchmark::DoNotOptimize(me.ActionBits);
  }
  // Shows that the measured ticks take the path the scene is meant to take.
  state.counters["distance"] = me.Distance();
  state.counters["acted"] =
      benchmark::Counter(static_cast<double>(decided), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AiTick)
    ->ArgNames({"skill", "scene"})
    ->ArgsProduct({{0, 1, 2, 3}, {kOpponentIdle, kOpponentHighKick, kOpponentFar}});

}  // namespace
}  // namespace brawlix
