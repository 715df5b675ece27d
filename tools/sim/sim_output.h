// The simulator's JSON lines, written without spaces in a fixed field order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brawlix::sim {

struct FighterSnapshot {
  int32_t State = 0;
  int32_t Pos = 0;
  int32_t X = 0;
  int32_t Dir = 0;
  int32_t Hp = 0;

  friend bool operator==(const FighterSnapshot&, const FighterSnapshot&) = default;
};

// What a trace line shows of the game after a pass.
struct PassSnapshot {
  int32_t Fs = 0;
  FighterSnapshot F1;
  FighterSnapshot F2;
  int32_t Drops = 0;

  friend bool operator==(const PassSnapshot&, const PassSnapshot&) = default;
};

struct FightRecord {
  int64_t Index = 0;
  int32_t Winner = 0;  // 0: given up
  int64_t Ms = 0;
  int64_t Passes = 0;
  std::array<int32_t, 2> Health{};
};

struct Summary {
  int64_t Fights = 0;
  std::array<int64_t, 2> Wins{};
  int64_t Unfinished = 0;
  int64_t Passes = 0;
  double WallSeconds = 0;
};

// Each appends one line, newline included. `sounds` are "player:name" or "start".
void AppendTraceLine(std::string& out, int64_t t, const PassSnapshot& snap,
                     const std::vector<std::string>& sounds);
void AppendFightLine(std::string& out, const FightRecord& fight);
void AppendSummaryLine(std::string& out, const Summary& summary);

}  // namespace brawlix::sim
