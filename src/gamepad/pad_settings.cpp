/*
 * Reads and writes both players' pad bindings as INI text. ReadPadBindings opens the path only as
 * a regular file and reads at most kMaxPadFileBytes. It collects the lines into a "Group/Key" map,
 * checks the version, and then needs every action key of both players, each parsed into a set of
 * inputs. The caller's bindings change only when all of that succeeds. PadBindingsText writes the
 * same layout back, WritePadBindings replaces the file with it, and LoadPadBindings falls back to
 * the defaults, setting a damaged file aside.
 */
#include "gamepad/pad_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "common/file_write.h"
#include "options/options_file.h"

namespace brawlix {

namespace {

// The only Version value accepted; changing it makes every existing file fail the check and be set
// aside as damaged.
constexpr int kVersion = 1;
// The file's key names, indexed by action in kPadActionNames' order; renaming one makes older
// files lack that key, so they are refused.
constexpr std::array<const char*, kPadActions> kActionKeys = {
    "MoveLeft",    "MoveRight", "Crouch",   "Jump",       "PunchLeft",
    "PunchLeftUp", "Block",     "CickLeft", "CickLeftUp", "Pause"};

std::string Group(int player) {
  return "Player" + std::to_string(player);
}

// Only spaces and tabs are stripped; an all-blank line becomes empty and is skipped by the reader.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Names in PadInput order, one space apart; an empty set gives an empty value, which FromText
// reads back as no inputs.
std::string ToText(PadInputs inputs) {
  std::string names;
  for (int i = 0; i < kPadInputs; ++i) {
    if ((inputs & Bit(static_cast<PadInput>(i))) == 0) continue;
    if (!names.empty()) names += ' ';
    names += PadInputName(static_cast<PadInput>(i));
  }
  return names;
}

// An unknown name fails the whole value. Doubled or trailing spaces give empty pieces, which are
// skipped. A name given twice sets the same bit.
bool FromText(const std::string& text, PadInputs& inputs) {
  inputs = 0;
  size_t at = 0;
  while (at < text.size()) {
    // find gives npos past the last word; clamping to size ends that word at the text's end, and
    // at becomes size + 1, which stops the loop.
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) {
      PadInput input{};
      if (!PadInputFromName(text.substr(at, end - at), input)) return false;
      inputs |= Bit(input);
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

std::string GamepadFileBeside(const std::string& optionsPath) {
  return (std::filesystem::path(optionsPath).parent_path() / kGamepadFileName).string();
}

bool ReadPadBindings(const std::string& path, PadBindingSet& bindings, std::string& error,
                     bool* missing) {
  if (missing != nullptr) *missing = false;
  // Opened without blocking and read only as a regular file: a FIFO or a device in its place
  // counts as damaged, like a text this program did not write.
  std::string text;
  bool absent = false;
  {
    std::string why;
    const int fd = OpenRegularFile(path, why, &absent);
    if (fd < 0) {
      if (missing != nullptr) *missing = absent;
      error = why;
      return false;
    }
    close(fd);
  }
  if (const std::string why = ReadRegularFile(path, kMaxPadFileBytes, text); !why.empty()) {
    error = why;
    return false;
  }
  std::map<std::string, std::string> values;  // "Group/Key" -> value
  std::string group = "General";
  size_t at = 0;
  int lineNumber = 0;
  // Runs while at <= size, so text after the last break is read too; text ending in a break yields
  // one final empty line, which is skipped.
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    ++lineNumber;
    at = end + 1;
    // A "\r\n" pair counts as one break, so line numbers in errors match an editor's; a lone "\r"
    // or "\n" also ends a line.
    if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    const std::string where = path + ": line " + std::to_string(lineNumber);
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = where + ": a group name without its ']'";
        return false;
      }
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      error = where + ": not a 'name=value' line";
      return false;
    }
    // Lines before any group land in "General"; a repeated key keeps its last value; unknown
    // groups and keys are stored but never looked at.
    values[group + "/" + Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
  }
  // operator[] yields an empty value for a missing Version, so a file without one fails here.
  if (values["General/Version"] != std::to_string(kVersion)) {
    error = path + ": version is not " + std::to_string(kVersion);
    return false;
  }
  // Filled locally so that any refusal below leaves the caller's bindings unchanged.
  PadBindingSet read{};
  for (int player = 1; player <= 2; ++player) {
    for (int action = 0; action < kPadActions; ++action) {
      const std::string key = Group(player) + "/" + kActionKeys[static_cast<size_t>(action)];
      const std::string where =
          "player " + std::to_string(player) + " " + kActionKeys[static_cast<size_t>(action)];
      const auto found = values.find(key);
      // A comma makes a list: not something this program wrote.
      if (found == values.end() || found->second.find(',') != std::string::npos) {
        error = path + ": " + where + " is missing or not a list of inputs";
        return false;
      }
      if (!FromText(found->second,
                    read[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)])) {
        error = path + ": " + where + " names an unknown input";
        return false;
      }
    }
  }
  bindings = read;
  return true;
}

std::string PadBindingsText(const PadBindingSet& bindings) {
  std::string text = "[General]\nVersion=" + std::to_string(kVersion) + "\n";
  for (int player = 1; player <= 2; ++player) {
    text += "\n[" + Group(player) + "]\n";
    for (int action = 0; action < kPadActions; ++action) {
      text +=
          std::string(kActionKeys[static_cast<size_t>(action)]) + "=" +
          ToText(bindings[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)]) +
          "\n";
    }
  }
  return text;
}

bool WritePadBindings(const std::string& path, const PadBindingSet& bindings, std::string& error) {
  // The same private temporary and rename as every other file the program saves.
  error = ReplaceFile(path, PadBindingsText(bindings));
  return error.empty();
}

// Unlike ReadPadBindings, this always leaves usable bindings: the defaults replace them on any
// failure. A missing file gives FirstStart. A damaged one gives Replaced once it is moved aside,
// or Refused, with nothing written, if it cannot be. A failed write is only reported on stderr;
// the result stays the same.
PadFileLoad LoadPadBindings(const std::string& path, PadBindingSet& bindings) {
  std::string error;
  bool missing = false;
  if (ReadPadBindings(path, bindings, error, &missing)) return PadFileLoad::FromFile;
  bindings = {DefaultPadBindings(), DefaultPadBindings()};
  PadFileLoad result = PadFileLoad::FirstStart;
  if (!missing) {
    // Kept under a name that never overwrites an earlier damaged file.
    std::string kept;
    // KeepDamagedFileAside reports failure as a non-empty message.
    if (!KeepDamagedFileAside(path, kept).empty()) return PadFileLoad::Refused;
    result = PadFileLoad::Replaced;
  }
  if (!WritePadBindings(path, bindings, error)) {
    std::fprintf(stderr, "Brawlix: cannot save the pad buttons: %s\n", error.c_str());
  }
  return result;
}

}  // namespace brawlix
