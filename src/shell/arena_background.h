// The arena picture behind the fighters, drawn once at start-up.
#pragma once

#include <QImage>

namespace brawlix {

// A 600 x 250 picture in 24-bit colour: a sky lightening from grey-blue, a sun with a lens
// flare left of the centre, yellow and orange dunes over the lower half and a thin dark frame.
// The fighters stand on the line y 243.
QImage MakeArenaBackground();

}  // namespace brawlix
