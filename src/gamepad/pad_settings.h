// The pad bindings of both players in their own file beside options.dat ("gamepads.ini"), so
// that options.dat keeps its 100 bytes. An INI text, as settings editors know it:
//   [General]
//   Version=1
//   [Player1]
//   MoveLeft=dpleft -leftx
//   ...
//   Pause=start
// one key per action, the inputs' names separated by spaces, an empty value for none.
#pragma once

#include <array>
#include <string>

#include "gamepad/pad_control.h"

namespace brawlix {

inline constexpr char kGamepadFileName[] = "gamepads.ini";
// A bindings file is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t kMaxPadFileBytes = 64 * 1024;
using PadBindingSet = std::array<PadBindings, 2>;

// "gamepads.ini" in the folder of `optionsPath`.
std::string GamepadFileBeside(const std::string& optionsPath);

// Reads both players' bindings. Refuses (false, `error` saying why) a file that cannot be
// read or trusted: not an INI text, another version, an action missing, an input the program
// does not know. `bindings` is left alone then; `missing` tells a file that is not there.
bool ReadPadBindings(const std::string& path, PadBindingSet& bindings, std::string& error,
                     bool* missing = nullptr);
// The file's text for these bindings.
std::string PadBindingsText(const PadBindingSet& bindings);
// Writes the whole file anew; false with `error` when it cannot.
bool WritePadBindings(const std::string& path, const PadBindingSet& bindings, std::string& error);

enum class PadFileLoad : uint8_t {
  FromFile,    // the file's bindings
  FirstStart,  // no file: the defaults, written
  Replaced,    // the file was damaged and kept as path + ".bad": the defaults, written
  Refused,     // damaged and could not be moved aside: the defaults, the file left as it is
};

// Reads the bindings, or falls back to the defaults as the options file does: a damaged file is
// kept aside as path + ".bad" and the defaults are written in its place.
PadFileLoad LoadPadBindings(const std::string& path, PadBindingSet& bindings);

}  // namespace brawlix
