// Blood droplets: a burst sprayed, and the list updated while bursts fly, on a manual clock.
#include <benchmark/benchmark.h>

#include "blood/blood.h"
#include "platform/canvas.h"
#include "platform/clock.h"

namespace brawlix {
namespace {

// One burst of 14 droplets made (re-seeding from the time of day and drawing their sizes and
// speeds), then thrown away again.
void BM_DropletSpray(benchmark::State& state) {
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  TRandom random;
  TDropletList list(clock, canvas, random);
  for (auto _ : state) {
    list.Spray(300, 150, -100, -50);
    benchmark::DoNotOptimize(list.Count());
    list.Clear();
  }
}
BENCHMARK(BM_DropletSpray);

// One Update of a list holding `bursts` bursts in flight. The clock swings within the droplets'
// lifetime so that none of them dies while measured.
void BM_DropletUpdate(benchmark::State& state) {
  const auto bursts = static_cast<int>(state.range(0));
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  TRandom random;
  TDropletList list(clock, canvas, random);
  for (int i = 0; i < bursts; ++i) list.Spray(300, 150, i % 2 == 0 ? -100 : 100, -50);
  uint32_t age = 0;
  for (auto _ : state) {
    age = age >= 500 ? 0 : age + 1;
    clock.Set(1'000'000 + age);
    list.Update();
    benchmark::DoNotOptimize(list[0].PosY);
  }
  state.counters["droplets"] = list.Count();
  state.SetItemsProcessed(state.iterations() * list.Count());
}
BENCHMARK(BM_DropletUpdate)->ArgName("bursts")->Arg(1)->Arg(4)->Arg(16);

// A burst's whole life as the game sees it: sprayed, then erased, updated and drawn once a
// millisecond until the last droplet is gone.
void BM_DropletBurstLife(benchmark::State& state) {
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  NullCanvas canvas;
  TRandom random;
  TDropletList list(clock, canvas, random);
  int64_t passes = 0;
  for (auto _ : state) {
    list.Spray(300, 150, -100, -50);
    while (list.Count() > 0) {
      clock.Advance(1);
      list.Erase();
      list.Update();
      list.Draw();
      ++passes;
    }
  }
  state.counters["passes_per_burst"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DropletBurstLife)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brawlix
