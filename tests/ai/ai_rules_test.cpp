// The computer's decision rules, one decision at a time: fighter 1 (facing right, so its forward
// bit is Move right and its backward bit Move left) decides against fighter 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ai_game.h"

namespace brawlix::test {
namespace {

constexpr int kNoDraw = -1;

struct Scene {
  std::string Name;
  int Skill;
  FighterState Self;
  FighterState Other;
  int32_t Distance;
  int Draw;  // v of the draw the decision must take, or kNoDraw when it must take none
  uint32_t Bits;
  uint32_t HeldThree = 0;  // pressed bits whose count is 3 (the others have 0)
};

// Sets fighter 1 up as a computer player in the scene, long after its last attack, and makes
// one decision.
void Decide(AiGame& g, const Scene& s) {
  TFighter& f = g.F1();
  f.IsComputer = true;
  f.Skill = s.Skill;
  f.SetState(s.Self);
  g.F2().SetState(s.Other);
  g.PlaceApart(s.Distance);
  g.game.PassTick = f.LastStrike + 100'000;
  if (s.Draw == kNoDraw) {
    g.game.Random.Seed = 0x12345678u;
  } else {
    g.NextDraw(s.Draw);
  }
  f.AiTick();
}

void ExpectDecision(AiGame& g, const Scene& s, uint32_t seedBefore) {
  const TFighter& f = g.F1();
  EXPECT_EQ(AiBits(f), s.Bits) << std::hex << "pressed " << AiBits(f) << ", wanted " << s.Bits;
  for (uint32_t bit = AiMoveLeft; bit <= AiCickUp; bit <<= 1) {
    if ((s.Bits & bit) == 0) continue;
    EXPECT_EQ(f.HoldCounts[CountIndex(bit)], (s.HeldThree & bit) ? 3 : 0) << std::hex << bit;
  }
  if (s.Draw == kNoDraw) {
    EXPECT_EQ(g.game.Random.Seed, 0x12345678u) << "a draw was taken";
  } else {
    EXPECT_TRUE(g.DrewOnce(seedBefore)) << "exactly one draw expected";
  }
}

void RunScenes(const Scene* scenes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Scene& s = scenes[i];
    SCOPED_TRACE(s.Name);
    AiGame g;
    Decide(g, s);
    const uint32_t drawnState = s.Draw >= 100 ? 0xFFFFFFFFu : StateForPercent(s.Draw);
    ExpectDecision(g, s, s.Draw == kNoDraw ? 0 : SeedBefore(drawnState));
  }
}

TEST(AiRules, AttackListsOfEachSkillInOrder) {
  // 50 pixels apart in "BasicPos": inside every reach, too close to walk.
  const Scene scenes[] = {
      {"0: kick", 0, BasicPos, BasicPos, 50, 0, AiCick},
      {"0: kick to 14", 0, BasicPos, BasicPos, 50, 14, AiCick},
      {"0: kick up", 0, BasicPos, BasicPos, 50, 15, AiCickUp},
      {"0: punch", 0, BasicPos, BasicPos, 50, 30, AiPunch},
      {"0: punch up", 0, BasicPos, BasicPos, 50, 45, AiPunchUp},
      {"0: jump kick", 0, BasicPos, BasicPos, 50, 60, AiJump | JumpCickPending, AiJump},
      {"0: jump kick to 79", 0, BasicPos, BasicPos, 50, 79, AiJump | JumpCickPending, AiJump},
      {"0: crouch kick", 0, BasicPos, BasicPos, 50, 80, AiCick | CrouchCickPending},
      {"0: crouch kick to 99", 0, BasicPos, BasicPos, 50, 99, AiCick | CrouchCickPending},
      {"0: 100 picks nothing", 0, BasicPos, BasicPos, 50, 100, 0},
      {"1: punch up", 1, BasicPos, BasicPos, 50, 59, AiPunchUp},
      {"1: jump kick", 1, BasicPos, BasicPos, 50, 60, AiJump | JumpCickPending, AiJump},
      {"1: jump kick to 69", 1, BasicPos, BasicPos, 50, 69, AiJump | JumpCickPending, AiJump},
      {"1: crouch kick", 1, BasicPos, BasicPos, 50, 70, AiCick | CrouchCickPending},
      {"1: crouch kick to 79", 1, BasicPos, BasicPos, 50, 79, AiCick | CrouchCickPending},
      {"1: 80 picks nothing", 1, BasicPos, BasicPos, 50, 80, 0},
      {"1: 99 picks nothing", 1, BasicPos, BasicPos, 50, 99, 0},
      {"2: kick", 2, BasicPos, BasicPos, 50, 24, AiCick},
      {"2: kick up", 2, BasicPos, BasicPos, 50, 25, AiCickUp},
      {"2: punch", 2, BasicPos, BasicPos, 50, 45, AiPunch},
      {"2: punch up", 2, BasicPos, BasicPos, 50, 65, AiPunchUp},
      {"2: jump kick", 2, BasicPos, BasicPos, 50, 80, AiJump | JumpCickPending, AiJump},
      {"2: jump kick to 99", 2, BasicPos, BasicPos, 50, 99, AiJump | JumpCickPending, AiJump},
      {"2: 100 picks nothing", 2, BasicPos, BasicPos, 50, 100, 0},
      {"3: kick", 3, BasicPos, BasicPos, 50, 14, AiCick},
      {"3: punch up", 3, BasicPos, BasicPos, 50, 59, AiPunchUp},
      {"3: jump kick", 3, BasicPos, BasicPos, 50, 60, AiJump | JumpCickPending, AiJump},
      {"3: jump kick to 69", 3, BasicPos, BasicPos, 50, 69, AiJump | JumpCickPending, AiJump},
      {"3: 70 picks nothing", 3, BasicPos, BasicPos, 50, 70, 0},
  };
  RunScenes(scenes, std::size(scenes));
}

TEST(AiRules, ReachAndWalkByDistance) {
  const Scene scenes[] = {
      // Skill 0 and 1 walk from 56, attack to 60.
      {"0 at 55: attack, no walk", 0, BasicPos, BasicPos, 55, 100, 0},
      {"0 at 56: walk and attack", 0, BasicPos, BasicPos, 56, 0, AiMoveRight | AiCick},
      {"0 at 60: walk and attack", 0, BasicPos, BasicPos, 60, 100, AiMoveRight},
      {"0 at 61: walk only", 0, BasicPos, BasicPos, 61, kNoDraw, AiMoveRight},
      {"1 at 60", 1, BasicPos, BasicPos, 60, 0, AiMoveRight | AiCick},
      {"1 at 61", 1, BasicPos, BasicPos, 61, kNoDraw, AiMoveRight},
      // Skill 2 walks from 61 and reaches 62.
      {"2 at 60: attack only", 2, BasicPos, BasicPos, 60, 0, AiCick},
      {"2 at 62: walk and attack", 2, BasicPos, BasicPos, 62, 0, AiMoveRight | AiCick},
      {"2 at 63: walk only", 2, BasicPos, BasicPos, 63, kNoDraw, AiMoveRight},
      // Skill 3 reaches 60.
      {"3 at 60: attack only", 3, BasicPos, BasicPos, 60, 0, AiCick},
      {"3 at 61: walk only", 3, BasicPos, BasicPos, 61, kNoDraw, AiMoveRight},
      // Far away: jump forward above 300, walk up to it.
      {"3 at 300", 3, BasicPos, BasicPos, 300, kNoDraw, AiMoveRight},
      {"3 at 301", 3, BasicPos, BasicPos, 301, kNoDraw, AiJump | AiMoveRight, AiJump | AiMoveRight},
      {"0 at 301", 0, BasicPos, BasicPos, 301, kNoDraw, AiJump | AiMoveRight, AiJump | AiMoveRight},
      // Only "BasicPos" closes in.
      {"walking does not press walk", 0, MoveLeft, BasicPos, 200, kNoDraw, 0},
      {"rising does not press jump", 0, Rise, BasicPos, 400, kNoDraw, 0},
  };
  RunScenes(scenes, std::size(scenes));
}

TEST(AiRules, DefenceAgainstStrikes) {
  const Scene scenes[] = {
      // Holding a block while a strike comes, at every skill; no attack is drawn.
      {"3 keeps blocking", 3, BlockingTop, PunchLeft, 50, kNoDraw, AiBlock},
      {"0 keeps a low block", 0, BlockDown, Cick, 63, kNoDraw, AiBlock},
      {"strike out of reach: block let go", 0, BlockingTop, PunchLeft, 64, kNoDraw, 0},
      {"no strike: block let go", 0, BlockingTop, BasicPos, 50, kNoDraw, 0},

      // Crouched under a close strike.
      {"0 kicks back at a high punch", 0, Crouching, Punch_LeftUp, 50, kNoDraw, AiCrouch | AiCick,
       AiCick},
      {"1 kicks back at a high kick", 1, Crouching, CickUp, 50, kNoDraw, AiCrouch | AiCick, AiCick},
      {"0 blocks a low punch", 0, Crouching, PunchLeft, 50, kNoDraw, AiCrouch | AiBlock},
      {"1 blocks a crouch kick", 1, Crouching, CickCrouch, 50, kNoDraw, AiCrouch | AiBlock},
      {"2 only stays down", 2, Crouching, Punch_LeftUp, 50, kNoDraw, AiCrouch},
      {"3 has no crouched guard", 3, Crouching, Punch_LeftUp, 50, kNoDraw, 0},
      {"0 crouched, strike out of reach", 0, Crouching, PunchLeft, 64, kNoDraw, 0},

      // A crouch kick coming in, the deciding fighter free.
      {"0 blocks a crouch kick", 0, BasicPos, CickCrouch, 50, 59, AiBlock},
      {"0 jumps back from a crouch kick", 0, BasicPos, CickCrouch, 50, 60, AiJump | AiMoveLeft,
       AiJump | AiMoveLeft},
      {"1 blocks", 1, MoveRight, CickCrouch, 50, 29, AiBlock},
      {"1 jumps back", 1, MoveRight, CickCrouch, 50, 30, AiJump | AiMoveLeft, AiJump | AiMoveLeft},
      {"2 blocks", 2, MoveLeft, CickCrouch, 50, 39, AiBlock},
      {"2 jumps back", 2, MoveLeft, CickCrouch, 50, 40, AiJump | AiMoveLeft, AiJump | AiMoveLeft},
      {"0 draws 100: nothing, and no attack", 0, BasicPos, CickCrouch, 50, 100, 0},
      {"3 always blocks", 3, BasicPos, CickCrouch, 50, kNoDraw, AiBlock},
      {"3 blocks even far away and busy", 3, Rise, CickCrouch, 250, kNoDraw, AiBlock},
      {"0 busy: no answer", 0, Rise, CickCrouch, 50, kNoDraw, 0},
      {"0 out of reach: walks on", 0, BasicPos, CickCrouch, 64, kNoDraw, AiMoveRight},

      // A high strike coming in, the deciding fighter free.
      {"0 crouches under a high punch", 0, BasicPos, Punch_LeftUp, 50, 59, AiCrouch},
      {"0 blocks a high punch", 0, BasicPos, Punch_LeftUp, 50, 60, AiBlock},
      {"1 crouches under a high kick", 1, BasicPos, CickUp, 50, 0, AiCrouch},
      {"1 blocks a jump kick", 1, BasicPos, JumpCick, 50, 99, AiBlock},
      {"2 crouches", 2, BasicPos, JumpCick, 50, 89, AiCrouch},
      {"2 blocks", 2, BasicPos, CickUp, 50, 90, AiBlock},
      {"2 draws 100: nothing", 2, BasicPos, CickUp, 50, 100, 0},
      {"3 has no answer: it attacks", 3, BasicPos, Punch_LeftUp, 50, 0, AiCick},
      {"0 busy: no answer", 0, Rise, Punch_LeftUp, 50, kNoDraw, 0},
      {"0 low punch is not a high strike", 0, BasicPos, PunchLeft, 50, 15, AiCickUp},

      // A kick at the edge of its reach (the walk closer comes first).
      {"0 blocks a kick at 61", 0, BasicPos, Cick, 61, kNoDraw, AiMoveRight | AiBlock},
      {"1 blocks a kick at 69", 1, BasicPos, Cick, 69, kNoDraw, AiMoveRight | AiBlock},
      {"0 kick at 70: walks", 0, BasicPos, Cick, 70, kNoDraw, AiMoveRight},
      {"0 kick at 60: attacks", 0, BasicPos, Cick, 60, 30, AiMoveRight | AiPunch},
      {"2 does not block at 61: attacks", 2, BasicPos, Cick, 61, 0, AiMoveRight | AiCick},
      {"3 does not block at 65: walks", 3, BasicPos, Cick, 65, kNoDraw, AiMoveRight},
  };
  RunScenes(scenes, std::size(scenes));
}

TEST(AiRules, OtherSkillValuesDecideNothing) {
  for (int skill : {-1, 4, 1000}) {
    SCOPED_TRACE(skill);
    AiGame g;
    TFighter& f = g.F1();
    f.IsComputer = true;
    f.Skill = skill;
    f.Health = 50;
    g.PlaceApart(50);
    g.game.PassTick = f.LastRegen + 100'000;
    g.game.Random.Seed = 99;
    f.Press(AiBlock, 1);
    f.AiTick();
    EXPECT_EQ(AiBits(f), 0u) << "held bits still run out";
    EXPECT_EQ(g.game.Random.Seed, 99u);
    EXPECT_EQ(f.Health, 50);
  }
}

TEST(AiRules, FollowUpKicksAreConsumedOnlyByTheSkillsThatHaveThem) {
  struct Case {
    int Skill;
    FighterState State;
    uint32_t Pending;
    uint32_t Bits;  // after the decision
    FighterState Other = BasicPos;
  };
  const Case cases[] = {
      // The crouch kick's second kick: skills 0 and 1 only.
      {0, Crouching, CrouchCickPending, AiCick},
      {1, Crouching, CrouchCickPending, AiCick},
      {2, Crouching, CrouchCickPending, CrouchCickPending},
      {3, Crouching, CrouchCickPending, CrouchCickPending},
      // It ends the decision: no crouched guard against a close strike on top of it.
      {1, Crouching, CrouchCickPending, AiCick, PunchLeft},
      // The flag waits while the fighter is not crouching.
      {0, Rise, CrouchCickPending, CrouchCickPending},
      // The jump kick's kick: every skill, held for three updates.
      {0, JumpUp, JumpCickPending, AiCick},
      {2, JumpUp, JumpCickPending, AiCick},
      {3, JumpUp, JumpCickPending, AiCick},
      // It ends the decision too: skill 3 would otherwise block the crouch kick.
      {3, JumpUp, JumpCickPending, AiCick, CickCrouch},
      {3, Rise, JumpCickPending, JumpCickPending},
      // Each flag answers only its own state.
      {0, JumpUp, CrouchCickPending, CrouchCickPending},
      {0, Crouching, JumpCickPending, JumpCickPending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "skill " << c.Skill << " state " << int{c.State} << " pending " << std::hex
                 << c.Pending << " against " << int{c.Other});
    AiGame g;
    TFighter& f = g.F1();
    f.IsComputer = true;
    f.Skill = c.Skill;
    f.SetState(c.State);
    g.F2().SetState(c.Other);
    g.PlaceApart(c.Other == BasicPos ? 200 : 50);
    f.Press(c.Pending, 0);
    g.game.Random.Seed = 7;
    f.AiTick();
    EXPECT_EQ(AiBits(f), c.Bits);
    if (c.State == JumpUp && c.Bits == AiCick) {
      EXPECT_EQ(f.HoldCounts[CountIndex(AiCick)], 3);
    }
    EXPECT_EQ(g.game.Random.Seed, 7u);
  }
}

TEST(AiRules, HoldCountsCountDecisionsNotTime) {
  // A busy fighter far away presses nothing itself, so only the held bit is left to watch.
  struct Case {
    uint8_t Count;
    int SeenIn;  // updates in a row, counting the one that pressed it
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(int{c.Count});
    AiGame g;
    TFighter& f = g.F1();
    f.IsComputer = true;
    f.Skill = 0;
    f.SetState(Rise);
    g.PlaceApart(200);
    f.Press(AiCickUp, c.Count);
    int seen = 1;
    for (int update = 0; update < 6; ++update) {
      g.game.PassTick += 1000;  // time does not matter, only the number of decisions
      f.AiTick();
      if (!f.HasBits(AiCickUp)) break;
      ++seen;
    }
    EXPECT_EQ(seen, c.SeenIn);
  }
}

TEST(AiRules, SkillZeroDrawsInEveryUpdateWhileFree) {
  // 60 pixels apart, in each state a draw of 100 picks nothing, and the next update draws
  // again at once: skill 0 has no pause between attacks.
  struct Case {
    FighterState State;
    bool Free;
  };
  const Case cases[] = {{BasicPos, true},       {MoveLeft, true}, {MoveRight, true},
                        {JumpUp, false},        {Rise, false},    {PunchLeft, false},
                        {BlockingTop, false},   {Cick, false},    {TurnRight, false},
                        {CickHeadDamage, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.State});
    AiGame g;
    TFighter& f = g.F1();
    f.IsComputer = true;
    f.Skill = 0;
    f.SetState(c.State);
    g.PlaceApart(60);
    for (int update = 0; update < 3; ++update) {
      g.NextDraw(100);
      const uint32_t before = g.game.Random.Seed;
      const uint32_t lastStrike = f.LastStrike;
      ++g.game.PassTick;
      f.AiTick();
      EXPECT_EQ(g.DrewOnce(before), c.Free) << "update " << update;
      if (!c.Free) {
        EXPECT_EQ(g.game.Random.Seed, before) << "update " << update;
      }
      EXPECT_EQ(f.LastStrike, lastStrike);
      EXPECT_EQ(AiBits(f) & ~uint32_t{AiMoveRight}, 0u);
    }
  }
}

}  // namespace
}  // namespace brawlix::test
