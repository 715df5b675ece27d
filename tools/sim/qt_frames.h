// --frames on Qt: the game draws into the same QImage canvas as the window, on the arena
// Background, and each picture is saved as a PNG file.
#pragma once

#include <memory>
#include <string>

#include "sim_run.h"

namespace brawlix::sim {

// Needs a QGuiApplication. Pictures are named frame-000001.png, frame-000002.png, ... in `dir`.
std::unique_ptr<FrameOutput> MakeQtFrameOutput(const std::string& dir);

}  // namespace brawlix::sim
