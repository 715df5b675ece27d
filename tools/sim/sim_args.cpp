/*
 * Turns the simulator's command-line words into a SimArgs and refuses anything malformed with a
 * SimError whose message begins with the option it concerns. ParseArgs walks the words once,
 * splitting `--name=value` or taking the next word as the value, and hands each value to the small
 * parsers here, which the header also exposes. Only after the walk does it check combinations: a
 * replay against the options its file supplies, --frames against --frame-every, and whether an
 * automatic run's total virtual time fits in 64 bits. Quoted and NumberProblem shape the wording
 * of refusals.
 */
#include "sim_args.h"

#include <charconv>
#include <limits>

#include "common/file_write.h"

namespace brawlix::sim {

namespace {

// Empty text is refused, and so is any sign or space, because only the ASCII digits 0 to 9 pass.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Every refusal for an option reads "option: problem", for example "--fights: must be at least 1,
// got \"0\"".
[[noreturn]] void Fail(std::string_view option, const std::string& problem) {
  throw SimError(std::string(option) + ": " + problem);
}

// A whole number of at least `min`.
int64_t NumberAtLeast(std::string_view option, std::string_view value, int64_t min) {
  const auto n = ParseInteger(value);
  // "-5" gives "not a whole number" because a sign is refused, while twenty nines gives "out of
  // range".
  if (!n) Fail(option, NumberProblem(value) + ": " + Quoted(value));
  if (*n < min) Fail(option, "must be at least " + std::to_string(min) + ", got " + Quoted(value));
  return *n;
}

}  // namespace

std::string Quoted(std::string_view text) {
  // A 50-character argument shows its first 40 characters followed by "...", so a refusal stays
  // short.
  constexpr size_t kShown = 40;
  std::string out(1, '"');
  out += EscapedForMessage(text.substr(0, kShown));
  if (text.size() > kShown) out += "...";
  out += '"';
  return out;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  // Checking digits first means from_chars never sees a sign, so its only possible failure is
  // result_out_of_range, for example with 9223372036854775808.
  if (!IsDigits(text)) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string NumberProblem(std::string_view text) {
  // This mirrors ParseInteger: text made only of digits can only have failed by overflowing 64
  // bits.
  return IsDigits(text) ? "out of range" : "not a whole number";
}

std::optional<PlayerChoice> ParsePlayerChoice(std::string_view text) {
  // "human" yields the default choice, not a computer player and skill 0.
  if (text == "human") return PlayerChoice{};
  // It must be exactly five characters, so "cpu:10" and "cpu:3x" are refused, and "cpu:2" gives
  // {true, 2}.
  if (text.size() == 5 && text.starts_with("cpu:") && text[4] >= '0' && text[4] <= '3') {
    return PlayerChoice{true, text[4] - '0'};
  }
  return std::nullopt;
}

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
  // HH:MM:SS.mmm
  if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  // Parts are at most three digits, so v cannot overflow, and milliseconds 000 to 999 are always
  // in range, which is why only the hours, minutes and seconds are range-checked.
  const auto field = [&](size_t at, size_t len) -> std::optional<int32_t> {
    const std::string_view part = text.substr(at, len);
    if (!IsDigits(part)) return std::nullopt;
    int32_t v = 0;
    for (const char c : part) v = v * 10 + (c - '0');
    return v;
  };
  const auto h = field(0, 2), m = field(3, 2), s = field(6, 2), ms = field(9, 3);
  // "23:59:59.999" is accepted, while "24:00:00.000" and "12:60:00.000" are refused.
  if (!h || !m || !s || !ms || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  return TimeOfDay{*h, *m, *s, *ms};
}

SimArgs ParseArgs(std::span<const std::string_view> args) {
  SimArgs out;
  // What a replay's header and commands say already may not be given beside it.
  std::optional<std::string_view> replayConflict;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Positional words, single-dash words and a bare "--" are all refused.
    if (!arg.starts_with("--") || arg.size() == 2) {
      throw SimError("unexpected argument " + Quoted(arg));
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // The split happens at the first '=', so "--options=a=b" names the file "a=b" and "--p1="
    // gives an empty value.
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }

    // These are flags, so "--trace=1" is refused and a repeated flag is harmless.
    if (name == "--trace" || name == "--help") {
      if (inlineValue) Fail(name, "takes no value");
      (name == "--trace" ? out.Trace : out.Help) = true;
      continue;
    }

    static constexpr std::string_view kValued[] = {
        "--p1",     "--p2",       "--fights", "--max-ms",      "--step-ms",
        "--tick",   "--clock",    "--phases", "--save-phases", "--options",
        "--script", "--until-ms", "--frames", "--frame-every", "--replay"};
    bool known = false;
    for (const auto k : kValued) known = known || k == name;
    // A misspelt option is refused before any value is taken, so the word after it is never
    // consumed.
    if (!known) throw SimError("unknown option " + Quoted(name));

    for (const std::string_view taken :
         {"--script", "--p1", "--p2", "--tick", "--clock", "--options", "--phases"}) {
      if (name == taken) replayConflict = taken;
    }

    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      // The next word is taken whatever it is, so "--script --trace" names a script file called
      // "--trace".
      if (i + 1 >= args.size()) Fail(name, "needs a value");
      value = args[++i];
    }

    if (name == "--p1" || name == "--p2") {
      const auto choice = ParsePlayerChoice(value);
      if (!choice) Fail(name, "expected human or cpu:0..cpu:3, got " + Quoted(value));
      (name == "--p1" ? out.P1 : out.P2) = *choice;
    } else if (name == "--fights") {
      out.Fights = NumberAtLeast(name, value, 1);
    } else if (name == "--max-ms") {
      out.MaxMs = NumberAtLeast(name, value, 1);
    } else if (name == "--step-ms") {
      out.StepMs = NumberAtLeast(name, value, 1);
    } else if (name == "--until-ms") {
      // Only --until-ms may be 0, and a repeated option simply overwrites the earlier value.
      out.UntilMs = NumberAtLeast(name, value, 0);
    } else if (name == "--frame-every") {
      out.FrameEveryMs = NumberAtLeast(name, value, 1);
    } else if (name == "--tick") {
      const auto n = ParseInteger(value);
      // "4294967296" gives "out of range, expected 0..4294967295", while "x" gives only the
      // expected range.
      if (!n || *n > std::numeric_limits<uint32_t>::max()) {
        std::string problem = IsDigits(value) ? "out of range, " : "";
        problem += "expected 0..4294967295, got ";
        problem += Quoted(value);
        Fail(name, problem);
      }
      out.Tick = static_cast<uint32_t>(*n);
    } else if (name == "--clock") {
      const auto t = ParseTimeOfDay(value);
      if (!t) Fail(name, "expected HH:MM:SS.mmm, got " + Quoted(value));
      out.StartTime = *t;
    } else {
      // The remaining names are the file and folder options, and "--options=" is refused here
      // rather than becoming an empty path.
      if (value.empty()) Fail(name, "needs a file name");
      std::string path(value);
      if (name == "--phases") out.PhasesFile = path;
      if (name == "--save-phases") out.SavePhasesFile = path;
      if (name == "--options") out.OptionsFile = path;
      if (name == "--script") out.ScriptFile = path;
      if (name == "--frames") out.FramesDir = path;
      if (name == "--replay") out.ReplayFile = path;
    }
  }
  // --help skips the combination checks, so usage prints even beside conflicting options, although
  // errors found during the walk have already thrown.
  if (out.Help) return out;
  if (out.ReplayFile && replayConflict) {
    throw SimError("--replay cannot be combined with " + std::string(*replayConflict));
  }
  // Either both options are given or neither is.
  if (out.FramesDir.has_value() != out.FrameEveryMs.has_value()) {
    throw SimError("--frames and --frame-every go together");
  }
  // An automatic fight ends or is given up before MaxMs + StepMs, and the next one starts two
  // passes after it at the latest; the pass times of the whole run must stay countable.
  if (!out.ScriptFile && !out.ReplayFile) {
    int64_t perFight = 0;
    int64_t total = 0;
    // With the defaults StepMs 1, MaxMs 600000 and Fights 1, perFight is 3 + 600000 = 600003 and
    // the total is 600003. The overflow builtins report a wrap instead of producing undefined
    // behaviour, and scripts and replays skip this check because these options do not bound their
    // length.
    if (__builtin_mul_overflow(out.StepMs, int64_t{3}, &perFight) ||
        __builtin_add_overflow(perFight, out.MaxMs, &perFight) ||
        __builtin_mul_overflow(perFight, out.Fights, &total)) {
      throw SimError("--fights, --max-ms and --step-ms: the run could last more than " +
                     std::to_string(std::numeric_limits<int64_t>::max()) + " virtual ms");
    }
  }
  return out;
}

}  // namespace brawlix::sim
