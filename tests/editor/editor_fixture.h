// A game with an open editor, a window whose cursor the test places, and a canvas that keeps
// what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "game/game.h"
#include "platform/clock.h"
#include "sound/sound_output.h"
#include "support/recording_canvas.h"

namespace brawlix::test {

using brawlix::testing::RecordingCanvas;

class FakeEditorWindow final : public EditorWindow {
 public:
  TPoint CursorPos() const override { return Cursor; }
  std::string PhasePosText() const override { return PosText; }
  void SetPhasePosText(const std::string& text) override { PosText = text; }
  void ShowTime(int32_t time) override { ShownTime = time; }

  TPoint Cursor{-100, -100};
  std::string PosText = "0";
  int32_t ShownTime = 0;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor.Open()); }

  TFighter& Fig() { return *editor.EditFighter; }
  TPhase& Phase() { return *Fig().CurPhase; }
  // The view point of a knot of the shown position, as the design maps it.
  TPoint KnotView(int knot) {
    const TPoint k = Fig().CurPosition.Knots[static_cast<size_t>(knot)];
    return {Fig().BaseX + k.X * Fig().Scale - editor.HorPos,
            Fig().BaseY - k.Y * Fig().Scale + 250 - editor.VertPos};
  }
  TPoint MainView() {
    return {editor.MainMarker.X - editor.HorPos, editor.MainMarker.Y + 250 - editor.VertPos};
  }
  // Press at `from`, move to `to`, release there.
  void Drag(TPoint from, TPoint to) {
    window.Cursor = from;
    editor.MouseDown();
    window.Cursor = to;
    editor.MouseMove(to.X, to.Y);
    editor.MouseUp();
  }

  ManualClock clock{1000};
  RecordingCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
  FakeEditorWindow window;
  TEditor editor{game, window};
};

}  // namespace brawlix::test
