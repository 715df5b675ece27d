// Computer against computer through the built brawlix-sim program: hundreds of whole fights at
// several skill pairs, start ticks, times of day and pass steps, read back from its JSON lines.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fights per run are multiplied by this in an optimised build; the sanitizer build plays fewer.
constexpr int kScale = BRAWLIX_SOAK_SCALE;

struct Output {
  int Status = -1;
  std::vector<std::string> Lines;
  std::string Err;
};

Output RunSim(const std::string& args) {
  const auto errPath = std::filesystem::temp_directory_path() /
                       ("brawlix-soak-err-" + std::to_string(::getpid()) + ".txt");
  const std::string command =
      std::string("'") + BRAWLIX_SIM + "' " + args + " 2>'" + errPath.string() + "'";
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      out.Lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) out.Lines.push_back(line);  // an unterminated last line is still looked at
  const int raw = ::pclose(pipe);
  out.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream err(errPath);
  std::ostringstream text;
  text << err.rdbuf();
  out.Err = text.str();
  std::filesystem::remove(errPath);
  return out;
}

struct Fight {
  int Index, Winner;
  long long Ms, Passes;
  int Health1, Health2;
};

// The whole line must match, nothing before or after it.
bool ParseFight(const std::string& line, Fight& f) {
  int end = -1;
  const int n = std::sscanf(line.c_str(),
                            "{\"fight\":%d,\"winner\":%d,\"ms\":%lld,\"passes\":%lld,"
                            "\"health\":[%d,%d]}%n",
                            &f.Index, &f.Winner, &f.Ms, &f.Passes, &f.Health1, &f.Health2, &end);
  return n == 6 && end == static_cast<int>(line.size());
}

struct Summary {
  long long Fights, Win1, Win2, Unfinished, Passes;
  double WallS, PassesPerS;
};

bool ParseSummary(const std::string& line, Summary& s) {
  int end = -1;
  const int n = std::sscanf(line.c_str(),
                            "{\"fights\":%lld,\"wins\":[%lld,%lld],\"unfinished\":%lld,"
                            "\"passes\":%lld,\"wall_s\":%lf,\"passes_per_s\":%lf}%n",
                            &s.Fights, &s.Win1, &s.Win2, &s.Unfinished, &s.Passes, &s.WallS,
                            &s.PassesPerS, &end);
  return n == 7 && end == static_cast<int>(line.size());
}

struct Fighter {
  int State, Pos, X, Dir, Hp;
};

struct Trace {
  long long T;
  int Fs;
  Fighter F1, F2;
  int Drops;
};

bool ParseTrace(const std::string& line, Trace& t) {
  int end = -1;
  const int n = std::sscanf(
      line.c_str(),
      "{\"t\":%lld,\"fs\":%d,\"f1\":{\"state\":%d,\"pos\":%d,\"x\":%d,\"dir\":%d,\"hp\":%d},"
      "\"f2\":{\"state\":%d,\"pos\":%d,\"x\":%d,\"dir\":%d,\"hp\":%d},\"drops\":%d%n",
      &t.T, &t.Fs, &t.F1.State, &t.F1.Pos, &t.F1.X, &t.F1.Dir, &t.F1.Hp, &t.F2.State, &t.F2.Pos,
      &t.F2.X, &t.F2.Dir, &t.F2.Hp, &t.Drops, &end);
  if (n != 13) return false;
  const std::string rest = line.substr(static_cast<size_t>(end));
  return rest == "}" || (rest.starts_with(",\"snd\":[") && rest.ends_with("]}"));
}

struct RunCase {
  const char* Args;
  int Fights;  // in the sanitizer build; times kScale otherwise
  int StepMs;
};

// Every fight ends with a winner whose opponent lies at 0 health; the fight lines count from 1;
// the summary adds up to them, with exactly one pass between fights (the one that enables
// "New fight!" again).
void CheckAutomaticRun(const RunCase& c, const Output& out) {
  const int fights = c.Fights * kScale;
  ASSERT_EQ(out.Status, 0) << out.Err;
  EXPECT_EQ(out.Err, "");
  ASSERT_EQ(out.Lines.size(), static_cast<size_t>(fights) + 1);

  std::array<long long, 2> wins{};
  long long fightPasses = 0;
  for (int i = 0; i < fights; ++i) {
    const std::string& line = out.Lines[static_cast<size_t>(i)];
    Fight f{};
    ASSERT_TRUE(ParseFight(line, f)) << line;
    EXPECT_EQ(f.Index, i + 1);
    ASSERT_TRUE(f.Winner == 1 || f.Winner == 2) << "fight left unfinished: " << line;
    ++wins[static_cast<size_t>(f.Winner - 1)];
    const int winnerHp = f.Winner == 1 ? f.Health1 : f.Health2;
    const int loserHp = f.Winner == 1 ? f.Health2 : f.Health1;
    EXPECT_EQ(loserHp, 0) << line;
    // Both may fall in the same pass; the one whose fall ends first makes the other celebrate.
    EXPECT_GE(winnerHp, 0) << line;
    EXPECT_LE(winnerHp, 100) << line;
    EXPECT_GE(f.Ms, 2500) << "a fight outlasts its countdown: " << line;
    EXPECT_EQ(f.Passes, f.Ms / c.StepMs + 1) << line;
    fightPasses += f.Passes;
  }

  Summary s{};
  ASSERT_TRUE(ParseSummary(out.Lines.back(), s)) << out.Lines.back();
  EXPECT_EQ(s.Fights, fights);
  EXPECT_EQ(s.Win1, wins[0]);
  EXPECT_EQ(s.Win2, wins[1]);
  EXPECT_EQ(s.Unfinished, 0);
  EXPECT_EQ(s.Passes, fightPasses + fights - 1);
  EXPECT_GT(s.WallS, 0.0);
  EXPECT_GT(s.PassesPerS, 0.0);
}

TEST(SimSoak, HundredsOfComputerFightsAllFinishAndAddUp) {
  const RunCase cases[] = {
      {"--p1 cpu:0 --p2 cpu:3", 8, 1},
      {"--p1 cpu:3 --p2 cpu:0 --clock 12:34:56.789", 8, 1},
      {"--p1 cpu:1 --p2 cpu:2 --tick 4294900000", 6, 1},
      {"--p1 cpu:2 --p2 cpu:1 --clock 23:59:59.000", 6, 1},
      {"--p1 cpu:0 --p2 cpu:0 --tick 4294967000 --clock 06:00:00.000", 6, 1},
      {"--p1 cpu:3 --p2 cpu:3 --clock 18:00:00.500", 6, 1},
      {"--p1 cpu:2 --p2 cpu:2 --step-ms 7", 20, 7},
      {"--p1 cpu:1 --p2 cpu:3 --step-ms 16 --tick 4294960000", 20, 16},
  };
  for (const RunCase& c : cases) {
    const std::string args = std::string(c.Args) + " --fights " + std::to_string(c.Fights * kScale);
    SCOPED_TRACE(args);
    CheckAutomaticRun(c, RunSim(args));
  }
}

// FightState only moves NoFight -> Countdown -> Fighting -> FightOver -> NoFight.
bool IsFightStep(int from, int to) {
  return to == from || to == (from + 1) % 4;
}

void CheckFighter(const Fighter& f, const std::string& line) {
  EXPECT_GE(f.Hp, 0) << line;
  EXPECT_LE(f.Hp, 100) << line;
  EXPECT_GE(f.State, 0) << line;
  EXPECT_LE(f.State, 26) << line;
  EXPECT_TRUE(f.Dir == 1 || f.Dir == -1) << line;
  EXPECT_GE(f.Pos, 0) << line;
  // The base point lies within the figure, which stays inside the 600 pixel wide arena.
  EXPECT_GE(f.X, 0) << line;
  EXPECT_LE(f.X, 600) << line;
}

// The trace reports every pass whose state changed, so every move of FightState and health is
// seen; each fight line repeats the healths of the trace line of the same pass. A second run
// with the same arguments prints the same lines.
TEST(SimSoak, TracedFightsKeepHealthAndFightFlowAndRepeatExactly) {
  const int fights = 3 * kScale;
  const std::string args =
      "--p1 cpu:0 --p2 cpu:1 --trace --clock 08:15:00.000 --fights " + std::to_string(fights);
  const Output out = RunSim(args);
  ASSERT_EQ(out.Status, 0) << out.Err;
  EXPECT_EQ(out.Err, "");

  int fightLines = 0;
  int traceLines = 0;
  int maxDrops = 0;
  bool havePrevious = false;
  Trace previous{};
  for (const std::string& line : out.Lines) {
    Trace t{};
    if (ParseTrace(line, t)) {
      ++traceLines;
      CheckFighter(t.F1, line);
      CheckFighter(t.F2, line);
      EXPECT_TRUE(t.Fs >= 0 && t.Fs <= 3) << line;
      // Droplets come in bursts of 14 that live and die together.
      EXPECT_EQ(t.Drops % 14, 0) << line;
      maxDrops = std::max(maxDrops, t.Drops);
      if (havePrevious) {
        EXPECT_GT(t.T, previous.T) << line;
        EXPECT_TRUE(IsFightStep(previous.Fs, t.Fs))
            << "FightState " << previous.Fs << " -> " << t.Fs << " at " << line;
      }
      previous = t;
      havePrevious = true;
      continue;
    }
    Fight f{};
    if (ParseFight(line, f)) {
      ++fightLines;
      ASSERT_TRUE(havePrevious);
      EXPECT_EQ(previous.Fs, 0) << "the fight ended as FightState went back to 0: " << line;
      EXPECT_EQ(f.Health1, previous.F1.Hp) << line;
      EXPECT_EQ(f.Health2, previous.F2.Hp) << line;
      continue;
    }
    Summary s{};
    ASSERT_TRUE(ParseSummary(line, s)) << "unexpected line: " << line;
    EXPECT_EQ(&line, &out.Lines.back()) << "the summary comes last";
    EXPECT_EQ(s.Fights, fights);
  }
  EXPECT_EQ(fightLines, fights);
  EXPECT_GT(traceLines, fights * 100);
  EXPECT_GT(maxDrops, 0) << "strikes landed and bled";

  // The same arguments play the same fights: every line repeats, the summary up to its wall
  // clock figures.
  const Output again = RunSim(args);
  ASSERT_EQ(again.Status, 0) << again.Err;
  ASSERT_EQ(again.Lines.size(), out.Lines.size());
  for (size_t i = 0; i + 1 < out.Lines.size(); ++i) {
    ASSERT_EQ(again.Lines[i], out.Lines[i]) << "line " << i + 1;
  }
  const auto untimed = [](const std::string& summary) {
    return summary.substr(0, summary.find(",\"wall_s\":"));
  };
  EXPECT_EQ(untimed(again.Lines.back()), untimed(out.Lines.back()));
  EXPECT_NE(out.Lines.back().find(",\"wall_s\":"), std::string::npos);
}

}  // namespace
