// The simulator's command line: good forms, defaults and every kind of refusal.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "sim_args.h"

namespace brawlix::sim {
namespace {

// Takes the arguments as string_views so each test can pass a braced list of string literals; it
// does nothing but forward to ParseArgs.
SimArgs Parse(std::vector<std::string_view> args) {
  return ParseArgs(args);
}

// With no arguments both players equal a default PlayerChoice, which is what "human" parses to
// (see the test after the next one).
TEST(SimArgs, DefaultsWithoutArguments) {
  const SimArgs a = Parse({});
  EXPECT_EQ(a.P1, PlayerChoice{});
  EXPECT_EQ(a.P2, PlayerChoice{});
  EXPECT_EQ(a.Fights, 1);
  EXPECT_EQ(a.MaxMs, 600000);
  EXPECT_EQ(a.StepMs, 1);
  EXPECT_EQ(a.Tick, 0u);
  EXPECT_EQ(a.StartTime.MillisecondsOfDay(), 0);
  EXPECT_FALSE(a.Trace);
  // Every optional setting must test false when its option is absent; they are checked in one
  // expression, so a failure does not say which one was set.
  EXPECT_FALSE(a.ScriptFile || a.PhasesFile || a.SavePhasesFile || a.OptionsFile || a.UntilMs ||
               a.FramesDir || a.FrameEveryMs);
}

TEST(SimArgs, ReadsEveryOptionInBothForms) {
  // Each option is given once, some with the value in the next argument and some after "=", to
  // show both forms parse the same. The tick is the largest 32-bit unsigned value, 4294967295, and
  // the clock is the last second of the day but one.
  const SimArgs a = Parse({"--p1",
                           "cpu:0",
                           "--p2=cpu:3",
                           "--fights=12",
                           "--max-ms",
                           "9000",
                           "--step-ms=4",
                           "--tick",
                           "4294967295",
                           "--clock=23:59:58.999",
                           "--phases",
                           "a.pos",
                           "--save-phases=b.pos",
                           "--options",
                           "o.dat",
                           "--script=s.txt",
                           "--until-ms",
                           "0",
                           "--trace",
                           "--frames",
                           "out",
                           "--frame-every=40"});
  EXPECT_EQ(a.P1, (PlayerChoice{true, 0}));
  EXPECT_EQ(a.P2, (PlayerChoice{true, 3}));
  EXPECT_EQ(a.Fights, 12);
  EXPECT_EQ(a.MaxMs, 9000);
  EXPECT_EQ(a.StepMs, 4);
  EXPECT_EQ(a.Tick, 4294967295u);
  EXPECT_EQ(a.StartTime.Hour, 23);
  EXPECT_EQ(a.StartTime.Minute, 59);
  EXPECT_EQ(a.StartTime.Second, 58);
  EXPECT_EQ(a.StartTime.Millisecond, 999);
  EXPECT_EQ(a.PhasesFile, "a.pos");
  EXPECT_EQ(a.SavePhasesFile, "b.pos");
  EXPECT_EQ(a.OptionsFile, "o.dat");
  EXPECT_EQ(a.ScriptFile, "s.txt");
  // Zero is a valid --until-ms, unlike the counts and steps, which must be at least 1.
  EXPECT_EQ(a.UntilMs, 0);
  EXPECT_TRUE(a.Trace);
  EXPECT_EQ(a.FramesDir, "out");
  EXPECT_EQ(a.FrameEveryMs, 40);
}

TEST(SimArgs, LaterOptionWinsAndValuesMayLookLikeOptions) {
  // The second --p1 replaces the first, and "--weird-name" is taken as the --script value because
  // an option that needs a value consumes the next argument whatever it looks like.
  const SimArgs a = Parse({"--p1", "cpu:2", "--p1", "human", "--script", "--weird-name"});
  EXPECT_EQ(a.P1, PlayerChoice{});
  EXPECT_EQ(a.ScriptFile, "--weird-name");
}

struct BadCase {
  std::vector<std::string_view> args;
  // Only a substring of the message is compared, so wording around it may change.
  std::string mentions;  // the message must name the problem
};

TEST(SimArgs, RefusesBadArgumentsNamingTheProblem) {
  // Numbers must be plain digits with no sign, space, empty text or trailing characters. "-0" is
  // refused even though its value is in range. The last three cases check the total length of an
  // automatic run: 2^62 ms steps over 3 fights cannot be represented, and with 3 fights a --max-ms
  // of 3074457345618258602 is refused while 3074457345618258599 is accepted (see the limits test).
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--bogus=1"}, "unknown option \"--bogus\""},
      {{"-t"}, "unexpected argument \"-t\""},
      {{"file.txt"}, "unexpected argument \"file.txt\""},
      {{"--"}, "unexpected argument \"--\""},
      {{"--fights", "0"}, "--fights: must be at least 1"},
      {{"--fights=-3"}, "--fights: not a whole number: \"-3\""},
      {{"--fights", "-0"}, "--fights: not a whole number"},
      {{"--fights", "+5"}, "--fights: not a whole number"},
      {{"--fights", " 5"}, "--fights: not a whole number"},
      {{"--until-ms", "-0"}, "--until-ms: not a whole number"},
      {{"--fights", "2x"}, "--fights: not a whole number"},
      {{"--fights", ""}, "--fights: not a whole number"},
      {{"--fights", "99999999999999999999"}, "--fights: out of range: \"99999999999999999999\""},
      {{"--max-ms", "9223372036854775808"}, "--max-ms: out of range"},
      {{"--step-ms", "0"}, "--step-ms: must be at least 1"},
      {{"--max-ms", "0"}, "--max-ms: must be at least 1"},
      {{"--until-ms", "-1"}, "--until-ms: not a whole number"},
      {{"--frame-every", "0", "--frames", "d"}, "--frame-every: must be at least 1"},
      {{"--tick", "4294967296"}, "--tick: out of range, expected 0..4294967295"},
      {{"--help=yes"}, "--help: takes no value"},
      {{"--tick", "-1"}, "--tick: expected 0..4294967295"},
      {{"--tick", "+5"}, "--tick: expected 0..4294967295"},
      {{"--clock", "1:02:03.004"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--clock", "24:00:00.000"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--clock", "12:60:00.000"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--clock", "12:00:60.000"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--clock", "12:00:00,000"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--clock", "12:00:00.0000"}, "--clock: expected HH:MM:SS.mmm"},
      {{"--p1", "cpu:4"}, "--p1: expected human or cpu:0..cpu:3"},
      {{"--p2", "cpu:"}, "--p2: expected human or cpu:0..cpu:3"},
      {{"--p2", "Human"}, "--p2: expected human or cpu:0..cpu:3"},
      {{"--p1", "cpu:01"}, "--p1: expected human or cpu:0..cpu:3"},
      {{"--fights"}, "--fights: needs a value"},
      {{"--script"}, "--script: needs a value"},
      {{"--script="}, "--script: needs a file name"},
      {{"--trace=1"}, "--trace: takes no value"},
      {{"--frames", "d"}, "--frames and --frame-every go together"},
      {{"--frame-every", "5"}, "--frames and --frame-every go together"},
      // Pass times of an automatic run beyond 64 bits.
      {{"--step-ms", "4611686018427387904", "--fights", "3"}, "--step-ms: the run could last"},
      {{"--max-ms", "9223372036854775807"}, "--max-ms and --step-ms: the run could last"},
      {{"--max-ms=3074457345618258602", "--fights=3"}, "--fights, --max-ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Any exception other than SimError escapes the try and fails the test.
    try {
      ParseArgs(c.args);
      // This is reached only if ParseArgs returned, meaning the bad input was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const SimError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      // Error messages must be a single line, so each one prints as one line of stderr.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(SimArgs, ClockAndTickLimits) {
  EXPECT_EQ(Parse({"--clock", "00:00:00.000"}).StartTime.MillisecondsOfDay(), 0);
  // 23:59:59.999 is 23·3600000 + 59·60000 + 59·1000 + 999 = 86399999, the last millisecond of the
  // day.
  EXPECT_EQ(Parse({"--clock", "23:59:59.999"}).StartTime.MillisecondsOfDay(), 86'399'999);
  EXPECT_EQ(Parse({"--tick=0"}).Tick, 0u);
  EXPECT_EQ(Parse({"--max-ms=1", "--step-ms=1", "--fights=1"}).MaxMs, 1);
  // The longest automatic run whose pass times still fit, and a script, whose passes stop at
  // --until-ms whatever the steps.
  EXPECT_EQ(Parse({"--max-ms=3074457345618258599", "--fights=3"}).MaxMs, 3074457345618258599);
  // With --script the run-length check does not refuse a step of INT64_MAX, although automatic
  // runs are refused for far smaller steps.
  EXPECT_EQ(Parse({"--step-ms=9223372036854775807", "--script=s"}).StepMs,
            std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace brawlix::sim
