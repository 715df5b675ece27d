// A real game on a manual clock for the computer-opponent tests, with helpers that place the
// fighters and make the shared generator's next draw a chosen value.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "blood/blood.h"
#include "fighter/fighter.h"
#include "game/game.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix::test {

inline constexpr uint32_t kLcgMultiplier = 134775813u;

// The multiplicative inverse of the generator's multiplier modulo 2^32 (Newton's iteration;
// each round doubles the number of correct low bits).
constexpr uint32_t InverseMultiplier() {
  uint32_t inv = kLcgMultiplier;
  for (int i = 0; i < 5; ++i) inv *= 2u - kLcgMultiplier * inv;
  return inv;
}
static_assert(kLcgMultiplier * InverseMultiplier() == 1u);

// The seed whose next step is `next`.
constexpr uint32_t SeedBefore(uint32_t next) {
  return (next - 1u) * InverseMultiplier();
}

// The smallest generator state whose uniform u gives u * 100 at least v (v in 0..99): its draw
// rounds to v whichever way halves go, since the state after it is well inside [v, v + 0.5).
constexpr uint32_t StateForPercent(int v) {
  const uint64_t scaled = (uint64_t{static_cast<uint32_t>(v)} << 32) + 99u;
  return static_cast<uint32_t>(scaled / 100u) + 1u;
}

struct AiGame {
  explicit AiGame(uint32_t startTick = 1'000'000) : clock(startTick), game(clock, canvas, sound) {
    game.PassTick = startTick;
  }

  TFighter& F1() { return *game.Fighter1; }
  TFighter& F2() { return *game.Fighter2; }

  // Moves fighter 2 so that its body centre lies `distance` pixels to the right of fighter 1's.
  void PlaceApart(int32_t distance) {
    TFighter& f2 = F2();
    f2.SetBase(f2.BaseX + (F1().CentreX() + distance - f2.CentreX()), f2.BaseY);
    ASSERT_EQ(F1().Distance(), distance);
  }

  // Makes the generator's next Uniform() draw round to v (0..100).
  void NextDraw(int v) {
    game.Random.Seed = SeedBefore(v >= 100 ? 0xFFFFFFFFu : StateForPercent(v));
  }

  // True when exactly one draw was taken since the seed was `before`.
  bool DrewOnce(uint32_t before) const { return game.Random.Seed == before * kLcgMultiplier + 1u; }

  ManualClock clock;
  NullCanvas canvas;
  SilentSound sound;
  TGame game;
};

// The control bits and follow-up flags the computer presses, without the key latches and hit bits.
inline uint32_t AiBits(const TFighter& f) {
  return f.ActionBits & (AiActionMask | JumpCickPending | CrouchCickPending);
}

// Hold-count index of a computer-action bit.
inline int CountIndex(uint32_t bit) {
  int i = 0;
  for (uint32_t b = AiMoveLeft; b != bit; b <<= 1) ++i;
  return i;
}

}  // namespace brawlix::test
