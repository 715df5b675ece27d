// The computer's weighted choice: how a draw becomes v, how v walks the options, what each
// action presses, and which choices count as attacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai_game.h"

namespace brawlix::test {
namespace {

TEST(AiSeedHelpers, NextDrawGivesTheRequestedPercent) {
  // The helpers are what the other tests build on: check them against the real generator.
  TRandom random;
  for (int v = 0; v <= 100; ++v) {
    random.Seed = SeedBefore(v >= 100 ? 0xFFFFFFFFu : StateForPercent(v));
    const double scaled = random.Uniform() * 100.0;
    EXPECT_GE(scaled, v - 0.5) << v;
    EXPECT_LT(scaled, v + 0.5) << v;
  }
}

struct ActionCase {
  uint8_t Action;
  uint32_t Bits;       // pressed, with the follow-up flags
  uint32_t HeldThree;  // pressed with count 3
  bool Attack;
};

// Fighter 1 faces right (Direction -1): its backward bit is Move left.
const ActionCase kActions[] = {
    {0, AiPunch, 0, true},
    {1, AiPunchUp, 0, true},
    {2, AiCick, 0, true},
    {3, AiCickUp, 0, true},
    {4, AiJump | JumpCickPending, AiJump, true},
    {5, AiCick | CrouchCickPending, 0, true},
    {6, AiBlock, 0, false},
    {7, AiCrouch, 0, false},
    {8, AiJump | AiMoveLeft, AiJump | AiMoveLeft, false},
};

TEST(AiChoose, EachActionPressesItsBitsAndOnlyAttacksMoveLastStrike) {
  for (const ActionCase& c : kActions) {
    SCOPED_TRACE(static_cast<int>(c.Action));
    AiGame g;
    TFighter& f = g.F1();
    const uint32_t lastStrike = f.LastStrike;
    g.game.PassTick = lastStrike + 777;
    g.NextDraw(0);
    const AiOption only[] = {{c.Action, 100}};
    f.AiChoose(only, 1);

    EXPECT_EQ(AiBits(f), c.Bits);
    for (uint32_t bit = AiMoveLeft; bit <= AiCickUp; bit <<= 1) {
      if ((c.Bits & bit) == 0) continue;
      EXPECT_EQ(f.HoldCounts[CountIndex(bit)], (c.HeldThree & bit) ? 3 : 0) << std::hex << bit;
    }
    EXPECT_EQ(f.LastStrike, c.Attack ? lastStrike + 777 : lastStrike);
  }
}

TEST(AiChoose, BackwardBitFollowsDirection) {
  AiGame g;
  TFighter& f = g.F2();  // faces left: backward is screen right
  ASSERT_EQ(f.Direction, 1);
  g.NextDraw(0);
  const AiOption jumpBack[] = {{8, 100}};
  f.AiChoose(jumpBack, 1);
  EXPECT_EQ(AiBits(f), AiJump | AiMoveRight);
}

struct WalkCase {
  uint32_t NextState;  // the generator's state after the draw
  std::vector<AiOption> Options;
  uint32_t Bits;  // what ends up pressed
};

TEST(AiChoose, DrawRoundsHalvesToEvenAndWalksTheOptionsInOrder) {
  const WalkCase cases[] = {
      // u * 100 = 12.5 rounds down to 12, 37.5 up to 38, 62.5 down, 87.5 up.
      {1u << 29, {{0, 13}, {2, 100}}, AiPunch},
      {3u << 29, {{0, 38}, {2, 100}}, AiCick},
      {5u << 29, {{0, 63}, {2, 100}}, AiPunch},
      {7u << 29, {{0, 88}, {2, 100}}, AiCick},
      // The largest draw is 100, which no weight of 100 takes.
      {0xFFFFFFFFu, {{0, 100}}, 0},
      {0xFFFFFFFFu, {{0, 60}, {2, 40}}, 0},
      {0xFFFFFFFFu, {{0, 60}, {2, 41}}, AiCick},
      // The smallest is 0; an option of weight 0 is never taken.
      {0u, {{6, 0}, {7, 1}}, AiCrouch},
      // Each option takes its share after the ones before it.
      {StateForPercent(59), {{6, 60}, {7, 40}}, AiBlock},
      {StateForPercent(60), {{6, 60}, {7, 40}}, AiCrouch},
      {StateForPercent(99), {{6, 60}, {7, 40}}, AiCrouch},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.NextState);
    AiGame g;
    g.game.Random.Seed = SeedBefore(c.NextState);
    g.F1().AiChoose(c.Options.data(), static_cast<int>(c.Options.size()));
    EXPECT_EQ(AiBits(g.F1()), c.Bits);
    EXPECT_EQ(g.game.Random.Seed, c.NextState);
  }
}

}  // namespace
}  // namespace brawlix::test
