// The options model without a window: the 100-byte options.dat layout, the defaults, and how a
// set of options reaches the game's KeyTable and fighters. The options dialog and the headless
// simulator both go through here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brawlix {

class TGame;

// Key rows per player that the file and the key grids carry (KeyTable entries 0..18).
inline constexpr int kOptionRows = 19;
// Rows 1..9 name an action; rows 10..19 are kept but cannot be captured.
inline constexpr int kActionCount = 9;
inline constexpr std::size_t kOptionsFileSize = 100;
inline constexpr char kOptionsFileName[] = "options.dat";
inline constexpr char kDamagedSuffix[] = ".bad";

// Row labels of the key grids, in KeyTable order.
inline constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Move left",     "Move right", "Crouch",    "Jump",        "Punch left",
    "Punch left up", "Block",      "Cick left", "Cick left up"};

// Default codes per grid row 1..19; rows 10..19 have no key.
extern const std::array<uint16_t, kOptionRows> DefaultKeys1;
extern const std::array<uint16_t, kOptionRows> DefaultKeys2;

inline constexpr uint32_t kDefaultColor1 = 0x008000;  // green
inline constexpr uint32_t kDefaultColor2 = 0xFF0000;  // blue
inline constexpr int32_t kTypeHuman = 0;
inline constexpr int32_t kTypeComputer = 1;
inline constexpr int32_t kMaxSkill = 3;

// Everything options.dat holds. Index 0 is player 1, index 1 player 2.
struct OptionsData {
  std::array<std::array<uint16_t, kOptionRows>, 2> Keys{};  // [player - 1][row - 1]
  std::array<uint32_t, 2> Colors{};                         // 0x00BBGGRR
  std::array<int32_t, 2> Types{};                           // 0 "Human", 1 "Computer"
  std::array<int32_t, 2> Skills{};                          // 0 "MAX" .. 3 "MIN"

  friend bool operator==(const OptionsData&, const OptionsData&) = default;
};

// The defaults as LoadDefaults puts them in force: the default keys (0 for rows 10..19), the
// default colours, both players computer-played at skill 0, the level the dialog shows.
OptionsData DefaultOptions();

// The code a key cell showing KeyNames[code] saves as: the code itself for a named key, 1 (the
// empty cell) for every code without a name.
uint16_t StoredKeyCode(uint16_t code);
// `data` with every key code as its grid cell would save it.
OptionsData AsStored(const OptionsData& data);

// The 100 bytes of the file, little-endian.
std::array<uint8_t, kOptionsFileSize> EncodeOptions(const OptionsData& data);
// Decodes the first 100 bytes. Refuses (false, with a reason in `error`) a file that cannot be
// trusted: fewer than 100 bytes, a type other than 0 or 1, a skill outside 0..3, a key code
// above 255. `data` is left alone on refusal.
bool DecodeOptions(std::span<const uint8_t> bytes, OptionsData& data, std::string& error);

enum class OptionsFileState : uint8_t {
  Good,     // read and trusted
  Missing,  // there is no such file
  Damaged,  // it exists but cannot be read or trusted
};

// Reads an options file, opened for reading only and without blocking; anything but a regular
// file (a FIFO, a device, a folder) is Damaged. On failure `data` is unchanged and `error`
// names the file and the problem.
bool ReadOptionsFile(const std::string& path, OptionsData& data, std::string& error,
                     OptionsFileState* state = nullptr);

// Writes the file through ReplaceFile, so that a failed write never leaves a damaged file. A
// file without write permission is left as it is, and so is a damaged one (it could not be kept
// aside at the start): the write fails. On failure `error` says why.
bool WriteOptionsFile(const std::string& path, const OptionsData& data, std::string& error);

// What LoadOptions found in the file.
enum class OptionsLoad : uint8_t {
  FromFile,    // `data` holds the file's options
  FirstStart,  // no file: `data` holds the defaults
  Replaced,    // the file could not be trusted and was kept aside (KeepDamagedFileAside);
               // defaults
  Refused,     // the file could not be trusted nor moved aside: defaults, and the file must
               // not be written over (WriteOptionsFile refuses to)
};

// Moves a damaged file at `path` to the first free name of `path`.bad, `path`.bad.1, ...,
// never over an existing file. Returns the empty text with the name in `kept`, otherwise why
// it could not be moved.
std::string KeepDamagedFileAside(const std::string& path, std::string& kept);

// The file part of LoadOptions. A file that cannot be trusted is kept aside before the
// defaults are handed back, so nothing the user had is lost when the defaults are saved. For a
// damaged file, `notice` (when given) receives what the player is to be told: that it was
// damaged, where it was kept (or that it could not be), and that the defaults are in use; the
// same text waits for TakeOptionsNotice.
OptionsLoad LoadOptionsFile(const std::string& path, OptionsData& data,
                            std::string* notice = nullptr);

// The notice of the last damaged options file LoadOptionsFile met, for the main window to show
// once at the start; empty when there is none. Taking it clears it.
std::string TakeOptionsNotice();

// Puts the options in force in a game: the KeyTable codes of entries 0..18 of both players and
// each fighter's IsComputer and Skill. The Held bytes and entry 19 are left alone, and so are
// the fighters' colours (ApplyColors).
void ApplyOptions(const OptionsData& data, TGame& game);
void ApplyColors(const OptionsData& data, TGame& game);

}  // namespace brawlix
