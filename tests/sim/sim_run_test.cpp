// The simulator driving the real game: scripted key presses, automatic fights, the trace and
// fight lines, time and its wrap-around, phase libraries, options files and refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "animation/phase_text.h"
#include "fighter/fighter.h"
#include "options/options_file.h"
#include "sim_test_support.h"

namespace brawlix::sim {
namespace {

// Player 1's default "Punch left" key.
constexpr int kPunch = 65;

// Start a fight at 0, walk player 1 towards player 2, then punch once.
const char kPunchScript[] =
    "# walk in, then one punch\n"
    "0 newfight\n"
    "2600 down 39\n"
    "3400 up 39\n"
    "3500 down 65\n"
    "3550 up 65\n";

std::vector<std::string> TraceLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), IsTrace);
  return out;
}

const std::string* LineAt(const std::vector<std::string>& lines, int64_t t) {
  for (const auto& line : lines) {
    if (IsTrace(line) && Field(line, "t") == t) return &line;
  }
  return nullptr;
}

// What a trace line reports of the game, without its time and sounds.
std::string StateOf(const std::string& line) {
  const size_t from = line.find(",\"fs\":");
  const size_t to = line.find(",\"snd\":");
  return line.substr(from, (to == std::string::npos ? line.size() : to) - from);
}

using SimRun = SimTest;

TEST_F(SimRun, ScriptedPunchIsTracedPassByPass) {
  const std::string script = WriteFile("punch.txt", kPunchScript);
  const auto lines = Run({"--script", script, "--trace"});
  const auto trace = TraceLines(lines);
  ASSERT_GE(trace.size(), 10u);

  // The first pass: the fight-start sound asked for before it is reported with it.
  EXPECT_EQ(trace[0],
            "{\"t\":0,\"fs\":1,\"f1\":{\"state\":0,\"pos\":0,\"x\":265,\"dir\":-1,\"hp\":100},"
            "\"f2\":{\"state\":0,\"pos\":0,\"x\":335,\"dir\":1,\"hp\":100},\"drops\":0,"
            "\"snd\":[\"start\"]}");

  // The countdown ends in the pass 2500 ms after "New fight!".
  for (const auto& line : trace) {
    EXPECT_EQ(Field(line, "fs"), Field(line, "t") >= 2500 ? 2 : 1) << line;
  }
  ASSERT_NE(LineAt(trace, 2500), nullptr);

  // The walk brought player 1 closer; the punch starts with its sound in the pass at 3500.
  const std::string* punch = LineAt(trace, 3500);
  ASSERT_NE(punch, nullptr);
  EXPECT_EQ(FighterField(*punch, "f1", "state"), 7);
  EXPECT_EQ(FighterField(*punch, "f1", "pos"), 0);
  EXPECT_GT(FighterField(*punch, "f1", "x"), 265);
  EXPECT_EQ(Sounds(*punch), "\"1:cick2\"");

  // It lands on the body once: 5 points, the damage phase, a burst of 14 droplets, "punch".
  const auto hit = std::find_if(trace.begin(), trace.end(), [](const std::string& l) {
    return FighterField(l, "f2", "hp") != 100;
  });
  ASSERT_NE(hit, trace.end());
  EXPECT_GT(Field(*hit, "t"), 3500);
  EXPECT_EQ(FighterField(*hit, "f2", "hp"), 95);
  EXPECT_EQ(FighterField(*hit, "f2", "state"), 21);
  EXPECT_EQ(Field(*hit, "drops"), 14);
  EXPECT_EQ(Sounds(*hit), "\"1:punch\"");
  EXPECT_EQ(FighterField(trace.back(), "f2", "hp"), 95);

  // A line only when something changed or a sound was asked for; times only go forward.
  for (size_t i = 1; i < trace.size(); ++i) {
    EXPECT_LT(Field(trace[i - 1], "t"), Field(trace[i], "t"));
    EXPECT_TRUE(StateOf(trace[i]) != StateOf(trace[i - 1]) || !Sounds(trace[i]).empty())
        << trace[i];
  }

  // Passes run up to 2000 ms after the last command; the running fight gets no line.
  ASSERT_EQ(lines.size(), trace.size() + 1);
  EXPECT_EQ(WithoutTiming(lines.back()),
            "{\"fights\":0,\"wins\":[0,0],\"unfinished\":0,\"passes\":5551");
}

TEST_F(SimRun, HoldingThePunchKeyPunchesOnce) {
  const std::string script =
      WriteFile("hold.txt", "0 newfight\n3000 down " + std::to_string(kPunch) + "\n6000 up " +
                                std::to_string(kPunch) + "\n");
  const auto lines = Run({"--script", script, "--trace"});
  int punches = 0;
  for (const auto& line : lines) punches += Sounds(line).find("1:cick2") != std::string::npos;
  EXPECT_EQ(punches, 1);
}

TEST_F(SimRun, WithoutTraceOnlyTheSummaryIsPrinted) {
  const std::string script = WriteFile("punch.txt", kPunchScript);
  const auto lines = Run({"--script", script});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(WithoutTiming(lines[0]),
            "{\"fights\":0,\"wins\":[0,0],\"unfinished\":0,\"passes\":5551");
  EXPECT_NE(lines[0].find(",\"passes_per_s\":"), std::string::npos);
}

struct TimingCase {
  std::string tick;
  int64_t step;
  int64_t until;
  int64_t startsAt;  // first pass at or after the command at 100
  int64_t fightsAt;  // first pass at least 2500 ms after that
};

TEST_F(SimRun, CommandsRunBeforeTheFirstPassAtOrAfterTheirTime) {
  const std::string script = WriteFile("late.txt", "100 newfight\n");
  const std::vector<TimingCase> cases = {
      {"0", 1, 2700, 100, 2600},           {"0", 30, 2700, 120, 2640}, {"0", 7, 2700, 105, 2611},
      {"4294967200", 30, 2700, 120, 2640},  // the tick count wraps during the countdown
      {"4294967295", 1, 2700, 100, 2600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick + " step " + std::to_string(c.step));
    const auto lines = Run({"--script", script, "--trace", "--tick", c.tick, "--step-ms",
                            std::to_string(c.step), "--until-ms", std::to_string(c.until)});
    const auto trace = TraceLines(lines);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(Field(trace[0], "fs"), 0);
    EXPECT_EQ(Sounds(trace[0]), "");
    int64_t startLine = -1, fightLine = -1;
    for (const auto& line : trace) {
      if (Sounds(line) == "\"start\"") startLine = Field(line, "t");
      if (fightLine < 0 && Field(line, "fs") == 2) fightLine = Field(line, "t");
    }
    EXPECT_EQ(startLine, c.startsAt);
    EXPECT_EQ(fightLine, c.fightsAt);
    EXPECT_EQ(Field(lines.back(), "passes"), c.until / c.step + 1);
  }
}

TEST_F(SimRun, PausedPassesCountButTheCountdownClockRuns) {
  const std::string script =
      WriteFile("pause.txt", "0 newfight\n10 down 19\n20 up 19\n3000 down 19\n");
  const auto lines = Run({"--script", script, "--trace", "--until-ms", "3100"});
  const auto trace = TraceLines(lines);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(Field(trace[0], "t"), 0);
  EXPECT_EQ(Field(trace[1], "t"), 3000);  // nothing moves while paused
  EXPECT_EQ(Field(trace[1], "fs"), 2);    // and the fight starts at once on resuming
  EXPECT_EQ(Field(lines.back(), "passes"), 3101);
}

TEST_F(SimRun, NewFightWhileOneRunsIsIgnored) {
  const std::string script = WriteFile("twice.txt", "0 newfight\n1000 newfight\n");
  const auto lines = Run({"--script", script, "--trace"});
  int starts = 0;
  for (const auto& line : lines) starts += Sounds(line) == "\"start\"";
  EXPECT_EQ(starts, 1);
}

TEST_F(SimRun, SameRunAcrossTheTickWrapAndAtAnyTimeOfDay) {
  const std::string script = WriteFile("punch.txt", kPunchScript);
  const auto plain = WithoutTiming(Run({"--script", script, "--trace"}));
  const auto wrapped = WithoutTiming(
      Run({"--script", script, "--trace", "--tick", "4294965000", "--clock", "23:59:59.000"}));
  EXPECT_EQ(plain, wrapped);
}

TEST_F(SimRun, TimeOfDayGoesOnWithTheVirtualTimeWhenTheTickCountWraps) {
  // Passes 2^32 + 1 ms apart: the tick count moves 1 ms a pass, as in a run of 1 ms steps, but
  // the time of day moves on by the whole step, so the blood bursts re-seed the generator with
  // other numbers and the computer players choose otherwise from the first burst on.
  const auto bodies = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
      if (IsTrace(line)) out.push_back(line.substr(line.find(',')));
    }
    return out;
  };
  const std::vector<std::string> common = {
      "--p1", "cpu:0", "--p2", "cpu:1", "--max-ms", "1000000000000000", "--trace"};
  auto fineArgs = common;
  auto coarseArgs = common;
  coarseArgs.insert(coarseArgs.end(), {"--step-ms", "4294967297"});
  const auto fine = bodies(Run(fineArgs));
  const auto coarse = bodies(Run(coarseArgs));

  const auto burst = std::find_if(fine.begin(), fine.end(),
                                  [](const std::string& line) { return Field(line, "drops") > 0; });
  ASSERT_NE(burst, fine.end());
  const auto upToBurst = static_cast<size_t>(burst - fine.begin()) + 1;
  ASSERT_GT(coarse.size(), upToBurst);
  EXPECT_TRUE(std::equal(fine.begin(), fine.begin() + static_cast<std::ptrdiff_t>(upToBurst),
                         coarse.begin()));
  EXPECT_FALSE(fine == coarse) << "the bursts re-seeded alike";
}

struct GiveUpCase {
  int64_t step;
  int64_t maxMs;
  int64_t fights;
  std::vector<std::string> expected;
};

TEST_F(SimRun, FightsStillRunningAfterMaxMsAreGivenUp) {
  // Two human players who press nothing never finish a fight.
  const std::vector<GiveUpCase> cases = {
      {1,
       3000,
       2,
       {"{\"fight\":1,\"winner\":0,\"ms\":3000,\"passes\":3001,\"health\":[100,100]}",
        "{\"fight\":2,\"winner\":0,\"ms\":3000,\"passes\":3001,\"health\":[100,100]}",
        "{\"fights\":2,\"wins\":[0,0],\"unfinished\":2,\"passes\":6002"}},
      // Given up at 105, the next fight starts before the pass at 112 and is given up at 217.
      {7,
       100,
       2,
       {"{\"fight\":1,\"winner\":0,\"ms\":105,\"passes\":16,\"health\":[100,100]}",
        "{\"fight\":2,\"winner\":0,\"ms\":105,\"passes\":16,\"health\":[100,100]}",
        "{\"fights\":2,\"wins\":[0,0],\"unfinished\":2,\"passes\":32"}},
      {1000,
       1,
       1,
       {"{\"fight\":1,\"winner\":0,\"ms\":1000,\"passes\":2,\"health\":[100,100]}",
        "{\"fights\":1,\"wins\":[0,0],\"unfinished\":1,\"passes\":2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " max " + std::to_string(c.maxMs));
    EXPECT_EQ(WithoutTiming(Run({"--step-ms", std::to_string(c.step), "--max-ms",
                                 std::to_string(c.maxMs), "--fights", std::to_string(c.fights)})),
              c.expected);
  }
}

TEST_F(SimRun, GivenUpFightRestartsWithTheNewFightSteps) {
  const auto lines = Run({"--max-ms", "3000", "--fights", "2", "--trace"});
  // The second fight starts before the pass after the give-up: sound, countdown, fresh state.
  const std::string* restart = LineAt(lines, 3001);
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(Sounds(*restart), "\"start\"");
  EXPECT_EQ(Field(*restart, "fs"), 1);
  const std::string* fights = LineAt(lines, 3001 + 2500);
  ASSERT_NE(fights, nullptr);
  EXPECT_EQ(Field(*fights, "fs"), 2);
}

struct AutoCase {
  int64_t step;
  int64_t fights;
};

TEST_F(SimRun, ComputerFightsEndWithAWinnerAndTheNextStartsWhenEnabled) {
  for (const AutoCase c : {AutoCase{1, 3}, AutoCase{5, 2}}) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    const auto lines = Run({"--p1", "cpu:0", "--p2", "cpu:3", "--fights", std::to_string(c.fights),
                            "--step-ms", std::to_string(c.step), "--trace"});
    int64_t fightStart = 0;
    int64_t fightLines = 0;
    std::array<int64_t, 2> wins{};
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!IsFight(lines[i])) continue;
      ++fightLines;
      const std::string& fight = lines[i];
      EXPECT_EQ(Field(fight, "fight"), fightLines);
      const int64_t winner = Field(fight, "winner");
      ASSERT_TRUE(winner == 1 || winner == 2) << fight;
      ++wins[static_cast<size_t>(winner - 1)];
      const int64_t ms = Field(fight, "ms");
      EXPECT_EQ(ms % c.step, 0);
      EXPECT_EQ(Field(fight, "passes"), ms / c.step + 1);

      // The trace line of the ending pass comes first: fight state back at 0, the winner in
      // its final pose, the loser without health.
      ASSERT_GT(i, 0u);
      const std::string& last = lines[i - 1];
      ASSERT_TRUE(IsTrace(last));
      EXPECT_EQ(Field(last, "t"), fightStart + ms);
      EXPECT_EQ(Field(last, "fs"), 0);
      const std::string winnerKey = winner == 1 ? "f1" : "f2";
      const std::string loserKey = winner == 1 ? "f2" : "f1";
      EXPECT_EQ(FighterField(last, winnerKey, "state"), 24);
      EXPECT_EQ(FighterField(last, loserKey, "hp"), 0);
      EXPECT_NE(fight.find("\"health\":[" + std::to_string(FighterField(last, "f1", "hp")) + "," +
                           std::to_string(FighterField(last, "f2", "hp")) + "]"),
                std::string::npos);

      // The next pass enables "New fight!", and the next fight starts before the one after.
      if (fightLines < c.fights) {
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(Field(lines[i + 1], "t"), fightStart + ms + 2 * c.step);
        EXPECT_EQ(Sounds(lines[i + 1]), "\"start\"");
        fightStart += ms + 2 * c.step;
      } else {
        ASSERT_EQ(i + 2, lines.size()) << "the run stops after the last fight";
        EXPECT_EQ(
            WithoutTiming(lines.back()),
            "{\"fights\":" + std::to_string(c.fights) + ",\"wins\":[" + std::to_string(wins[0]) +
                "," + std::to_string(wins[1]) +
                "],\"unfinished\":0,\"passes\":" + std::to_string((fightStart + ms) / c.step + 1));
      }
    }
    EXPECT_EQ(fightLines, c.fights);
  }
}

TEST_F(SimRun, TracingDoesNotChangeTheGameAndRunsRepeatExactly) {
  const std::vector<std::string> args = {"--p1", "cpu:0",  "--p2",       "cpu:3",   "--fights",
                                         "2",    "--tick", "4294960000", "--clock", "12:34:56.789"};
  auto traced = args;
  traced.push_back("--trace");
  const auto first = WithoutTiming(Run(traced));
  const auto second = WithoutTiming(Run(traced));
  EXPECT_EQ(first, second);

  std::vector<std::string> fightsTraced;
  std::copy_if(first.begin(), first.end(), std::back_inserter(fightsTraced),
               [](const std::string& l) { return !IsTrace(l); });
  EXPECT_EQ(WithoutTiming(Run(args)), fightsTraced);
}

TEST_F(SimRun, SavedLibraryReadsBackAndPlaysTheSame) {
  const std::string saved = PathOf("phases.pos");
  EXPECT_TRUE(Run({"--save-phases", saved}).empty());
  const std::string text = ReadFile(saved);
  ASSERT_NE(text.find("name=BasicPos"), std::string::npos);

  // Through --phases and out again: the same text, and the same fights.
  const std::string again = PathOf("again.pos");
  EXPECT_TRUE(Run({"--phases", saved, "--save-phases", again}).empty());
  EXPECT_EQ(ReadFile(again), text);
  const std::vector<std::string> fight = {"--p1", "cpu:1", "--p2", "cpu:2", "--fights", "2"};
  auto withFile = fight;
  withFile.insert(withFile.end(), {"--phases", saved});
  EXPECT_EQ(WithoutTiming(Run(withFile)), WithoutTiming(Run(fight)));
}

TEST_F(SimRun, EditedLibraryChangesThePlay) {
  // Player 1's punch without its pauses: the same positions, each shown for 1 ms.
  Run({"--save-phases", PathOf("phases.pos")});
  std::string text = ReadFile(PathOf("phases.pos"));
  const size_t from = text.find("name=PunchLeft\r\n");
  ASSERT_NE(from, std::string::npos);
  const size_t to = text.find("[phase]", from);
  for (size_t at = text.find("time=", from); at < to; at = text.find("time=", at + 1)) {
    const size_t end = text.find(" pos=", at);
    text.replace(at, end - at, "time=1");
  }
  const std::string edited = WriteFile("edited.pos", text);
  const std::string script = WriteFile("punch.txt", kPunchScript);

  const auto quick = Run({"--script", script, "--trace", "--phases", edited});
  const std::string* line = LineAt(quick, 3500);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(FighterField(*line, "f1", "state"), 7);
  // With 1 ms positions the punch is over within a few passes instead of about 180 ms.
  int64_t state = -1;
  for (const auto& l : quick) {
    if (IsTrace(l) && Field(l, "t") <= 3520) state = FighterField(l, "f1", "state");
  }
  EXPECT_EQ(state, 0);
}

TEST_F(SimRun, OptionsFileDecidesKeysAndPlayersOverTheCommandLine) {
  OptionsData data = DefaultOptions();
  data.Types = {kTypeHuman, kTypeHuman};
  data.Keys[0][KeyPunchLeft] = 90;  // "Z" punches for player 1
  const auto bytes = EncodeOptions(data);
  const std::string options = WriteFile("options.dat", std::string(bytes.begin(), bytes.end()));
  const std::string script = WriteFile("z.txt", "0 newfight\n3000 down 90\n3100 up 90\n");

  const auto lines =
      Run({"--p1", "cpu:0", "--p2", "cpu:0", "--options", options, "--script", script, "--trace"});
  const std::string* punch = LineAt(lines, 3000);
  ASSERT_NE(punch, nullptr);
  EXPECT_EQ(Sounds(*punch), "\"1:cick2\"");
  // Both are human: nobody moves before the key press.
  for (const auto& line : TraceLines(lines)) {
    if (Field(line, "t") < 3000) {
      EXPECT_EQ(FighterField(line, "f1", "state"), 0) << line;
      EXPECT_EQ(FighterField(line, "f2", "state"), 0) << line;
    }
  }
  // The old punch key does nothing now.
  const std::string oldKey =
      WriteFile("a.txt", "0 newfight\n3000 down " + std::to_string(kPunch) + "\n");
  for (const auto& line :
       Run({"--options", options, "--script", oldKey, "--trace", "--until-ms", "3500"})) {
    EXPECT_EQ(Sounds(line).find("cick2"), std::string::npos) << line;
  }
}

// Takes note of the pictures a run asks for and draws nowhere.
class NotedFrames final : public FrameOutput {
 public:
  explicit NotedFrames(std::vector<int64_t>& written) : written_(written) {}
  Canvas& BackBuffer() override { return canvas_; }
  void WriteFrame(int64_t number) override { written_.push_back(number); }

 private:
  NullCanvas canvas_;
  std::vector<int64_t>& written_;
};

TEST_F(SimRun, NextPictureBeyondTheLastCountableMsIsNeverDue) {
  // Passes every 2^60 ms up to 7 * 2^60; pictures every 2^62 + 1 ms. The picture of the pass
  // at 5 * 2^60 is the last: the next multiple lies beyond the largest time.
  const std::string script = WriteFile("none.txt", "");
  std::vector<int64_t> written;
  const auto lines = Run(
      {"--script", script, "--step-ms", "1152921504606846976", "--until-ms", "9223372036854775807",
       "--frames", PathOf("frames"), "--frame-every", "4611686018427387905"},
      [&](const std::string&) { return std::make_unique<NotedFrames>(written); });
  EXPECT_EQ(written, (std::vector<int64_t>{1, 2}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Field(lines.back(), "passes"), 8);
}

TEST_F(SimRun, BadInputFilesAreRefusedNamingFileAndLine) {
  Run({"--save-phases", PathOf("good.pos")});
  const std::string good = ReadFile(PathOf("good.pos"));
  std::string lacking = good;
  const size_t lie = lacking.find("name=LooserLie");
  ASSERT_NE(lie, std::string::npos);
  lacking.replace(lie, 14, "name=LooserLye");
  std::string badNumber = good;
  badNumber.replace(badNumber.find("number=3"), 8, "number=x");

  const std::string script = WriteFile("bad.txt", "0 newfight\n5 kick 3\n");
  const std::string lackingPath = WriteFile("lacking.pos", lacking);
  const std::string badNumberPath = WriteFile("badnumber.pos", badNumber);
  const std::string shortOptions = WriteFile("short.dat", std::string(50, '\0'));
  const std::string missing = PathOf("missing.txt");
  const std::string empty = WriteFile("empty.pos", "");
  std::string nulNumber = good;
  nulNumber.replace(nulNumber.find("number=3"), 8,
                    std::string("number=3\0"
                                "0",
                                10));
  const std::string nulNumberPath = WriteFile("nul.pos", nulNumber);
  // Nobody writes to it: reading it would wait for ever.
  const std::string fifo = PathOf("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Sparse files just above the limits cost no disk and must not be read into memory.
  const std::string hugePhases = WriteFile("huge.pos", "");
  std::filesystem::resize_file(hugePhases, kMaxPhaseTextBytes + 1);
  const std::string hugeScript = WriteFile("huge.txt", "");
  std::filesystem::resize_file(hugeScript, kMaxScriptBytes + 1);
  // Runs that would take practically for ever.
  const std::string endless = WriteFile("endless.txt", "9223372036854775807 newfight\n");
  const std::string oneTooMany = WriteFile("over.txt", "0 newfight\n9999998000 newfight\n");
  const std::string readOnly = WriteFile("read-only.pos", "kept");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {{"--script", missing}, {missing, "cannot open"}},
      {{"--script", script}, {script + ": line 2: unknown command \"kick\""}},
      {{"--phases", lackingPath}, {lackingPath, "LooserLie"}},
      {{"--phases", badNumberPath}, {badNumberPath + ": line 3:"}},
      {{"--phases", missing}, {missing, "cannot open"}},
      {{"--phases", empty}, {empty, "BasicPos"}},
      {{"--phases", empty, "--save-phases", PathOf("out.pos")}, {empty, "BasicPos"}},
      // A folder opens like a file but cannot be read: refused, not taken for an empty text.
      {{"--script", dir_.string()}, {dir_.string() + ": not a regular file"}},
      {{"--phases", dir_.string()}, {dir_.string() + ": not a regular file"}},
      {{"--phases", "/dev/zero"}, {"/dev/zero: not a regular file"}},
      {{"--script", fifo}, {fifo + ": not a regular file"}},
      {{"--options", fifo}, {fifo + ": not a regular file"}},
      {{"--phases", hugePhases}, {hugePhases + ": the file is larger than 16 MB"}},
      {{"--script", hugeScript}, {hugeScript + ": the file is larger than 256 MB"}},
      {{"--script", endless}, {endless + ": the run would take", "more than 10000000000"}},
      {{"--script", oneTooMany}, {"10000000001 passes, more than 10000000000"}},
      {{"--phases", nulNumberPath}, {nulNumberPath + ": line 3: '3\\x000' is not a valid"}},
      {{"--options", missing}, {missing}},
      {{"--options", shortOptions}, {shortOptions}},
      {{"--save-phases", PathOf("no/such/folder/p.pos")},
       {"cannot save the phase library: ", "p.pos", "No such file or directory"}},
      {{"--save-phases", readOnly}, {readOnly + ": the file is read-only"}},
      {{"--save-phases", fifo}, {fifo + ": not a regular file"}},
      {{"--frames", PathOf("f"), "--frame-every", "10"}, {"--frames"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const std::string error = ErrorOf(c.args);
    ASSERT_FALSE(error.empty()) << "accepted";
    EXPECT_EQ(error.find('\n'), std::string::npos);
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
  // A refused options file is left exactly as it was, and so is a refused save's target.
  EXPECT_EQ(ReadFile(shortOptions), std::string(50, '\0'));
  EXPECT_FALSE(std::filesystem::exists(shortOptions + ".bad"));
  EXPECT_EQ(ReadFile(readOnly), "kept");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(SimRun, ScriptedRunsOfUpToTenBillionPassesAreAllowed) {
  SimArgs args;
  const auto at = [](int64_t ms) { return std::vector<ScriptCommand>{{ms}}; };
  EXPECT_EQ(ScriptedPasses({}, args), 2001);
  EXPECT_EQ(ScriptedPasses(at(9999997999), args), kMaxScriptedPasses);
  EXPECT_EQ(ScriptedPasses(at(9999998000), args), kMaxScriptedPasses + 1);
  args.StepMs = 2;
  EXPECT_EQ(ScriptedPasses(at(9999998000), args), 5000000001);
  args.UntilMs = 9;
  EXPECT_EQ(ScriptedPasses(at(9999998000), args), 5);
  args.StepMs = 1;
  args.UntilMs = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(ScriptedPasses({}, args), std::numeric_limits<int64_t>::max());
}

// A save of the library goes through a temporary nobody could plant beforehand: a link at the
// old fixed name to a victim file leaves the victim alone and the library a regular file.
TEST_F(SimRun, SavePhasesIsNotTurnedByAPlantedLink) {
  const std::string victim = WriteFile("victim", "precious");
  const std::string lib = PathOf("lib.pos");
  std::filesystem::create_symlink(victim, lib + ".tmp");
  EXPECT_TRUE(Run({"--save-phases", lib}).empty());
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lib)));
  EXPECT_EQ(ReadFile(lib), WritePhaseText(TPhaseLib()));
  EXPECT_TRUE(std::filesystem::is_symlink(lib + ".tmp"));
}

}  // namespace
}  // namespace brawlix::sim
