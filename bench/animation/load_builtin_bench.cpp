// Parsing the built-in library happens at every start; it should stay well under 200 us.
#include <benchmark/benchmark.h>

#include "animation/phase.h"
#include "animation/phase_text.h"

namespace brawlix {
namespace {

void BM_LoadBuiltIn(benchmark::State& state) {
  TPhaseLib lib;
  for (auto _ : state) {
    lib.LoadBuiltIn();
    benchmark::DoNotOptimize(lib.Count());
  }
}
BENCHMARK(BM_LoadBuiltIn)->Unit(benchmark::kMicrosecond);

void BM_WritePhaseText(benchmark::State& state) {
  const TPhaseLib lib;
  for (auto _ : state) {
    std::string text = WritePhaseText(lib);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_WritePhaseText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brawlix
