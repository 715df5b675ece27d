// A canvas that keeps what was drawn: every call as text (easy to compare and to print when a
// test fails), and the ellipses with the pen they were drawn with and the texts on their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace brawlix::testing {

struct DrawnEllipse {
  TColor Pen;
  int32_t Width;
  TRect Box;
};

class RecordingCanvas final : public Canvas {
 public:
  std::vector<std::string> Calls;
  std::vector<DrawnEllipse> Ellipses;
  std::vector<std::string> Texts;

  void SetPen(TColor color, int32_t width, PenStyle style) override {
    pen_ = color;
    width_ = width;
    Add("Pen " + std::to_string(color) + " " + std::to_string(width) +
        (style == PenStyle::Solid ? " solid" : " clear"));
  }
  void SetBrush(TColor color, BrushStyle style) override {
    Add("Brush " + std::to_string(color) + (style == BrushStyle::Solid ? " solid" : " clear"));
  }
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Ellipses.push_back({pen_, width_, {x1, y1, x2, y2}});
    Add("Ellipse " + Four(x1, y1, x2, y2));
  }
  void MoveTo(int32_t x, int32_t y) override { Add("MoveTo " + Two(x, y)); }
  void LineTo(int32_t x, int32_t y) override { Add("LineTo " + Two(x, y)); }
  void FillRect(const TRect& r) override { Add("Fill " + Rect(r)); }
  void FrameRect(const TRect& r) override { Add("Frame " + Rect(r)); }
  void SetFont(std::string_view name, int32_t height, TColor color, bool bold) override {
    Add("Font " + std::string(name) + " " + std::to_string(height) + " " + std::to_string(color) +
        (bold ? " bold" : " plain"));
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    Texts.emplace_back(text);
    Add("Text " + Two(x, y) + " " + std::string(text));
  }
  // A fixed 7 pixels per character, so centred and right-aligned text can be checked.
  int32_t TextWidth(std::string_view text) override {
    return 7 * static_cast<int32_t>(text.size());
  }
  void RestoreRect(const TRect& r) override { Add("Restore " + Rect(r)); }

  // Forgets everything drawn so far.
  void Clear() {
    Calls.clear();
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

  static std::string Rect(const TRect& r) { return Four(r.Left, r.Top, r.Right, r.Bottom); }

 private:
  void Add(std::string s) { Calls.push_back(std::move(s)); }
  static std::string Two(int32_t a, int32_t b) {
    return std::to_string(a) + " " + std::to_string(b);
  }
  static std::string Four(int32_t a, int32_t b, int32_t c, int32_t d) {
    return Two(a, b) + " " + Two(c, d);
  }

  TColor pen_ = 0;
  int32_t width_ = 1;
};

}  // namespace brawlix::testing
