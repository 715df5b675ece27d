// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sim_error.h"

namespace brawlix::sim {

struct PlayerSpec {
  bool Computer = false;
  int32_t Skill = 0;

  friend bool operator==(const PlayerSpec&, const PlayerSpec&) = default;
};

struct SimArgs {
  PlayerSpec P1;
  PlayerSpec P2;
  int64_t Fights = 1;
  int64_t MaxMs = 600000;
  int64_t StepMs = 1;
  uint32_t Tick = 0;
  TimeOfDay StartTime{};
  std::optional<std::string> PhasesFile;
  std::optional<std::string> SavePhasesFile;
  std::optional<std::string> OptionsFile;
  std::optional<std::string> ScriptFile;
  std::optional<int64_t> UntilMs;
  bool Trace = false;
  std::optional<std::string> FramesDir;
  std::optional<int64_t> FrameEveryMs;
  // A replay recorded by the game: its header stands in for --tick, --clock, --options and
  // --phases, its commands for --script.
  std::optional<std::string> ReplayFile;
};

// Reads the arguments after the program name. Options take `--name value` or `--name=value`.
// Throws SimError naming the option and the problem.
SimArgs ParseArgs(std::span<const std::string_view> args);

// `human` or `cpu:0`..`cpu:3`; nullopt for anything else.
std::optional<PlayerSpec> ParsePlayerSpec(std::string_view text);
// `HH:MM:SS.mmm` with two, two, two and three digits; nullopt when malformed or out of range.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);
// An optional minus sign and decimal digits within 64 bits; nullopt for anything else.
std::optional<int64_t> ParseInteger(std::string_view text);
// `text` in double quotes for a message: control bytes shown as `?`, long texts cut short.
std::string Quoted(std::string_view text);

}  // namespace brawlix::sim
