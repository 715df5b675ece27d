// Options put in force in a game without a window, as the simulator does it, and the key
// hints shown below the arena.
#include <gtest/gtest.h>

#include "game/game.h"
#include "options/key_hint.h"
#include "options/options_file.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix {
namespace {

class ApplyOptionsTest : public ::testing::Test {
 protected:
  ManualClock clock;
  NullCanvas canvas;
  SilentSound sound;
  TGame game{clock, canvas, sound};
};

TEST_F(ApplyOptionsTest, SetsCodesTypesAndSkillsAndLeavesTheRest) {
  for (int p = 1; p <= 2; ++p) {
    for (KeyEntry& entry : game.KeysOf(p)) entry = {500, 1};
    game.Fighter(p).Color = 0x123456;
  }
  OptionsData options = AsStored(DefaultOptions());
  options.Keys[1][18] = 187;
  options.Types = {kTypeHuman, kTypeComputer};
  options.Skills = {3, 1};
  options.Colors = {0x0000FF, 0x00FFFF};
  ApplyOptions(options, game);

  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    const KeyRow& keys = game.KeysOf(p);
    for (int r = 0; r < kOptionRows; ++r) {
      EXPECT_EQ(keys[r].KeyCode, options.Keys[p - 1][r]);
      EXPECT_EQ(keys[r].Held, 1) << "key states are not the options' business";
    }
    EXPECT_EQ(keys[19].KeyCode, 500) << "entry 19 is never written";
    EXPECT_EQ(game.Fighter(p).Color, 0x123456u);
  }
  EXPECT_FALSE(game.Fighter(1).IsComputer);
  EXPECT_TRUE(game.Fighter(2).IsComputer);
  EXPECT_EQ(game.Fighter(1).Skill, 3);
  EXPECT_EQ(game.Fighter(2).Skill, 1);

  ApplyColors(options, game);
  EXPECT_EQ(game.Fighter(1).Color, 0x0000FFu);
  EXPECT_EQ(game.Fighter(2).Color, 0x00FFFFu);
}

TEST_F(ApplyOptionsTest, KeyHintsNameTheHumanPlayersKeys) {
  OptionsData options = DefaultOptions();
  options.Types = {kTypeComputer, kTypeComputer};
  ApplyOptions(options, game);
  EXPECT_EQ(KeyHints(game), "");

  options.Types = {kTypeHuman, kTypeHuman};
  options.Keys[0][KeyJump] = 187;  // bound, but without a name
  options.Keys[0][KeyBlock] = 1;   // no key
  options.Keys[0][KeyCickLeftUp] = 0;
  ApplyOptions(options, game);
  EXPECT_EQ(
      KeyHints(game),
      "Player 1: move Left arrow / Right arrow, jump key 187, crouch Down arrow, punch A / S, "
      "block -, kick D / -\n"
      "Player 2: move O / P, jump ], crouch [, punch K / L, block M, kick ; / \"");
}

}  // namespace
}  // namespace brawlix
