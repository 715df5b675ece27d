// Fuzzes the simulator's script reader: any input either reads or is refused with a
// ScriptError on a line of the input, and whatever reads keeps the promises the run relies on
// (times non-decreasing and non-negative, key codes 0..255, lines in order).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "sim_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // LF, CR LF and a lone CR each end a line.
  int64_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  std::vector<brawlix::sim::ScriptCommand> commands;
  try {
    commands = brawlix::sim::ParseScript(text);
  } catch (const brawlix::sim::ScriptError& error) {
    if (error.Line < 1 || error.Line > lines) std::abort();
    return 0;
  }
  int64_t lastMs = 0;
  int32_t lastLine = 0;
  for (const auto& cmd : commands) {
    if (cmd.Ms < lastMs || cmd.Line <= lastLine || cmd.Line > lines) std::abort();
    if (cmd.Kind != brawlix::sim::CommandKind::NewFight && (cmd.Code < 0 || cmd.Code > 255)) {
      std::abort();
    }
    lastMs = cmd.Ms;
    lastLine = cmd.Line;
  }
  return 0;
}
