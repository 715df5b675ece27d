// The game's state as bytes, for a replay that starts where the editor left the game: fighters
// in the middle of a phase, the shared random numbers, droplets in the air, held keys, the fight
// flow. Every field is written one by one, little-endian, in a fixed order; a fighter's phase is
// written as its index in the phase library in use, so the bytes mean the same state to any game
// built from that library.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "animation/phase.h"
#include "net/game_snapshot.h"
#include "options/options_file.h"

namespace brawlix {

// The first byte of the encoded state: the layout that follows.
inline constexpr uint8_t kStateLayout = 1;
// More droplets than a replay's size allows for are refused before anything is read.
inline constexpr uint32_t kMaxStateDroplets = 1u << 20;

// Bytes that do not describe a state of the game; what() says why.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The snapshot as bytes, its phases looked up in `lib`; nothing when a fighter plays a phase
// that `lib` does not hold.
std::optional<std::vector<uint8_t>> EncodeGameState(const net::GameSnapshot& snapshot,
                                                    const TPhaseLib& lib);

// Reads bytes written by EncodeGameState; the fighters' phases point into `lib`. Throws
// StateError for bytes that are cut short or run on, a value out of its range (an enum, a flag,
// a phase or position index, a direction, a skill), a mode other than the game's, or a state
// that disagrees with the options in force (key codes, colours, player types, skills).
net::GameSnapshot DecodeGameState(std::span<const uint8_t> bytes, TPhaseLib& lib,
                                  const OptionsData& options);

// Lower-case hex digits of any bytes, and back (either case; nothing for an odd count or a
// character that is no hex digit).
std::string HexOfData(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> DataOfHex(std::string_view hex);

}  // namespace brawlix
