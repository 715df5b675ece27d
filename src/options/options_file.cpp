/*
 * Converts the options between the 100-byte little-endian file image and OptionsData, reads and
 * writes that file, and hands a set of options to the game. Loading goes from LoadOptionsFile
 * through ReadOptionsFile to DecodeOptions; on any failure the defaults are used, and a damaged
 * file is first renamed aside with KeepDamagedFileAside. Writing goes through EncodeOptions and
 * ReplaceFile, but WriteOptionsFile reads the file first and refuses when it is still damaged. The
 * one piece of shared state, PendingNotice, is set by LoadOptionsFile and emptied by
 * TakeOptionsNotice.
 */
#include "options/options_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/file_write.h"
#include "common/key_names.h"
#include "game/game.h"

namespace brawlix {

// Only the first nine entries are given, so rows 10..19 are zero-initialized.
const std::array<uint16_t, kOptionRows> DefaultKeys1 = {37, 39, 40, 38, 65, 83, 32, 68, 70};
const std::array<uint16_t, kOptionRows> DefaultKeys2 = {79, 80, 219, 221, 75, 76, 77, 186, 222};

namespace {

// The layout: player 1's 19 keys fill bytes 0..37 and player 2's fill 38..75. Colours fill 76..83,
// types 84..91 and skills 92..99, four bytes per player.
constexpr std::size_t kKeysOffset2 = 38;
constexpr std::size_t kColorsOffset = 76;
constexpr std::size_t kTypesOffset = 84;
constexpr std::size_t kSkillsOffset = 92;
// A stored code above this bound makes the whole file count as damaged.
constexpr uint16_t kHighestKeyCode = 255;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t Get16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Works from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
uint32_t Get32(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::string SystemError(const std::string& path, const char* what, int err) {
  return path + ": " + what + ": " + std::strerror(err);
}

}  // namespace

OptionsData DefaultOptions() {
  OptionsData data;
  data.Keys = {DefaultKeys1, DefaultKeys2};
  data.Colors = {kDefaultColor1, kDefaultColor2};
  data.Types = {kTypeComputer, kTypeComputer};
  data.Skills = {0, 0};
  return data;
}

uint16_t StoredKeyCode(uint16_t code) {
  // A code with no entry in KeyNames is stored as the code of a nameless cell, as a blank grid
  // cell would be.
  if (code >= KeyNames.size()) return KeyNameToCode("");
  return KeyNameToCode(KeyNames[code]);
}

OptionsData AsStored(const OptionsData& data) {
  OptionsData stored = data;
  for (auto& keys : stored.Keys) {
    for (auto& code : keys) code = StoredKeyCode(code);
  }
  return stored;
}

std::array<uint8_t, kOptionsFileSize> EncodeOptions(const OptionsData& data) {
  // The zero-initialized array leaves no byte unset, although every byte is written below.
  std::array<uint8_t, kOptionsFileSize> bytes{};
  for (std::size_t p = 0; p < 2; ++p) {
    for (std::size_t r = 0; r < kOptionRows; ++r) {
      Put16(&bytes[p * kKeysOffset2 + 2 * r], data.Keys[p][r]);
    }
    Put32(&bytes[kColorsOffset + 4 * p], data.Colors[p]);
    Put32(&bytes[kTypesOffset + 4 * p], static_cast<uint32_t>(data.Types[p]));
    Put32(&bytes[kSkillsOffset + 4 * p], static_cast<uint32_t>(data.Skills[p]));
  }
  return bytes;
}

bool DecodeOptions(std::span<const uint8_t> bytes, OptionsData& data, std::string& error) {
  if (bytes.size() < kOptionsFileSize) {
    error = "the file holds " + std::to_string(bytes.size()) + " bytes, not " +
            std::to_string(kOptionsFileSize);
    return false;
  }
  // The result is built in a local and copied out only at the end, so a refusal partway through
  // leaves `data` as it was.
  OptionsData read;
  for (std::size_t p = 0; p < 2; ++p) {
    const std::string player = "player " + std::to_string(p + 1);
    for (std::size_t r = 0; r < kOptionRows; ++r) {
      const uint16_t code = Get16(&bytes[p * kKeysOffset2 + 2 * r]);
      // The reported row counts from 1, as the grid rows do, so r = 0 is reported as row 1.
      if (code > kHighestKeyCode) {
        error = player + " key code " + std::to_string(code) + " in row " + std::to_string(r + 1) +
                " is above " + std::to_string(kHighestKeyCode);
        return false;
      }
      read.Keys[p][r] = code;
    }
    read.Colors[p] = Get32(&bytes[kColorsOffset + 4 * p]);
    read.Types[p] = static_cast<int32_t>(Get32(&bytes[kTypesOffset + 4 * p]));
    read.Skills[p] = static_cast<int32_t>(Get32(&bytes[kSkillsOffset + 4 * p]));
    if (read.Types[p] != kTypeHuman && read.Types[p] != kTypeComputer) {
      error = player + " type " + std::to_string(read.Types[p]) + " is neither 0 nor 1";
      return false;
    }
    if (read.Skills[p] < 0 || read.Skills[p] > kMaxSkill) {
      error = player + " skill " + std::to_string(read.Skills[p]) + " is outside 0.." +
              std::to_string(kMaxSkill);
      return false;
    }
  }
  data = read;
  return true;
}

bool ReadOptionsFile(const std::string& path, OptionsData& data, std::string& error,
                     OptionsFileState* state) {
  const auto fail = [&](OptionsFileState why, std::string message) {
    if (state != nullptr) *state = why;
    error = std::move(message);
    return false;
  };
  // Reading only (a read-only file is as good as any other), without waiting on a FIFO or a
  // device: anything but a regular file counts as damaged.
  bool missing = false;
  std::string why;
  // A nonexistent file is reported as Missing and returns the defaults quietly. Any other open
  // failure is Damaged.
  const int fd = OpenRegularFile(path, why, &missing);
  if (fd < 0) return fail(missing ? OptionsFileState::Missing : OptionsFileState::Damaged, why);
  std::vector<uint8_t> bytes(kOptionsFileSize);
  size_t got = 0;
  // Reads until 100 bytes arrive or EOF, retrying on EINTR and after short reads. Bytes past the
  // hundredth are never read.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(OptionsFileState::Damaged, SystemError(path, "cannot read", err));
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A short file keeps its true length, so DecodeOptions can report how many bytes it held.
  bytes.resize(got);
  if (!DecodeOptions(bytes, data, why)) return fail(OptionsFileState::Damaged, path + ": " + why);
  if (state != nullptr) *state = OptionsFileState::Good;
  return true;
}

bool WriteOptionsFile(const std::string& path, const OptionsData& data, std::string& error) {
  // A damaged file still here could not be kept aside at the start: it is all that is left of
  // the player's options, so it is never written over.
  OptionsData ignored;
  OptionsFileState state = OptionsFileState::Good;
  // A missing file or a good one lets the write go on. Only Damaged stops it, and the message from
  // that read is replaced here.
  if (!ReadOptionsFile(path, ignored, error, &state) && state == OptionsFileState::Damaged) {
    error = path + ": the file is damaged and could not be kept aside; it is left as it is";
    return false;
  }
  // ReplaceFile leaves a read-only file (or anything but a regular file) as it is.
  const auto bytes = EncodeOptions(data);
  // ReplaceFile's message becomes `error`, overwriting anything left over from the read, and an
  // empty message means success.
  error = ReplaceFile(path,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return error.empty();
}

namespace {

// Moves the file at `path` to `kept` unless something is there already; errno on failure.
bool MoveWithoutReplacing(const std::string& path, const std::string& kept) {
  // RENAME_NOREPLACE makes the rename fail with EEXIST when `kept` exists, and
  // KeepDamagedFileAside relies on that error to try the next name.
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Only EINVAL and ENOSYS mean that this kind of rename is unsupported. Every other error, EEXIST
  // included, goes straight back to the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a second name for it, then the old one goes.
  if (::link(path.c_str(), kept.c_str()) == 0) {
    if (::unlink(path.c_str()) == 0) return true;
    // If the old name cannot be removed, the new link is taken away again, so the file keeps a
    // single name. The unlink error is then put back in errno for the caller.
    const int err = errno;
    ::unlink(kept.c_str());
    errno = err;
    return false;
  }
  return false;
}

// Set by LoadOptionsFile for each damaged file it meets; a later damaged load overwrites an unread
// notice.
std::string PendingNotice;

}  // namespace

std::string KeepDamagedFileAside(const std::string& path, std::string& kept) {
  constexpr int kNames = 1000;
  for (int n = 0; n < kNames; ++n) {
    kept = path;
    kept += kDamagedSuffix;
    if (n > 0) {
      kept += '.';
      kept += std::to_string(n);
    }
    // With options.dat.bad and options.dat.bad.1 already taken, for example, the file becomes
    // options.dat.bad.2.
    if (MoveWithoutReplacing(path, kept)) return {};
    // Only a taken name moves on to the next one. Any other error ends the search with that
    // error's text.
    if (errno != EEXIST) return std::strerror(errno);
  }
  kept.clear();
  return "every name up to " + path + kDamagedSuffix + "." + std::to_string(kNames - 1) +
         " is taken";
}

OptionsLoad LoadOptionsFile(const std::string& path, OptionsData& data, std::string* notice) {
  std::string error;
  OptionsFileState state = OptionsFileState::Good;
  if (ReadOptionsFile(path, data, error, &state)) return OptionsLoad::FromFile;
  // The defaults are put in `data` on every failure, because ReadOptionsFile leaves `data`
  // untouched when it fails.
  data = DefaultOptions();
  // A missing file sets no notice and leaves any earlier notice in PendingNotice.
  if (state == OptionsFileState::Missing) return OptionsLoad::FirstStart;
  std::string kept;
  const std::string why = KeepDamagedFileAside(path, kept);
  const OptionsLoad result = why.empty() ? OptionsLoad::Replaced : OptionsLoad::Refused;
  std::string told = "The options file was damaged (" + EscapedForMessage(error) + ").\n";
  if (result == OptionsLoad::Replaced) {
    // The whole path: the player may not know which folder the game keeps its options in.
    std::error_code ignored;
    // The error_code overload does not throw; on failure it yields an empty path, and the relative
    // name is used instead.
    const std::string where = std::filesystem::absolute(kept, ignored).string();
    told += "It was kept as " + EscapedForMessage(where.empty() ? kept : where) +
            ". The default options are in use.";
  } else {
    told += "It could not be kept aside (" + EscapedForMessage(why) +
            "), so it is left as it is and will not be written over.\n"
            "The default options are in use until the game is closed.";
  }
  if (notice != nullptr) *notice = told;
  PendingNotice = std::move(told);
  return result;
}

std::string TakeOptionsNotice() {
  return std::exchange(PendingNotice, std::string());
}

void ApplyOptions(const OptionsData& data, TGame& game) {
  for (int p = 1; p <= 2; ++p) {
    KeyRow& keys = game.KeysOf(p);
    for (int r = 0; r < kOptionRows; ++r) keys[r].KeyCode = data.Keys[p - 1][r];
    TFighter& fighter = game.Fighter(p);
    // The file only admits types 0 and 1, so any positive value means a computer player.
    fighter.IsComputer = data.Types[p - 1] > 0;
    fighter.Skill = data.Skills[p - 1];
  }
}

void ApplyColors(const OptionsData& data, TGame& game) {
  game.Fighter(1).Color = data.Colors[0];
  game.Fighter(2).Color = data.Colors[1];
}

}  // namespace brawlix
