// A small world for fighters without a game: its own clock values, phase library, random
// generator, key rows and fight flag, and a record of the sounds and blood it was asked for.
// Build a fighter and its opponent against it to test a fighter alone.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animation/phase.h"
#include "blood/blood.h"
#include "fighter/fighter.h"
#include "fighter/fighter_world.h"

namespace brawlix::testing {

class FakeWorld final : public FighterWorld {
 public:
  struct Spray {
    int32_t X, Y, VX, VY;
  };

  uint32_t Tick = 0;
  uint32_t Pass = 0;
  bool On = false;
  bool Over = false;
  int Decided = 0;
  TPhaseLib Phases;  // the built-in library until a test changes it
  TRandom Rng;
  std::array<KeyRow, 2> Keys{};
  std::vector<std::pair<int, std::string>> Sounds;
  std::vector<Spray> Sprays;
  // Both fighters of the world; the opponent of player 1 is the second, of any other the first.
  TFighter* First = nullptr;
  TFighter* Second = nullptr;

  uint32_t TickCount() const override { return Tick; }
  uint32_t CurrentPassTick() const override { return Pass; }
  bool FightOn() const override { return On; }
  bool FightIsOver() const override { return Over; }
  void FightDecided() override { ++Decided; }
  TPhase* FindPhase(std::string_view name) override { return Phases.FindPhase(name); }
  TFighter& Opponent(const TFighter& f) override { return f.Player == 1 ? *Second : *First; }
  const TFighter& Opponent(const TFighter& f) const override {
    return f.Player == 1 ? *Second : *First;
  }
  void PlaySound(int player, std::string_view name) override {
    Sounds.emplace_back(player, std::string(name));
  }
  void SprayBlood(int32_t x, int32_t y, int32_t vx, int32_t vy) override {
    Sprays.push_back({x, y, vx, vy});
  }
  TRandom& SharedRandom() override { return Rng; }
  KeyRow& KeysOf(int player) override { return Keys[player == 1 ? 0 : 1]; }
};

}  // namespace brawlix::testing
