// What rollback costs: a pass with its state saved, and a rollback of 100 ms (the state put
// back and 100 passes run again), in a fight with both fighters striking.
#include <benchmark/benchmark.h>

#include "net/rollback.h"
#include "options/options_file.h"
#include "platform/canvas.h"

namespace brawlix::net {
namespace {

struct NetGame {
  // The remote side's inputs are known up to `lag` ms behind the pass about to run.
  explicit NetGame(uint32_t lag) : lag_(lag), clock(0, 0), game(clock, canvas, sound) {
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeHuman};
    ApplyOptions(options, game);
    EntryCodes codes{};
    for (int f = 0; f < 2; ++f) {
      for (int r = 0; r < kEntryCount; ++r) codes[f][r] = options.Keys[f][r];
    }
    engine = std::make_unique<RollbackEngine>(game, clock, nullptr, codes, 0, 16);
    engine->StampLocal(EventKind::NewFight, 0);
    // The remote side is known up to the pass about to run; the fight is on and close.
    Remote({});
    while (engine->Now() < 3000) Step();
  }

  void Remote(std::vector<InputEvent> events) {
    if (engine->Now() + 1 > lag_) engine->AddRemote(events, engine->Now() + 1 - lag_);
  }

  // One pass with both sides pressing their strike keys in turn.
  void Step() {
    const uint32_t t = engine->Now();
    if (t % 40 == 0)
      engine->StampLocal((t / 40) % 2 ? EventKind::KeyUp : EventKind::KeyDown, KeyPunchLeft);
    engine->Advance(t + 1);
    engine->TakeConfirmed([](const ConfirmedPass&) {});
    Remote({});
  }

  uint32_t lag_;
  VirtualClock clock;
  NullCanvas canvas;
  SilentSound sound;
  TGame game;
  std::unique_ptr<RollbackEngine> engine;
};

void BM_PassWithSavedState(benchmark::State& state) {
  NetGame g(0);
  for (auto _ : state) g.Step();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PassWithSavedState);

// Each iteration: a remote key change arrives for the pass 100 ms back, so the state before it
// is put back and 100 passes run again, then the next pass runs.
void BM_Rollback100Ms(benchmark::State& state) {
  NetGame g(101);
  bool down = true;
  for (auto _ : state) {
    const uint32_t at = g.engine->Now() - 100;
    g.engine->AddRemote({{at, down ? EventKind::KeyDown : EventKind::KeyUp, KeyCickLeft}}, at + 1);
    down = !down;
    g.engine->Advance(g.engine->Now() + 1);
    g.engine->TakeConfirmed([](const ConfirmedPass&) {});
  }
  if (g.engine->Stats().Rollbacks != static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("not every iteration rolled back");
  }
  state.counters["longest_ms"] = g.engine->Stats().LongestMs;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rollback100Ms);

}  // namespace
}  // namespace brawlix::net
