// Computer against computer for whole fights at every pair of skills, one pass per millisecond,
// with the invariants checked on every pass.
#include <gtest/gtest.h>

#include "duel.h"

namespace brawlix::test {
namespace {

TEST(AiSoak, WholeFightsKeepHealthBoundsAndFightFlow) {
  int finished = 0;
  for (int s1 = 0; s1 < 4; ++s1) {
    for (int s2 = 0; s2 < 4; ++s2) {
      SCOPED_TRACE(testing::Message() << "skills " << s1 << " against " << s2);
      DuelSettings settings;
      settings.Skill1 = s1;
      settings.Skill2 = s2;
      settings.Fights = 2;
      settings.MaxMs = 300'000;
      settings.Seed = static_cast<uint32_t>(1000 + 4 * s1 + s2);
      // Start just before the tick count wraps, so the fights run across it.
      settings.StartTick = 0xFFFF0000u;
      const DuelResult result = RunDuel(settings);

      for (const std::string& v : result.Violations) ADD_FAILURE() << v;
      ASSERT_EQ(result.Fights.size(), 2u);
      for (const FightRecord& fight : result.Fights) {
        if (fight.Winner == 0) continue;  // given up; the invariants were still checked
        ++finished;
        const int loserHealth = fight.Winner == 1 ? fight.Health2 : fight.Health1;
        EXPECT_EQ(loserHealth, 0);
        EXPECT_GT(fight.Passes, 2500u) << "a fight outlasts its countdown";
      }
    }
  }
  EXPECT_GT(finished, 16) << "most fights between computers come to an end";
}

}  // namespace
}  // namespace brawlix::test
