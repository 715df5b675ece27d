// The editor's logic: the figure, the markers, the mouse, the pass and the commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "animation/phase_text.h"
#include "editor/editor_look.h"
#include "editor_fixture.h"

namespace brawlix::test {
namespace {

// After Open the editor shows BasicPos at position 0 with scale 2 and base (300, 226), binding one
// marker per knot under the names listed below. Close undoes all of it, so a reopening starts from
// the same base.
TEST_F(EditorTest, OpeningShowsBasicPosPositionZeroWithBoundMarkers) {
  EXPECT_EQ(game.Mode, GameMode::Editor);
  EXPECT_EQ(Phase().Name, "BasicPos");
  EXPECT_EQ(Fig().PosIndex, 0);
  EXPECT_EQ(Fig().Player, 0);
  EXPECT_EQ(Fig().Scale, 2);
  EXPECT_EQ(Fig().Direction, 1);
  EXPECT_EQ(Fig().BaseX, 300);
  EXPECT_EQ(Fig().BaseY, 226);
  EXPECT_FALSE(editor.Playing);

  const std::vector<std::string> names = {"head", "top",   "bottom", "lelbow", "relbow", "",
                                          "",     "lknee", "rknee",  "",       ""};
  for (int i = 0; i < kKnotCount; ++i) {
    const auto& marker = editor.Markers[static_cast<size_t>(i)];
    EXPECT_EQ(marker.KnotName, names[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(marker.Knot, i) << i;
  }
  // Halfway between the body's ends, (1,64) and (2,33): 300 + (1 + 1 div 2) * 2 and
  // 226 - (64 + (-31) div 2) * 2, the division truncating toward zero.
  EXPECT_EQ(Phase().Positions[0].Knots[kBodyTop], (TPoint{1, 64}));
  EXPECT_EQ(Phase().Positions[0].Knots[kBodyBottom], (TPoint{2, 33}));
  // -31 div 2 is -15, so 64 - 15 = 49 and 226 - 49 * 2 = 128; 1 div 2 is 0, so 300 + 1 * 2 = 302.
  EXPECT_EQ(editor.MainMarker.X, 302);
  EXPECT_EQ(editor.MainMarker.Y, 128);

  // A second "Editor" does nothing; "Game" frees the figure and a new one starts afresh.
  EXPECT_FALSE(editor.Open());
  editor.Play();
  Fig().SetBase(10, 20);
  ASSERT_TRUE(editor.Close());
  EXPECT_EQ(game.Mode, GameMode::Game);
  EXPECT_EQ(editor.EditFighter, nullptr);
  // Markers are unbound on close: a knot index of -1 means no knot.
  EXPECT_EQ(editor.Markers[0].Knot, -1);
  EXPECT_FALSE(editor.Close());
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(Fig().BaseX, 300);
  EXPECT_FALSE(editor.Playing);
}

// Ring colours are green for a knot marker at rest, red for the main marker, yellow under the
// cursor and blue while dragged; the readout shows the cursor as X:Y.
TEST_F(EditorTest, MarkerColoursFollowHoverPressAndDrag) {
  const TPoint top = KnotView(kBodyTop);
  const TPoint head = KnotView(kHead);

  window.Cursor = {5, 5};
  editor.EditorPass();
  for (int i = 0; i < kKnotCount; ++i) {
    const TPoint v = KnotView(i);
    EXPECT_EQ(canvas.RingColorAt(v.X, v.Y), kGreen) << i;
  }
  EXPECT_EQ(canvas.RingColorAt(MainView().X, MainView().Y), kRed);
  EXPECT_EQ(canvas.Texts, std::vector<std::string>{"5:5"});

  // Five pixels off is still on the marker (25 < 36); six is not.
  canvas.Clear();
  window.Cursor = {top.X + 3, top.Y + 4};
  editor.EditorPass();
  EXPECT_EQ(canvas.RingColorAt(top.X, top.Y), kYellow);
  EXPECT_EQ(canvas.RingColorAt(head.X, head.Y), kGreen);
  EXPECT_EQ(editor.HotKnot, kBodyTop);
  canvas.Clear();
  window.Cursor = {top.X + 6, top.Y};
  editor.EditorPass();
  EXPECT_EQ(canvas.RingColorAt(top.X, top.Y), kGreen);
  // HotKnot -1 means no marker lies under the cursor.
  EXPECT_EQ(editor.HotKnot, -1);

  canvas.Clear();
  window.Cursor = top;
  // Pressing on the hot marker starts its drag; the colour shows on the next pass.
  editor.MouseDown();
  editor.EditorPass();
  EXPECT_EQ(editor.DraggedMarker, kBodyTop);
  EXPECT_EQ(canvas.RingColorAt(top.X, top.Y), kBlue);
  // Still blue when the cursor has left it during the drag.
  canvas.Clear();
  window.Cursor = {0, 0};
  editor.EditorPass();
  EXPECT_EQ(canvas.RingColorAt(top.X, top.Y), kBlue);
  editor.MouseUp();

  canvas.Clear();
  window.Cursor = MainView();
  editor.EditorPass();
  EXPECT_EQ(canvas.RingColorAt(MainView().X, MainView().Y), kYellow);
  // With no knot marker under the cursor, the press goes to the main marker instead.
  editor.MouseDown();
  EXPECT_TRUE(editor.MainMarker.Dragging);
  canvas.Clear();
  editor.EditorPass();
  EXPECT_EQ(canvas.RingColorAt(MainView().X, MainView().Y), kBlue);
  editor.MouseUp();
  EXPECT_FALSE(editor.MainMarker.Dragging);

  // Outside the paint box there is no readout.
  canvas.Clear();
  window.Cursor = {600, 10};
  editor.EditorPass();
  EXPECT_TRUE(canvas.Texts.empty());
}

// Which knots a drag of each marker moves, with and without the lock.
struct DragCase {
  int Knot;
  // Every knot the drag moves when LockChildren is on; without the lock only Knot itself moves.
  std::set<int> WithLock;
};

TEST_F(EditorTest, DraggingAMarkerMovesItsKnotAndWithTheLockItsListedChildren) {
  const std::vector<DragCase> cases = {
      {kHead, {kHead}},
      {kBodyTop, {kBodyTop, kHead, kElbow1, kElbow2, kHand1, kHand2}},
      {kBodyBottom, {kBodyBottom, kKnee1, kKnee2, kFoot1, kFoot2}},
      {kElbow1, {kElbow1, kHand1}},
      {kElbow2, {kElbow2, kHand2}},
      {kHand1, {kHand1}},
      {kKnee1, {kKnee1, kFoot1}},
      {kKnee2, {kKnee2, kFoot2}},
      {kFoot2, {kFoot2}},
  };
  const std::vector<TPosition> original = Phase().Positions;
  for (const bool lock : {false, true}) {
    for (const auto& c : cases) {
      // Closing, restoring the stored positions and reopening gives each case the unedited figure,
      // so the drags do not add up.
      editor.Close();
      game.PhaseLib[0].Positions = original;
      editor.Open();
      editor.LockChildren = lock;
      const TPosition before = Phase().Positions[0];
      const TPoint from = KnotView(c.Knot);
      // Ten pixels right and six up: five knot units right and three up.
      Drag(from, {from.X + 10, from.Y - 6});
      const std::set<int> moved = lock ? c.WithLock : std::set<int>{c.Knot};
      for (int k = 0; k < kKnotCount; ++k) {
        const TPoint b = before.Knots[static_cast<size_t>(k)];
        const TPoint want = moved.count(k) ? TPoint{b.X + 5, b.Y + 3} : b;
        EXPECT_EQ(Phase().Positions[0].Knots[static_cast<size_t>(k)], want)
            << "knot " << c.Knot << " lock " << lock << " knot " << k;
      }
      // The drag writes into the stored position and the shown position matches it; the release
      // ends the drag.
      EXPECT_EQ(Fig().CurPosition, Phase().Positions[0]);
      EXPECT_EQ(editor.DraggedMarker, -1);
    }
  }
}

// At position 0 a main-marker drag moves the base point (20 and 10 pixels give a base of 320, 236)
// and no knot. At other positions it moves every knot of that position instead.
TEST_F(EditorTest, MainMarkerMovesTheBaseAtPositionZeroAndTheKnotsElsewhere) {
  const std::vector<TPosition> before = Phase().Positions;
  const TPoint from = MainView();
  Drag(from, {from.X + 20, from.Y + 10});
  EXPECT_EQ(Fig().BaseX, 320);
  EXPECT_EQ(Fig().BaseY, 236);
  EXPECT_EQ(Phase().Positions, before);
  EXPECT_EQ(MainView(), (TPoint{from.X + 20, from.Y + 10}));

  editor.NextPos();
  editor.NextPos();
  ASSERT_EQ(Fig().PosIndex, 2);
  const TPoint at2 = MainView();
  Drag(at2, {at2.X + 20, at2.Y + 10});
  // The base stays where the first drag put it.
  EXPECT_EQ(Fig().BaseX, 320);
  EXPECT_EQ(Fig().BaseY, 236);
  for (size_t p = 0; p < before.size(); ++p) {
    for (size_t k = 0; k < kKnotCount; ++k) {
      const TPoint b = before[p].Knots[k];
      // 20 px right and 10 px down at scale 2 is +10 in knot X and -5 in knot Y, since knot Y
      // points up.
      const TPoint want = p == 2 ? TPoint{b.X + 10, b.Y - 5} : b;
      EXPECT_EQ(Phase().Positions[p].Knots[k], want) << p << " " << k;
    }
  }
  EXPECT_EQ(MainView(), (TPoint{at2.X + 20, at2.Y + 10}));
}

TEST_F(EditorTest, MarkersWinOverTheMainMarkerAndTheLowestIndexWins) {
  // Put the head onto the top knot: both lie under the cursor and the head is taken.
  Fig().CurPosition.Knots[kHead] = Fig().CurPosition.Knots[kBodyTop];
  editor.BindMarkers();
  window.Cursor = KnotView(kBodyTop);
  EXPECT_EQ(editor.FindHotMarker(), kHead);

  // The main marker lies on the line between the body knots; put the top knot on it.
  window.Cursor = MainView();
  ASSERT_TRUE(editor.MainMarkerUnderCursor());
  // Dividing by scale 2 reverses the screen mapping, so hand 2's knot lies at the main marker's
  // pixel.
  Fig().CurPosition.Knots[kHand2] = {(editor.MainMarker.X - Fig().BaseX) / 2,
                                     (Fig().BaseY - editor.MainMarker.Y) / 2};
  editor.MouseDown();
  // A knot marker under the cursor takes the press even where the main marker also lies.
  EXPECT_EQ(editor.DraggedMarker, kHand2);
  EXPECT_FALSE(editor.MainMarker.Dragging);
}

TEST_F(EditorTest, ScrollOffsetsMoveTheFigureAndTheHitTests) {
  const TPoint foot = KnotView(kFoot2);
  // The expected shift of 100 left and 250 down means the view offsets start at 0 and 250, where a
  // view point equals the figure's screen point.
  editor.VertPos = 0;
  editor.HorPos = 100;
  const TPoint shifted = KnotView(kFoot2);
  EXPECT_EQ(shifted, (TPoint{foot.X - 100, foot.Y + 250}));
  // MarkerPoint gives the same scrolled view point, so hit tests use the view and not the screen.
  EXPECT_EQ(editor.MarkerPoint(editor.Markers[kFoot2]), shifted);
  // The figure itself does not move: only the view does.
  EXPECT_EQ(Fig().ScreenX(Fig().CurPosition.Knots[kFoot2].X), foot.X);
  EXPECT_EQ(Fig().ScreenY(Fig().CurPosition.Knots[kFoot2].Y), foot.Y);

  // The unscrolled spot no longer hits the foot's marker.
  window.Cursor = foot;
  EXPECT_EQ(editor.FindHotMarker(), -1);
  window.Cursor = shifted;
  EXPECT_EQ(editor.FindHotMarker(), kFoot2);

  // A drag under the scroll offsets still lands the knot under the cursor.
  Drag(shifted, {shifted.X - 8, shifted.Y - 4});
  EXPECT_EQ(KnotView(kFoot2), (TPoint{shifted.X - 8, shifted.Y - 4}));
  const TPoint main = MainView();
  EXPECT_EQ(main, (TPoint{302 - 100, 128 + 250}));
  window.Cursor = main;
  EXPECT_TRUE(editor.MainMarkerUnderCursor());
}

TEST_F(EditorTest, PlaybackStepsWithThePhasesOwnTimesAcrossTheClockWrapAndHidesMarkers) {
  // This is 256 ticks before the 32-bit wrap, so the advances in the loop carry the clock past
  // zero.
  clock.Set(0xFFFFFF00u);
  const TPhase& phase = Phase();
  ASSERT_GT(phase.PositionCount, 1);
  editor.Play();
  // Playback is timed from PosStart, set here to now so the first position gets its full time.
  Fig().PosStart = clock.TickCount();
  window.Cursor = KnotView(kHead);
  // Stepping one past the count wraps the index from the last position back to 0.
  for (int step = 0; step <= phase.PositionCount; ++step) {
    const int index = step % phase.PositionCount;
    const int32_t time = phase.Positions[static_cast<size_t>(index)].Time;
    // A position is shown for more than its time: not after exactly `time`, but one later.
    clock.Advance(static_cast<uint32_t>(time));
    canvas.Clear();
    editor.EditorPass();
    ASSERT_EQ(Fig().PosIndex, index) << step;
    EXPECT_EQ(window.PosText, std::to_string(index));
    // No marker rings are drawn while playing.
    EXPECT_EQ(canvas.RingColorAt(KnotView(kHead).X, KnotView(kHead).Y), -1);
    clock.Advance(1);
    editor.EditorPass();
    const int next = (index + 1) % phase.PositionCount;
    ASSERT_EQ(Fig().PosIndex, next) << step;
    // A step restarts the position's timer at the current tick.
    EXPECT_EQ(Fig().PosStart, clock.TickCount());
    EXPECT_EQ(window.PosText, std::to_string(next));
    EXPECT_EQ(window.ShownTime, phase.Positions[static_cast<size_t>(next)].Time);
  }
  EXPECT_LT(clock.TickCount(), 0x1000u);  // the clock did wrap

  // The mouse does nothing while playing; stopping keeps the position reached.
  window.Cursor = KnotView(kHead);
  // A press is ignored while playing, even on a knot marker.
  editor.MouseDown();
  EXPECT_EQ(editor.DraggedMarker, -1);
  editor.Stop();
  const int reached = Fig().PosIndex;
  clock.Advance(5000);
  canvas.Clear();
  editor.EditorPass();
  EXPECT_EQ(Fig().PosIndex, reached);
  // After Stop the clock no longer moves the figure, and markers are drawn again, with the head's
  // ring yellow under the cursor.
  EXPECT_EQ(canvas.RingColorAt(KnotView(kHead).X, KnotView(kHead).Y), kYellow);
}

TEST_F(EditorTest, PointTrajectoryFollowsTheKnotUnderTheCursor) {
  // With the cursor on a knot, one 4-pixel ellipse marks where that knot lies in each position of
  // the phase.
  window.Cursor = KnotView(kFoot2);
  editor.EditorPass();
  std::vector<TRect> track;
  for (const auto& e : canvas.Ellipses) {
    if (e.Pen == kKnotTrackColor && e.Box.Right - e.Box.Left == 4) {
      // At least two pixels wide, so the track reads on the white view.
      EXPECT_GE(e.Width, 2);
      track.push_back(e.Box);
    }
  }
  ASSERT_EQ(static_cast<int>(track.size()), Phase().PositionCount);
  for (size_t p = 0; p < track.size(); ++p) {
    const TPoint k = Phase().Positions[p].Knots[kFoot2];
    // At the opening view offsets a view point equals the figure's screen point: 300 + X * 2 and
    // 226 - Y * 2.
    const int32_t sx = 300 + k.X * 2;
    const int32_t sy = 226 - k.Y * 2;
    EXPECT_EQ(track[p], (TRect{sx - 2, sy - 2, sx + 2, sy + 2})) << p;
  }
  editor.ShowPointTrajectory = false;
  canvas.Clear();
  editor.EditorPass();
  for (const auto& e : canvas.Ellipses) EXPECT_NE(e.Box.Right - e.Box.Left, 4);
}

TEST_F(EditorTest, NavigationStopsAtBothEndsAndShowsPositionAndTime) {
  const int last = Phase().PositionCount - 1;
  struct Step {
    // A pointer to a TEditor command that takes no arguments, called through editor.*.
    void (TEditor::*Command)();
    int Expected;
  };
  // Prev at the first position and Next at the last leave the index where it is.
  const std::vector<Step> steps = {
      {&TEditor::PrevPos, 0},    {&TEditor::NextPos, 1},        {&TEditor::LastPos, last},
      {&TEditor::NextPos, last}, {&TEditor::PrevPos, last - 1}, {&TEditor::FirstPos, 0},
  };
  for (const auto& s : steps) {
    (editor.*s.Command)();
    EXPECT_EQ(Fig().PosIndex, s.Expected);
    EXPECT_EQ(window.PosText, std::to_string(s.Expected));
    EXPECT_EQ(window.ShownTime, Phase().Positions[static_cast<size_t>(s.Expected)].Time);
    EXPECT_EQ(Fig().CurPosition, Phase().Positions[static_cast<size_t>(s.Expected)]);
    EXPECT_EQ(editor.Markers[kHead].Knot, kHead);
  }
}

TEST_F(EditorTest, PhaseBoxSelectsOnlyAnExactName) {
  // The main marker is dragged 30 px at position 0, moving the base to 330, so a refused name can
  // be seen to keep it.
  Drag(MainView(), {MainView().X + 30, MainView().Y});
  editor.LastPos();
  // Another phase's name, a different case, a trailing space and an empty name all fail: the match
  // is exact.
  for (const char* text : {"Jump", "jumpup", "JumpUp ", ""}) {
    EXPECT_FALSE(editor.SelectPhase(text)) << text;
    EXPECT_EQ(Phase().Name, "BasicPos");
    EXPECT_EQ(Fig().BaseX, 330);
  }
  ASSERT_TRUE(editor.SelectPhase("JumpUp"));
  EXPECT_EQ(Phase().Name, "JumpUp");
  EXPECT_EQ(Fig().PosIndex, 0);
  // Selecting a phase starts it at position 0 and puts the base back at (300, 226).
  EXPECT_EQ(Fig().BaseX, 300);
  EXPECT_EQ(Fig().BaseY, 226);
  EXPECT_EQ(window.PosText, "0");
  EXPECT_EQ(window.ShownTime, Phase().Positions[0].Time);
}

TEST_F(EditorTest, TimeIsStoredAndSurvivesAKnotDragWithoutTrajectory) {
  editor.NextPos();
  editor.NextPos();
  // SetTime writes into the stored position being shown, here position 2.
  editor.SetTime(500);
  EXPECT_EQ(Phase().Positions[2].Time, 500);
  editor.ShowTrajectory = false;
  editor.EditorPass();
  const TPoint v = KnotView(kHand1);
  Drag(v, {v.X + 4, v.Y});
  EXPECT_EQ(Phase().Positions[2].Time, 500);
  // The drag was stored back into position 2.
  EXPECT_EQ(Phase().Positions[2].Knots[kHand1].X, Fig().CurPosition.Knots[kHand1].X);

  // Played, position 2 now stays for 500 ms.
  editor.FirstPos();
  editor.Play();
  clock.Advance(10000);
  while (Fig().PosIndex != 2) {
    clock.Advance(1000);
    editor.EditorPass();
  }
  // The loop stops on the pass that enters position 2, which restarts the timer at that tick as
  // the playback test checks; so 500 ms keeps it and one more leaves it.
  clock.Advance(500);
  editor.EditorPass();
  EXPECT_EQ(Fig().PosIndex, 2);
  clock.Advance(1);
  editor.EditorPass();
  EXPECT_NE(Fig().PosIndex, 2);
}

// NewPhaseProblem returns an empty string for an acceptable name, count and time, and otherwise
// the message. The cases pin the limits: a unique name of 1 to 24 characters that is not "New
// phase" and has no tab or leading "=", a count of 1 to 500, and a time of 10 to 2000.
TEST(NewPhaseProblemTest, RefusesWhatCannotMakeAPhase) {
  // A default library already holds BasicPos, which makes that name a duplicate.
  const TPhaseLib lib;
  struct Case {
    std::string Name;
    int32_t Count;
    int32_t Time;
    bool Ok;
  };
  const std::vector<Case> cases = {
      {"T1", 3, 150, true},
      {"basicpos", 10, 200, true},  // names are case-sensitive
      {std::string(24, 'x'), 1, 10, true},
      {"Unknown", 500, 2000, true},
      {"BasicPos", 10, 200, false},
      {"", 10, 200, false},
      {"New phase", 10, 200, false},
      {"Tab\tbed", 10, 200, false},
      {"=T1", 10, 200, false},  // a leading "=" would be lost in phases.pos
      {"T=1", 10, 200, true},
      {std::string(25, 'x'), 10, 200, false},
      {"T1", 0, 200, false},
      {"T1", -3, 200, false},
      {"T1", 501, 200, false},
      {"T1", 3, 9, false},
      {"T1", 3, 2001, false},
  };
  for (const auto& c : cases) {
    const std::string problem = NewPhaseProblem(lib, c.Name, c.Count, c.Time);
    EXPECT_EQ(problem.empty(), c.Ok)
        << c.Name << " " << c.Count << " " << c.Time << ": " << problem;
  }
  EXPECT_EQ(NewPhaseProblem(lib, "BasicPos", 10, 200),
            "There is a phase with the same name. Choose another name.");
}

// A new phase is appended to the library and shown at once, with every position holding
// DefaultPose and the given time.
TEST_F(EditorTest, NewPhaseIsAppendedAndShownAtItsOwnBasePoint) {
  const int count = game.PhaseLib.Count();
  editor.NextPos();
  ASSERT_TRUE(editor.AddNewPhase("T1", 3, 150));
  ASSERT_EQ(game.PhaseLib.Count(), count + 1);
  const TPhase& t1 = game.PhaseLib[count];
  EXPECT_EQ(&t1, &Phase());
  EXPECT_EQ(t1.Name, "T1");
  ASSERT_EQ(t1.PositionCount, 3);
  for (const auto& p : t1.Positions) {
    EXPECT_EQ(p.Time, 150);
    EXPECT_EQ(p.Knots, DefaultPose);
  }
  EXPECT_EQ(Fig().PosIndex, 0);
  EXPECT_EQ(Fig().BaseX, kNewPhaseBaseX);
  EXPECT_EQ(Fig().BaseY, kNewPhaseBaseY);
  EXPECT_EQ(window.PosText, "0");
  EXPECT_EQ(window.ShownTime, 150);
  // 1 / 2 is 0 in integer division, so the main marker sits at 100 + 1 * 2 = 102.
  EXPECT_EQ(editor.MainMarker.X, 100 + (1 + 1 / 2) * 2);

  // A duplicate name or a zero count is refused and adds nothing.
  EXPECT_FALSE(editor.AddNewPhase("T1", 3, 150));
  EXPECT_FALSE(editor.AddNewPhase("T2", 0, 150));
  EXPECT_EQ(game.PhaseLib.Count(), count + 1);
}

TEST_F(EditorTest, SaveWritesTheEditedLibraryAndReportsAFailure) {
  // A folder named by the process id keeps parallel runs apart; clearing it first drops leftovers
  // of an aborted run.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("brawlix_editor_save_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  editor.NextPos();
  editor.NextPos();
  editor.SetTime(500);
  ASSERT_TRUE(editor.AddNewPhase("T1", 3, 150));

  const std::string path = (dir / "phases.pos").string();
  ASSERT_EQ(editor.SavePhases(path), "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), WritePhaseText(game.PhaseLib));
  const std::string saved = text.str();
  // Reading the file back keeps the edited time of BasicPos position 2 and the appended T1 at the
  // end.
  const auto phases = ReadPhaseText(SplitPhaseLines(saved));
  ASSERT_EQ(static_cast<int>(phases.size()), game.PhaseLib.Count());
  EXPECT_EQ(phases[0]->Name, "BasicPos");
  EXPECT_EQ(phases[0]->Positions[2].Time, 500);
  EXPECT_EQ(phases.back()->Name, "T1");
  EXPECT_EQ(phases.back()->PositionCount, 3);

  // A folder where the file should be: nothing can be written.
  std::filesystem::create_directories(dir / "blocked" / "phases.pos");
  EXPECT_NE(editor.SavePhases((dir / "blocked" / "phases.pos").string())
                .find("phases.pos: not a regular file"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(EditorTest, BackInTheGameTheFightersPlayTheEditedPhase) {
  // 20 px right is 10 knot units at scale 2, stored straight into the library's phase.
  const TPoint v = KnotView(kHead);
  Drag(v, {v.X + 20, v.Y});
  const TPoint edited = Phase().Positions[0].Knots[kHead];
  // game.PhaseLib[0] is the phase edited, so the game's own library holds the change.
  ASSERT_EQ(edited.X, game.PhaseLib[0].Positions[0].Knots[kHead].X);
  ASSERT_TRUE(editor.Close());

  // Play BasicPos round once: position 0 is shown again with the edited head.
  TFighter& f = *game.Fighter1;
  bool left = false;
  // Runs passes of 100 ms until the fighter has left position 0 and come back to it, capped at 200
  // passes.
  for (int pass = 0; pass < 200 && !(left && f.PosIndex == 0); ++pass) {
    clock.Advance(100);
    game.IdlePass();
    left = left || f.PosIndex != 0;
  }
  ASSERT_TRUE(left);
  ASSERT_EQ(f.PosIndex, 0);
  EXPECT_EQ(f.CurPosition.Knots[kHead], edited);
}

TEST_F(EditorTest, OnlyTheFirstPhaseOfAFightersNameIsHeldFast) {
  TPhaseLib& lib = game.PhaseLib;
  // The phase of each fighter state name is refused with a message quoting the name.
  for (std::string_view name : kStateNames) {
    EXPECT_EQ(DeletePhaseProblem(lib, *lib.FindPhase(name)),
              "The fighters play \"" + std::string(name) + "\": it cannot be deleted.");
  }
  EXPECT_EQ(DeletePhaseProblem(lib, *lib.FindPhase("kick")), "");
  // Phases whose names are not state names may be deleted.
  EXPECT_EQ(DeletePhaseProblem(lib, *lib.FindPhase("CickBackward")), "");
  // A later twin of "BasicPos" is never played, so it may go.
  ASSERT_TRUE(lib.AddPhase("BasicPos", 1, 100));
  // The refusal depends on the phase, not the name alone: the appended BasicPos is the later of
  // two.
  EXPECT_EQ(DeletePhaseProblem(lib, lib[lib.Count() - 1]), "");
}

TEST_F(EditorTest, ARefusedLibraryTextChangesNothing) {
  editor.NextPos();
  TPhase* shown = Fig().CurPhase;
  const std::string before = WritePhaseText(game.PhaseLib);
  // The text is rejected, so LoadLibrary returns its problem without touching the library.
  const std::string problem = editor.LoadLibrary("[phase]\nname=BasicPos\nnumber=1\n");
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(WritePhaseText(game.PhaseLib), before);
  EXPECT_EQ(Fig().CurPhase, shown);
  // The shown phase object and the position survive the refusal.
  EXPECT_EQ(Fig().PosIndex, 1);
}

}  // namespace
}  // namespace brawlix::test
