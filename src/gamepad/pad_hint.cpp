/*
 * Builds the hint strip's blocks for players who hold a pad. Each action shows the label of the
 * lowest-numbered input bound to it. InputStrip starts from the keyboard strip and replaces the
 * block of each player with a pad by that player's pad block.
 */
#include "gamepad/pad_hint.h"

#include "game/game.h"
#include "options/options_file.h"

namespace brawlix {

namespace {

// Scans the bits in PadInput order, so buttons win over stick directions: an action bound to
// DpadLeft and LeftStickLeft shows DpadLeft's label.
std::string FirstInput(const PadBindings& bindings, int action) {
  const PadInputs inputs = bindings.Inputs[static_cast<size_t>(action)];
  for (int i = 0; i < kPadInputs; ++i) {
    if ((inputs & Bit(static_cast<PadInput>(i))) != 0) {
      return std::string(PadInputLabel(static_cast<PadInput>(i)));
    }
  }
  return "-";
}

}  // namespace

HintBlock PadHintBlock(int player, const std::string& padName, const PadBindings& bindings) {
  HintBlock block;
  block.Title = "Player " + std::to_string(player) + " (" + padName + ")";
  // The game's own action list comes first, then the pause, which has its own slot in the
  // bindings.
  for (int i = 0; i < kActionCount; ++i) {
    block.Entries.emplace_back(std::string(kActionNames[static_cast<std::size_t>(i)]),
                               FirstInput(bindings, i));
  }
  block.Entries.emplace_back("Pause", FirstInput(bindings, kPadPauseAction));
  return block;
}

KeyStripContent InputStrip(TGame& game, const TPadPlayers& pads) {
  KeyStripContent content = KeyStrip(game);
  for (HintBlock& block : content.Blocks) {
    // Blocks are titled "Player N" and come in player order.
    const int player = block.Title.back() - '0';
    // A player without a pad keeps the keyboard block KeyStrip made.
    if (!pads.HasPad(player)) continue;
    block =
        PadHintBlock(player, pads.NameOf(player), pads.Bindings[static_cast<size_t>(player - 1)]);
  }
  return content;
}

}  // namespace brawlix
