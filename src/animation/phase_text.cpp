#include "animation/phase_text.h"

#include <charconv>
#include <limits>

#include "common/file_write.h"
#include "common/split_token.h"

namespace brawlix {

namespace {

std::string LinePrefix(int line) {
  return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

// A knot coordinate as the text holds it, within kMaxKnotCoordinate either way: positions are
// added to base points and scaled, which must not overflow.
int32_t ParseKnotCoordinate(const std::string& text, int line) {
  const int32_t value = ParsePhaseInteger(text, line);
  if (value < -kMaxKnotCoordinate || value > kMaxKnotCoordinate) {
    throw PhaseTextError(line, "knot coordinate " + std::to_string(value) + " is outside -" +
                                   std::to_string(kMaxKnotCoordinate) + ".." +
                                   std::to_string(kMaxKnotCoordinate));
  }
  return value;
}

// A phase name as a message quotes it.
std::string Named(const std::string& name) {
  return "'" + EscapedForMessage(name) + "'";
}

// Reads the positions of one section; `next` is the index of the first position line and
// ends past the last one.
void ReadPositions(std::span<const std::string_view> lines, size_t& next, TPhase& phase) {
  for (TPosition& position : phase.Positions) {
    const int lineNumber = static_cast<int>(next) + 1;
    std::string rest(lines[next++]);
    SplitToken(rest, '=');  // the key, "time"
    position.Time = ParsePhaseInteger(SplitToken(rest, ' '), lineNumber);
    for (TPoint& knot : position.Knots) {
      SplitToken(rest, '(');
      knot.X = ParseKnotCoordinate(SplitToken(rest, ','), lineNumber);
      knot.Y = ParseKnotCoordinate(SplitToken(rest, ')'), lineNumber);
    }
  }
}

// Reads one section whose "[phase]" line is lines[start]; returns the index after it.
size_t ReadSection(std::span<const std::string_view> lines, size_t start, TPhase& phase) {
  const int sectionLine = static_cast<int>(start) + 1;
  size_t next = start + 1;
  int numberLine = 0;
  for (;;) {
    // A header must end in its column comment; reading on for one would swallow the next
    // section's header or run past the end of the text.
    if (next >= lines.size() || lines[next] == "[phase]") {
      throw PhaseTextError(static_cast<int>(next < lines.size() ? next + 1 : start + 1),
                           "the header of the phase section at line " +
                               std::to_string(sectionLine) + " has no column comment");
    }
    const int lineNumber = static_cast<int>(next) + 1;
    std::string rest(lines[next++]);
    const std::string key = SplitToken(rest, '=');
    if (key == "name") {
      phase.Name = SplitToken(rest, ' ').substr(0, kMaxPhaseName);
    } else if (key == "number") {
      phase.PositionCount = ParsePhaseInteger(SplitToken(rest, ' '), lineNumber);
      numberLine = lineNumber;
    }
    if (!key.empty() && key[0] == ';') break;
  }

  if (phase.PositionCount < 0) {
    throw PhaseTextError(numberLine, "phase " + Named(phase.Name) +
                                         " has a negative number of positions (" +
                                         std::to_string(phase.PositionCount) + ")");
  }
  // Checked before anything is allocated, so an absurd count costs nothing.
  const size_t available = lines.size() - next;
  if (static_cast<size_t>(phase.PositionCount) > available) {
    throw PhaseTextError(numberLine, "phase " + Named(phase.Name) + " says number=" +
                                         std::to_string(phase.PositionCount) + " but only " +
                                         std::to_string(available) + " lines follow");
  }
  phase.Positions.resize(static_cast<size_t>(phase.PositionCount));
  ReadPositions(lines, next, phase);
  return next;
}

// Right-aligned in a field of 4; longer numbers in full.
void FormatField(std::string& out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const size_t length = static_cast<size_t>(result.ptr - buffer);
  if (length < 4) out.append(4 - length, ' ');
  out.append(buffer, length);
}

}  // namespace

PhaseTextError::PhaseTextError(int line, const std::string& what)
    : std::runtime_error(LinePrefix(line) + what), line_(line) {}

int32_t ParsePhaseInteger(const std::string& text, int line) {
  size_t at = text.find_first_not_of(' ');
  bool negative = false;
  if (at != std::string::npos && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  // The magnitude may reach 2^31 for the one negative value that needs it.
  const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
  int64_t value = 0;
  bool valid = at != std::string::npos && at < text.size();
  for (size_t i = at; valid && i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      valid = false;
    } else {
      value = value * 10 + (c - '0');
      valid = value <= limit;
    }
  }
  if (!valid)
    throw PhaseTextError(line, "'" + EscapedForMessage(text) + "' is not a valid integer value");
  return static_cast<int32_t>(negative ? -value : value);
}

std::vector<std::unique_ptr<TPhase>> ReadPhaseText(std::span<const std::string_view> lines,
                                                   std::span<const std::string_view> required) {
  std::vector<std::unique_ptr<TPhase>> phases;
  std::vector<int> sectionLines;
  size_t next = 0;
  while (next < lines.size()) {
    const size_t current = next++;
    if (lines[current] != "[phase]") continue;
    auto phase = std::make_unique<TPhase>();
    next = ReadSection(lines, current, *phase);
    phases.push_back(std::move(phase));
    sectionLines.push_back(static_cast<int>(current) + 1);
  }

  for (const std::string_view name : required) {
    size_t index = 0;
    while (index < phases.size() && phases[index]->Name != name) ++index;
    if (index == phases.size()) {
      throw PhaseTextError(0, "the phase " + Named(std::string(name)) + " is missing");
    }
    if (phases[index]->PositionCount < 1) {
      throw PhaseTextError(sectionLines[index],
                           "the phase " + Named(std::string(name)) + " has no positions");
    }
  }
  return phases;
}

std::vector<std::string_view> SplitPhaseLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF is one line end; a lone CR or LF is one too.
    const size_t after = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(after);
  }
  return lines;
}

std::string WritePhaseText(const TPhaseLib& lib) {
  std::string out;
  for (int p = 0; p < lib.Count(); ++p) {
    const TPhase& phase = lib[p];
    out += "[phase]\r\nname=";
    out += phase.Name;
    out += "\r\nnumber=";
    out += std::to_string(phase.PositionCount);
    out += "\r\n";
    out += kColumnComment;
    out += "\r\n";
    for (const TPosition& position : phase.Positions) {
      out += "time=";
      FormatField(out, position.Time);
      out += " pos=(";
      for (int k = 0; k < kKnotCount; ++k) {
        const TPoint& knot = position.Knots[static_cast<size_t>(k)];
        FormatField(out, knot.X);
        out += ',';
        FormatField(out, knot.Y);
        out += ')';
        if (k + 1 < kKnotCount) out += ",(";
      }
      out += " \r\n";
    }
    out += " \r\n";
  }
  return out;
}

}  // namespace brawlix
