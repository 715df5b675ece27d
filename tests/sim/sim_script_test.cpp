// The script reader: what it accepts, what it skips and how it points at a bad line.
#include <gtest/gtest.h>

#include "sim_script.h"

namespace brawlix::sim {
namespace {

// Blank lines, lines of only spaces and tabs, and comment lines (indented ones too) give no
// command but still count toward line numbers. A CRLF ending, tabs between words, trailing spaces
// and a missing final line end are all accepted.
TEST(SimScript, ReadsCommandsSkippingBlanksAndComments) {
  const std::string text =
      "# a punch\n"
      "\n"
      "0 newfight\n"
      "   \t\n"
      "  # indented comment\n"
      "2600 down 65\r\n"
      "2600\tup\t65   \n"
      "3000 down 19";  // no final line end
  const auto cmds = ParseScript(text);
  const std::vector<ScriptCommand> expected = {
      {0, CommandKind::NewFight, 0, 3},
      {2600, CommandKind::KeyDown, 65, 6},
      {2600, CommandKind::KeyUp, 65, 7},
      {3000, CommandKind::KeyDown, 19, 8},
  };
  EXPECT_EQ(cmds, expected);
}

// An empty script or one with nothing but blanks and comments gives an empty list, not a
// ScriptError.
TEST(SimScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  EXPECT_TRUE(ParseScript("").empty());
  EXPECT_TRUE(ParseScript("\n\n# nothing\n\r\n").empty());
}

// Both ends of the key code range 0..255 are accepted.
TEST(SimScript, KeyCodeLimits) {
  const auto cmds = ParseScript("0 down 0\n0 up 255\n");
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].Code, 0);
  EXPECT_EQ(cmds[1].Code, 255);
}

// One refused script: its text, the line number ScriptError must carry, and a piece its Problem
// text must contain.
struct BadLine {
  std::string text;
  int line;
  std::string mentions;
};

TEST(SimScript, RefusesBadLinesWithTheirNumber) {
  // The NUL case is built with an explicit length of 11 so the embedded zero byte stays in the
  // string. Its Problem shows the byte escaped as \x00. "Down" shows command words are case
  // sensitive, and the "# ok" and blank-line cases show skipped lines still advance the reported
  // number.
  const std::vector<BadLine> cases = {
      {"0 jump\n", 1, "unknown command \"jump\""},
      {"0 Down 65\n", 1, "unknown command \"Down\""},
      {"# ok\n10 down 256\n", 2, "expected a key code 0..255, got \"256\""},
      {"10 down -1\n", 1, "expected a key code 0..255"},
      {"10 down 0x41\n", 1, "expected a key code 0..255"},
      {"10 up\n", 1, "up needs a key code"},
      {"10 down 65 66\n", 1, "unexpected \"66\""},
      {"10 newfight now\n", 1, "newfight takes nothing after it"},
      {"10\n", 1, "missing command after the time"},
      {"-5 newfight\n", 1, "expected a time in ms, got \"-5\""},
      {"1.5 newfight\n", 1, "expected a time in ms"},
      {"newfight\n", 1, "expected a time in ms, got \"newfight\""},
      {"100 newfight\n\n50 down 1\n", 3, "time 50 is before the previous 100"},
      {"99999999999999999999 newfight\n", 1, "got \"99999999999999999999\" (out of range)"},
      {"9223372036854775808 newfight\n", 1, "(out of range)"},
      {std::string("0 down 6\0005\n", 11), 1, "expected a key code 0..255, got \"6\\x005\""},
      // Digits only: no sign, not even on zero.
      {"-0 newfight\n", 1, "expected a time in ms, got \"-0\" (not a whole number)"},
      {"+5 newfight\n", 1, "expected a time in ms, got \"+5\""},
      {"5 down +65\n", 1, "expected a key code 0..255, got \"+65\""},
      {"5 down -0\n", 1, "expected a key code 0..255, got \"-0\""},
      // Only spaces and tabs separate words.
      {"5\vnewfight\n", 1, "expected a time in ms"},
      {"5 newfight\f\n", 1, "unknown command \"newfight\\x0C\""},
      // A lone CR ends a line, so the second command is on line 2.
      {"100 newfight\r50 newfight\r", 2, "time 50 is before the previous 100"},
  };
  for (const auto& c : cases) {
    // Labels any failure inside this iteration with the script that caused it.
    SCOPED_TRACE(c.text);
    try {
      ParseScript(c.text);
      // Reached only when ParseScript returned instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Line, c.line);
      EXPECT_NE(e.Problem.find(c.mentions), std::string::npos) << e.Problem;
      // what() must be exactly "line N: " followed by Problem, so both fields stay in step with
      // the message.
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + e.Problem);
    }
  }
}

TEST(SimScript, LoneCarriageReturnsEndLinesAsLineFeedsDo) {
  const std::vector<ScriptCommand> expected = {
      {100, CommandKind::NewFight, 0, 1},
      {200, CommandKind::NewFight, 0, 2},
      {300, CommandKind::KeyDown, 65, 4},
  };
  for (const std::string text : {"100 newfight\n200 newfight\n\n300 down 65\n",
                                 "100 newfight\r200 newfight\r\r300 down 65\r",
                                 "100 newfight\r\n200 newfight\r\r\n300 down 65"}) {
    EXPECT_EQ(ParseScript(text), expected) << text;
  }
}

TEST(SimScript, EqualTimesAreAllowed) {
  // Times only have to be non-decreasing; an earlier time is refused, an equal one is not.
  EXPECT_EQ(ParseScript("5 down 1\n5 down 2\n5 up 1\n").size(), 3u);
}

}  // namespace
}  // namespace brawlix::sim
