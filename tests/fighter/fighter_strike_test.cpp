// Hit tests, damage, damage phases and blood when a strike connects.
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

// Fixture for the strike tests: F1() attacks F2(), and KnotAt lets each case name its target by a
// screen point instead of by the attacker's mirrored knot units.
class StrikeTest : public FightTest {
 protected:
  // Fighter 1 (base 265, facing right) attacks fighter 2, standing at base 320 facing left:
  // centres 264 and 321, 57 apart. Fighter 2's head knot is at screen (319, 166).
  void SetUp() override {
    FightTest::SetUp();
    F2().SetBase(320, kGroundY);
  }
  // The knot of fighter 1 that lies on screen point (x, y).
  TPoint KnotAt(int32_t x, int32_t y) const {
    const TFighter& a = *Game.Fighter1;
    // Knot x runs along Direction from BaseX, and knot y runs upward from BaseY, so this inverts
    // the screen mapping. It ignores Scale, so it holds only while fighter 1 keeps scale 1.
    return {(x - a.BaseX) * a.Direction, a.BaseY - y};
  }
  // Fighter 2's trunk upright on screen x 321, from y 179 (top) to 210 (bottom).
  void UprightTrunk() {
    // With base 320, Direction +1 and ground 243 (179 + 64), knot (1, 64) lands on (321, 179) and
    // knot (1, 33) on (321, 210).
    F2().CurPosition.Knots[kBodyTop] = {1, 64};
    F2().CurPosition.Knots[kBodyBottom] = {1, 33};
  }
};

TEST_F(StrikeTest, HeadIsADiscOfRadiusFourteenTimesTheDefendersScale) {
  struct Case {
    int32_t dx, dy, scale;
    bool hits;
  };
  // The disc includes its rim and is compared on squared distance. (14, 0) gives 196 = 14², a hit;
  // (10, 9) gives 181, a hit; (10, 10) gives 200 > 196, a miss. At scale 2 the radius is 28, so 28
  // hits and 29 misses.
  const Case cases[] = {
      {14, 0, 1, true},   {15, 0, 1, false}, {0, -14, 1, true},
      {-14, 0, 1, true},  {10, 9, 1, true},  {10, 10, 1, false},
      {-10, -9, 1, true}, {28, 0, 2, true},  {29, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " scale " << c.scale);
    // Scale is set before the head's screen point is read, because ScreenX and ScreenY scale the
    // knots.
    F2().Scale = c.scale;
    const TPoint& head = F2().CurPosition.Knots[kHead];
    // Each offset is applied in screen pixels around the defender's head and then turned into
    // attacker knots, so the cases do not depend on either fighter's facing.
    const TPoint knot = KnotAt(F2().ScreenX(head.X) + c.dx, F2().ScreenY(head.Y) + c.dy);
    EXPECT_EQ(F1().HitsHead(knot), c.hits);
  }
}

TEST_F(StrikeTest, HeadHitsNeedNoCloseness) {
  F2().SetBase(560, kGroundY);
  // The centres 264 and 561 are 297 apart, far beyond the 70 px the body test needs, yet the head
  // point (559, 166) still hits.
  EXPECT_TRUE(F1().HitsHead(KnotAt(559, 166)));
}

TEST_F(StrikeTest, BodyIsABandAlongTheTrunkBoundedAboveAndBelow) {
  struct Case {
    const char* what;
    int32_t x, y;
    int32_t defenderBase;
    bool hits;
  };
  // The band's half width must be strictly under 16 px. It starts strictly below the body top and
  // reaches 9 px past the body bottom: 219 hits and 220 misses. The last two rows move fighter 2
  // so its centre (base + 1) is first 69 and then 70 px from fighter 1's centre at 264; only a gap
  // under 70 counts.
  const Case cases[] = {
      {"15 px beside the trunk", 336, 195, 320, true},
      {"exactly 16.0 px beside", 337, 195, 320, false},
      {"exactly 16.0 px the other side", 305, 195, 320, false},
      {"level with the body top", 321, 179, 320, false},
      {"just below the body top", 321, 180, 320, true},
      {"9 px below the body bottom", 321, 219, 320, true},
      {"10 px below the body bottom", 321, 220, 320, false},
      {"centres 69 apart", 333, 195, 332, true},
      {"centres exactly 70 apart", 334, 195, 333, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    F2().SetBase(c.defenderBase, kGroundY);
    UprightTrunk();
    EXPECT_EQ(F1().HitsBody(KnotAt(c.x, c.y)), c.hits);
  }
}

TEST_F(StrikeTest, SlantedTrunkMeasuresThePerpendicularDistance) {
  // Trunk from (321, 179) to (339, 203): direction (3, 4), so offsets along (4, -3) are
  // perpendicular and 5 px long per step.
  F2().CurPosition.Knots[kBodyTop] = {1, 64};
  F2().CurPosition.Knots[kBodyBottom] = {19, 40};
  // The trunk's midpoint is (330, 191). The offset (12, -9) is 3 × (4, -3), 15 px off and inside
  // the band, while (16, -12) is 20 px off.
  EXPECT_TRUE(F1().HitsBody(KnotAt(330 + 12, 191 - 9)));    // 15 px off the line
  EXPECT_FALSE(F1().HitsBody(KnotAt(330 + 16, 191 - 12)));  // 20 px off
}

TEST_F(StrikeTest, TrunkSqueezedToOnePointIsNeverHit) {
  F2().CurPosition.Knots[kBodyTop] = {1, 50};
  F2().CurPosition.Knots[kBodyBottom] = {1, 50};
  // Both trunk knots map to (321, 193), and even that exact point misses.
  for (int32_t dy : {-1, 0, 1, 5}) EXPECT_FALSE(F1().HitsBody(KnotAt(321, 193 + dy)));
}

// Each row gives the attacker's state, the strike and the defender's state, and expects the health
// lost (1 while blocking), the defender's next state, the sound and whether 14 droplets spray from
// the row's point with the row's rough velocity. Rows where the defender keeps its state show that
// only some states switch to a damage phase.
TEST_F(StrikeTest, WhatEachStrikeDoesToEachDefender) {
  struct Case {
    FighterState attacker;
    StrikeKind kind;
    int32_t damage;
    FighterState defender;
    int32_t lost;
    FighterState after;
    const char* sound;
    int32_t sprayX, sprayY, sx, sy;  // sx 0: no blood
  };
  constexpr auto PH = StrikeKind::PunchHead, PB = StrikeKind::PunchBody;
  constexpr auto CH = StrikeKind::CickHead, CB = StrikeKind::CickBody;
  const Case cases[] = {
      {PunchLeft, PH, 7, BasicPos, 7, PunchHeadDamage, "punch", 319, 166, -100, -50},
      {PunchLeft, PH, 7, Crouch, 7, PunchHeadDamage, "punch", 319, 166, -100, -50},
      {PunchLeft, PH, 7, JumpUp, 7, JumpUp, "punch", 0, 0, 0, 0},
      {PunchLeft, PH, 7, BlockTop, 7, BlockTop, "punch", 0, 0, 0, 0},
      {PunchLeft, PH, 7, BlockingTop, 1, BlockingTop, "punch", 0, 0, 0, 0},
      {PunchLeft, PH, 7, PunchBodyDamage, 7, PunchBodyDamage, "punch", 0, 0, 0, 0},
      {PunchLeft, PB, 5, BlockDown, 1, BlockDown, "punch", 0, 0, 0, 0},
      {PunchLeft, PB, 5, MoveRight, 5, PunchBodyDamage, "punch", 321, 195, -100, -30},
      {PunchLeft, PB, 5, Crouching, 5, Crouching, "punch", 0, 0, 0, 0},
      {Punch_LeftUp, PH, 4, Cick, 4, PunchHeadDamage, "punch", 319, 166, -100, -50},
      {Punch_LeftUp, PB, 3, BasicPos, 3, BasicPos, "punch", 0, 0, 0, 0},
      {Cick, CH, 7, LooserLie, 7, CickHeadDamage, "cick1", 329, 156, -40, -100},
      {CickUp, CH, 7, JumpCick, 7, CickHeadDamage, "cick1", 329, 156, -40, -100},
      {Cick, CH, 7, BlockingTop, 1, BlockingTop, "cick1", 0, 0, 0, 0},
      {Cick, CB, 5, JumpUp, 5, CickBodyDrop1, "cick1", 321, 195, -100, -30},
      {CickUp, CB, 5, JumpBackward, 5, JumpBackward, "cick1", 0, 0, 0, 0},
      {Cick, CB, 5, Crouching, 5, Crouching, "cick1", 0, 0, 0, 0},
      {CickCrouch, CB, 7, Rise, 7, PunchBodyDamage, "cick1", 321, 195, -100, -30},
      {JumpCick, CH, 10, BasicPos, 10, CickHeadDamage, "cick1", 329, 156, -40, -100},
      {JumpCick, CB, 7, BasicPos, 7, BasicPos, "cick1", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attacker " << int{c.attacker} << " kind " << int(c.kind)
                                      << " defender " << int{c.defender});
    F1().SetState(c.attacker);
    F2().SetState(c.defender);
    // Fighter 2, the shared droplet list and the sound log persist across rows, so each row resets
    // them before it strikes.
    F2().Health = 100;
    Game.Droplets.Clear();
    Sound.Played.clear();
    // Head strikes aim at fighter 2's head point (319, 166), and body strikes at (321, 195) on the
    // upright trunk.
    const bool head = c.kind == PH || c.kind == CH;
    // Limb 2 is used, so a hit must set HitLimb2 and leave HitLimb1 untouched.
    F1().Strike(c.kind, head ? KnotAt(319, 166) : KnotAt(321, 195), 2, c.damage);
    EXPECT_EQ(F2().Health, 100 - c.lost);
    EXPECT_EQ(F2().State, c.after);
    EXPECT_EQ(Sound.Played, (std::vector<std::pair<int, std::string>>{{1, c.sound}}));
    EXPECT_TRUE(F1().HasBits(HitLimb2));
    EXPECT_FALSE(F1().HasBits(HitLimb1));
    if (c.sx == 0) {
      EXPECT_EQ(Game.Droplets.Count(), 0);
      continue;
    }
    ASSERT_EQ(Game.Droplets.Count(), 14);
    for (int i = 0; i < 14; ++i) {
      const TDroplet& d = Game.Droplets[i];
      EXPECT_EQ(d.X0, c.sprayX);
      EXPECT_EQ(d.Y0, c.sprayY);
      // Each velocity component lies between half and one and a half times the row's sx or sy.
      // Dividing by the negative sx and sy keeps the ratio positive, so the droplets fly left and
      // up on the screen.
      EXPECT_GE(d.VX / c.sx, 0.5);
      EXPECT_LT(d.VX / c.sx, 1.5);
      EXPECT_GE(d.VY / c.sy, 0.5);
      EXPECT_LT(d.VY / c.sy, 1.5);
    }
  }
}

TEST_F(StrikeTest, MissLeavesTheLimbFreeAndHitLimbIsNotTriedAgain) {
  F1().SetState(PunchLeft);
  // This point is far from both the head and the trunk, so there is no sound and no damage.
  // HitLimb1 stays clear, so the next limb-1 call can still hit.
  F1().Strike(StrikeKind::PunchHead, KnotAt(400, 100), 1, 7);
  EXPECT_FALSE(F1().HasBits(HitLimb1));
  EXPECT_TRUE(Sound.Played.empty());
  F1().Strike(StrikeKind::PunchHead, KnotAt(319, 166), 1, 7);
  EXPECT_EQ(F2().Health, 93);
  // Once HitLimb1 is set, further limb-1 strikes of either kind change nothing and play no sound,
  // as the unchanged health and the final count of 2 show.
  F1().Strike(StrikeKind::PunchHead, KnotAt(319, 166), 1, 7);
  F1().Strike(StrikeKind::PunchBody, KnotAt(321, 195), 1, 5);
  EXPECT_EQ(F2().Health, 93);
  F1().Strike(StrikeKind::PunchHead, KnotAt(319, 166), 2, 7);  // the other hand still lands
  EXPECT_EQ(F2().Health, 86);
  EXPECT_EQ(Sound.Count(1, "punch"), 2);
}

TEST_F(StrikeTest, HealthNeverGoesBelowZero) {
  F1().SetState(JumpCick);
  F2().Health = 3;
  // 3 − 10 would be −7; the result is clamped to 0.
  F1().Strike(StrikeKind::CickHead, KnotAt(319, 166), 1, 10);
  EXPECT_EQ(F2().Health, 0);
  F2().Health = 1;
  F2().SetState(BlockingTop);
  // Blocking cuts the loss to 1, which takes health 1 exactly to 0.
  F1().Strike(StrikeKind::CickHead, KnotAt(319, 166), 2, 10);
  EXPECT_EQ(F2().Health, 0);
}

TEST_F(StrikeTest, BodyKickDuringALeapKeepsTheDistanceJumpedSoFar) {
  // A leap whose body moves 30 px forward per position.
  std::vector<TPosition> leap;
  for (int i = 0; i < 4; ++i) {
    leap.push_back(Pose(100, {{kBodyTop, {1 - 30 * i, 64}}, {kBodyBottom, {2 - 30 * i, 33}}}));
  }
  // Installs this leap as the JumpForward phase, so the travel per position is known.
  SetPhaseData(Game.PhaseLib, "JumpForward", leap);
  struct Case {
    FighterState state;
    int32_t pos;
    int32_t base;
    FighterState after;
  };
  // Fighter 2 faces left: forward is screen left, two positions in it is 60 px. On its first
  // position the leap has gone nowhere yet (not the whole leap's 90 px).
  const Case cases[] = {{JumpForward, 2, 260, CickBodyDrop1},
                        {JumpForward, 0, 320, CickBodyDrop1},
                        {JumpBackward, 2, 320, JumpBackward}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    F1().SetState(Cick);
    F2().SetBase(320, kGroundY);
    F2().SetState(c.state);
    F2().SetPos(c.pos);
    // TakeBodyHit is called on the defender directly. Only the JumpForward rows are moved by the
    // travel made so far and switched to CickBodyDrop1; JumpBackward keeps both its base and its
    // state. Every row loses 5 health.
    F2().TakeBodyHit(5, KnotAt(300, 195));
    EXPECT_EQ(F2().BaseX, c.base);
    EXPECT_EQ(F2().State, c.after);
    EXPECT_EQ(F2().Health, 95);
    // Health is restored because the next row reuses fighter 2.
    F2().Health = 100;
  }
}

}  // namespace
}  // namespace brawlix::testing
