// A game with an open editor, a window whose cursor the test places, and a canvas that keeps
// what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/clock.h"
#include "shell/game.h"
#include "sound/sound_output.h"

namespace brawlix::test {

struct DrawnEllipse {
  TColor Pen;
  int32_t Width;
  TRect Box;
};

class RecordingCanvas final : public Canvas {
 public:
  void SetPen(TColor color, int32_t width, PenStyle) override {
    pen_ = color;
    width_ = width;
  }
  void SetBrush(TColor, BrushStyle) override {}
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Ellipses.push_back({pen_, width_, {x1, y1, x2, y2}});
  }
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void SetFont(std::string_view, int32_t, TColor, bool) override {}
  void TextOut(int32_t, int32_t, std::string_view text) override { Texts.emplace_back(text); }
  int32_t TextWidth(std::string_view) override { return 0; }
  void RestoreRect(const TRect&) override {}

  void Clear() {
    Ellipses.clear();
    Texts.clear();
  }
  // The pen colour of the 12-pixel ring drawn around a view point (not its white halo), or -1
  // when there is none.
  int64_t RingColorAt(int32_t vx, int32_t vy) const {
    int64_t found = -1;
    for (const auto& e : Ellipses) {
      if (e.Pen != kWhite && e.Box == TRect{vx - 6, vy - 6, vx + 6, vy + 6}) found = e.Pen;
    }
    return found;
  }

  std::vector<DrawnEllipse> Ellipses;
  std::vector<std::string> Texts;

 private:
  TColor pen_ = 0;
  int32_t width_ = 1;
};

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
    return {Fig().BaseX + k.X * Fig().Scale - game.HorPos,
            Fig().BaseY - k.Y * Fig().Scale + 250 - game.VertPos};
  }
  TPoint MainView() {
    return {editor.MainMarker.X - game.HorPos, editor.MainMarker.Y + 250 - game.VertPos};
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
