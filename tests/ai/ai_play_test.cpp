// The computer in the running game: its decisions turned into moves by the fighters' own
// handlers, its clocks over many updates, and the queries through which the handlers read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai_game.h"

namespace brawlix::test {
namespace {

// One pass of the game loop, `ms` after the one before.
void Pass(AiGame& g, uint32_t ms = 1) {
  g.clock.Advance(ms);
  g.game.IdlePass();
}

void MakeComputer(TFighter& f, int skill) {
  f.IsComputer = true;
  f.Skill = skill;
}

TEST(AiPlay, FarOpponentIsJumpedAtAndNearerOneWalkedTo) {
  struct Case {
    int Player;
    int32_t Distance;
    uint32_t Pressed;  // after the first pass
    uint8_t Second;    // state after the second pass
  };
  // Fighter 1 faces right (forward is Move right), fighter 2 faces left (Move left).
  const Case cases[] = {
      {1, 301, AiJump | AiMoveRight, JumpForward},
      {1, 300, AiMoveRight, MoveLeft},
      {2, 301, AiJump | AiMoveLeft, JumpForward},
      {2, 300, AiMoveLeft, MoveLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.Player << " at " << c.Distance);
    AiGame g;
    g.F1().SetBase(150, kGroundY);
    g.PlaceApart(c.Distance);
    TFighter& f = g.game.Fighter(c.Player);
    MakeComputer(f, 3);
    g.game.FightState = Fighting;
    const int32_t startX = f.BaseX;

    Pass(g);
    EXPECT_EQ(AiBits(f), c.Pressed);
    EXPECT_EQ(f.State, MoveLeft) << "the forward walk starts";
    Pass(g);
    EXPECT_EQ(f.State, c.Second);

    // A jump forward ends 197 pixels further on; a walk cycle of four positions 24 further.
    for (int i = 0; i < 2000 && f.State != BasicPos; ++i) Pass(g);
    EXPECT_EQ((f.BaseX - startX) * -f.Direction, c.Second == JumpForward ? 197 : 24);
  }
}

TEST(AiPlay, CorneredFighterJumpsOnlyWhenTheWalkDoesNotOverwriteTheForwardBit) {
  struct Case {
    int Skill;
    int32_t Distance;
    uint32_t Pressed;  // in the first pass
    uint32_t HeldThree;
    uint8_t Second;  // state after the second pass
  };
  const Case cases[] = {
      // 70 pixels: the jump presses forward with 3, the walk again with 0, which wins.
      {0, 70, AiJump | AiMoveRight, AiJump, MoveLeft},
      {2, 70, AiJump | AiMoveRight, AiJump, MoveLeft},
      // Skill 3 does not jump out of a corner.
      {3, 70, AiMoveRight, 0, MoveLeft},
      // Too close to walk: the forward bit keeps its 3 and the jump forward happens.
      {0, 50, AiJump | AiMoveRight, AiJump | AiMoveRight, JumpForward},
      {1, 50, AiJump | AiMoveRight, AiJump | AiMoveRight, JumpForward},
      {3, 50, 0, 0, BasicPos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.Skill << " at " << c.Distance);
    AiGame g;
    TFighter& f = g.F1();
    // Against the left wall: as far left as the arena lets the figure stand.
    f.SetBase(f.BaseX - f.Bounds().Left, kGroundY);
    ASSERT_EQ(f.Bounds().Left, 0);
    ASSERT_LT(f.CentreX(), 40) << "the wall must count as an edge";
    g.PlaceApart(c.Distance);
    ASSERT_EQ(f.NearEdge(), c.Distance < 80);
    MakeComputer(f, c.Skill);
    g.game.FightState = Fighting;
    g.NextDraw(100);  // an attack draw within reach picks nothing

    Pass(g);
    EXPECT_EQ(AiBits(f), c.Pressed);
    for (uint32_t bit : {AiJump, AiMoveRight}) {
      if (c.Pressed & bit) {
        EXPECT_EQ(f.HoldCounts[CountIndex(bit)], (c.HeldThree & bit) ? 3 : 0) << bit;
      }
    }
    Pass(g);
    EXPECT_EQ(f.State, c.Second);
    if (c.Second == MoveLeft && c.Pressed & AiJump) {
      EXPECT_FALSE(f.HasBits(AiMoveRight)) << "forward released after one update";
      EXPECT_TRUE(f.HasBits(AiJump)) << "jump still held";
    }
  }
}

TEST(AiPlay, JumpKickKicksOnceTheJumpIsUnderWay) {
  AiGame g;
  TFighter& f = g.F1();
  MakeComputer(f, 0);
  g.PlaceApart(50);
  g.game.FightState = Fighting;
  g.NextDraw(70);  // the jump kick of skill 0's list

  Pass(g);
  EXPECT_EQ(f.State, JumpUp);
  EXPECT_TRUE(f.HasBits(JumpCickPending));
  Pass(g);
  EXPECT_EQ(f.State, JumpCick);
  EXPECT_FALSE(f.HasBits(JumpCickPending));
  EXPECT_EQ(f.PosIndex, 0) << "the kick takes over at the jump's position";
}

TEST(AiPlay, CrouchKickChoiceKicksStandingAndKeepsItsFlagForLater) {
  AiGame g;
  TFighter& f = g.F1();
  MakeComputer(f, 0);
  g.PlaceApart(50);
  g.game.FightState = Fighting;
  g.NextDraw(90);  // the crouch kick of skill 0's list

  Pass(g);
  EXPECT_EQ(f.State, Cick);
  EXPECT_TRUE(f.HasBits(CrouchCickPending));
}

TEST(AiPlay, ChoicesBeforeTheFightDoNotMoveTheFighters) {
  for (bool countdown : {false, true}) {
    SCOPED_TRACE(countdown ? "countdown" : "no fight");
    AiGame g;
    if (countdown) {
      ASSERT_TRUE(g.game.NewFight());
    }
    MakeComputer(g.F1(), 0);
    MakeComputer(g.F2(), 0);
    g.PlaceApart(50);
    g.game.Random.Seed = 2024;
    const uint8_t fightState = g.game.FightState;
    const int32_t x1 = g.F1().BaseX;
    const int32_t x2 = g.F2().BaseX;
    const uint32_t lastStrike = g.F1().LastStrike;

    int updatesWithBits = 0;
    for (int i = 0; i < 2000; ++i) {
      Pass(g);
      ASSERT_EQ(g.game.FightState, fightState);
      for (TFighter* f : {&g.F1(), &g.F2()}) {
        ASSERT_EQ(f->State, BasicPos) << "pass " << i;
        if (AiBits(*f) & AiActionMask) ++updatesWithBits;
      }
      ASSERT_EQ(g.F1().BaseX, x1);
      ASSERT_EQ(g.F2().BaseX, x2);
    }
    EXPECT_GT(updatesWithBits, 100) << "the computer goes on choosing";
    EXPECT_NE(g.F1().LastStrike, lastStrike) << "and its attack choices are remembered";
  }
}

TEST(AiPlay, AttackChoicesKeepEachSkillsPauseAndReach) {
  struct Case {
    int Skill;
    int32_t Distance;
    bool InReach;
    uint32_t Pause;  // the least time between two attack choices
  };
  const Case cases[] = {
      {0, 60, true, 0},   {0, 61, false, 0},   {1, 60, true, 20},  {1, 61, false, 20},
      {2, 62, true, 300}, {2, 63, false, 300}, {3, 60, true, 500}, {3, 61, false, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.Skill << " at " << c.Distance);
    AiGame g;
    TFighter& f = g.F1();
    MakeComputer(f, c.Skill);
    g.PlaceApart(c.Distance);
    g.game.Random.Seed = 12345;

    std::vector<uint32_t> attacks;
    int draws = 0;
    int drawsExpected = 0;
    const uint32_t start = g.game.PassTick;
    for (uint32_t t = 1; t <= 3000; ++t) {
      g.game.PassTick = start + t;
      // Free only part of the time: a busy fighter never draws.
      f.SetState(t % 7 == 0 ? PunchLeft : BasicPos);
      if (f.State == BasicPos) g.PlaceApart(c.Distance);
      const bool free = f.State == BasicPos;
      const bool rested = c.Skill == 0 || g.game.PassTick - f.LastStrike > c.Pause;
      const uint32_t seed = g.game.Random.Seed;
      const uint32_t lastStrike = f.LastStrike;
      f.AiTick();
      if (g.DrewOnce(seed)) ++draws;
      if (c.InReach && free && rested) ++drawsExpected;
      if (f.LastStrike != lastStrike) attacks.push_back(f.LastStrike);
    }

    EXPECT_EQ(draws, drawsExpected);
    if (!c.InReach) {
      EXPECT_EQ(draws, 0);
      EXPECT_TRUE(attacks.empty());
      continue;
    }
    ASSERT_GE(attacks.size(), 4u);
    for (size_t i = 1; i < attacks.size(); ++i) {
      EXPECT_GT(attacks[i] - attacks[i - 1], c.Pause) << "attack " << i;
    }
    if (c.Skill == 0) {
      // Every free update draws; without a pause attacks follow one another closely.
      EXPECT_EQ(draws, 3000 - 3000 / 7);
    }
  }
}

TEST(AiPlay, SkillZeroRegeneratesOnePointAfterMoreThanTwoSeconds) {
  struct Case {
    int Skill;
    int32_t Health;
    uint32_t LastRegen;
    uint32_t Elapsed;
    int32_t After;
  };
  const Case cases[] = {
      {0, 50, 1'000'000, 2000, 50},
      {0, 50, 1'000'000, 2001, 51},
      {0, 99, 1'000'000, 2001, 100},
      {0, 1, 1'000'000, 60'000, 2},
      {0, 0, 1'000'000, 60'000, 0},
      {0, 100, 1'000'000, 60'000, 100},
      {1, 50, 1'000'000, 60'000, 50},
      {2, 50, 1'000'000, 60'000, 50},
      {3, 50, 1'000'000, 60'000, 50},
      // Across the wrap of the tick count.
      {0, 50, 0xFFFFFC00u, 2000, 50},
      {0, 50, 0xFFFFFC00u, 2001, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.Skill << " health " << c.Health << " after "
                                    << c.Elapsed << " ms from " << c.LastRegen);
    AiGame g;
    TFighter& f = g.F1();
    MakeComputer(f, c.Skill);
    f.Health = c.Health;
    f.LastRegen = c.LastRegen;
    g.game.PassTick = c.LastRegen + c.Elapsed;
    f.AiTick();
    EXPECT_EQ(f.Health, c.After);
    EXPECT_EQ(f.LastRegen, c.After != c.Health ? g.game.PassTick : c.LastRegen);
  }
}

TEST(AiPlay, RegenerationRunsOutsideTheFightAndAcrossTheWrap) {
  // No fight is running: one point per 2001 ms from the fighter's creation.
  AiGame g(0xFFFFF000u);  // the tick count wraps on the way
  TFighter& f = g.F1();
  MakeComputer(f, 0);
  f.Health = 50;
  const uint32_t created = f.LastRegen;
  for (uint32_t ms = 1; ms <= 10'000; ++ms) Pass(g);
  EXPECT_EQ(g.game.FightState, NoFight);
  EXPECT_EQ(f.Health, 54) << "gains at 2001, 4002, 6003 and 8004 ms";
  EXPECT_EQ(f.LastRegen, created + 8004);
}

TEST(AiPlay, ComputerQueriesReadItsBitsOnlyWhileFighting) {
  using Query = bool (TFighter::*)() const;
  struct Entry {
    Query Ask;
    uint32_t Bit;
    int Key;
  };
  const Entry entries[] = {
      {&TFighter::WantsMoveLeft, AiMoveLeft, KeyMoveLeft},
      {&TFighter::WantsMoveRight, AiMoveRight, KeyMoveRight},
      {&TFighter::WantsJump, AiJump, KeyJump},
      {&TFighter::WantsCrouch, AiCrouch, KeyCrouch},
      {&TFighter::WantsBlock, AiBlock, KeyBlock},
      {&TFighter::WantsPunch, AiPunch, KeyPunchLeft},
      {&TFighter::WantsPunchUp, AiPunchUp, KeyPunchLeftUp},
      {&TFighter::WantsCick, AiCick, KeyCickLeft},
      {&TFighter::WantsCickUp, AiCickUp, KeyCickLeftUp},
  };
  AiGame g;
  TFighter& f = g.F1();
  f.IsComputer = true;
  const auto answers = [&] {
    uint32_t wanted = 0;
    for (const Entry& e : entries) {
      if ((f.*e.Ask)()) wanted |= e.Bit;
    }
    return wanted;
  };

  g.game.FightState = Fighting;
  for (const Entry& e : entries) {
    f.ActionBits = e.Bit;
    EXPECT_EQ(answers(), e.Bit) << std::hex << e.Bit;
  }
  // No cancelling of opposite controls and no latches for the computer.
  f.ActionBits = AiMoveLeft | AiMoveRight | AiJump | AiCrouch;
  EXPECT_EQ(answers(), AiMoveLeft | AiMoveRight | AiJump | AiCrouch);
  f.ActionBits = AiActionMask | LatchPunch | LatchPunchUp | LatchCick | LatchCickUp | LatchJump;
  EXPECT_EQ(answers(), AiActionMask);
  // Its player's keys mean nothing to it.
  f.ActionBits = 0;
  for (const Entry& e : entries) f.Keys[e.Key].Held = 1;
  EXPECT_EQ(answers(), 0u);

  // Outside the fight it wants nothing, whatever it holds.
  f.ActionBits = AiActionMask;
  for (FightStateValue state : {NoFight, Countdown, FightOver}) {
    g.game.FightState = state;
    EXPECT_EQ(answers(), 0u) << int{state};
  }
}

}  // namespace
}  // namespace brawlix::test
