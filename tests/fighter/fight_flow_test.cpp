// Whole passes of the real game as two players at one keyboard drive their fighters: key
// control, walks, jumps, guards and strikes landing. The game's own flow (the countdown, the
// pause, the end of a fight) is tested in tests/game/fight_flow_test.cpp.

#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

using FightFlowTest = FightTest;

TEST_F(FightFlowTest, PunchToTheHeadCostsSevenAndStartsTheDamagePhaseWithBlood) {
  StartFight();
  Down(1, KeyPunchLeft);
  Pass(1);
  EXPECT_EQ(F1().State, PunchLeft);
  EXPECT_EQ(Sound.Count(1, "cick2"), 1);
  // Position 0 of the punch is timed from the last change of "BasicPos": run to position 1.
  ASSERT_TRUE(RunUntil(F2(), PunchHeadDamage, 10, 30));
  EXPECT_EQ(F1().PosIndex, 1);
  EXPECT_EQ(F2().Health, 93);
  EXPECT_EQ(Sound.Count(1, "punch"), 1);
  EXPECT_EQ(Game.Droplets.Count(), 14);
  EXPECT_TRUE(F1().HasBits(HitLimb1));
  EXPECT_FALSE(F1().HasBits(HitLimb2));
  // The hand lands once per punch however long the phase keeps it there.
  ASSERT_TRUE(RunUntil(F1(), BasicPos, 10, 50));
  EXPECT_EQ(F2().Health, 93);
  EXPECT_EQ(Sound.Count(1, "punch"), 1);
}

TEST_F(FightFlowTest, BlockedPunchCostsOneAndStartsNothing) {
  struct Case {
    std::vector<int> keys;  // fighter 2 holds these
    FighterState guard;     // the state it settles into
    int32_t health;
  };
  const Case cases[] = {
      {{KeyBlock}, BlockingTop, 99},
      {{KeyCrouch, KeyBlock}, BlockDown, 99},
  };
  // Low guard: a punch that reaches where the crouching head is.
  SetPhaseData(Game.PhaseLib, "PunchLeft", {Pose(50), Pose(50, {{kHand1, {-69, 77}}}), Pose(50)});
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.guard});
    StartFight();
    for (int key : c.keys) {
      Down(2, key);
      Pass(1);
    }
    ASSERT_TRUE(RunUntil(F2(), c.guard));
    Down(1, KeyPunchLeft);
    Pass(1);
    ASSERT_EQ(F1().State, PunchLeft);
    ASSERT_TRUE(RunUntil(F1(), BasicPos));
    EXPECT_EQ(F2().Health, c.health);
    EXPECT_EQ(F2().State, c.guard);
    EXPECT_EQ(Game.Droplets.Count(), 0);
    EXPECT_EQ(Sound.Count(1, "punch"), 1);
    // End this fight so the next case can start one.
    Up(1, KeyPunchLeft);
    for (int key : c.keys) Up(2, key);
    Game.FightState = NoFight;
    Pass(1);
    Sound.Played.clear();
  }
}

TEST_F(FightFlowTest, HoldingPunchPunchesOnceAndReleasingLetsItPunchAgain) {
  StartFight();
  Down(1, KeyPunchLeft);
  for (int i = 0; i < 100; ++i) Pass(10);  // a second: the punch and the damage are over
  EXPECT_EQ(Sound.Count(1, "cick2"), 1);
  EXPECT_EQ(F1().State, BasicPos);
  Up(1, KeyPunchLeft);
  Pass(10);
  Down(1, KeyPunchLeft);
  Pass(10);
  EXPECT_EQ(F1().State, PunchLeft);
  EXPECT_EQ(Sound.Count(1, "cick2"), 2);
}

TEST_F(FightFlowTest, PressAndReleaseBetweenTwoPassesIsNotSeen) {
  StartFight();
  Down(1, KeyPunchLeft);
  Up(1, KeyPunchLeft);
  Pass(10);
  EXPECT_EQ(F1().State, BasicPos);
}

TEST_F(FightFlowTest, NothingIsWantedUnlessTheFightIsOn) {
  for (int entry = 0; entry < 9; ++entry) Down(1, entry);
  const auto wantsAnything = [this] {
    TFighter& f = F1();
    return f.WantsMoveLeft() || f.WantsMoveRight() || f.WantsCrouch() || f.WantsJump() ||
           f.WantsPunch() || f.WantsPunchUp() || f.WantsBlock() || f.WantsCick() || f.WantsCickUp();
  };
  for (FightStateValue state : {NoFight, Countdown, FightOver}) {
    Game.FightState = state;
    EXPECT_FALSE(wantsAnything()) << int{state};
  }
  Game.FightState = Fighting;
  EXPECT_TRUE(wantsAnything());

  // Through real passes: the countdown animates but takes no command.
  Game.FightState = NoFight;
  ASSERT_TRUE(Game.NewFight());
  for (int i = 0; i < 24; ++i) Pass(100);
  EXPECT_EQ(Game.FightState, Countdown);
  EXPECT_EQ(F1().State, BasicPos);
  EXPECT_TRUE(Sound.Played.empty());
}

TEST_F(FightFlowTest, QueriesFollowKeysLatchesAndCancellingPairs) {
  Game.FightState = Fighting;
  struct Case {
    std::vector<int> held;
    uint32_t latches;
    std::vector<bool> wants;  // MoveLeft MoveRight Crouch Jump Punch PunchUp Block Cick CickUp
  };
  const Case cases[] = {
      {{KeyMoveLeft}, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{KeyMoveLeft, KeyMoveRight}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{KeyCrouch, KeyJump}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{KeyJump}, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {{KeyJump}, LatchJump, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{KeyPunchLeft, KeyPunchLeftUp}, LatchPunch, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {{KeyBlock, KeyCickLeft, KeyCickLeftUp}, LatchCickUp, {0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {{KeyBlock}, LatchPunch | LatchCick, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {{KeyMoveRight, KeyCrouch}, 0, {0, 1, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TFighter& f = F1();
    for (auto& e : Game.KeyTable[0]) e.Held = 0;
    for (int k : c.held) Game.KeyTable[0][static_cast<size_t>(k)].Held = 1;
    f.ActionBits = c.latches;
    const std::vector<bool> got = {f.WantsMoveLeft(), f.WantsMoveRight(), f.WantsCrouch(),
                                   f.WantsJump(),     f.WantsPunch(),     f.WantsPunchUp(),
                                   f.WantsBlock(),    f.WantsCick(),      f.WantsCickUp()};
    EXPECT_EQ(got, c.wants);
  }
}

TEST_F(FightFlowTest, ComputerFighterIgnoresItsPlayersKeys) {
  StartFight();
  TFighter& f = F2();
  f.IsComputer = true;
  for (int entry = 0; entry < 9; ++entry) Down(2, entry);
  f.ActionBits = 0;
  const auto wants = [&f] {
    return std::vector<bool>{f.WantsMoveLeft(), f.WantsMoveRight(), f.WantsCrouch(),
                             f.WantsJump(),     f.WantsPunch(),     f.WantsPunchUp(),
                             f.WantsBlock(),    f.WantsCick(),      f.WantsCickUp()};
  };
  EXPECT_EQ(wants(), std::vector<bool>(9, false));
  // Each wish bit answers its own query, latches or not.
  const uint32_t bits[] = {AiMoveLeft, AiMoveRight, AiCrouch, AiJump,  AiPunch,
                           AiPunchUp,  AiBlock,     AiCick,   AiCickUp};
  for (int i = 0; i < 9; ++i) {
    for (int entry = 0; entry < 9; ++entry) Up(2, entry);
    f.ActionBits = bits[i] | LatchPunch | LatchCick | LatchJump;
    std::vector<bool> expected(9, false);
    expected[static_cast<size_t>(i)] = true;
    EXPECT_EQ(wants(), expected) << i;
  }
}

TEST_F(FightFlowTest, KickDuringTheFirstFivePositionsOfAJumpTurnsItIntoAJumpKick) {
  struct Case {
    int32_t at;
    bool kicks;
  };
  for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}}) {
    SCOPED_TRACE(c.at);
    StartFight();
    Down(1, KeyJump);
    Pass(1);
    ASSERT_EQ(F1().State, JumpUp);
    EXPECT_EQ(Sound.Count(1, "jump"), 1);
    while (F1().PosIndex < c.at) Pass(51);
    ASSERT_EQ(F1().PosIndex, c.at);
    Down(1, KeyCickLeft);
    Pass(1);
    EXPECT_EQ(F1().State, c.kicks ? JumpCick : JumpUp);
    EXPECT_EQ(F1().PosIndex, c.at);
    if (c.kicks) {
      EXPECT_EQ(F1().PosStart, Clock.TickCount());
    }
    EXPECT_FALSE(F1().HasBits(LatchCick));
    // Back on the ground the kick key, never latched, starts a standing kick.
    ASSERT_TRUE(RunUntil(F1(), BasicPos, 51, 20));
    Pass(1);
    EXPECT_EQ(F1().State, Cick);
    EXPECT_EQ(Sound.Count(1, "cick2"), 1);
    Up(1, KeyCickLeft);
    Up(1, KeyJump);
    RunUntil(F1(), BasicPos, 51, 20);
    Game.FightState = NoFight;
    Pass(1);
    Sound.Played.clear();
  }
}

TEST_F(FightFlowTest, JumpWithKickFromBasicPosIsAJumpKickUnlessAWalkKeyIsHeld) {
  struct Case {
    std::vector<int> keys;
    FighterState state;
    int jumpSounds;
  };
  const Case cases[] = {
      {{KeyJump, KeyCickLeft}, JumpCick, 1},
      {{KeyJump, KeyCickLeftUp}, JumpCick, 1},
      {{KeyJump, KeyCickLeft, KeyMoveRight}, MoveLeft, 1},  // facing right: forward walk
  };
  for (const Case& c : cases) {
    StartFight();
    for (int k : c.keys) Game.KeyTable[0][static_cast<size_t>(k)].Held = 1;
    Pass(1);
    EXPECT_EQ(F1().State, c.state);
    EXPECT_EQ(Sound.Count(1, "jump"), c.jumpSounds);
    EXPECT_TRUE(F1().HasBits(LatchJump));
    for (int k : c.keys) Game.KeyTable[0][static_cast<size_t>(k)].Held = 0;
    RunUntil(F1(), BasicPos, 51, 40);
    Game.FightState = NoFight;
    Pass(1);
    Sound.Played.clear();
  }
}

TEST_F(FightFlowTest, WalkingForwardStopsFiftyPixelsShort) {
  struct Case {
    int walker;
    int key;  // the screen key towards the other fighter
  };
  for (const Case& c : {Case{1, KeyMoveRight}, Case{2, KeyMoveLeft}}) {
    SCOPED_TRACE(c.walker);
    StartFight();
    TFighter& walker = Game.Fighter(c.walker);
    TFighter& other = walker.Opponent();
    const int32_t otherBase = other.BaseX;
    Down(c.walker, c.key);
    Pass(1);
    ASSERT_EQ(walker.State, MoveLeft);  // the forward walk
    int32_t closest = walker.Distance();
    for (int i = 0; i < 300; ++i) {
      Pass(10);
      closest = std::min(closest, walker.Distance());
    }
    EXPECT_EQ(walker.State, MoveLeft);
    EXPECT_EQ(closest, 50);
    EXPECT_EQ(walker.Distance(), 50);
    EXPECT_EQ(other.BaseX, otherBase);
    Up(c.walker, c.key);
    Game.FightState = NoFight;
    Pass(1);
  }
}

TEST_F(FightFlowTest, JumpFromAWalkLeapsForwardOrBackward) {
  struct Case {
    int walkKey;
    FighterState walk, leap;
    int32_t travel;  // fighter 1 faces right: forward is +x
  };
  const Case cases[] = {{KeyMoveRight, MoveLeft, JumpForward, 197},
                        {KeyMoveLeft, MoveRight, JumpBackward, -102}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.leap});
    StartFight();
    F2().SetBase(570, kGroundY);  // out of the way of the closest approach
    Down(1, c.walkKey);
    Pass(1);
    ASSERT_EQ(F1().State, c.walk);
    Down(1, KeyJump);
    Pass(1);
    ASSERT_EQ(F1().State, c.leap);
    EXPECT_EQ(Sound.Count(1, "move"), 1);
    const int32_t start = F1().BaseX;
    Up(1, KeyJump);
    Up(1, c.walkKey);
    ASSERT_TRUE(RunUntil(F1(), BasicPos));
    EXPECT_EQ(F1().BaseX, start + c.travel);
    Game.FightState = NoFight;
    Pass(1);
    Sound.Played.clear();
  }
}

TEST_F(FightFlowTest, GuardsFallBackWhenTheirKeysAreReleased) {
  StartFight();
  Down(1, KeyBlock);
  ASSERT_TRUE(RunUntil(F1(), BlockingTop));
  for (int i = 0; i < 50; ++i) Pass(10);
  EXPECT_EQ(F1().State, BlockingTop);  // held as long as the key is
  Up(1, KeyBlock);
  Pass(1);
  EXPECT_EQ(F1().State, BasicPos);

  Down(1, KeyCrouch);
  ASSERT_TRUE(RunUntil(F1(), Crouching));
  Down(1, KeyBlock);
  Pass(1);
  EXPECT_EQ(F1().State, BlockDown);
  Up(1, KeyBlock);
  Pass(1);
  EXPECT_EQ(F1().State, Crouching);
  Up(1, KeyCrouch);
  Pass(1);
  EXPECT_EQ(F1().State, Rise);
  EXPECT_TRUE(RunUntil(F1(), BasicPos));
}

TEST_F(FightFlowTest, HighKickTestsItsFeetOnlyAtPositionThree) {
  // Every position of the kick has the left foot on the opponent's head.
  std::vector<TPosition> kick;
  for (int i = 0; i < 5; ++i) kick.push_back(Pose(50, {{kFoot1, {-69, 77}}}));
  SetPhaseData(Game.PhaseLib, "CickUp", kick);
  StartFight();
  Down(1, KeyCickLeftUp);
  Pass(1);
  ASSERT_EQ(F1().State, CickUp);
  int32_t hitAt = -1;
  for (int i = 0; i < 100 && F1().State == CickUp; ++i) {
    Pass(10);
    if (hitAt < 0 && F2().Health < 100) hitAt = F1().PosIndex;
  }
  EXPECT_EQ(hitAt, 3);
  EXPECT_EQ(F2().Health, 93);
  EXPECT_EQ(Sound.Count(1, "cick1"), 1);
}

TEST_F(FightFlowTest, WhenBothFallTheFirstToLieDownLosesAndTheOtherCheers) {
  StartFight();
  F1().Health = 0;
  F2().Health = 0;
  Pass(1);
  EXPECT_EQ(Game.FightState, FightOver);
  Pass(1);
  EXPECT_EQ(F1().State, LooserDrop);
  EXPECT_EQ(F2().State, LooserDrop);
  // Fighter 1 is updated first, so its fall ends first.
  ASSERT_TRUE(RunUntil(F1(), LooserLie));
  EXPECT_EQ(F2().State, WinnerPhase);
  EXPECT_EQ(Sound.Count(1, "drop"), 1);
  EXPECT_EQ(Sound.Count(2, "drop"), 0);
  ASSERT_TRUE(RunUntil(F2(), WinnerPhaseEnd));
  EXPECT_EQ(Game.FightState, NoFight);
  EXPECT_EQ(F1().State, LooserLie);
}

TEST_F(FightFlowTest, WalkingKeysPickTheWalkByFacing) {
  StartFight();
  Down(1, KeyMoveLeft);  // facing right, screen left is backward
  Pass(1);
  EXPECT_EQ(F1().State, MoveRight);
  ASSERT_TRUE(RunUntil(F1(), MoveRight, 101, 5));
  for (int i = 0; i < 4; ++i) Pass(101);  // one whole cycle of four positions
  EXPECT_EQ(F1().BaseX, kFighter1X - 24);
  Up(1, KeyMoveLeft);
  ASSERT_TRUE(RunUntil(F1(), BasicPos, 101, 5));
  EXPECT_EQ(F1().BaseX, kFighter1X - 48);

  Down(2, KeyMoveLeft);  // fighter 2 faces left: forward
  Pass(1);
  EXPECT_EQ(F2().State, MoveLeft);
}

TEST_F(FightFlowTest, ArenaClampKeepsTheFigureAndItsMarginInside) {
  StartFight();
  F1().SetBase(60, kGroundY);
  F2().SetBase(540, kGroundY);
  Down(1, KeyMoveLeft);  // both walk backward, towards their edges
  Down(2, KeyMoveRight);
  for (int i = 0; i < 300; ++i) {
    Pass(10);
    ASSERT_GE(F1().Bounds().Left, 0);
    ASSERT_LE(F2().Bounds().Right, kArenaWidth);
  }
  EXPECT_EQ(F1().Bounds().Left, 0);
  EXPECT_EQ(F2().Bounds().Right, kArenaWidth);
  // A base thrown far outside comes back in a single update.
  F1().SetBase(-300, kGroundY);
  Pass(1);
  EXPECT_EQ(F1().Bounds().Left, 0);
}

TEST_F(FightFlowTest, TurningFlipsTheDirectionOnlyWhenTheTurnEnds) {
  // No fight needed: fighters face each other whatever the fight state.
  F2().SetBase(200, kGroundY);
  Pass(1);
  EXPECT_EQ(F1().State, TurnRight);
  EXPECT_EQ(F1().Direction, -1);
  int passes = 0;
  while (F1().State == TurnRight && passes++ < 100) {
    EXPECT_EQ(F1().Direction, -1);
    Pass(10);
  }
  EXPECT_EQ(F1().State, BasicPos);
  EXPECT_EQ(F1().Direction, 1);
}

TEST_F(FightFlowTest, CrouchKickWaitsMoreThan300MsAfterTheLastOne) {
  StartFight();
  Down(1, KeyCrouch);
  ASSERT_TRUE(RunUntil(F1(), Crouching));
  Down(1, KeyCickLeft);
  Pass(1);
  ASSERT_EQ(F1().State, CickCrouch);
  ASSERT_TRUE(RunUntil(F1(), Crouching, 1));
  const uint32_t ended = Game.PassTick;
  Up(1, KeyCickLeft);
  Pass(1);
  Down(1, KeyCickLeft);
  Clock.Set(ended + 300);
  Game.IdlePass();
  EXPECT_EQ(F1().State, Crouching);
  Pass(1);
  EXPECT_EQ(F1().State, CickCrouch);
  EXPECT_EQ(Sound.Count(1, "cick2"), 2);
}

TEST_F(FightFlowTest, CrouchKickPauseHoldsAcrossTheWrapAndNeverBlocksTheFirstKick) {
  struct Case {
    bool ended;
    uint32_t endedAt;
    uint32_t now;
    bool kicks;
  };
  const Case cases[] = {
      {true, 0xFFFFFF00u, 0xFFFFFF00u + 300, false},  // 300 ms later, across the wrap
      {true, 0xFFFFFF00u, 0xFFFFFF00u + 301, true},
      {true, 1'000'000, 1'000'300, false},
      {false, 0, 0, true},  // no crouch kick has ended yet, even at tick 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.endedAt << " " << c.now);
    Game.FightState = Fighting;
    for (auto& e : Game.KeyTable[0]) e.Held = 0;
    Game.KeyTable[0][KeyCrouch].Held = 1;
    Game.KeyTable[0][KeyCickLeft].Held = 1;
    F1().ActionBits = 0;
    F1().SetState(Crouching);
    F1().CrouchKickEnded = c.ended;
    F1().CrouchKickReady = c.endedAt + 300;
    Clock.Set(c.now);
    F1().PosStart = c.now;
    Game.PassTick = c.now;
    F1().Update();
    EXPECT_EQ(F1().State, c.kicks ? CickCrouch : Crouching);
  }
}

}  // namespace
}  // namespace brawlix::testing
