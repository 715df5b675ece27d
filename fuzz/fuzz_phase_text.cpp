// Fuzzes the phase text reader: any input either reads or is refused with a PhaseTextError, and
// whatever reads is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "animation/phase.h"
#include "animation/phase_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Made once: building a library parses the built-in text, which would dominate every run.
  static brawlix::TPhaseLib lib;
  static brawlix::TPhaseLib again;
  try {
    lib.LoadFromText(text);
  } catch (const brawlix::PhaseTextError& error) {
    if (error.Line() < 0) std::abort();
    return 0;
  }
  // A library that was read writes back into a text that reads again to the same phases
  // (names the format cannot keep aside: with a space, or beginning with "=").
  const std::string written = brawlix::WritePhaseText(lib);
  again.LoadFromText(written);
  if (again.Count() != lib.Count()) std::abort();
  for (int i = 0; i < lib.Count(); ++i) {
    const std::string& name = lib[i].Name;
    if (name.find(' ') != std::string::npos || (!name.empty() && name.front() == '=')) continue;
    if (lib[i].Name != again[i].Name || lib[i].Positions != again[i].Positions) std::abort();
  }
  return 0;
}
