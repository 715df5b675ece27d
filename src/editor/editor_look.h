// How the editor's view is drawn so it reads on any background: markers with a white halo, the
// knot track in a strong colour, and the onion skin around the current position.
#pragma once

#include <cstdint>

#include "fighter/fighter.h"
#include "platform/canvas.h"

namespace brawlix {

// The onion skin's colours: the position before the current one and the one after it.
inline constexpr TColor kOnionPrevColor = 0xA0A0FF;  // light red
inline constexpr TColor kOnionNextColor = 0xFFC090;  // light blue
// The knot track: dark orange, which shows on the white view and beside the black limbs.
inline constexpr TColor kKnotTrackColor = 0x0080E0;
inline constexpr int32_t kKnotTrackWidth = 2;

// A knot's marker at view point (vx, vy): a white halo, the coloured ring and the dot.
void DrawMarkerRing(Canvas& canvas, int32_t vx, int32_t vy, TColor color);
// The whole figure's marker: a crossed ring, haloed the same way.
void DrawMainMarkerRing(Canvas& canvas, int32_t vx, int32_t vy, TColor color);
// The path of one knot through every position of the figure's phase.
void DrawKnotTrackLine(const TFighter& fighter, Canvas& canvas, int knot);
// The previous and the next position of the figure's phase in their onion colours, then the
// current position in black over them. The first position has no previous one and the last
// no next one.
void DrawOnionSkin(TFighter& fighter);

}  // namespace brawlix
