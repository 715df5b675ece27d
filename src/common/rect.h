// Rectangles in BackBuffer pixels: Right and Bottom lie just outside.
#pragma once

#include <cstdint>

namespace brawlix {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

// Grows the rectangle by dx on the left and right and dy on the top and bottom.
inline void InflateRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left -= dx;
  r.Right += dx;
  r.Top -= dy;
  r.Bottom += dy;
}

// Half-open test: the left and top edges belong to the rectangle, the others do not.
inline bool PointInRect(int32_t x, int32_t y, const TRect& r) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

inline bool IsRectEmpty(const TRect& r) {
  return r.Right - r.Left < 1 || r.Bottom - r.Top < 1;
}

}  // namespace brawlix
