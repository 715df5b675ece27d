// Fuzzes the replay reader: any input either reads or is refused with a ReplayError on a line
// of the input (0 only for a file too large to read), and whatever reads keeps the promises a
// replay run relies on (times non-decreasing and within the run, key codes 0..255, the pause 0
// or 1, options that LoadOptions accepts) and is written back to a file that reads the same,
// its state included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int64_t lines = 1;
  for (const char c : text) lines += c == '\n' || c == '\r';
  brawlix::Replay replay;
  try {
    replay = brawlix::ParseReplay(text);
  } catch (const brawlix::ReplayError& error) {
    if (error.Line < 1 || error.Line > lines) std::abort();
    return 0;
  }
  int64_t lastMs = 0;
  for (const auto& cmd : replay.Commands) {
    if (cmd.Ms < lastMs || cmd.Ms > replay.EndMs || cmd.Line < 1 || cmd.Line > lines) std::abort();
    if ((cmd.Kind == brawlix::ReplayCommandKind::KeyDown ||
         cmd.Kind == brawlix::ReplayCommandKind::KeyUp) &&
        (cmd.Value < 0 || cmd.Value > 255)) {
      std::abort();
    }
    if (cmd.Kind == brawlix::ReplayCommandKind::Paused && cmd.Value != 0 && cmd.Value != 1) {
      std::abort();
    }
    brawlix::OptionsData options;
    std::string why;
    if (cmd.Kind == brawlix::ReplayCommandKind::Options &&
        !brawlix::DecodeOptions(cmd.Options, options, why)) {
      std::abort();
    }
    lastMs = cmd.Ms;
  }
  const brawlix::Replay again = brawlix::ParseReplay(brawlix::FormatReplay(replay));
  if (again.Commands.size() != replay.Commands.size() || again.Results != replay.Results ||
      again.EndMs != replay.EndMs || again.Options != replay.Options ||
      again.State != replay.State || again.PhaseText != replay.PhaseText) {
    std::abort();
  }
  return 0;
}
