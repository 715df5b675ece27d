// The editor's markers, drawn so they read on any background: a white halo around the ring.
// The figure, its onion skin and the knot track are drawn by the fighter view.
#pragma once

#include <cstdint>

#include "fighter/fighter_view.h"
#include "platform/canvas.h"

namespace brawlix {

// A knot's marker at view point (vx, vy): a white halo, the coloured ring and the dot.
void DrawMarkerRing(Canvas& canvas, int32_t vx, int32_t vy, TColor color);
// The whole figure's marker: a crossed ring, haloed the same way.
void DrawMainMarkerRing(Canvas& canvas, int32_t vx, int32_t vy, TColor color);

}  // namespace brawlix
