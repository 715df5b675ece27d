// The phase text reader and writer: tokens, integers, the exact written layout, round trips
// and the refusal of malformed texts.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "animation/phase.h"
#include "animation/phase_text.h"
#include "common/file_write.h"

namespace brawlix {
namespace {

// Column comment exactly as the writer emits it; each test header uses it as its closing line. The
// cases below show that a bare ";" line closes a header too.
const char kComment[] =
    ";             -- head --   ------ body ---------   ------- elbows ------   ------- hands "
    "-------   -------- knees ------   -------- feet -------";

// A position line of the built-in standing pose with the given time.
std::string PositionLine(const std::string& time = " 300") {
  // The default time " 300" is padded to width 4, as the writer pads it. The knots equal the first
  // position of BasicPos, with the last Y at 0.
  return "time=" + time +
         " pos=(  -1,  77),(   1,  64),(   2,  33),(  -5,  42),(  12,  48),( -16,  45),(   5,  "
         "39),(  -7,  18),(   6,  17),( -13,   0),(  12,   0)";
}

// Used to turn LF line ends into lone CRs.
std::string Replaced(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Copies each view into a string, since the views point into `text`, which may be a temporary.
  for (const std::string_view line : SplitPhaseLines(text)) lines.emplace_back(line);
  return lines;
}

void ExpectSameLibrary(const TPhaseLib& got, const TPhaseLib& want) {
  // ASSERT on the count first, so the loop below never indexes past either library.
  ASSERT_EQ(got.Count(), want.Count());
  for (int p = 0; p < want.Count(); ++p) {
    SCOPED_TRACE(want[p].Name);
    EXPECT_EQ(got[p].Name, want[p].Name);
    EXPECT_EQ(got[p].PositionCount, want[p].PositionCount);
    EXPECT_EQ(got[p].Positions, want[p].Positions);
  }
}

// Accepted: leading spaces, one sign, leading zeros, and both ends of the 32-bit range.
TEST(PhaseInteger, AcceptsDecimalWithin32Bits) {
  const std::pair<std::string, int32_t> cases[] = {
      {"0", 0},
      {"300", 300},
      {"   -1000", -1000},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"  +12", 12},
      {"000000000000042", 42},
  };
  // The second argument is the line number; only errors use it.
  for (const auto& [text, value] : cases) EXPECT_EQ(ParsePhaseInteger(text, 1), value) << text;
}

// Refused: trailing spaces or tabs, embedded NUL or newline, hex prefixes, a decimal point, a
// doubled sign, and values one past either end of the 32-bit range.
TEST(PhaseInteger, RefusesEverythingElseNamingTheText) {
  const std::string cases[] = {"",
                               " ",
                               "-",
                               "+",
                               "12 ",
                               "1-2",
                               "- 5",
                               "0x10",
                               "$10",
                               "1.5",
                               "\t5",
                               "2147483648",
                               "-2147483649",
                               "99999999999999999999",
                               "--1",
                               "x3",
                               std::string("3\0"
                                           "4",
                                           3),
                               "5\n"};
  for (const std::string& text : cases) {
    try {
      ParsePhaseInteger(text, 12);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const PhaseTextError& e) {
      EXPECT_EQ(e.Line(), 12);
      // Control bytes escaped: a NUL must not cut the message short.
      EXPECT_EQ(std::string(e.what()),
                "line 12: '" + EscapedForMessage(text) + "' is not a valid integer value");
    }
  }
}

// Each line ends in CRLF and each position line in one space. Numbers are right-aligned to width
// 4, and the section closes with a " " line. Only the text up to the name line of the next phase
// is compared.
TEST(PhaseWriter, WritesBasicPosInTheExactLayout) {
  const TPhaseLib lib;
  const std::string expected =
      std::string("[phase]\r\nname=BasicPos\r\nnumber=3\r\n") + kComment + "\r\n" +
      "time= 300 pos=(  -1,  77),(   1,  64),(   2,  33),(  -5,  42),(  12,  48),( -16,  45),(   "
      "5,  39),(  -7,  18),(   6,  17),( -13,   0),(  12,   0) \r\n"
      "time= 300 pos=(  -2,  77),(   1,  64),(   2,  33),(  -3,  43),(  10,  47),( -13,  44),(   "
      "1,  39),(  -9,  18),(   5,  16),( -13,   0),(  12,   0) \r\n"
      "time= 300 pos=(  -1,  78),(   1,  64),(   2,  33),(  -5,  44),(  11,  46),( -15,  47),(   "
      "2,  37),(  -9,  16),(   6,  15),( -13,   0),(  12,   0) \r\n"
      " \r\n"
      "[phase]\r\nname=kick\r\n";
  const std::string text = WritePhaseText(lib);
  EXPECT_EQ(text.substr(0, expected.size()), expected);
}

// Three rules map the built-in text to the saved one: an empty line becomes " ", a time line gains
// one trailing space, and every other line stays as it is.
TEST(PhaseWriter, SavedBuiltInDiffersFromTheTextOnlyInTrailingSpaces) {
  const TPhaseLib lib;
  const std::string text = WritePhaseText(lib);
  // Every line ends in CRLF, none in a bare LF.
  ASSERT_TRUE(text.ends_with("\r\n"));
  size_t lines = 0;
  // ASSERT_GT keeps at - 1 from wrapping below zero.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(text[at - 1], '\r') << "at byte " << at;
    ++lines;
  }
  const std::vector<std::string> saved = Lines(text);
  // Equal counts mean no line ends in a lone CR, because SplitPhaseLines would count such a line,
  // while the LF count would not.
  ASSERT_EQ(lines, saved.size());
  ASSERT_EQ(saved.size(), PhaseText.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    const std::string builtIn(PhaseText[i]);
    if (builtIn.empty()) {
      EXPECT_EQ(saved[i], " ") << "line " << i + 1;
    } else if (builtIn.starts_with("time=")) {
      EXPECT_EQ(saved[i], builtIn + " ") << "line " << i + 1;
    } else {
      EXPECT_EQ(saved[i], builtIn) << "line " << i + 1;
    }
  }
}

TEST(PhaseWriter, WritesLongNumbersInFull) {
  TPhaseLib lib;
  lib.Clear();
  // With a single phase of 2 positions the text has 7 lines: marker, name, number, comment, two
  // position lines and the " " line; so lines[4] is the first position line.
  ASSERT_TRUE(lib.AddPhase("Long", 2, -1000));
  lib[0].Positions[1].Knots[kHand1] = {12345, -100000};
  const std::vector<std::string> lines = Lines(WritePhaseText(lib));
  ASSERT_EQ(lines.size(), 7u);
  const std::string& first = lines[4];
  EXPECT_TRUE(first.starts_with("time=-1000 pos=(  -1,  77),")) << first;
  EXPECT_EQ(first.size(), 147u);  // one more than a line whose numbers all fit in 4
  const std::string& second = lines[5];
  // A number wider than the field is written unpadded, with no space after the comma.
  EXPECT_NE(second.find("),(12345,-100000),("), std::string::npos) << second;

  TPhaseLib back;
  back.LoadFromText(WritePhaseText(lib));
  ExpectSameLibrary(back, lib);

  // The writer writes any number in full; the reader refuses a knot beyond the range.
  lib[0].Positions[1].Knots[kHand1] = {12345, INT_MIN};
  EXPECT_NE(WritePhaseText(lib).find("),(12345,-2147483648),("), std::string::npos);
  // INT_MIN is written, but reading it fails because knots must stay within -100000..100000.
  EXPECT_THROW(back.LoadFromText(WritePhaseText(lib)), PhaseTextError);
}

TEST(PhaseReaderWriter, WriterThenReaderGivesBackTheLibrary) {
  TPhaseLib lib;
  // The cases at the edges: an INT_MAX time, knots at ±kMaxKnotCoordinate, a negative time, and a
  // name of exactly 24 characters. It also changes a built-in phase.
  ASSERT_TRUE(lib.AddPhase("Extremes", 2, INT_MAX));
  lib[29].Positions[0].Knots[kHead] = {-kMaxKnotCoordinate, kMaxKnotCoordinate};
  lib[29].Positions[1].Time = -5;
  lib[29].Positions[1].Knots[kFoot2] = {-99999, 0};
  ASSERT_TRUE(lib.AddPhase("ExactlyTwentyFourChars!!", 1, 0));
  lib.FindPhase("BasicPos")->Positions[2].Knots[kKnee1] = {-40, 3};

  TPhaseLib back;
  back.Clear();
  back.LoadFromText(WritePhaseText(lib));
  ExpectSameLibrary(back, lib);
}

// The reader takes a name only up to its first space, so "Two words" comes back as "Two".
TEST(PhaseReaderWriter, NameWithASpaceComesBackCutAtTheSpace) {
  TPhaseLib lib;
  lib.Clear();
  ASSERT_TRUE(lib.AddPhase("Two words", 1, 100));
  TPhaseLib back;
  back.LoadFromText(WritePhaseText(lib));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0].Name, "Two");
  EXPECT_EQ(back[0].Positions, lib[0].Positions);
}

TEST(PhaseReader, LineEndsAndSectionMarkers) {
  const std::string section = std::string("name=A\nnumber=1\n") + kComment + "\n" + PositionLine();
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  // A marker counts only as "[phase]" exactly, in that case, at the start of the line, with
  // nothing after it. Text before the first marker and lines after a section's positions are
  // ignored. A text without any valid marker loads zero phases.
  const Case cases[] = {
      {"[phase]\n" + section + "\n", {"A"}},
      {"[phase]\r\n" + section + "\r\n \r\n", {"A"}},
      // A lone CR ends a line too, alone or mixed with the others.
      {"[phase]\r" + Replaced(section, '\n', '\r') + "\r \r", {"A"}},
      {"[phase]\r\n" + Replaced(section, '\n', '\r') + "\n\r\n", {"A"}},
      {"[phase]\n" + section, {"A"}},  // no line end after the last line
      {"[Phase]\n" + section + "\n", {}},
      {"[phase] \n" + section + "\n", {}},
      {" [phase]\n" + section + "\n", {}},
      {"junk\n\n[phase]\n" + section + "\nignored\n[phase]\nname=B\n;\n", {"A", "B"}},
  };
  for (const Case& c : cases) {
    TPhaseLib lib;
    lib.LoadFromText(c.text);
    std::vector<std::string> names;
    for (int p = 0; p < lib.Count(); ++p) names.push_back(lib[p].Name);
    EXPECT_EQ(names, c.names) << c.text;
    if (!names.empty()) {
      // Checks that the knots were parsed too, using the foot1 knot (-13, 0).
      EXPECT_EQ(lib[0].Positions[0].Knots[kFoot1], (TPoint{-13, 0}));
    }
  }
}

// Unknown keys are ignored. The name stops at the first space and is then cut to 24 characters.
// The last "number=" wins, even with spaces after the "=". Text after the last knot is ignored.
TEST(PhaseReader, HeaderKeysAsTheFormatDefinesThem) {
  const std::string text = std::string("[phase]\n") + "colour=red\n" +
                           "name=AVeryLongPhaseNameThatGoesOnAndOn trailing words\n" +
                           "number=5\n" + "number=  1\n" + "; any comment will do\n" +
                           PositionLine("  -7") + " and whatever follows\n" + "[phase]\n" +
                           kComment + "\n";
  TPhaseLib lib;
  lib.LoadFromText(text);
  ASSERT_EQ(lib.Count(), 2);
  EXPECT_EQ(lib[0].Name, "AVeryLongPhaseNameThatGo");  // cut to 24 characters
  EXPECT_EQ(lib[0].PositionCount, 1);                  // the last "number=" counts
  ASSERT_EQ(lib[0].Positions.size(), 1u);
  EXPECT_EQ(lib[0].Positions[0].Time, -7);
  // A section without "name=" and "number=" is an empty phase without positions.
  EXPECT_EQ(lib[1].Name, "");
  EXPECT_EQ(lib[1].PositionCount, 0);
  EXPECT_TRUE(lib[1].Positions.empty());
}

TEST(PhaseReader, MalformedTextIsRefusedNamingTheLine) {
  const std::string head = std::string("[phase]\nname=A\nnumber=1\n") + kComment + "\n";
  const std::string two = std::string("[phase]\nname=A\nnumber=3\n") + kComment + "\n" +
                          PositionLine() + "\n" + PositionLine() + "\n";
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"bad time", head + PositionLine("  x3") + "\n", 5,
       "line 5: 'x3' is not a valid integer value"},
      {"bad count", "[phase]\nname=A\nnumber=three\n;\n", 3,
       "line 3: 'three' is not a valid integer value"},
      {"bad knot", "\n\n" + head + "time= 1 pos=(  -1,  7 7)\n", 7,
       "line 7: '  7 7' is not a valid integer value"},
      {"hex number", head + "time=$10 pos=\n", 5, "line 5: '$10' is not a valid integer value"},
      {"number beyond 32 bits", head + PositionLine("2147483648") + "\n", 5,
       "line 5: '2147483648' is not a valid integer value"},
      {"crlf text", "[phase]\r\nname=A\r\nnumber=1x\r\n;\r\n", 3,
       "line 3: '1x' is not a valid integer value"},
      {"position line cut short", head + "time= 300 pos=(  -1,  77)\n", 5,
       "line 5: '' is not a valid integer value"},
      {"section cut short by the next one", two + "\n[phase]\nname=B\n;\n", 7,
       "line 7: '' is not a valid integer value"},
      {"fewer position lines at the end", two, 3,
       "line 3: phase 'A' says number=3 but only 2 lines follow"},
      {"negative count", "[phase]\nname=A\nnumber=-1\n;\n", 3,
       "line 3: phase 'A' has a negative number of positions (-1)"},
      {"absurd count", "[phase]\nname=A\nnumber=2147483647\n;\n", 3,
       "line 3: phase 'A' says number=2147483647 but only 0 lines follow"},
      {"header to the end", "\n[phase]\nname=A\nnumber=0\n", 2,
       "line 2: the header of the phase section at line 2 has no column comment"},
      {"marker as the last line", "[phase]", 1,
       "line 1: the header of the phase section at line 1 has no column comment"},
      {"header into the next section", "[phase]\nname=A\nnumber=0\n[phase]\nname=B\n;\n", 4,
       "line 4: the header of the phase section at line 1 has no column comment"},
      {"lone CR line ends count lines", "[phase]\rname=A\rnumber=1x\r;\r", 3,
       "line 3: '1x' is not a valid integer value"},
      {"NUL in a number",
       head +
           PositionLine(std::string(" 3\0"
                                    "00",
                                    5)) +
           "\n",
       5, "line 5: '3\\x0000' is not a valid integer value"},
      {"knot x beyond the range", head + "time= 1 pos=(2147483647,0)\n", 5,
       "line 5: knot coordinate 2147483647 is outside -100000..100000"},
      {"knot y beyond the range", head + "time= 1 pos=(0,  -100001)\n", 5,
       "line 5: knot coordinate -100001 is outside -100000..100000"},
      {"last knot beyond the range",
       head + "time= 1 pos=(0,0),(0,0),(0,0),(0,0),(0,0),(0,0),"
              "(0,0),(0,0),(0,0),(0,0),(100001,0)\n",
       5, "line 5: knot coordinate 100001 is outside -100000..100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPhaseLib lib;
    // Snapshot used to check that a refused text changes nothing.
    const std::string before = WritePhaseText(lib);
    try {
      lib.LoadFromText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const PhaseTextError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused text leaves the library as it was.
    EXPECT_EQ(WritePhaseText(lib), before);
  }
}

// Cut short anywhere or with any byte changed, a text is either read or refused with an error
// that names one of its lines; nothing else may happen (the sanitizer build watches for reads
// past the end).
TEST(PhaseReader, DamagedTextIsEitherReadOrRefused) {
  std::string original;
  // Uses the first 26 built-in lines, each ended with CRLF.
  for (size_t i = 0; i < 26; ++i) original += std::string(PhaseText[i]) + "\r\n";  // 3 phases
  // Only two outcomes are allowed: at most 3 phases are read, or an error names a line within
  // 1..number of lines.
  const auto check = [](const std::string& text) {
    const std::vector<std::string_view> lines = SplitPhaseLines(text);
    try {
      EXPECT_LE(ReadPhaseText(lines).size(), 3u);
    } catch (const PhaseTextError& e) {
      EXPECT_GE(e.Line(), 1) << e.what();
      EXPECT_LE(e.Line(), static_cast<int>(lines.size())) << e.what();
    }
  };
  // Every prefix is tried, from empty to whole.
  for (size_t length = 0; length <= original.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    check(original.substr(0, length));
  }
  // A fixed seed, so every run damages the texts the same way.
  std::mt19937 random(20261212);
  const char bytes[] = {'\0', '\n', '\r', ' ', '-', '+', '(', ')', ',', '=', ';', '[', 'x', '9'};
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    // Each round changes 1 to 3 bytes, cycling with the round number.
    for (int changes = 1 + round % 3; changes > 0; --changes) {
      text[random() % text.size()] = bytes[random() % sizeof bytes];
    }
    SCOPED_TRACE("round " + std::to_string(round));
    check(text);
  }
}

TEST(PhaseReader, RequiredPhasesMustBePresentWithPositions) {
  const std::string text = std::string("[phase]\nname=Stand\nnumber=1\n") + kComment + "\n" +
                           PositionLine() + "\n\n[phase]\nname=Jump\nnumber=0\n" + kComment +
                           "\n\n[phase]\nname=Walk\nnumber=1\n" + kComment + "\n" +
                           PositionLine(" 80") + "\n";
  struct Case {
    std::vector<std::string_view> required;
    int line;  // -1: accepted
    std::string message;
  };
  const Case cases[] = {
      {{}, -1, ""},
      {{"Stand", "Walk"}, -1, ""},
      {{"Stand", "Duck", "Walk"}, 0, "the phase 'Duck' is missing"},
      {{"stand"}, 0, "the phase 'stand' is missing"},
      {{"Walk", "Jump"}, 7, "line 7: the phase 'Jump' has no positions"},
  };
  for (const Case& c : cases) {
    TPhaseLib lib;
    try {
      lib.LoadFromText(text, c.required);
      EXPECT_EQ(c.line, -1) << "accepted, expected: " << c.message;
      ASSERT_EQ(lib.Count(), 3);
      // Phases keep text order, so Walk is index 2 with its time 80.
      EXPECT_EQ(lib[2].Positions[0].Time, 80);
    } catch (const PhaseTextError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(lib.Count(), 29);
      EXPECT_TRUE(lib.HasPhase("LooserLie"));
    }
  }
}

}  // namespace
}  // namespace brawlix
