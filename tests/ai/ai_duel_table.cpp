// Plays many computer-against-computer fights at every pair of skills and prints a win table
// and the spread of fight lengths. Not a test: a measurement, run by hand.
//   ai_duel_table [fights per pair] [seed]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "duel.h"

using brawlix::test::DuelResult;
using brawlix::test::DuelSettings;
using brawlix::test::FightRecord;
using brawlix::test::RunDuel;

namespace {

// Takes the lengths by value, so sorting leaves the caller's vector alone. The rank is q * (n - 1)
// rounded half up: 11 lengths at q = 0.1 give 1.5, so index 1. The result is in seconds, and an
// empty list gives 0.
double Quantile(std::vector<uint32_t> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric count reads as 0 and is refused below with exit code 2.
  const int fights = argc > 1 ? std::atoi(argv[1]) : 50;
  const auto seed = static_cast<uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
  if (fights < 1) {
    std::fprintf(stderr, "fights per pair must be at least 1\n");
    return 2;
  }
  std::printf("%d fights per pair, 1 ms per pass, give up after 600 s\n", fights);
  std::printf(
      "P1 P2 | wins P1 wins P2 unfinished | length s: min p10 median p90 max | violations\n");
  int violations = 0;
  for (int s1 = 0; s1 < 4; ++s1) {
    for (int s2 = 0; s2 < 4; ++s2) {
      DuelSettings settings;
      settings.Skill1 = s1;
      settings.Skill2 = s2;
      settings.Fights = fights;
      // Each of the 16 skill pairs gets its own seed, as 4 * s1 + s2 runs from 0 to 15 on top of
      // seed * 7919.
      settings.Seed = seed * 7919u + static_cast<uint32_t>(4 * s1 + s2);
      const DuelResult result = RunDuel(settings);
      int wins[3] = {0, 0, 0};
      std::vector<uint32_t> lengths;
      for (const FightRecord& f : result.Fights) {
        // A winner of 0 counts as unfinished; only finished fights add to the spread of lengths.
        ++wins[f.Winner];
        if (f.Winner != 0) lengths.push_back(f.Ms);
      }
      std::printf(" %d  %d | %7d %7d %10d | %6.1f %5.1f %6.1f %5.1f %6.1f | %zu\n", s1, s2, wins[1],
                  wins[2], wins[0], Quantile(lengths, 0), Quantile(lengths, 0.1),
                  Quantile(lengths, 0.5), Quantile(lengths, 0.9), Quantile(lengths, 1),
                  result.Violations.size());
      for (const auto& v : result.Violations) std::printf("    %s\n", v.c_str());
      violations += static_cast<int>(result.Violations.size());
    }
  }
  // Exits with 1 when any pair reported a violation.
  return violations == 0 ? 0 : 1;
}
