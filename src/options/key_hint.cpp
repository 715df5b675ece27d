/*
 * Turns the game's state into the strip's content, and that content into plain text. KeyStrip
 * picks one of three forms: the paused line, one block for each fighter not run by the computer,
 * or the line that says how to become a player. KeyText names each key code in the blocks.
 */
#include "options/key_hint.h"

#include "common/key_names.h"
#include "options/options_file.h"

namespace brawlix {

std::string KeyText(uint16_t code) {
  // Codes 0 and 1 both count as no key.
  if (code <= 1) return "-";
  // Codes beyond the name table or with an empty name fall through, so code 250 without a name
  // shows as "key 250".
  if (code < KeyNames.size() && !KeyNames[code].empty()) return std::string(KeyNames[code]);
  // A bound code without a name still works as a binding, so it is shown by number.
  return "key " + std::to_string(code);
}

HintBlock KeyHintBlock(int player, const KeyRow& keys) {
  HintBlock block;
  block.Title = "Player " + std::to_string(player);
  for (int i = 0; i < kActionCount; ++i) {
    block.Entries.emplace_back(std::string(kActionNames[static_cast<std::size_t>(i)]),
                               KeyText(keys[static_cast<std::size_t>(i)].KeyCode));
  }
  // The same pause key ends every player's block.
  block.Entries.emplace_back("Pause", KeyText(kPauseKey));
  return block;
}

KeyStripContent KeyStrip(TGame& game) {
  KeyStripContent content;
  // Pause wins over everything else. Blocks stay empty, so KeyStripText gives the line.
  if (game.Paused != 0) {
    content.Line = kPausedHint;
    return content;
  }
  for (int player = 1; player <= 2; ++player) {
    if (!game.Fighter(player).IsComputer) {
      content.Blocks.push_back(KeyHintBlock(player, game.KeysOf(player)));
    }
  }
  // With at least one block, Line stays empty.
  if (content.Blocks.empty()) content.Line = kNoHumanHint;
  return content;
}

std::string KeyStripText(const KeyStripContent& content) {
  if (content.Blocks.empty()) return content.Line;
  std::string text;
  for (const HintBlock& block : content.Blocks) {
    // Blank line between blocks: two blocks give "Player 1\n...\n\nPlayer 2\n...".
    if (!text.empty()) text += "\n\n";
    text += block.Title;
    for (const auto& [action, key] : block.Entries) text += "\n" + action + ": " + key;
  }
  return text;
}

}  // namespace brawlix
