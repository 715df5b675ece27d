// The KeyTable as the key handlers keep it, and the pause key.
#include <gtest/gtest.h>

#include "game/game.h"

namespace brawlix {
namespace {

class KeyTableTest : public ::testing::Test {
 protected:
  ManualClock clock{1000};
  NullCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
};

TEST_F(KeyTableTest, AKeyBoundForBothPlayersDrivesBoth) {
  game.KeysOf(1)[KeyJump].KeyCode = 'Q';
  game.KeysOf(2)[KeyBlock].KeyCode = 'Q';
  game.KeysOf(2)[12].KeyCode = 'Q';  // entries beyond the nine actions follow the key too
  game.KeyDown('Q');
  EXPECT_EQ(game.KeysOf(1)[KeyJump].Held, 1);
  EXPECT_EQ(game.KeysOf(2)[KeyBlock].Held, 1);
  EXPECT_EQ(game.KeysOf(2)[12].Held, 1);
  game.KeyUp('Q');
  EXPECT_EQ(game.KeysOf(1)[KeyJump].Held, 0);
  EXPECT_EQ(game.KeysOf(2)[KeyBlock].Held, 0);
  EXPECT_EQ(game.KeysOf(2)[12].Held, 0);
}

TEST_F(KeyTableTest, AnUnboundKeyChangesNothing) {
  game.KeysOf(1)[KeyPunchLeft].KeyCode = 'A';
  const auto before = game.KeyTable;
  game.KeyDown('B');
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kKeyEntries; ++i) {
      EXPECT_EQ(game.KeyTable[p][i].Held, before[p][i].Held);
      EXPECT_EQ(game.KeyTable[p][i].KeyCode, before[p][i].KeyCode);
    }
  }
}

// Code 0 stands for "no key" in the table, so a key event carrying it must not reach the
// actions nobody bound (the simulator's scripts can send any code from 0 to 255).
TEST_F(KeyTableTest, TheNoKeyCodesDriveNoUnboundEntry) {
  game.KeysOf(1)[KeyPunchLeft].KeyCode = 'A';
  game.KeysOf(1)[KeyJump].KeyCode = 1;  // an empty cell, as options.dat stores it
  for (const int code : {0, 1}) {
    game.KeyDown(code);
    for (int p = 1; p <= 2; ++p) {
      for (int i = 0; i < kKeyEntries; ++i) {
        EXPECT_EQ(game.KeysOf(p)[i].Held, 0) << code << ": " << p << " " << i;
      }
    }
  }
}

TEST_F(KeyTableTest, PauseTogglesOnEveryKeyDownAndKeysStillCount) {
  game.KeysOf(1)[KeyMoveLeft].KeyCode = 37;
  game.KeyDown(kPauseKey);
  EXPECT_EQ(game.Paused, 1);
  game.KeyDown(kPauseKey);  // an auto-repeated key-down toggles again
  EXPECT_EQ(game.Paused, 0);
  game.KeyDown(kPauseKey);
  game.KeyUp(kPauseKey);  // the release does not toggle
  EXPECT_EQ(game.Paused, 1);
  // Keys are recorded while paused, so a key let go during the pause is not stuck afterwards.
  game.KeyDown(37);
  EXPECT_EQ(game.KeysOf(1)[KeyMoveLeft].Held, 1);
  game.KeyUp(37);
  EXPECT_EQ(game.KeysOf(1)[KeyMoveLeft].Held, 0);
}

TEST_F(KeyTableTest, AltIsAKeyLikeAnyOther) {
  game.KeysOf(2)[KeyCickLeft].KeyCode = kAltKey;
  game.KeyDown(kAltKey);
  EXPECT_EQ(game.KeysOf(2)[KeyCickLeft].Held, 1);
  game.KeyUp(kAltKey);
  EXPECT_EQ(game.KeysOf(2)[KeyCickLeft].Held, 0);
}

TEST_F(KeyTableTest, EditorModeLeavesTheTableAloneButPauses) {
  game.KeysOf(1)[KeyBlock].KeyCode = 32;
  game.KeyDown(32);
  game.Mode = GameMode::Editor;
  game.KeyUp(32);  // ignored in the editor: the key stays held
  EXPECT_EQ(game.KeysOf(1)[KeyBlock].Held, 1);
  game.KeysOf(1)[KeyCrouch].KeyCode = 40;
  game.KeyDown(40);
  EXPECT_EQ(game.KeysOf(1)[KeyCrouch].Held, 0);
  game.KeyDown(kPauseKey);
  EXPECT_EQ(game.Paused, 1);
}

TEST_F(KeyTableTest, EachFighterReadsItsOwnRow) {
  EXPECT_EQ(game.Fighter1->Keys, game.KeysOf(1).data());
  EXPECT_EQ(game.Fighter2->Keys, game.KeysOf(2).data());
}

}  // namespace
}  // namespace brawlix
