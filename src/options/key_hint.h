// The strip below the arena: what the player should do next. With no human player it says how
// to become one; with human players it lists each one's keys; while paused it says how to go on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/game.h"

namespace brawlix {

inline constexpr char kNoHumanHint[] =
    "Computer against computer. To play: Options, Player 1, Player type Human.";
inline constexpr char kPausedHint[] = "Paused: press Pause to go on";

// One human player's keys: the nine actions in the Options dialog's order, then the pause key.
struct HintBlock {
  std::string Title;                                         // "Player 1"
  std::vector<std::pair<std::string, std::string>> Entries;  // action, key
  bool operator==(const HintBlock&) const = default;
};

// Either a single line, or one block per human player.
struct KeyStripContent {
  std::string Line;
  std::vector<HintBlock> Blocks;
  bool operator==(const KeyStripContent&) const = default;
};

// The key as the strip shows it: its name, "key N" for a bound code without a name, "-" when
// the action has no key.
std::string KeyText(uint16_t code);

HintBlock KeyHintBlock(int player, const KeyRow& keys);

// What the strip shows for the game as it stands.
KeyStripContent KeyStrip(TGame& game);

// The strip as plain text: the line, or each block as its title followed by one
// "action: key" line per entry, blocks separated by an empty line.
std::string KeyStripText(const KeyStripContent& content);

}  // namespace brawlix
