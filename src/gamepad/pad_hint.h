// The strip below the arena for players on a pad: their pad buttons instead of their keys.
#pragma once

#include <string>

#include "gamepad/pad_control.h"
#include "options/key_hint.h"

namespace brawlix {

class TGame;

// A player's pad as the strip shows it: titled "Player N (pad name)", the nine actions in the
// Options dialog's order and the pause, each with the first input bound to it (buttons before
// sticks, so the d-pad speaks for the stick); "-" for an action without an input.
HintBlock PadHintBlock(int player, const std::string& padName, const PadBindings& bindings);

// What the strip shows for the game as it stands, a player on a pad shown with its pad.
KeyStripContent InputStrip(TGame& game, const TPadPlayers& pads);

}  // namespace brawlix
