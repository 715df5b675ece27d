// Arena mapping, and what a FighterView draws of a fighter into the BackBuffer.
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

using DrawTest = FightTest;
using Calls = std::vector<std::string>;

TEST_F(DrawTest, FighterOneDrawsHeadFiveStrokesBarFrameAndLabel) {
  F1().Color = 0x123456;
  Canvas.Calls.clear();
  View().Draw(F1());
  const std::string c = std::to_string(0x123456);
  const Calls expected = {"Pen " + c + " 8 solid", "Brush " + c + " solid",
                          // Facing right, the pose is mirrored around BaseX 265.
                          "Ellipse 260 160 272 172", "MoveTo 264 179", "LineTo 263 210",  // body
                          "MoveTo 264 179", "LineTo 270 201", "LineTo 281 198",  // left arm
                          "MoveTo 264 179", "LineTo 253 195", "LineTo 260 204",  // right arm
                          "MoveTo 263 210", "LineTo 272 225", "LineTo 278 243",  // left leg
                          "MoveTo 263 210", "LineTo 259 226", "LineTo 253 243",  // right leg
                          "Brush " + c + " solid", "Fill 10 20 140 33", "Frame 8 18 142 35",
                          "Font Arial 14 255 bold", "Brush " + c + " clear", "Text 10 5 Player 1"};
  EXPECT_EQ(Canvas.Calls, expected);
}

TEST_F(DrawTest, FacingLeftDrawsNegativeKnotXLeftOfTheBase) {
  Canvas.Calls.clear();
  View().Draw(F2());  // base 335, Direction +1
  ASSERT_GE(Canvas.Calls.size(), 6u);
  EXPECT_EQ(Canvas.Calls[2], "Ellipse 328 160 340 172");
  EXPECT_EQ(Canvas.Calls[6], "LineTo 330 201");           // left elbow x -5
  EXPECT_EQ(Canvas.Calls.back(), "Text 534 5 Player 2");  // ends at 590 with 8 * 7 px
  EXPECT_NE(std::find(Canvas.Calls.begin(), Canvas.Calls.end(), "Frame 458 18 592 35"),
            Canvas.Calls.end());
}

TEST_F(DrawTest, HealthBarFillRoundsHalvesToEven) {
  struct Case {
    int32_t health;
    int32_t right;  // 0: nothing filled
  };
  const Case cases[] = {{100, 140}, {50, 75}, {1, 11},  {5, 16},
                        {15, 30},   {25, 42}, {35, 56}, {0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.health);
    F1().Health = k.health;
    Canvas.Calls.clear();
    View().Draw(F1());
    const auto fill = std::find_if(Canvas.Calls.begin(), Canvas.Calls.end(),
                                   [](const std::string& s) { return s.starts_with("Fill"); });
    if (k.right == 0) {
      EXPECT_EQ(fill, Canvas.Calls.end());
    } else {
      ASSERT_NE(fill, Canvas.Calls.end());
      EXPECT_EQ(*fill, "Fill 10 20 " + std::to_string(k.right) + " 33");
    }
    // The frame and the label stay whatever the health.
    EXPECT_EQ(Canvas.Calls.back(), "Text 10 5 Player 1");
    EXPECT_EQ(Canvas.Calls[Canvas.Calls.size() - 4], "Frame 8 18 142 35");
  }
}

TEST_F(DrawTest, EditorFigureIsTwiceAsLargeAndHasNoBar) {
  TFighter edit(Game, 0, 300, 226, 1);
  edit.Scale = 2;
  Canvas.Calls.clear();
  View().Draw(edit);
  ASSERT_EQ(Canvas.Calls.size(), 3u + 2 + 4 * 3);
  EXPECT_EQ(Canvas.Calls[0], "Pen 0 16 solid");
  EXPECT_EQ(Canvas.Calls[2], "Ellipse 286 60 310 84");  // radius 12 around (298, 72)
}

TEST_F(DrawTest, BoundsAndEraseCoverTheFigureAndTheBar) {
  // Standing fighter 1: knots span x 253..281 and y 166..243, plus the margin of 11.
  EXPECT_EQ(F1().Bounds(), (TRect{242, 155, 292, 254}));
  Canvas.Calls.clear();
  View().Erase(F1());
  View().Erase(F2());
  const Calls expected = {"Restore 242 155 292 254", "Restore 10 20 140 33",
                          "Restore 308 155 358 254", "Restore 460 20 590 33"};
  EXPECT_EQ(Canvas.Calls, expected);
}

TEST_F(DrawTest, BoundsExtremesStartFromTheArenaCorners) {
  struct Case {
    int32_t knotX, knotY;
    TRect bounds;
  };
  const Case cases[] = {
      {5000, -5000, {589, 239, 5000 + 100 + 11, 5000 + 243 + 11}},  // far right and below
      {-5000, 5000, {100 - 5000 - 11, 243 - 5000 - 11, 11, 11}},    // far left and above
  };
  for (const Case& c : cases) {
    TFighter& f = F2();
    f.SetBase(100, kGroundY);
    for (TPoint& p : f.CurPosition.Knots) p = {c.knotX, c.knotY};
    EXPECT_EQ(f.Bounds(), c.bounds);
  }
}

TEST_F(DrawTest, AViewOffsetShiftsTheDrawingButNotTheFigure) {
  TFighter edit(Game, 0, 300, 226, 1);
  edit.Scale = 2;
  // The editor's view scrolled to 10 across and 200 down: world pixels shift by (-10, +50).
  const FighterView view(Canvas, {-10, 50});
  EXPECT_EQ(view.ViewPoint(edit, {5, 5}), (TPoint{300 + 10 - 10, 226 - 10 + 50}));
  EXPECT_EQ(edit.ScreenX(5), 300 + 10);
  EXPECT_EQ(edit.ScreenY(5), 226 - 10);
  Canvas.Calls.clear();
  view.Draw(edit);
  ASSERT_GE(Canvas.Calls.size(), 3u);
  EXPECT_EQ(Canvas.Calls[2], "Ellipse 276 110 300 134");  // the head at (298, 72) moved
  int32_t x = 297, y = 229;  // three pixels left of and below the base point
  edit.ScreenToKnot(x, y);
  EXPECT_EQ(x, -1);  // truncated toward zero, not floored
  EXPECT_EQ(y, -1);
}

TEST_F(DrawTest, DrawAllPositionsDrawsEachInGreyThenTheCurrentInBlack) {
  SetPhaseData(Game.PhaseLib, "Three", Poses(3, 100));
  TFighter& f = F2();
  f.SetPhase("Three");
  f.SetPos(1);
  f.Color = 0x00FF00;
  Canvas.Calls.clear();
  const TFighter before = f;
  View().DrawAllPositions(f);
  Calls pens;
  for (const auto& s : Canvas.Calls) {
    if (s.starts_with("Pen")) pens.push_back(s);
  }
  const std::string grey = std::to_string(kGrey);
  EXPECT_EQ(pens, (Calls{"Pen " + grey + " 8 solid", "Pen " + grey + " 8 solid",
                         "Pen " + grey + " 8 solid", "Pen 0 8 solid"}));
  // Drawing leaves the fighter as it was, its colour included.
  EXPECT_EQ(f.PosIndex, 1);
  EXPECT_EQ(f.CurPosition, before.CurPosition);
  EXPECT_EQ(f.Color, 0x00FF00u);
}

TEST_F(DrawTest, KnotTrackFollowsTheStoredPositions) {
  SetPhaseData(Game.PhaseLib, "Track",
               {Pose(100, {{kFoot1, {0, 0}}}), Pose(100, {{kFoot1, {-10, 5}}}),
                Pose(100, {{kFoot1, {-20, 0}}})});
  TFighter& f = F2();
  f.SetPhase("Track");
  f.CurPosition.Knots[kFoot1] = {99, 99};  // the working copy is not what is tracked
  Canvas.Calls.clear();
  View().DrawKnotTrack(f, kFoot1);
  // Two pixels wide in dark orange, filled dots: it reads on the editor's white view.
  const Calls expected = {"Pen " + std::to_string(kKnotTrackColor) + " 2 solid",
                          "Brush " + std::to_string(kKnotTrackColor) + " solid",
                          "MoveTo 335 243",
                          "Ellipse 333 241 337 245",
                          "LineTo 325 238",
                          "Ellipse 323 236 327 240",
                          "LineTo 315 243",
                          "Ellipse 313 241 317 245"};
  EXPECT_EQ(Canvas.Calls, expected);
  Canvas.Calls.clear();
  View().DrawKnotTrack(f, 11);
  EXPECT_TRUE(Canvas.Calls.empty());
}

}  // namespace
}  // namespace brawlix::testing
