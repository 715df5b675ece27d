// brawlix-sim playing network fights as two processes over the loopback interface.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture that gives each test its own fresh temporary directory, removed again afterwards, plus
// helpers to write and read files there, run a shell command line and name the simulator binary.
class SimNetProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is handed over and
    // afterwards holds the name of the directory it created.
    std::string pattern = (std::filesystem::temp_directory_path() / "brawlix-net-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload makes a failed removal quiet instead of throwing out of TearDown.
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const std::string& text) const {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the returned path reaches a child process.
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A UDP port on the loopback interface that nobody uses right now.
  static int FreePort() {
    // Binding to port 0 (sin_port stays zero from the value-initialised address) lets the kernel
    // pick an unused port; getsockname then reads which one it chose.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port comes back in network byte order and is turned into a host-order number here.
    return ntohs(address.sin_port);
  }

  // Runs a shell command line; its exit status.
  static int Shell(const std::string& command) {
    // std::system returns a wait status, not the exit code; a process that did not exit normally,
    // such as one killed by a signal, is reported as -1.
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Single quotes keep the BRAWLIX_SIM path one shell word even if it holds spaces.
  std::string Sim() const { return std::string("'") + BRAWLIX_SIM + "'"; }

  std::filesystem::path dir_;
};

TEST_F(SimNetProcess, HostAndJoinerPlayTheSameFightAndRecordTheSameReplay) {
  const std::string host = Write("host.txt",
                                 "0 newfight\n2600 down 39\n2900 up 39\n3000 down 65\n3080 up 65\n"
                                 "3300 down 65\n3380 up 65\n");
  const std::string join = Write("join.txt", "3150 down 83\n3220 up 83\n");
  const int port = FreePort();
  const std::string common =
      " --until-ms 4000 --net-impair delay=20,jitter=10,loss=0.02,dup=0.02,seed=";
  // The host runs in a background subshell and writes its exit status to host.rc; the 0.2 s sleep
  // gives it time to bind before the joiner starts in the foreground, and the final wait holds the
  // line open until the host has finished too, so both .rc files exist once Shell returns. The
  // impairment seed is appended per side (1 for the host, 2 for the joiner).
  const std::string line =
      "( " + Sim() + " --net-host " + std::to_string(port) + " --script " + host + common +
      "1 --record " + PathOf("host.rep") + " >" + PathOf("host.out") + " 2>" + PathOf("host.err") +
      "; echo $? >" + PathOf("host.rc") + " ) & sleep 0.2; " + Sim() +
      " --net-join 127.0.0.1:" + std::to_string(port) + " --script " + join + common +
      "2 --record " + PathOf("join.rep") + " >" + PathOf("join.out") + " 2>" + PathOf("join.err") +
      "; echo $? >" + PathOf("join.rc") + "; wait";
  // The line's own status is ignored; each side's status is read from its .rc file instead.
  Shell(line);
  // echo $? writes the status followed by a newline, so a clean exit reads as "0\n".
  EXPECT_EQ(Slurp(PathOf("host.rc")), "0\n") << Slurp(PathOf("host.err"));
  EXPECT_EQ(Slurp(PathOf("join.rc")), "0\n") << Slurp(PathOf("join.err"));
  EXPECT_EQ(Slurp(PathOf("host.err")), "");
  EXPECT_EQ(Slurp(PathOf("join.err")), "");

  const std::string replay = Slurp(PathOf("host.rep"));
  EXPECT_EQ(replay, Slurp(PathOf("join.rep")));
  // The joiner's own punch-up key (S, 83) is written as fighter 2's (L, 76) in the host's
  // options; everything an input delay (16 ms) after it was pressed.
  for (const char* command : {"\n16 newfight\n", "\n2616 down 39\n", "\n3166 down 76\n",
                              "\n3236 up 76\n", "\n3396 up 65\n", "\n# end 4000\n"}) {
    EXPECT_NE(replay.find(command), std::string::npos) << command << " missing from\n" << replay;
  }
  // Every half second of the 4 s was compared on both sides.
  for (const char* out : {"host.out", "join.out"}) {
    const std::string text = Slurp(PathOf(out));
    // One checksum every 500 ms over 4000 ms gives 8, and --until-ms 4000 counts passes 0 through
    // 4000 inclusive, hence 4001.
    EXPECT_NE(text.find("\"checksums\":8,"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"fights\":0,\"wins\":[0,0],\"unfinished\":0,\"passes\":4001,"),
              std::string::npos)
        << text;
  }
}

TEST_F(SimNetProcess, BadNetworkArgumentsExitWithStatusTwo) {
  // Each case pairs the arguments with a piece of the message expected on stderr.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--net-host 0", "--net-host: expected a port 1..65535"},
      {"--net-host 70000", "--net-host: expected a port 1..65535"},
      {"--net-join 127.0.0.1:0", "--net-join: expected HOST:PORT"},
      {"--net-join 127.0.0.1:1 --net-host 5", "give one of them, once"},
      {"--net-host 45999 --net-impair loss=2", "--net-impair: loss: expected a fraction 0..1"},
      {"--net-host 45999 --net-impair delay=-5", "--net-impair: delay: expected 0..10000 ms"},
      {"--net-host 45999 --net-impair speed=1", "--net-impair: unknown item"},
      {"--net-host 45999 --input-delay 500", "--input-delay: expected 0..200 ms"},
      {"--record x.rep", "need --net-host or --net-join"},
      {"--net-host 45999 --p1 cpu:1", "--p1 cannot be combined with a network fight"},
      {"--net-host 45999 --fights=2", "--fights cannot be combined with a network fight"},
      {"--net-join 127.0.0.1:45999 --phases x", "--phases: the host's library holds"},
  };
  for (const auto& [args, message] : cases) {
    // The > redirections truncate, so each case reads only its own output.
    const int status = Shell(Sim() + " " + args + " >" + PathOf("out") + " 2>" + PathOf("err"));
    EXPECT_EQ(status, 2) << args;
    const std::string err = Slurp(PathOf("err"));
    EXPECT_NE(err.find(message), std::string::npos) << args << ": " << err;
    // The error must be exactly one line: a single message, with no usage text after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args;
  }
}

TEST_F(SimNetProcess, JoiningNobodyGivesUpAfterThreeSeconds) {
  // FreePort names a port that nobody is listening on, so the join attempt gets no answer and the
  // simulator is expected to end with status 4.
  const int status = Shell(Sim() + " --net-join 127.0.0.1:" + std::to_string(FreePort()) + " >" +
                           PathOf("out") + " 2>" + PathOf("err"));
  EXPECT_EQ(status, 4);
  EXPECT_EQ(Slurp(PathOf("err")), "brawlix-sim: Network fight ended: no answer from the host\n");
}

}  // namespace
