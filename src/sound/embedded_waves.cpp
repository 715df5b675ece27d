/*
 * Looks a wave up by exact file name in the compiled-in list: the first match wins, and an empty
 * span means there is none.
 */
#include "sound/embedded_waves.h"

namespace brawlix {

std::span<const uint8_t> FindEmbeddedWave(std::string_view fileName) {
  for (const EmbeddedWave& wave : kEmbeddedWaves) {
    if (wave.FileName == fileName) return wave.Image;
  }
  return {};
}

}  // namespace brawlix
