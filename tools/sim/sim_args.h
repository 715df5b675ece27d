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

struct PlayerChoice {
  bool Computer = false;
  int32_t Skill = 0;

  friend bool operator==(const PlayerChoice&, const PlayerChoice&) = default;
};

struct SimArgs {
  PlayerChoice P1;
  PlayerChoice P2;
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
  bool Help = false;  // --help: print kUsage and do nothing else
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
std::optional<PlayerChoice> ParsePlayerChoice(std::string_view text);
// `HH:MM:SS.mmm` with two, two, two and three digits; nullopt when malformed or out of range.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);
// Decimal digits only (no sign, no spaces) within 64 bits; nullopt for anything else.
std::optional<int64_t> ParseInteger(std::string_view text);
// Why ParseInteger refused `text`: "out of range" for digits too many, else "not a whole number".
std::string NumberProblem(std::string_view text);
// `text` in double quotes for a message: control bytes escaped as \xHH, long texts cut short.
std::string Quoted(std::string_view text);

// What --help prints.
inline constexpr std::string_view kUsage =
    "usage: brawlix-sim [--p1 WHO] [--p2 WHO] [--fights N] [--max-ms M]\n"
    "                   [--step-ms K] [--tick T] [--clock HH:MM:SS.mmm]\n"
    "                   [--phases FILE] [--save-phases FILE] [--options FILE]\n"
    "                   [--script FILE] [--until-ms M] [--trace]\n"
    "                   [--frames DIR --frame-every MS] [--help]\n"
    "Runs Brawlix without a window on a virtual clock and prints JSON lines.\n"
    "  WHO is human or cpu:0..cpu:3 (0 plays best); options take --name VALUE or --name=VALUE.\n";

}  // namespace brawlix::sim
