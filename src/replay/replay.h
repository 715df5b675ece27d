// Replays: a run of the game as text, in the simulator's script format with a header. The
// window records every run of play; the simulator and the window play them back.
//
//   # brawlix replay 1
//   # tick 4294900000
//   # clock 18:24:07.512
//   # options 2500...            (200 hex digits: the 100 options bytes in force)
//   # phases builtin             (or "# phases embedded" followed by "#| " lines)
//   # state 01...                (only for a run that starts from the editor's return: the
//                                 game's state then, see replay_state.h)
//   0 newfight
//   2600 down 65
//   31000 options 2500...        (the options dialog's Apply)
//   40000 paused 1               (the pause set around the options dialog)
//   # result {"fight":1,...}     (the fight lines the run saw end)
//   # end 61234                  (the virtual time of the run's last pass)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "options/options_file.h"
#include "platform/clock.h"

namespace brawlix {

inline constexpr std::string_view kReplayMagic = "# brawlix replay 1";
// Replay files are read whole; anything larger is no replay the game wrote.
inline constexpr size_t kMaxReplayBytes = size_t{256} << 20;

using OptionsBytes = std::array<uint8_t, kOptionsFileSize>;

enum class ReplayCommandKind : uint8_t { KeyDown, KeyUp, NewFight, Options, Paused };

struct ReplayCommand {
  int64_t Ms = 0;  // virtual ms since the start of the run
  ReplayCommandKind Kind = ReplayCommandKind::NewFight;
  int32_t Value = 0;  // key code, or the pause (0 or 1)
  OptionsBytes Options{};
  int32_t Line = 0;  // 1-based line in the file

  friend bool operator==(const ReplayCommand&, const ReplayCommand&) = default;
};

struct Replay {
  uint32_t Tick = 0;
  TimeOfDay Clock{};
  OptionsBytes Options{};
  // The phase library in the phases.pos layout; empty for the built-in one.
  std::string PhaseText;
  // The state a run from the editor's return starts in (EncodeGameState's bytes, checked against
  // the library and the options); empty for a run from start-up.
  std::vector<uint8_t> State;
  std::vector<ReplayCommand> Commands;
  // The fight lines the run saw end, as the simulator prints them (without the line end).
  std::vector<std::string> Results;
  // Lines of the results, for messages.
  std::vector<int32_t> ResultLines;
  int64_t EndMs = 0;
};

// A replay that cannot be used; Line is 1-based (0: the file as a whole).
class ReplayError : public std::runtime_error {
 public:
  ReplayError(int32_t line, const std::string& problem)
      : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + problem : problem),
        Line(line) {}
  int32_t Line;
};

// Reads a replay; throws ReplayError naming the line. The options must be bytes that
// LoadOptions would accept, an embedded phase library must hold every phase the fighters
// play, and a state must read as a state of a game built from the header. LF, CR LF and a lone
// CR end a line.
Replay ParseReplay(std::string_view text);
// The file text of a replay.
std::string FormatReplay(const Replay& replay);

std::string HexOfBytes(const OptionsBytes& bytes);
std::optional<OptionsBytes> BytesOfHex(std::string_view hex);
// HH:MM:SS.mmm
std::string FormatTimeOfDay(const TimeOfDay& time);
std::optional<TimeOfDay> ParseClockText(std::string_view text);

// One fight line exactly as the simulator prints it, without the line end.
std::string FightLine(int64_t index, int32_t winner, int64_t ms, int64_t passes, int32_t health1,
                      int32_t health2);

// Writes `text` as a new replay file in `dir` (created when missing), named after `stamp`
// (a UTC time, "YYYYMMDD-HHMMSS-mmm"), through the file-replacing routine, then removes the
// oldest replays beyond `keep`. Returns the empty text or why it failed.
std::string SaveReplayFile(const std::string& dir, std::string_view stamp, std::string_view text,
                           size_t keep = 50, std::string* savedPath = nullptr);

}  // namespace brawlix
