// Phase playback: the position clock, travel settling and the editor's stepping.
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

class PlaybackTest : public FightTest {
 protected:
  // Three positions of 300 ms whose body drifts 10 px forward per position.
  void SetUp() override {
    FightTest::SetUp();
    std::vector<TPosition> walk;
    for (int i = 0; i < 3; ++i) {
      walk.push_back(Pose(300, {{kBodyTop, {1 - 10 * i, 64}}, {kBodyBottom, {2 - 10 * i, 33}}}));
    }
    SetPhaseData(Game.PhaseLib, "Drift", walk);
    F1().SetPhase("Drift");
    F1().PosStart = Clock.TickCount();
  }
};

TEST_F(PlaybackTest, PositionEndsOnlyAfterItsTimeAndOnePositionPerUpdate) {
  TFighter& f = F1();
  const uint32_t start = f.PosStart;
  Clock.Set(start + 300);
  f.StepPositionClock();
  EXPECT_FALSE(f.PosAdvanced);
  EXPECT_EQ(f.PosIndex, 0);
  Clock.Set(start + 301);
  f.StepPositionClock();
  EXPECT_TRUE(f.PosAdvanced);
  EXPECT_FALSE(f.PhaseEnded);
  EXPECT_EQ(f.PosIndex, 1);
  EXPECT_EQ(f.PosStart, start + 301);
  EXPECT_EQ(f.CurPosition, f.CurPhase->Positions[1]);

  // Ten seconds later still only one position goes by per update.
  Clock.Advance(10'000);
  f.StepPositionClock();
  EXPECT_EQ(f.PosIndex, 2);
  Clock.Advance(301);
  f.StepPositionClock();
  EXPECT_TRUE(f.PosAdvanced);
  EXPECT_TRUE(f.PhaseEnded);
  EXPECT_EQ(f.PosIndex, 0);
  f.StepPositionClock();  // fresh clock: nothing more
  EXPECT_FALSE(f.PosAdvanced);
  EXPECT_FALSE(f.PhaseEnded);
}

TEST_F(PlaybackTest, OnePositionPhaseWrapsAtEveryStep) {
  TFighter& f = F1();
  f.SetState(Crouching);
  for (int i = 0; i < 3; ++i) {
    Clock.Advance(101);
    f.StepPositionClock();
    EXPECT_TRUE(f.PosAdvanced);
    EXPECT_TRUE(f.PhaseEnded);
    EXPECT_EQ(f.PosIndex, 0);
  }
}

TEST_F(PlaybackTest, ClockKeepsRunningAcrossTheTickCountWrap) {
  TFighter& f = F1();
  f.PosStart = 0xFFFFFF00u;      // 256 ms before the wrap
  Clock.Set(0xFFFFFF00u + 300);  // 44 after it
  f.StepPositionClock();
  EXPECT_FALSE(f.PosAdvanced);
  Clock.Set(0xFFFFFF00u + 301);
  f.StepPositionClock();
  EXPECT_TRUE(f.PosAdvanced);
  EXPECT_EQ(f.PosStart, 45u);
}

TEST_F(PlaybackTest, NegativeOrZeroTimeEndsAtTheNextUpdate) {
  TFighter& f = F1();
  for (int32_t time : {0, -1, -2'000'000'000}) {
    SCOPED_TRACE(time);
    f.CurPhase->Positions[0].Time = time;
    f.SetPos(0);
    f.PosStart = Clock.TickCount();
    f.StepPositionClock();  // the same tick: shown 0 ms
    EXPECT_EQ(f.PosAdvanced, time < 0);
    if (!f.PosAdvanced) {
      Clock.Advance(1);
      f.StepPositionClock();
      EXPECT_TRUE(f.PosAdvanced);
    }
  }
}

TEST_F(PlaybackTest, SetPhaseKeepsThePositionClockAndClearsTheLimbHits) {
  TFighter& f = F1();
  f.PosStart = 1234;
  f.Press(HitLimb1 | HitLimb2 | LatchCick, 0);
  f.SetPos(2);
  f.SetPhase("Drift");
  EXPECT_EQ(f.PosIndex, 0);
  EXPECT_EQ(f.PosStart, 1234u);
  EXPECT_FALSE(f.HasBits(HitLimb1 | HitLimb2));
  EXPECT_TRUE(f.HasBits(LatchCick));
}

TEST_F(PlaybackTest, CarryOverMovesTheBaseByTheBodyTravel) {
  struct Case {
    int32_t direction;
    int32_t index;  // 0: just wrapped, so the whole phase's travel counts
    int32_t moved;
  };
  // The body moves 10 knot units forward per position: screen left for Direction +1.
  const Case cases[] = {{1, 0, -20}, {1, 1, -10}, {-1, 0, 20}, {-1, 2, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << " " << c.index);
    TFighter& f = F1();
    f.Direction = c.direction;
    f.SetBase(300, kGroundY);
    f.SetPos(c.index);
    f.CarryOver();
    EXPECT_EQ(f.BaseX, 300 + c.moved);
    EXPECT_EQ(f.PosIndex, c.index);
    EXPECT_EQ(f.CurPosition, f.CurPhase->Positions[static_cast<size_t>(c.index)]);
  }
  F1().SetState(BasicPos);  // same body first and last: no travel
  F1().SetBase(300, kGroundY);
  F1().CarryOver();
  EXPECT_EQ(F1().BaseX, 300);
}

TEST_F(PlaybackTest, SnapBaseToCentrePutsTheBaseUnderTheBody) {
  F1().Direction = 1;
  F1().SetBase(300, kGroundY);
  F1().SetPos(2);  // body top x -19, bottom -18: centre 300 - 19 + 0 = 281
  F1().SnapBaseToCentre();
  EXPECT_EQ(F1().BaseX, 281);
}

TEST_F(PlaybackTest, EditorSteppingStopsAtTheEndsAndMoveKnotsWritesThePhase) {
  TFighter& f = F1();
  f.PrevPos();
  EXPECT_EQ(f.PosIndex, 0);
  f.NextPos();
  f.NextPos();
  f.NextPos();
  EXPECT_EQ(f.PosIndex, 2);
  f.PosStart = 77;
  f.PrevPos();
  EXPECT_EQ(f.PosIndex, 1);
  EXPECT_EQ(f.PosStart, 77u);

  const TPosition before = f.CurPosition;
  f.MoveKnots(3, 4);  // four pixels down the screen is four knot units down
  for (int k = 0; k < kKnotCount; ++k) {
    EXPECT_EQ(f.CurPosition.Knots[static_cast<size_t>(k)].X,
              before.Knots[static_cast<size_t>(k)].X + 3);
    EXPECT_EQ(f.CurPosition.Knots[static_cast<size_t>(k)].Y,
              before.Knots[static_cast<size_t>(k)].Y - 4);
  }
  EXPECT_EQ(f.CurPhase->Positions[1], f.CurPosition);
  EXPECT_EQ(f.CurPhase->Positions[0].Knots, Pose(300, {{kBodyTop, {1, 64}}}).Knots);
}

}  // namespace
}  // namespace brawlix::testing
