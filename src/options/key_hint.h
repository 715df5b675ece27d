// The strip below the arena: a compact reminder of each human player's keys.
#pragma once

#include <string>

#include "game/game.h"

namespace brawlix {

// One line for a player, from the KeyTable entries in force, e.g.
// "Player 1: move Left arrow / Right arrow, jump Up arrow, crouch Down arrow, punch A / S,
// block Space, kick D / F". An entry without a key shows "-".
std::string KeyHint(int player, const KeyRow& keys);

// The hint lines of the human players, one per line; empty when both are computer-played.
std::string KeyHints(TGame& game);

}  // namespace brawlix
