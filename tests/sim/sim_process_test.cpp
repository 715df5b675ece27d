// The built brawlix-sim program as a shell sees it: exit status, standard output and
// standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// status stays -1 unless the program exited normally, so a run killed by a signal never matches an
// expected exit code.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class SimProcess : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so afterwards pattern names the
  // directory it created. Each test gets a fresh directory, and TearDown removes it.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brawlix-simp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The file is read in binary, so PNG bytes and line endings come back unchanged.
  static std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the program with `args` (already quoted for the shell); `out` may redirect stdout.
  Result Run(const std::string& args, const std::string& out = "") const {
    const auto outPath = dir_ / "out.txt";
    const auto errPath = dir_ / "err.txt";
    // The program path is single-quoted for the shell. Standard output goes to out.txt unless
    // `out` names another target, in which case out.txt is never written and r.out reads back
    // empty. Standard error always goes to err.txt.
    const std::string command = std::string("'") + BRAWLIX_SIM + "' " + args + " >" +
                                (out.empty() ? outPath.string() : out) + " 2>" + errPath.string();
    const int raw = std::system(command.c_str());
    Result r;
    // std::system returns a wait status, not an exit code, so the exit code is taken out with
    // WIFEXITED and WEXITSTATUS.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
  }

  std::filesystem::path dir_;
};

TEST_F(SimProcess, BadArgumentsExitWithStatusTwoAndOneLine) {
  // Each argument is paired with text the error must contain. 4294967296 is one past the 32-bit
  // range, and the quoted file name holds a real line break that the message must show as '?'.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--nope", "unknown option \"--nope\""},
      {"--fights 0", "--fights"},
      {"--step-ms=0", "--step-ms"},
      {"--max-ms -5", "--max-ms"},
      {"--tick 4294967296", "--tick"},
      {"--clock 25:00:00.000", "--clock"},
      {"--p2 robot", "--p2"},
      {"--script /no/such/script.txt", "/no/such/script.txt"},
      {"--phases /no/such/phases.pos", "/no/such/phases.pos"},
      {"--options /no/such/options.dat", "/no/such/options.dat"},
      // A line break in a file name does not break the one line.
      {"--script '/no/such\nscript.txt'", "/no/such?script.txt"},
      {"--fights -0", "--fights: not a whole number"},
      {"--fights 99999999999999999999", "--fights: out of range"},
  };
  for (const auto& [args, mentions] : cases) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(r.err.starts_with("brawlix-sim: ")) << r.err;
    // The first newline is the last character only when stderr holds exactly one terminated line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
  }
}

TEST_F(SimProcess, HelpPrintsTheUsageOnStandardOutput) {
  // An option given before --help does not stop the usage text or the zero exit.
  for (const char* args : {"--help", "--p1 cpu:0 --help"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("usage: brawlix-sim [--p1 WHO]")) << r.out;
    EXPECT_NE(r.out.find("[--frames DIR --frame-every MS]"), std::string::npos) << r.out;
  }
}

TEST_F(SimProcess, GoodRunPrintsNothingOnStandardError) {
  const Result r = Run("--p1 cpu:0 --p2=cpu:3");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Without --fights the run holds one fight, so a fight line comes first and then the summary
  // line.
  EXPECT_TRUE(r.out.starts_with("{\"fight\":1,\"winner\":")) << r.out;
  EXPECT_NE(r.out.find("\n{\"fights\":1,\"wins\":["), std::string::npos) << r.out;
}

TEST_F(SimProcess, FailedOutputIsReportedNotMistakenForSuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Every write to /dev/full fails, so the run must exit with 2 rather than 0.
  const Result r = Run("--p1 cpu:0 --p2 cpu:3 --fights 3 --trace", "/dev/full");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
}

TEST_F(SimProcess, FramesComeOutAsPicturesWithoutNoise) {
  const auto frames = dir_ / "frames";
  std::ofstream(dir_ / "s.txt") << "0 newfight\n";
  // The fight starts at 0 and passes run to 2500 with a picture every 500 ms, giving six frames
  // numbered from 1.
  const Result r = Run("--script '" + (dir_ / "s.txt").string() + "' --until-ms 2500 --frames '" +
                       frames.string() + "' --frame-every 500");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Passes at 0, 500, ..., 2500.
  for (int i = 1; i <= 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", i);
    const std::string png = Slurp(frames / name);
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: big-endian width and height.
    const auto be32 = [&](size_t at) {
      return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
             (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
             (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
             static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
    };
    // In a PNG, the 8-byte signature and the IHDR chunk's 4-byte length and 4-byte type come
    // before the width at offset 16 and the height at 20. Each picture is 600 by 250.
    EXPECT_EQ(be32(16), 600u);
    EXPECT_EQ(be32(20), 250u);
  }
  EXPECT_FALSE(std::filesystem::exists(frames / "frame-000007.png"));
  // Only the finished pictures may remain, with no partly written or temporary files.
  for (const auto& entry : std::filesystem::directory_iterator(frames)) {
    EXPECT_EQ(entry.path().extension(), ".png") << "no temporary left behind";
  }
}

// A picture that cannot be written whole is reported, and no part of it is left behind. The
// limits put the failure in the middle of the picture and at its very end, where a buffered
// file writer only finds out as the file is closed.
TEST_F(SimProcess, PictureCutShortByTheDiskIsReportedAndRemoved) {
  std::ofstream(dir_ / "s.txt") << "0 newfight\n";
  const std::string args = "--script '" + (dir_ / "s.txt").string() + "' --until-ms 0";
  // An unrestricted run with --until-ms 0 writes one picture, and its size sets the last limit one
  // byte short of it.
  ASSERT_EQ(Run(args + " --frames '" + (dir_ / "whole").string() + "' --frame-every 10").status, 0);
  const auto whole = std::filesystem::file_size(dir_ / "whole" / "frame-000001.png");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignored, the signal stays ignored in the program, whose write then fails with EFBIG.
  const auto savedHandler = ::signal(SIGXFSZ, SIG_IGN);
  // The file size limit set in this process is inherited by the shell and the program that
  // std::system starts. The saved limit is put back right after each run.
  for (const rlim_t limit : {rlim_t{8192}, rlim_t{16384}, static_cast<rlim_t>(whole - 1)}) {
    SCOPED_TRACE(limit);
    const auto frames = dir_ / ("cut" + std::to_string(limit));
    rlimit low = saved;
    low.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const Result r = Run(args + " --frames '" + frames.string() + "' --frame-every 10");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("frame-000001.png: cannot write the picture"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
    // Each run writes to its own directory, which must be left with no files at all.
    EXPECT_TRUE(std::filesystem::is_empty(frames)) << "nothing left behind";
  }
  ::signal(SIGXFSZ, savedHandler);
}

}  // namespace
