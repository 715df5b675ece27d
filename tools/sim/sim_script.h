// Scripts: timed key presses and "New fight!" commands that drive the simulator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim_error.h"

namespace brawlix::sim {

enum class CommandKind : uint8_t { KeyDown, KeyUp, NewFight };

struct ScriptCommand {
  int64_t Ms = 0;  // virtual ms since the start
  CommandKind Kind = CommandKind::NewFight;
  int32_t Code = 0;  // virtual-key code for key commands
  int32_t Line = 0;  // 1-based line of the script

  friend bool operator==(const ScriptCommand&, const ScriptCommand&) = default;
};

// A script line that cannot be used; Line is 1-based.
class ScriptError : public SimError {
 public:
  ScriptError(int32_t line, const std::string& problem)
      : SimError("line " + std::to_string(line) + ": " + problem), Line(line), Problem(problem) {}
  int32_t Line;
  std::string Problem;
};

// One command a line: `<ms> down <code>`, `<ms> up <code>` or `<ms> newfight`; tokens are
// separated by spaces or tabs only; blank lines and lines whose first visible character is `#`
// are skipped; LF, CR LF and a lone CR end a line. Times and codes are plain digits (no sign);
// times are non-decreasing, codes 0..255.
std::vector<ScriptCommand> ParseScript(std::string_view text);

}  // namespace brawlix::sim
