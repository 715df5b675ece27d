// What reading the pads costs the window before every pass: with no pad, with two pads at rest,
// and with two pads whose sticks move every pass (virtual SDL pads; no hardware needed).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/sdl_gamepad.h"
#include "sound/sound_output.h"

namespace brawlix {
namespace {

struct PollSetUp {
  ManualClock clock{0};
  NullCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
  SdlGamepads pads;
};

bool Usable(benchmark::State& state, PollSetUp& setUp) {
  if (!setUp.pads.Available()) {
    state.SkipWithError("SDL's game-controller subsystem did not start");
    return false;
  }
  if (SDL_NumJoysticks() > 0) {
    state.SkipWithError("a real joystick is plugged in");
    return false;
  }
  return true;
}

void BM_PollNoPad(benchmark::State& state) {
  PollSetUp setUp;
  if (!Usable(state, setUp)) return;
  for (auto _ : state) setUp.pads.Poll(setUp.game);
}
BENCHMARK(BM_PollNoPad);

void BM_PollTwoPadsAtRest(benchmark::State& state) {
  PollSetUp setUp;
  if (!Usable(state, setUp)) return;
  VirtualPad one("Bench pad 1");
  VirtualPad two("Bench pad 2");
  setUp.pads.Poll(setUp.game);
  if (!setUp.pads.Players.HasPad(2)) {
    state.SkipWithError("the virtual pads did not attach");
    return;
  }
  for (auto _ : state) setUp.pads.Poll(setUp.game);
}
BENCHMARK(BM_PollTwoPadsAtRest);

// Both left sticks swing through the dead zone and back: every poll carries axis events and,
// every other pass, key presses for both players.
void BM_PollTwoPadsMoving(benchmark::State& state) {
  PollSetUp setUp;
  if (!Usable(state, setUp)) return;
  VirtualPad one("Bench pad 1");
  VirtualPad two("Bench pad 2");
  setUp.pads.Poll(setUp.game);
  if (!setUp.pads.Players.HasPad(2)) {
    state.SkipWithError("the virtual pads did not attach");
    return;
  }
  int16_t x = 0;
  for (auto _ : state) {
    x = x == 0 ? 30000 : 0;
    one.SetAxis(PadAxis::LeftX, x);
    two.SetAxis(PadAxis::LeftX, static_cast<int16_t>(-x));
    setUp.pads.Poll(setUp.game);
  }
  benchmark::DoNotOptimize(setUp.game.KeyTable);
}
BENCHMARK(BM_PollTwoPadsMoving);

}  // namespace
}  // namespace brawlix

BENCHMARK_MAIN();
