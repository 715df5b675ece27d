/*
 * Reads and writes the replay text format. A replay is a magic line, then header lines for the
 * tick, the clock, the options in hex and the phases (builtin, or embedded as `#|` lines), then an
 * optional state in hex, timed commands, result lines and a closing `# end <ms>` line. ParseReplay
 * splits the text into lines and reads the header by fixed index. It checks each value by decoding
 * the options, loading the embedded library and decoding the state against them. Commands must
 * come in non-decreasing time, and each problem throws ReplayError with a 1-based line number.
 * FormatReplay writes the same layout in the same order, and SaveReplayFile stores such a text in
 * a folder, pruning the oldest files by name.
 */
#include "replay/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "animation/phase.h"
#include "animation/phase_text.h"
#include "common/file_write.h"
#include "fighter/fighter.h"
#include "replay/replay_state.h"

namespace brawlix {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Empty text is rejected here, so an empty token never counts as a number.
bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Plain digits within 64 bits; no sign, no spaces.
std::optional<int64_t> Number(std::string_view text) {
  if (!IsDigits(text)) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports result_out_of_range for digits beyond int64_t, so "9223372036854775808"
  // gives nullopt rather than a wrapped value.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `text` in double quotes for a message: control bytes shown as `?`, long texts cut short.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  // A 50-character text shows its first 40 characters followed by "...", so a whole bad line never
  // floods the message.
  for (const char c : text.substr(0, kShown)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (text.size() > kShown) out += "...";
  return out + '"';
}

// Splits on spaces and tabs only, treating a run of them as one separator; "  12\tdown  65 " gives
// "12", "down", "65" with no empty tokens.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// The file's lines; LF, CR LF and a lone CR each end one.
std::vector<std::string_view> Lines(std::string_view text) {
  // "a\r\nb\rc" gives a, b, c; a final terminator adds no empty line, so "a\n" is one line, while
  // "a\n\n" is "a" and "".
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Reads the header line `# <key> <value>` at `index`; returns the value.
std::string_view HeaderValue(const std::vector<std::string_view>& lines, size_t index,
                             std::string_view key) {
  const auto line = static_cast<int32_t>(index + 1);
  const std::string prefix = "# " + std::string(key) + " ";
  // With the file too short there is no line `index`, so the error names lines.size(), the last
  // line present.
  if (index >= lines.size()) {
    // Named by the last line there is.
    throw ReplayError(static_cast<int32_t>(lines.size()),
                      "the replay is truncated after this line: expected \"" + prefix + "...\"");
  }
  if (!lines[index].starts_with(prefix)) {
    throw ReplayError(line, "expected \"" + prefix + "...\", got " + Quoted(lines[index]));
  }
  // The value is everything after the prefix, untrimmed; trailing blanks stay part of it.
  return lines[index].substr(prefix.size());
}

OptionsBytes CheckedOptions(std::string_view hex, int32_t line) {
  // The length is checked first so the message can give the counts; BytesOfHex would only say that
  // the text is not valid.
  if (hex.size() != 2 * kOptionsFileSize) {
    throw ReplayError(line, "the options need " + std::to_string(2 * kOptionsFileSize) +
                                " hex digits, got " + std::to_string(hex.size()));
  }
  const auto bytes = BytesOfHex(hex);
  if (!bytes) throw ReplayError(line, "the options are not hex digits: " + Quoted(hex));
  OptionsData data;
  std::string why;
  // The decode serves only as a check: the raw bytes are kept, and the decoded data is thrown
  // away.
  if (!DecodeOptions(*bytes, data, why)) throw ReplayError(line, "bad options: " + why);
  return *bytes;
}

// Expects at least one token in `text`; ParseReplay skips blank lines before calling, so tokens[0]
// exists.
ReplayCommand ParseCommand(std::string_view text, int32_t line) {
  const auto tokens = Tokens(text);
  ReplayCommand cmd;
  cmd.Line = line;
  const auto ms = Number(tokens[0]);
  if (!ms) throw ReplayError(line, "expected a time in ms, got " + Quoted(tokens[0]));
  cmd.Ms = *ms;
  if (tokens.size() < 2) throw ReplayError(line, "missing command after the time");
  const std::string_view verb = tokens[1];
  // Demands exactly n values after the verb: "10 down" fails with "down needs a value", and "10
  // down 65 1" fails on the "1".
  const auto wantArgs = [&](size_t n) {
    if (tokens.size() < 2 + n) throw ReplayError(line, std::string(verb) + " needs a value");
    if (tokens.size() > 2 + n) throw ReplayError(line, "unexpected " + Quoted(tokens[2 + n]));
  };
  if (verb == "newfight") {
    wantArgs(0);
    cmd.Kind = ReplayCommandKind::NewFight;
  } else if (verb == "down" || verb == "up") {
    wantArgs(1);
    cmd.Kind = verb == "down" ? ReplayCommandKind::KeyDown : ReplayCommandKind::KeyUp;
    const auto code = Number(tokens[2]);
    // Key codes must fit in one byte, 0..255.
    if (!code || *code > 255) {
      throw ReplayError(line, "expected a key code 0..255, got " + Quoted(tokens[2]));
    }
    cmd.Value = static_cast<int32_t>(*code);
  } else if (verb == "options") {
    wantArgs(1);
    cmd.Kind = ReplayCommandKind::Options;
    cmd.Options = CheckedOptions(tokens[2], line);
  } else if (verb == "paused") {
    wantArgs(1);
    cmd.Kind = ReplayCommandKind::Paused;
    // Only the exact texts "0" and "1" are taken; "01" or "true" fail.
    if (tokens[2] != "0" && tokens[2] != "1") {
      throw ReplayError(line, "expected paused 0 or 1, got " + Quoted(tokens[2]));
    }
    cmd.Value = tokens[2] == "1" ? 1 : 0;
  } else {
    throw ReplayError(line, "unknown command " + Quoted(verb));
  }
  return cmd;
}

}  // namespace

std::string HexOfBytes(const OptionsBytes& bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    // High nibble first, in lower case: 0xA5 becomes "a5".
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 15];
  }
  return hex;
}

// Either case of hex digits is accepted, but the length must be exactly two digits per options
// byte.
std::optional<OptionsBytes> BytesOfHex(std::string_view hex) {
  if (hex.size() != 2 * kOptionsFileSize) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  OptionsBytes bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = digit(hex[2 * i]);
    const int lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return bytes;
}

// In-range fields give 12 characters, for example 9:05:03 and 7 ms giving "09:05:03.007", which
// fits the 16-byte buffer.
std::string FormatTimeOfDay(const TimeOfDay& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(time.Hour),
                static_cast<int>(time.Minute), static_cast<int>(time.Second),
                static_cast<int>(time.Millisecond));
  return text;
}

std::optional<TimeOfDay> ParseClockText(std::string_view text) {
  // Only the fixed layout HH:MM:SS.mmm is accepted; Number also rejects signs and spaces inside a
  // field, and any three digits 000..999 pass as milliseconds.
  if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  const auto field = [&](size_t at, size_t len) -> std::optional<int32_t> {
    const auto n = Number(text.substr(at, len));
    if (!n) return std::nullopt;
    return static_cast<int32_t>(*n);
  };
  const auto h = field(0, 2), m = field(3, 2), s = field(6, 2), ms = field(9, 3);
  if (!h || !m || !s || !ms || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  return TimeOfDay{*h, *m, *s, *ms};
}

std::string FightLine(int64_t index, int32_t winner, int64_t ms, int64_t passes, int32_t health1,
                      int32_t health2) {
  // One JSON object per fight, for example
  // {"fight":3,"winner":1,"ms":61000,"passes":3050,"health":[40,0]}.
  return "{\"fight\":" + std::to_string(index) + ",\"winner\":" + std::to_string(winner) +
         ",\"ms\":" + std::to_string(ms) + ",\"passes\":" + std::to_string(passes) +
         ",\"health\":[" + std::to_string(health1) + "," + std::to_string(health2) + "]}";
}

Replay ParseReplay(std::string_view text) {
  if (text.size() > kMaxReplayBytes) {
    throw ReplayError(0, "the replay is larger than " + std::to_string(kMaxReplayBytes) + " bytes");
  }
  const auto lines = Lines(text);
  Replay replay;
  // The first line must equal the magic exactly; trailing spaces fail.
  if (lines.empty() || lines[0] != kReplayMagic) {
    throw ReplayError(1, "not a replay: expected \"" + std::string(kReplayMagic) + "\"");
  }

  const auto tick = Number(HeaderValue(lines, 1, "tick"));
  // Number caps values at int64_t; the narrower uint32_t range of a tick count is checked here.
  if (!tick || *tick > std::numeric_limits<uint32_t>::max()) {
    throw ReplayError(
        2, "expected a tick count 0..4294967295, got " + Quoted(HeaderValue(lines, 1, "tick")));
  }
  replay.Tick = static_cast<uint32_t>(*tick);

  const std::string_view clockText = HeaderValue(lines, 2, "clock");
  const auto clock = ParseClockText(clockText);
  if (!clock) throw ReplayError(3, "expected a clock HH:MM:SS.mmm, got " + Quoted(clockText));
  replay.Clock = *clock;

  replay.Options = CheckedOptions(HeaderValue(lines, 3, "options"), 4);

  const std::string_view phases = HeaderValue(lines, 4, "phases");
  size_t next = 5;
  // The library a replayed game plays with: a state's phases are indices into it.
  std::optional<TPhaseLib> lib;
  // The embedded library is the run of `#|` lines right after the phases header. One space after
  // `#|` is dropped to undo what FormatReplay writes, and each line is rejoined with '\n'.
  if (phases == "embedded") {
    for (; next < lines.size() && lines[next].starts_with("#|"); ++next) {
      std::string_view body = lines[next].substr(2);
      if (body.starts_with(' ')) body.remove_prefix(1);
      replay.PhaseText.append(body);
      replay.PhaseText += '\n';
    }
    try {
      lib.emplace().LoadFromText(replay.PhaseText, kStateNames);
    } catch (const PhaseTextError& e) {
      throw ReplayError(e.Line() > 0 ? 5 + e.Line() : 5,
                        std::string("the embedded phase library: ") + e.what());
    }
    if (replay.PhaseText.empty()) throw ReplayError(5, "the embedded phase library is empty");
  } else if (phases != "builtin") {
    throw ReplayError(
        5, "expected \"# phases builtin\" or \"# phases embedded\", got " + Quoted(phases));
  }

  constexpr std::string_view kStatePrefix = "# state ";
  // The state line is optional and is recognised only directly after the phases header.
  if (next < lines.size() && lines[next].starts_with(kStatePrefix)) {
    const auto lineNo = static_cast<int32_t>(next + 1);
    const std::string_view hex = lines[next].substr(kStatePrefix.size());
    auto bytes = DataOfHex(hex);
    if (!bytes || bytes->empty()) {
      throw ReplayError(lineNo, "expected the state in hex digits, two a byte, got " + Quoted(hex));
    }
    OptionsData options;
    std::string why;
    // The options are decoded again because DecodeGameState needs them decoded, while
    // CheckedOptions kept only the bytes.
    if (!DecodeOptions(replay.Options, options, why)) throw ReplayError(4, "bad options: " + why);
    try {
      // The built-in library is built only when a state has to be checked against it.
      if (!lib) lib.emplace();  // the built-in one
      DecodeGameState(*bytes, *lib, options);
    } catch (const StateError& e) {
      throw ReplayError(lineNo, std::string("bad state: ") + e.what());
    }
    replay.State = std::move(*bytes);
    ++next;
  }

  bool ended = false;
  int64_t lastMs = 0;
  for (; next < lines.size(); ++next) {
    const std::string_view line = lines[next];
    const auto lineNo = static_cast<int32_t>(next + 1);
    const auto tokens = Tokens(line);
    // Blank lines are skipped anywhere, even after the end line.
    if (tokens.empty()) continue;
    if (ended) throw ReplayError(lineNo, "nothing may follow the \"# end\" line");
    if (line.starts_with("# result ")) {
      // The result text is kept verbatim along with its line number.
      replay.Results.emplace_back(line.substr(9));
      replay.ResultLines.push_back(lineNo);
      continue;
    }
    if (line.starts_with("# end ")) {
      // Anything but plain digits after "# end " fails, including trailing spaces.
      const auto end = Number(line.substr(6));
      if (!end) throw ReplayError(lineNo, "expected \"# end <ms>\", got " + Quoted(line));
      if (*end < lastMs) {
        throw ReplayError(lineNo, "the end " + std::to_string(*end) +
                                      " is before the last command at " + std::to_string(lastMs));
      }
      replay.EndMs = *end;
      ended = true;
      continue;
    }
    // Other lines starting with '#' are comments and may sit between commands, but header-only
    // lines found here are errors rather than ignored.
    if (tokens[0].starts_with('#')) {
      if (line.starts_with("#|")) throw ReplayError(lineNo, "a phase line outside the header");
      if (line.starts_with(kStatePrefix)) {
        throw ReplayError(lineNo, "a state line outside the header");
      }
      continue;  // a comment
    }
    ReplayCommand cmd = ParseCommand(line, lineNo);
    // Equal times are allowed, so several commands can share one millisecond; lastMs starting at 0
    // is safe since Number never yields a negative value.
    if (cmd.Ms < lastMs) {
      throw ReplayError(lineNo, "time " + std::to_string(cmd.Ms) + " is before the previous " +
                                    std::to_string(lastMs));
    }
    lastMs = cmd.Ms;
    replay.Commands.push_back(cmd);
  }
  if (!ended) {
    throw ReplayError(static_cast<int32_t>(lines.size()),
                      "the replay is truncated: it has no \"# end\" line");
  }
  return replay;
}

std::string FormatReplay(const Replay& replay) {
  std::string out;
  out += kReplayMagic;
  out += "\n# tick " + std::to_string(replay.Tick);
  out += "\n# clock " + FormatTimeOfDay(replay.Clock);
  out += "\n# options " + HexOfBytes(replay.Options);
  // An empty PhaseText is written as builtin, which matches the parser's rejection of an empty
  // embedded library.
  if (replay.PhaseText.empty()) {
    out += "\n# phases builtin\n";
  } else {
    out += "\n# phases embedded\n";
    // Splitting with Lines means the final '\n' of the phase text adds no empty `#|` line.
    for (const std::string_view line : Lines(replay.PhaseText)) {
      out += "#| ";
      out += line;
      out += '\n';
    }
  }
  // Written only when present, matching the parser's rejection of an empty state.
  if (!replay.State.empty()) out += "# state " + HexOfData(replay.State) + '\n';
  for (const ReplayCommand& cmd : replay.Commands) {
    out += std::to_string(cmd.Ms);
    switch (cmd.Kind) {
      case ReplayCommandKind::KeyDown:
        out += " down " + std::to_string(cmd.Value);
        break;
      case ReplayCommandKind::KeyUp:
        out += " up " + std::to_string(cmd.Value);
        break;
      case ReplayCommandKind::NewFight:
        out += " newfight";
        break;
      case ReplayCommandKind::Options:
        out += " options " + HexOfBytes(cmd.Options);
        break;
      case ReplayCommandKind::Paused:
        out += " paused " + std::to_string(cmd.Value);
        break;
    }
    out += '\n';
  }
  for (const std::string& result : replay.Results) out += "# result " + result + '\n';
  out += "# end " + std::to_string(replay.EndMs) + '\n';
  return out;
}

// Returns an error message, or an empty string once the file is written; `savedPath` is set only
// on success.
std::string SaveReplayFile(const std::string& dir, std::string_view stamp, std::string_view text,
                           size_t keep, std::string* savedPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return dir + ": cannot create the folder: " + ec.message();
  // A second run in the same millisecond gets a number behind its stamp.
  std::string path = (fs::path(dir) / (std::string(stamp) + ".replay")).string();
  // Tries stamp.replay, then stamp-2.replay, stamp-3.replay and so on; if exists() reports an
  // error, it returns false and the current name is used.
  for (int n = 2; fs::exists(path, ec); ++n) {
    path = (fs::path(dir) / (std::string(stamp) + "-" + std::to_string(n) + ".replay")).string();
  }
  std::string error = ReplaceFile(path, text);
  if (!error.empty()) return error;
  if (savedPath != nullptr) *savedPath = path;

  // The stamps sort by time, so the oldest replays come first by name.
  std::vector<fs::path> replays;
  // The listing stops at the first error, keeping only the entries read until then.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".replay" && it->is_regular_file(ec)) {
      replays.push_back(it->path());
    }
  }
  // Names sort bytewise; '-' sorts before '.', so "x-2.replay" comes before "x.replay".
  std::sort(replays.begin(), replays.end());
  // Keeps the last `keep` names, so with 7 replays and keep 5, the first 2 are removed. Writing i
  // + keep avoids the unsigned wrap of size - keep, and removal errors are ignored.
  for (size_t i = 0; i + keep < replays.size(); ++i) fs::remove(replays[i], ec);
  return {};
}

}  // namespace brawlix
