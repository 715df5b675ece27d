// One game pass without drawing cost: both fighters punching and kicking at close range with
// a burst of droplets in flight, on the shipped phases and a manual clock.
#include <benchmark/benchmark.h>

#include "shell/game.h"

namespace brawlix {
namespace {

constexpr int kCodeBase1 = 101, kCodeBase2 = 201;

void BM_GamePassLogicOnly(benchmark::State& state) {
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  SilentSound sound;
  TGame game(clock, canvas, sound);
  for (int e = 0; e < 9; ++e) {
    game.KeyTable[0][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase1 + e);
    game.KeyTable[1][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase2 + e);
  }
  game.NewFight();
  clock.Advance(2600);
  game.IdlePass();

  uint32_t pass = 0;
  int64_t healthLost = 0;
  for (auto _ : state) {
    // Press and release the strike keys in turn so both keep striking; keep the fight going.
    // These few stores are part of the measured loop: pausing the timer would cost more.
    const bool down = (pass / 20) % 2 == 0;
    const int key1 = (pass / 40) % 2 == 0 ? KeyPunchLeft : KeyCickLeft;
    const int key2 = (pass / 40) % 2 == 0 ? KeyCickLeft : KeyPunchLeft;
    if (down) {
      game.KeyDown(kCodeBase1 + key1);
      game.KeyDown(kCodeBase2 + key2);
    } else {
      game.KeyUp(kCodeBase1 + key1);
      game.KeyUp(kCodeBase2 + key2);
    }
    if (pass % 250 == 0) game.Droplets.Spray(300, 150, -100, -50);
    // Knock-downs carry the fighters apart: whoever stands idle is put back at close range.
    const auto standClose = [](TFighter& f, int32_t x, int32_t dir) {
      if (f.Health < 30) f.Health = 100;
      if (f.State != BasicPos) return;
      f.SetBase(x, kGroundY);
      f.Direction = dir;
    };
    standClose(*game.Fighter1, 285, -1);
    standClose(*game.Fighter2, 315, 1);
    game.FightState = Fighting;
    clock.Advance(2);
    ++pass;
    const int32_t before = game.Fighter1->Health + game.Fighter2->Health;
    game.IdlePass();
    healthLost += before - (game.Fighter1->Health + game.Fighter2->Health);
  }
  // Shows that the strikes do land while measured.
  state.counters["health_lost_per_pass"] =
      static_cast<double>(healthLost) / static_cast<double>(pass == 0 ? 1 : pass);
  state.counters["droplets"] = game.Droplets.Count();
}
BENCHMARK(BM_GamePassLogicOnly);

}  // namespace
}  // namespace brawlix
