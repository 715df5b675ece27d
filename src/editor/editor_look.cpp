/*
 * Draws the editor's marker shapes so they show on any background: each shape is stroked twice,
 * first with a wide white pen and then with a narrower coloured pen on top, so a white halo
 * remains around the colour.
 */
#include "editor/editor_look.h"

namespace brawlix {

namespace {

constexpr int32_t kRingRadius = 6;
constexpr int32_t kHaloWidth = 4;
constexpr int32_t kRingWidth = 2;

// Bounding box of a circle of radius r; for (100, 50) with r 6 it spans 94..106 by 44..56.
void Ring(Canvas& c, int32_t vx, int32_t vy, int32_t r) {
  c.Ellipse(vx - r, vy - r, vx + r, vy + r);
}

// The diagonals end at the box corners, about 1.4·r from the centre, so they stick out past the
// ring.
void Cross(Canvas& c, int32_t vx, int32_t vy, int32_t r) {
  c.MoveTo(vx - r, vy - r);
  c.LineTo(vx + r, vy + r);
  c.MoveTo(vx + r, vy - r);
  c.LineTo(vx - r, vy + r);
}

}  // namespace

void DrawMarkerRing(Canvas& c, int32_t vx, int32_t vy, TColor color) {
  c.SetBrush(kWhite, BrushStyle::Clear);
  c.SetPen(kWhite, kHaloWidth, PenStyle::Solid);
  Ring(c, vx, vy, kRingRadius);
  Ring(c, vx, vy, 1);
  // Drawn after the white pass, so the white shows only as a 1-pixel edge on each side.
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

}  // namespace brawlix
