// The narrow world a fighter lives in: only what a fighter asks of the game around it. The game
// implements it; tests can give a fighter a small fake world instead.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brawlix {

class TFighter;
class TRandom;
struct TPhase;

// One entry of a player's key row.
struct KeyEntry {
  uint16_t KeyCode = 0;  // virtual-key code bound to this entry; 0 means no key
  uint8_t Held = 0;      // 1 while that key is down
};
inline constexpr int kKeyEntries = 20;
using KeyRow = std::array<KeyEntry, kKeyEntries>;

class FighterWorld {
 public:
  virtual ~FighterWorld() = default;

  // The clock's tick count now, in milliseconds.
  virtual uint32_t TickCount() const = 0;
  // The tick count read at the start of the current pass.
  virtual uint32_t CurrentPassTick() const = 0;
  // True while the fight is on: the fighters may act.
  virtual bool FightOn() const = 0;
  // True once a fighter has lost and the fight winds down.
  virtual bool FightIsOver() const = 0;
  // The winner has finished celebrating: the fight is over for good.
  virtual void FightDecided() = 0;
  // The phase of that name in the phase library, or null.
  virtual TPhase* FindPhase(std::string_view name) = 0;
  // The fighter `fighter` fights against.
  virtual TFighter& Opponent(const TFighter& fighter) = 0;
  virtual const TFighter& Opponent(const TFighter& fighter) const = 0;
  // A sound effect for `player`.
  virtual void PlaySound(int player, std::string_view name) = 0;
  // Blood from (x, y) in arena pixels, flying off with speed (vx, vy).
  virtual void SprayBlood(int32_t x, int32_t y, int32_t vx, int32_t vy) = 0;
  // The random generator the game shares between the computer players and the blood.
  virtual TRandom& SharedRandom() = 0;
  // The key row of `player` (the editor's figure, player 0, reads the second row).
  virtual KeyRow& KeysOf(int player) = 0;
};

}  // namespace brawlix
