// A value copy of everything a pass of the game changes, so that a rollback can put the game
// back as it was before a pass and run it again, and a checksum over it that two machines can
// compare. The phase library, the options and the clock are not in it: a pass never changes
// them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "animation/phase.h"
#include "game/game.h"

namespace brawlix::net {

struct FighterValues {
  int32_t BaseX = 0;
  int32_t BaseY = 0;
  TPosition CurPosition{};
  int32_t Scale = 1;
  uint32_t PosStart = 0;
  TPhase* CurPhase = nullptr;
  int32_t PosIndex = 0;
  uint32_t Color = 0;
  int32_t Direction = 1;
  FighterState State = BasicPos;
  bool PhaseEnded = false;
  bool PosAdvanced = false;
  uint32_t ActionBits = 0;
  int32_t Health = 100;
  uint32_t CrouchKickReady = 0;
  bool CrouchKickEnded = false;
  bool IsComputer = false;
  std::array<uint8_t, 9> HoldCounts{};
  int32_t Skill = 0;
  uint32_t LastStrike = 0;
  uint32_t LastRegen = 0;
};

struct DropletValues {
  int32_t X0 = 0;
  int32_t Y0 = 0;
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t Size = 0;
  double VX = 0;
  double VY = 0;
  uint32_t Born = 0;
  int32_t Lifetime = 0;
  uint8_t Dead = 0;
};

struct GameSnapshot {
  std::array<FighterValues, 2> Fighters;
  std::vector<DropletValues> Droplets;
  uint32_t RandomSeed = 0;
  std::array<std::array<KeyEntry, kKeyEntries>, 2> KeyTable{};
  FightStateValue FightState = NoFight;
  GameMode Mode = GameMode::Game;
  uint8_t Paused = 0;
  uint32_t PassTick = 0;
  uint32_t CountdownStart = 0;
  uint8_t CountdownStage = 0;
  bool StartEnabled = true;
};

// Copies the game's state into `out`, reusing its droplet storage.
void SaveSnapshot(const TGame& game, GameSnapshot& out);
// Puts the game back into the saved state. The fighters' phases must come from this game's
// library (a snapshot is only ever restored into the game it was taken from).
void RestoreSnapshot(TGame& game, const GameSnapshot& snapshot);
// FNV-1a over every field, one by one in a fixed order and byte order, the current phase by
// its name: the same state gives the same number on any machine.
uint64_t StateChecksum(const GameSnapshot& snapshot);

}  // namespace brawlix::net
