// The replay file: what the game writes reads back the same, and what cannot be trusted is
// refused with the line that holds the problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "animation/phase.h"
#include "animation/phase_text.h"
#include "replay/replay.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

// The hex the options line carries for default options; tests also cut or patch it to build bad
// option lines.
std::string DefaultHex() {
  return HexOfBytes(EncodeOptions(DefaultOptions()));
}

std::string Header(std::string_view phases = "# phases builtin\n") {
  return "# brawlix replay 1\n# tick 4294900000\n# clock 18:24:07.512\n# options " + DefaultHex() +
         "\n" + std::string(phases);
}

TEST(ReplayFileTest, WrittenReplayReadsBackTheSame) {
  Replay replay;
  // Close to the top of the unsigned 32-bit range, so the round trip checks that large tick values
  // read back intact.
  replay.Tick = 4'294'900'000u;
  replay.Clock = {18, 24, 7, 512};
  replay.Options = EncodeOptions(DefaultOptions());
  OptionsData other = DefaultOptions();
  other.Types = {kTypeHuman, kTypeComputer};
  other.Skills = {0, 3};
  TPhaseLib lib;
  // A changed position time makes the written library differ from the built-in one, so the
  // PhaseText round trip has something real to check.
  lib.FindPhase("BasicPos")->Positions[0].Time = 77;
  replay.PhaseText = WritePhaseText(lib);
  const auto command = [](int64_t ms, ReplayCommandKind kind, int32_t value) {
    ReplayCommand c;
    c.Ms = ms;
    c.Kind = kind;
    c.Value = value;
    return c;
  };
  replay.Commands = {
      command(0, ReplayCommandKind::NewFight, 0), command(2600, ReplayCommandKind::KeyDown, 65),
      command(2700, ReplayCommandKind::KeyUp, 65), command(40000, ReplayCommandKind::Paused, 1),
      command(45000, ReplayCommandKind::Paused, 0)};
  // An options command carries its bytes in Options rather than Value; inserting it at index 3
  // keeps the commands in time order (2700, then 31000, then 40000).
  ReplayCommand apply = command(31000, ReplayCommandKind::Options, 0);
  apply.Options = EncodeOptions(other);
  replay.Commands.insert(replay.Commands.begin() + 3, apply);
  replay.Results = {FightLine(1, 2, 23114, 23115, 0, 64)};
  replay.EndMs = 61234;

  const std::string text = FormatReplay(replay);
  const Replay back = ParseReplay(text);
  EXPECT_EQ(back.Tick, replay.Tick);
  EXPECT_EQ(FormatTimeOfDay(back.Clock), "18:24:07.512");
  EXPECT_EQ(back.Options, replay.Options);
  // The library read back is the one written, whatever its line ends.
  TPhaseLib readBack;
  readBack.LoadFromText(back.PhaseText);
  EXPECT_EQ(WritePhaseText(readBack), replay.PhaseText);
  EXPECT_EQ(readBack.FindPhase("BasicPos")->Positions[0].Time, 77);
  ASSERT_EQ(back.Commands.size(), replay.Commands.size());
  for (size_t i = 0; i < back.Commands.size(); ++i) {
    EXPECT_EQ(back.Commands[i].Ms, replay.Commands[i].Ms);
    EXPECT_EQ(back.Commands[i].Kind, replay.Commands[i].Kind);
    EXPECT_EQ(back.Commands[i].Value, replay.Commands[i].Value);
    EXPECT_EQ(back.Commands[i].Options, replay.Commands[i].Options);
  }
  EXPECT_EQ(back.Results, replay.Results);
  EXPECT_EQ(back.Results[0],
            "{\"fight\":1,\"winner\":2,\"ms\":23114,\"passes\":23115,\"health\":[0,64]}");
  EXPECT_EQ(back.EndMs, 61234);
  // Written again, byte for byte the same file.
  EXPECT_EQ(FormatReplay(back), text);
  // The same file with other line ends.
  std::string crlf, cr;
  // Rebuilds the text with CRLF and with bare CR line ends, and both must parse to a replay that
  // formats back to the LF original.
  for (const char c : text) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  EXPECT_EQ(FormatReplay(ParseReplay(crlf)), text);
  EXPECT_EQ(FormatReplay(ParseReplay(cr)), text);
}

TEST(ReplayFileTest, BadReplaysAreRefusedNamingTheLine) {
  // Drops the first byte, leaving 198 hex digits where 200 are required.
  const std::string shortHex = DefaultHex().substr(2);
  std::string badType = DefaultHex();
  // Overwrites the byte at offset 84, hex characters 168 and 169, with 07, which the parser
  // rejects as type 7.
  badType.replace(84 * 2, 2, "07");
  struct Case {
    std::string Text;
    int32_t Line;
    std::string Part;
  };
  const Case cases[] = {
      {"", 1, "not a replay"},
      {"# brawlix replay 2\n", 1, "not a replay"},
      {"# brawlix replay 1\n", 1, "truncated"},
      {"# brawlix replay 1\n# tick 5\n# clock 01:00:00.000", 3, "truncated"},
      {"# brawlix replay 1\n# tick -5\n", 2, "tick"},
      {"# brawlix replay 1\n# tick 4294967296\n", 2, "tick"},
      {"# brawlix replay 1\n# tick 5\n# clock 24:00:00.000\n", 3, "clock"},
      {"# brawlix replay 1\n# tick 5\n# clock 1:00:00.000\n", 3, "clock"},
      {"# brawlix replay 1\n# tick 5\n# clock 01:00:00.000\n# options " + shortHex + "\n", 4,
       "200 hex digits"},
      {"# brawlix replay 1\n# tick 5\n# clock 01:00:00.000\n# options " + badType + "\n", 4,
       "type 7"},
      {"# brawlix replay 1\n# tick 5\n# clock 01:00:00.000\n# options " + DefaultHex() +
           "\n# phases mine\n",
       5, "phases"},
      {Header(), 5, "truncated"},
      {Header() + "0 newfight\n", 6, "truncated"},
      {Header() + "0 jump 65\n# end 5\n", 6, "unknown command"},
      {Header() + "0 down 256\n# end 5\n", 6, "key code"},
      {Header() + "0 down +5\n# end 5\n", 6, "key code"},
      {Header() + "-1 newfight\n# end 5\n", 6, "time"},
      {Header() + "9 newfight\n8 newfight\n# end 9\n", 7, "before the previous"},
      {Header() + "0 paused 2\n# end 5\n", 6, "paused"},
      {Header() + "0 options 00\n# end 5\n", 6, "200 hex digits"},
      {Header() + "0 newfight now\n# end 5\n", 6, "unexpected"},
      {Header() + "7 newfight\n# end 5\n", 7, "before the last command"},
      {Header() + "# end 5\n0 newfight\n", 7, "follow"},
      {Header() + "# end\n", 6, "# end"},
      {Header("# phases embedded\n#| BasicPos\n"), 5, "embedded phase library"},
      {Header("# phases embedded\n"), 5, "embedded phase library"},
  };
  // Each case must throw ReplayError, and the message must contain Part; a text that parses is
  // itself a failure.
  for (const Case& c : cases) {
    try {
      ParseReplay(c.Text);
      ADD_FAILURE() << "accepted:\n" << c.Text;
    } catch (const ReplayError& e) {
      EXPECT_EQ(e.Line, c.Line) << e.what() << "\n" << c.Text;
      EXPECT_NE(std::string(e.what()).find(c.Part), std::string::npos) << e.what();
    }
  }
}

TEST(ReplayFileTest, CommentsAndBlankLinesAreSkipped) {
  const Replay replay =
      ParseReplay(Header() + "\n# a note\n  \t\n0 newfight\n\t12\tdown\t65 \n# end 20\n\n");
  ASSERT_EQ(replay.Commands.size(), 2u);
  EXPECT_EQ(replay.Commands[1].Ms, 12);
  EXPECT_EQ(replay.Commands[1].Value, 65);
  EXPECT_EQ(replay.Commands[1].Line, 10);
}

class ReplayFolderTest : public testing::InTempDir {};

TEST_F(ReplayFolderTest, KeepsTheNewestFifty) {
  // Saves 53 runs whose stamps sort by index and keeps 50, so the three oldest, 00 to 02, must be
  // deleted.
  for (int i = 0; i < 53; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20260101-1200%02d-000", i);
    std::string saved;
    // An empty return means success, and the saved path is the folder, then the stamp with .replay
    // appended.
    ASSERT_EQ(SaveReplayFile("replays", stamp, "run " + std::to_string(i), 50, &saved), "");
    EXPECT_EQ(saved, std::string("replays/") + stamp + ".replay");
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator's order is unspecified, so the names are sorted before checking the oldest
  // and newest kept.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.front(), "20260101-120003-000.replay");
  EXPECT_EQ(names.back(), "20260101-120052-000.replay");
  // Two runs in one millisecond keep both.
  std::string saved;
  // A stamp that already exists gets -2 appended instead of being overwritten, and the limit of 60
  // is above the 51 files present, so nothing is removed.
  ASSERT_EQ(SaveReplayFile("replays", "20260101-120052-000", "again", 60, &saved), "");
  EXPECT_EQ(saved, "replays/20260101-120052-000-2.replay");
}

TEST_F(ReplayFolderTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file named replays stands where the folder must be made, and the returned error has to
  // name the folder.
  std::ofstream("replays") << "a file in the way";
  const std::string error = SaveReplayFile("replays", "20260101-120000-000", "run");
  EXPECT_NE(error.find("replays"), std::string::npos) << error;
}

}  // namespace
}  // namespace brawlix
