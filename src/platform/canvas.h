// The drawing surface the game draws on: the BackBuffer, with the arena Background behind it.
// The operations are the small set the game needs (pens, brushes, ellipses, lines, rectangles,
// text and copies from the Background). Colours are 0x00BBGGRR values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/rect.h"

namespace brawlix {

using TColor = uint32_t;

inline constexpr TColor kRed = 0x0000FF;
inline constexpr TColor kGreen = 0x008000;
inline constexpr TColor kBlue = 0xFF0000;
inline constexpr TColor kYellow = 0x00FFFF;
inline constexpr TColor kGrey = 0x808080;
inline constexpr TColor kWhite = 0xFFFFFF;
inline constexpr TColor kBlack = 0x000000;

inline constexpr int32_t kArenaWidth = 600;
inline constexpr int32_t kArenaHeight = 250;

enum class PenStyle : uint8_t { Solid, Clear };
enum class BrushStyle : uint8_t { Solid, Clear };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Pen for lines and outlines; thick pens have round ends and joins.
  virtual void SetPen(TColor color, int32_t width, PenStyle style) = 0;
  // Brush for ellipse interiors and FillRect / FrameRect.
  virtual void SetBrush(TColor color, BrushStyle style) = 0;
  // Ellipse inscribed in the box (x1, y1)-(x2, y2), right and bottom exclusive.
  virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Line from the pen position to (x, y), which becomes the pen position.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // Fills the rectangle with the brush colour, without an outline.
  virtual void FillRect(const TRect& r) = 0;
  // A one-pixel frame in the brush colour just inside the rectangle.
  virtual void FrameRect(const TRect& r) = 0;
  // Font for TextOut and TextWidth: family name, character cell height in pixels.
  virtual void SetFont(std::string_view name, int32_t height, TColor color, bool bold) = 0;
  // Text with its top-left corner at (x, y), without a background box.
  virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;
  virtual int32_t TextWidth(std::string_view text) = 0;
  // Copies the rectangle of the Background to the same place in the BackBuffer.
  virtual void RestoreRect(const TRect& r) = 0;
};

// A canvas that draws nothing: the headless simulator's BackBuffer.
class NullCanvas : public Canvas {
 public:
  void SetPen(TColor, int32_t, PenStyle) override {}
  void SetBrush(TColor, BrushStyle) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void SetFont(std::string_view, int32_t, TColor, bool) override {}
  void TextOut(int32_t, int32_t, std::string_view) override {}
  int32_t TextWidth(std::string_view) override { return 0; }
  void RestoreRect(const TRect&) override {}
};

}  // namespace brawlix
