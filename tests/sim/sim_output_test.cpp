// The JSON lines, byte for byte.
#include <gtest/gtest.h>

#include "sim_output.h"

namespace brawlix::sim {
namespace {

// The second call passes no sounds, and its line leaves out the "snd" key entirely instead of
// printing an empty array. Both lines are appended to the same string, and each one ends in a
// newline.
TEST(SimOutput, TraceLineWithAndWithoutSounds) {
  PassSnapshot snap;
  snap.Fs = 2;
  snap.F1 = {7, 3, 265, -1, 100};
  snap.F2 = {20, 0, 335, 1, 93};
  snap.Drops = 14;
  std::string out;
  AppendTraceLine(out, 2604, snap, {"1:cick2", "1:punch", "start"});
  AppendTraceLine(out, 2605, snap, {});
  EXPECT_EQ(out,
            "{\"t\":2604,\"fs\":2,\"f1\":{\"state\":7,\"pos\":3,\"x\":265,\"dir\":-1,\"hp\":100},"
            "\"f2\":{\"state\":20,\"pos\":0,\"x\":335,\"dir\":1,\"hp\":93},\"drops\":14,"
            "\"snd\":[\"1:cick2\",\"1:punch\",\"start\"]}\n"
            "{\"t\":2605,\"fs\":2,\"f1\":{\"state\":7,\"pos\":3,\"x\":265,\"dir\":-1,\"hp\":100},"
            "\"f2\":{\"state\":20,\"pos\":0,\"x\":335,\"dir\":1,\"hp\":93},\"drops\":14}\n");
}

TEST(SimOutput, SoundNamesAreEscaped) {
  std::string out;
  AppendTraceLine(out, 0, {}, {"1:a\"b\\c\n"});
  EXPECT_NE(out.find("\"snd\":[\"1:a\\\"b\\\\c\\u000a\"]"), std::string::npos) << out;
}

TEST(SimOutput, FightLine) {
  std::string out;
  AppendFightLine(out, {3, 2, 41234, 41235, {0, 57}});
  AppendFightLine(out, {4, 0, 600000, 600001, {12, 9}});
  EXPECT_EQ(out,
            "{\"fight\":3,\"winner\":2,\"ms\":41234,\"passes\":41235,\"health\":[0,57]}\n"
            "{\"fight\":4,\"winner\":0,\"ms\":600000,\"passes\":600001,\"health\":[12,9]}\n");
}

TEST(SimOutput, SummaryLine) {
  std::string out;
  // passes_per_s is passes over wall_s, so 200000 / 0.25 = 800000, printed with no fraction, while
  // wall_s keeps six decimals.
  AppendSummaryLine(out, {5, {3, 1}, 1, 200000, 0.25});
  EXPECT_EQ(out,
            "{\"fights\":5,\"wins\":[3,1],\"unfinished\":1,\"passes\":200000,"
            "\"wall_s\":0.250000,\"passes_per_s\":800000}\n");
}

TEST(SimOutput, SummaryOfAnInstantRunStaysValidJson) {
  std::string out;
  // With 0.0 wall seconds the rate cannot be divided out, so the line prints 0 for it and stays
  // parseable JSON.
  AppendSummaryLine(out, {0, {0, 0}, 0, 1, 0.0});
  EXPECT_EQ(out,
            "{\"fights\":0,\"wins\":[0,0],\"unfinished\":0,\"passes\":1,\"wall_s\":0.000000,"
            "\"passes_per_s\":0}\n");
}

}  // namespace
}  // namespace brawlix::sim
