#include "editor/editor_look.h"

#include "shell/game.h"

namespace brawlix {

namespace {

constexpr int32_t kRingRadius = 6;
constexpr int32_t kHaloWidth = 4;
constexpr int32_t kRingWidth = 2;

void Ring(Canvas& c, int32_t vx, int32_t vy, int32_t r) {
  c.Ellipse(vx - r, vy - r, vx + r, vy + r);
}

void Cross(Canvas& c, int32_t vx, int32_t vy, int32_t r) {
  c.MoveTo(vx - r, vy - r);
  c.LineTo(vx + r, vy + r);
  c.MoveTo(vx + r, vy - r);
  c.LineTo(vx - r, vy + r);
}

// Draws one position of the figure's phase in `color`, leaving the figure as it was.
void DrawPositionAs(TFighter& f, const TPosition& position, TColor color) {
  const TPosition keepPosition = f.CurPosition;
  const TColor keepColor = f.Color;
  f.CurPosition = position;
  f.Color = color;
  f.Draw();
  f.CurPosition = keepPosition;
  f.Color = keepColor;
}

}  // namespace

void DrawMarkerRing(Canvas& c, int32_t vx, int32_t vy, TColor color) {
  c.SetBrush(kWhite, BrushStyle::Clear);
  c.SetPen(kWhite, kHaloWidth, PenStyle::Solid);
  Ring(c, vx, vy, kRingRadius);
  Ring(c, vx, vy, 1);
  c.SetPen(color, kRingWidth, PenStyle::Solid);
  Ring(c, vx, vy, kRingRadius);
  Ring(c, vx, vy, 1);
}

void DrawMainMarkerRing(Canvas& c, int32_t vx, int32_t vy, TColor color) {
  c.SetBrush(kWhite, BrushStyle::Clear);
  c.SetPen(kWhite, kHaloWidth, PenStyle::Solid);
  Ring(c, vx, vy, kRingRadius);
  Cross(c, vx, vy, kRingRadius);
  c.SetPen(color, kRingWidth, PenStyle::Solid);
  Ring(c, vx, vy, kRingRadius);
  Cross(c, vx, vy, kRingRadius);
}

void DrawKnotTrackLine(const TFighter& f, Canvas& c, int knot) {
  if (f.CurPhase == nullptr || knot < 0 || knot >= kKnotCount) return;
  c.SetPen(kKnotTrackColor, kKnotTrackWidth, PenStyle::Solid);
  c.SetBrush(kKnotTrackColor, BrushStyle::Solid);
  bool first = true;
  for (const TPosition& pos : f.CurPhase->Positions) {
    const TPoint& p = pos.Knots[static_cast<size_t>(knot)];
    const int32_t sx = f.ScreenX(p.X), sy = f.ScreenY(p.Y);
    if (first) {
      c.MoveTo(sx, sy);
      first = false;
    } else {
      c.LineTo(sx, sy);
    }
    c.Ellipse(sx - 2, sy - 2, sx + 2, sy + 2);
  }
}

void DrawOnionSkin(TFighter& f) {
  if (f.CurPhase == nullptr) return;
  const auto& positions = f.CurPhase->Positions;
  const auto index = static_cast<size_t>(f.PosIndex);
  if (index > 0 && index - 1 < positions.size()) {
    DrawPositionAs(f, positions[index - 1], kOnionPrevColor);
  }
  if (index + 1 < positions.size()) DrawPositionAs(f, positions[index + 1], kOnionNextColor);
  DrawPositionAs(f, f.CurPosition, kBlack);
}

}  // namespace brawlix
