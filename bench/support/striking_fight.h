// The yardstick scenario of the pass benchmarks: both fighters punching and kicking at close
// range with a burst of droplets in flight, on the shipped phases and a manual clock.
#pragma once

#include <cstdint>

#include "game/game.h"

namespace brawlix {

class StrikingFight {
 public:
  StrikingFight(TGame& game, ManualClock& clock) : game_(game), clock_(clock) {
    for (int e = 0; e < 9; ++e) {
      game.KeyTable[0][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase1 + e);
      game.KeyTable[1][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase2 + e);
    }
    game.NewFight();
    clock.Advance(2600);
    game.IdlePass();
  }

  // One game pass; returns the health the fighters lost in it. The few key stores before it
  // are part of what is measured: pausing the timer would cost more.
  int32_t Pass() {
    // Press and release the strike keys in turn so both keep striking.
    const bool down = (pass_ / 20) % 2 == 0;
    const int key1 = (pass_ / 40) % 2 == 0 ? KeyPunchLeft : KeyCickLeft;
    const int key2 = (pass_ / 40) % 2 == 0 ? KeyCickLeft : KeyPunchLeft;
    if (down) {
      game_.KeyDown(kCodeBase1 + key1);
      game_.KeyDown(kCodeBase2 + key2);
    } else {
      game_.KeyUp(kCodeBase1 + key1);
      game_.KeyUp(kCodeBase2 + key2);
    }
    if (pass_ % 250 == 0) game_.Droplets.Spray(300, 150, -100, -50);
    // Knock-downs carry the fighters apart: whoever stands idle is put back at close range.
    StandClose(*game_.Fighter1, 285, -1);
    StandClose(*game_.Fighter2, 315, 1);
    game_.FightState = Fighting;
    clock_.Advance(2);
    ++pass_;
    const int32_t before = game_.Fighter1->Health + game_.Fighter2->Health;
    game_.IdlePass();
    return before - (game_.Fighter1->Health + game_.Fighter2->Health);
  }

  uint32_t Passes() const { return pass_; }

 private:
  static constexpr int kCodeBase1 = 101;
  static constexpr int kCodeBase2 = 201;

  static void StandClose(TFighter& f, int32_t x, int32_t dir) {
    if (f.Health < 30) f.Health = 100;
    if (f.State != BasicPos) return;
    f.SetBase(x, kGroundY);
    f.Direction = dir;
  }

  TGame& game_;
  ManualClock& clock_;
  uint32_t pass_ = 0;
};

}  // namespace brawlix
