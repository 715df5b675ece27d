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

// The strip under the arena in each situation a player meets: nobody human, one human, two
// humans (with keys that have no name or none at all), and the pause over all of them.
TEST_F(ApplyOptionsTest, KeyStripSaysWhatToDoNext) {
  const std::string player1 =
      "Player 1\nMove left: Left arrow\nMove right: Right arrow\nCrouch: Down arrow\n"
      "Jump: key 187\nPunch left: A\nPunch left up: S\nBlock: -\nCick left: D\n"
      "Cick left up: -\nPause: Pause";
  const std::string player2 =
      "Player 2\nMove left: O\nMove right: P\nCrouch: [\nJump: ]\nPunch left: K\n"
      "Punch left up: L\nBlock: M\nCick left: ;\nCick left up: \"\nPause: Pause";
  struct Case {
    const char* name;
    int32_t type1, type2;
    uint8_t paused;
    std::string text;
  };
  const Case cases[] = {
      {"no human", kTypeComputer, kTypeComputer, 0,
       "Computer against computer. To play: Options, Player 1, Player type Human."},
      {"player 1", kTypeHuman, kTypeComputer, 0, player1},
      {"player 2", kTypeComputer, kTypeHuman, 0, player2},
      {"both", kTypeHuman, kTypeHuman, 0, player1 + "\n\n" + player2},
      {"paused, both", kTypeHuman, kTypeHuman, 1, "Paused: press Pause to go on"},
      {"paused, no human", kTypeComputer, kTypeComputer, 1, "Paused: press Pause to go on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsData options = DefaultOptions();
    options.Types = {c.type1, c.type2};
    options.Keys[0][KeyJump] = 187;  // bound, but without a name
    options.Keys[0][KeyBlock] = 1;   // no key
    options.Keys[0][KeyCickLeftUp] = 0;
    ApplyOptions(options, game);
    game.Paused = c.paused;
    const KeyStripContent strip = KeyStrip(game);
    EXPECT_EQ(KeyStripText(strip), c.text);
    // A line or blocks, never both.
    EXPECT_TRUE(strip.Line.empty() != strip.Blocks.empty());
  }
}

}  // namespace
}  // namespace brawlix
