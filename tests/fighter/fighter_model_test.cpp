// Construction, the ActionBits with their hold counters, and the fighter's small queries.
#include "support/fake_world.h"
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

using FighterModelTest = FightTest;

TEST_F(FighterModelTest, NewFighterStandsInBasicPosWithFullHealthAndNoBits) {
  Clock.Set(5000);
  TFighter f(Game, 1, 100, 200, -1);
  EXPECT_EQ(f.State, BasicPos);
  ASSERT_NE(f.CurPhase, nullptr);
  EXPECT_EQ(f.CurPhase->Name, "BasicPos");
  EXPECT_EQ(f.PosIndex, 0);
  EXPECT_EQ(f.CurPosition, f.CurPhase->Positions[0]);
  EXPECT_EQ(f.BaseX, 100);
  EXPECT_EQ(f.BaseY, 200);
  EXPECT_EQ(f.Direction, -1);
  EXPECT_EQ(f.Scale, 1);
  EXPECT_EQ(f.Health, 100);
  EXPECT_EQ(f.ActionBits, 0u);
  EXPECT_EQ(f.PosStart, 5000u);
  EXPECT_EQ(f.LastStrike, 5000u);
  EXPECT_EQ(f.LastRegen, 5000u);
  EXPECT_EQ(f.Color, 0u);
  EXPECT_FALSE(f.IsComputer);
  EXPECT_EQ(f.Keys, Game.KeyTable[0].data());
}

TEST_F(FighterModelTest, EditorFigureUsesPlayerTwoKeysAndFacesFighterOne) {
  TFighter edit(Game, 0, 300, 226, 1);
  EXPECT_EQ(edit.Keys, Game.KeyTable[1].data());
  EXPECT_EQ(&edit.Opponent(), &F1());
  EXPECT_EQ(&F1().Opponent(), &F2());
  EXPECT_EQ(&F2().Opponent(), &F1());
}

TEST_F(FighterModelTest, HoldCountsLetAComputerWishLiveForItsCount) {
  struct Case {
    uint8_t count;
    std::vector<bool> setAfterEachRelease;
  };
  const Case cases[] = {{0, {false}}, {1, {false}}, {2, {true, false}}, {3, {true, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.count));
    TFighter& f = F1();
    f.ActionBits = 0;
    f.Press(AiCick, c.count);
    EXPECT_TRUE(f.HasBits(AiCick));
    for (bool expected : c.setAfterEachRelease) {
      f.Release(AiActionMask);
      EXPECT_EQ(f.HasBits(AiCick), expected);
    }
  }
}

TEST_F(FighterModelTest, ReleaseClearsBitsWithoutCounterAtOnceAndLeavesCountersAlone) {
  TFighter& f = F1();
  f.Press(HitLimb1 | HitLimb2 | LatchPunch, 0);
  f.Press(AiBlock, 3);
  f.Release(HitLimb1 | HitLimb2);
  EXPECT_FALSE(f.HasBits(HitLimb1 | HitLimb2));
  EXPECT_TRUE(f.HasBits(LatchPunch));
  f.Release(LatchPunch);
  EXPECT_FALSE(f.HasBits(LatchPunch));
  EXPECT_EQ(f.HoldCounts[4], 3);  // AiBlock is the fifth computer bit
  EXPECT_TRUE(f.HasBits(AiBlock));
  // A press sets only the counters of the computer bits it names.
  f.Press(AiMoveLeft | AiCickUp | LatchJump, 7);
  EXPECT_EQ(f.HoldCounts[0], 7);
  EXPECT_EQ(f.HoldCounts[8], 7);
  EXPECT_EQ(f.HoldCounts[4], 3);
}

TEST_F(FighterModelTest, DistanceAndNearEdgeAtTheirEdges) {
  // Standing pose: the body centre lies one pixel ahead of the base point, so fighter 1
  // (facing right) has its centre at BaseX - 1 and fighter 2 (facing left) at BaseX + 1.
  struct Case {
    int32_t x1, x2;  // BaseX of fighter 1 and fighter 2
    int32_t distance;
    bool nearEdge1, nearEdge2;
  };
  const Case cases[] = {
      {41, 118, 79, false, false},  // centre 40 is not below 40
      {40, 118, 80, false, false},  // centre 39, but distance 80 is not below 80
      {40, 117, 79, true, false},
      {482, 560, 80, false, false},  // fighter 2's centre 561, distance 80
      {483, 560, 79, false, true},
      {483, 559, 78, false, false},  // centre 560 is not above 560
      {300, 300, 2, false, false},
      {300, 200, 98, false, false},  // fighter 2 behind fighter 1: still positive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << " " << c.x2);
    F1().SetBase(c.x1, kGroundY);
    F2().SetBase(c.x2, kGroundY);
    EXPECT_EQ(F1().Distance(), c.distance);
    EXPECT_EQ(F2().Distance(), c.distance);
    EXPECT_EQ(F1().NearEdge(), c.nearEdge1);
    EXPECT_EQ(F2().NearEdge(), c.nearEdge2);
  }
}

TEST_F(FighterModelTest, CentreTruncatesTowardZero) {
  // Body top at screen x 100, bottom at 97: 100 + (-3 / 2) = 99, not 98.
  F1().SetBase(100, kGroundY);
  F1().Direction = 1;
  F1().CurPosition.Knots[kBodyTop] = {0, 64};
  F1().CurPosition.Knots[kBodyBottom] = {-3, 33};
  int32_t x = 0, y = 0;
  F1().Centre(x, y);
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, kGroundY);
}

TEST_F(FighterModelTest, StateQueries) {
  struct Case {
    FighterState state;
    bool free, blocking, attacks;
  };
  const Case cases[] = {
      {BasicPos, true, false, false},     {MoveLeft, true, false, false},
      {MoveRight, true, false, false},    {JumpUp, false, false, false},
      {BlockTop, false, false, false},    {BlockingTop, false, true, false},
      {BlockDown, false, true, false},    {PunchLeft, false, false, true},
      {Punch_LeftUp, false, false, true}, {Cick, false, false, true},
      {CickUp, false, false, true},       {CickCrouch, false, false, true},
      {JumpCick, false, false, true},     {PunchHeadDamage, false, false, false},
  };
  F2().SetBase(F1().BaseX + 61, kGroundY);  // centres 63 apart
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    F1().State = c.state;
    EXPECT_EQ(F1().IsFree(), c.free);
    EXPECT_EQ(F1().IsBlocking(), c.blocking);
    EXPECT_EQ(F1().AttacksClose(), c.attacks);
  }
  F2().SetBase(F1().BaseX + 62, kGroundY);  // 64 apart: not close
  F1().State = PunchLeft;
  EXPECT_FALSE(F1().AttacksClose());
}

TEST_F(FighterModelTest, UnknownStateThrowsAndKeepsThePhase) {
  F1().SetState(Crouch);
  const TPhase* before = F1().CurPhase;
  try {
    F1().SetState(static_cast<FighterState>(27));
    FAIL() << "no error";
  } catch (const UnknownStateError& e) {
    EXPECT_STREQ(e.what(), "Unknown fighter state");
  }
  EXPECT_EQ(F1().State, 27);
  EXPECT_EQ(F1().CurPhase, before);
  EXPECT_THROW(F1().SetState(static_cast<FighterState>(255)), UnknownStateError);
}

TEST_F(FighterModelTest, MissingOrEmptyPhaseLeavesTheFighterOnItsPhase) {
  F1().SetState(Crouch);
  F1().SetPos(1);
  F1().Press(HitLimb1, 0);
  const TPhase* before = F1().CurPhase;
  F1().SetPhase("NoSuchPhase");
  EXPECT_EQ(F1().CurPhase, before);
  EXPECT_EQ(F1().PosIndex, 1);
  EXPECT_TRUE(F1().HasBits(HitLimb1));

  Game.PhaseLib.FindPhase("Rise")->Positions.clear();
  F1().SetState(Rise);
  EXPECT_EQ(F1().CurPhase, before);
  Pass(500);  // and a pass on it does not fall over
}

TEST(FighterAlone, FighterWithoutAnyPhaseCanBeUpdatedAndDrawn) {
  // A world whose library has no phase at all: no game is needed to build the fighters.
  FakeWorld world;
  world.Phases.Clear();
  TFighter f(world, 1, 100, kGroundY, -1);  // facing its opponent
  TFighter other(world, 2, 300, kGroundY, 1);
  world.First = &f;
  world.Second = &other;
  EXPECT_EQ(f.CurPhase, nullptr);
  world.Tick += 1000;
  world.On = true;
  f.Update();
  RecordingCanvas canvas;
  const FighterView view(canvas);
  view.Draw(f);
  view.Erase(f);
  EXPECT_FALSE(f.PosAdvanced);
  EXPECT_EQ(f.State, BasicPos);
  EXPECT_TRUE(world.Sounds.empty());
  EXPECT_TRUE(world.Sprays.empty());
  EXPECT_EQ(world.Decided, 0);
}

}  // namespace
}  // namespace brawlix::testing
