// Whole passes of the real game: the countdown, key control, strikes landing and the end of a
// fight, as two players at one keyboard would drive them.
#include "fight_fixture.h"

namespace brawlix::testing {
namespace {

using FightFlowTest = FightTest;

TEST_F(FightFlowTest, PunchToTheHeadCostsSevenAndStartsTheDamagePhaseWithBlood) {
  StartFight();
  Down(1, KeyPunchLeft);
  Pass(1);
  EXPECT_EQ(F1().State, PunchLeft);
  EXPECT_EQ(Sound.Count(1, "cick2"), 1);
  // Position 0 of the punch is timed from the last change of "BasicPos": run to position 1.
  ASSERT_TRUE(RunUntil(F2(), PunchHeadDamage, 10, 30));
  EXPECT_EQ(F1().PosIndex, 1);
  EXPECT_EQ(F2().Health, 93);
  EXPECT_EQ(Sound.Count(1, "punch"), 1);
  EXPECT_EQ(Game.Droplets.Count(), 14);
  EXPECT_TRUE(F1().HasBits(HitLimb1));
  EXPECT_FALSE(F1().HasBits(HitLimb2));
  // The hand lands once per punch however long the phase keeps it there.
  ASSERT_TRUE(RunUntil(F1(), BasicPos, 10, 50));
  EXPECT_EQ(F2().Health, 93);
  EXPECT_EQ(Sound.Count(1, "punch"), 1);
}

}  // namespace
}  // namespace brawlix::testing
