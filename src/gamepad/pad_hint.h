// The strip below the arena for players on a pad: their pad buttons instead of their keys.
#pragma once

#include <string>

#include "gamepad/pad_control.h"

namespace brawlix {

class TGame;

// One line for a player's pad, the first input of each action, e.g. "Player 1 (Pad name):
// move D-pad left / D-pad right, jump D-pad up, crouch D-pad down, punch A / X, block Right
// shoulder, kick B / Y, pause Start". An action without an input shows "-".
std::string PadHint(int player, const std::string& padName, const PadBindings& bindings);

// The lines of the human players, one per line: the pad line for a player on a pad, the key
// line for the others; empty when both are computer-played.
std::string InputHints(TGame& game, const TPadPlayers& pads);

}  // namespace brawlix
