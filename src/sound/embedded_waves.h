// The sound effects compiled into the program: the RIFF/WAVE images in src/sound/waves (made by
// tools/wavegen), turned into byte arrays at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace brawlix {

struct EmbeddedWave {
  std::string_view FileName;
  std::span<const uint8_t> Image;
};

inline constexpr size_t kEmbeddedWaveCount = 9;
extern const std::array<EmbeddedWave, kEmbeddedWaveCount> kEmbeddedWaves;

// The embedded image called `fileName`; empty when there is none.
std::span<const uint8_t> FindEmbeddedWave(std::string_view fileName);

}  // namespace brawlix
