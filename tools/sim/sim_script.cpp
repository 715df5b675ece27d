/*
 * Turns script text into ScriptCommands. The text is cut into lines and each line into
 * blank-separated tokens, which are checked as a time, a verb and, for key commands, a key code.
 * The first bad line throws a ScriptError with its 1-based number, so no partial list is returned.
 */
#include "sim_script.h"

#include "sim_args.h"

namespace brawlix::sim {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Runs of blanks collapse, so leading, trailing or repeated blanks yield no empty tokens, and a
// blank line yields none.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text) {
  std::vector<ScriptCommand> commands;
  int32_t lineNo = 0;
  int64_t lastMs = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // LF, CR LF and a lone CR each end a line.
    pos = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    // Counted before skipping, so blank and comment lines still advance the number given in
    // errors.
    ++lineNo;

    const auto tokens = Tokens(line);
    if (tokens.empty() || tokens[0].starts_with('#')) continue;

    ScriptCommand cmd;
    cmd.Line = lineNo;
    const auto ms = ParseInteger(tokens[0]);
    if (!ms) {
      throw ScriptError(lineNo, "expected a time in ms, got " + Quoted(tokens[0]) + " (" +
                                    NumberProblem(tokens[0]) + ")");
    }
    // Equal times are allowed and keep their script order; lastMs changes only once a line is
    // accepted.
    if (*ms < lastMs) {
      throw ScriptError(lineNo, "time " + std::to_string(*ms) + " is before the previous " +
                                    std::to_string(lastMs));
    }
    if (tokens.size() < 2) throw ScriptError(lineNo, "missing command after the time");
    cmd.Ms = *ms;

    const std::string_view verb = tokens[1];
    if (verb == "newfight") {
      if (tokens.size() != 2) throw ScriptError(lineNo, "newfight takes nothing after it");
      cmd.Kind = CommandKind::NewFight;
    } else if (verb == "down" || verb == "up") {
      cmd.Kind = verb == "down" ? CommandKind::KeyDown : CommandKind::KeyUp;
      if (tokens.size() < 3) throw ScriptError(lineNo, std::string(verb) + " needs a key code");
      if (tokens.size() > 3) throw ScriptError(lineNo, "unexpected " + Quoted(tokens[3]));
      const auto code = ParseInteger(tokens[2]);
      if (!code || *code > 255) {
        throw ScriptError(lineNo, "expected a key code 0..255, got " + Quoted(tokens[2]));
      }
      cmd.Code = static_cast<int32_t>(*code);
    } else {
      throw ScriptError(lineNo, "unknown command " + Quoted(verb));
    }
    lastMs = cmd.Ms;
    commands.push_back(cmd);
  }
  return commands;
}

}  // namespace brawlix::sim
