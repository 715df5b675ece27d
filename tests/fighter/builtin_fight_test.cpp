// Fights with the phases the program ships, so the rules meet the real poses and timings.
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

class BuiltInFightTest : public FightTest {
 protected:
  BuiltInFightTest() : FightTest(kStart, true) {}

  // Fighter 1 walks up to fighter 2 and stops at the closest approach.
  void CloseIn() {
    Down(1, KeyMoveRight);
    for (int i = 0; i < 300; ++i) Pass(10);
    Up(1, KeyMoveRight);
    ASSERT_TRUE(RunUntil(F1(), BasicPos));
    ASSERT_EQ(F1().Distance(), 50);
  }
};

TEST_F(BuiltInFightTest, PunchAtClosestApproachLandsOnTheBody) {
  StartFight();
  CloseIn();
  Down(1, KeyPunchLeft);
  Pass(1);
  ASSERT_EQ(F1().State, PunchLeft);
  bool hurt = false;
  for (int i = 0; i < 100 && F1().State == PunchLeft; ++i) {
    Pass(5);
    hurt |= F2().State == PunchBodyDamage;
  }
  EXPECT_TRUE(hurt);
  EXPECT_EQ(F2().Health, 95);
  EXPECT_EQ(Sound.Count(1, "punch"), 1);
  EXPECT_EQ(Game.Droplets.Count(), 14);
}

TEST_F(BuiltInFightTest, StandingKickKnocksDownAndTheFallCarriesTheBase) {
  StartFight();
  CloseIn();
  const int32_t before = F2().BaseX;
  Down(1, KeyCickLeft);
  Pass(1);
  ASSERT_EQ(F1().State, Cick);
  ASSERT_TRUE(RunUntil(F2(), CickBodyDrop1, 5, 100));
  EXPECT_EQ(F2().Health, 95);
  ASSERT_TRUE(RunUntil(F2(), Rise, 5, 200));
  EXPECT_EQ(Sound.Count(2, "drop"), 1);  // at position 6 of the fall
  EXPECT_NE(F2().BaseX, before);
  EXPECT_LE(F2().Bounds().Right, kArenaWidth);
}

TEST_F(BuiltInFightTest, WholeFightToTheEnd) {
  StartFight();
  CloseIn();
  PlayToTheEnd(20);  // 100 health, 5 a body punch
}

}  // namespace
}  // namespace brawlix::testing
