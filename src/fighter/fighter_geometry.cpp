// Knots to arena pixels and the figure's bounding box: what hit tests, the arena clamp and the
// views measure with.
#include <algorithm>

#include "fighter/fighter.h"

namespace brawlix {

namespace {

constexpr int32_t kBoundsMargin = 11;

}  // namespace

int32_t TFighter::ScreenX(int32_t x) const {
  return BaseX + x * Scale * Direction;
}

int32_t TFighter::ScreenY(int32_t y) const {
  return BaseY - y * Scale;
}

void TFighter::ScreenToKnot(int32_t& x, int32_t& y) const {
  x = (x - BaseX) / Scale;
  y = (BaseY - y) / Scale;
}

void TFighter::Bounds(TRect& rect) const {
  rect = {kArenaWidth, kArenaHeight, 0, 0};
  for (const TPoint& p : CurPosition.Knots) {
    const int32_t sx = ScreenX(p.X), sy = ScreenY(p.Y);
    rect.Left = std::min(rect.Left, sx);
    rect.Top = std::min(rect.Top, sy);
    rect.Right = std::max(rect.Right, sx);
    rect.Bottom = std::max(rect.Bottom, sy);
  }
  InflateRect(rect, kBoundsMargin, kBoundsMargin);
}

TRect TFighter::Bounds() const {
  TRect r;
  Bounds(r);
  return r;
}

}  // namespace brawlix
