// Helpers for the simulator's tests: a scratch folder, running the simulator in-process and
// reading back the fields of its JSON lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim_args.h"
#include "sim_run.h"

namespace brawlix::sim {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brawlix-sim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteFile(const std::string& name, const std::string& text) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the simulator in-process; the lines it printed.
  static std::vector<std::string> Run(const std::vector<std::string>& args,
                                      const FrameOutputMaker& frames = nullptr) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    RunSimulator(ParseArgs(views), out, frames);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The message of the SimError the run ends with, or "" when it succeeds.
  static std::string ErrorOf(const std::vector<std::string>& args) {
    try {
      Run(args);
    } catch (const SimError& e) {
      return e.what();
    }
    return "";
  }

  std::filesystem::path dir_;
};

// The summary line without its two wall-clock figures, which differ from run to run.
inline std::string WithoutTiming(const std::string& line) {
  const size_t at = line.find(",\"wall_s\":");
  return at == std::string::npos ? line : line.substr(0, at);
}

inline std::vector<std::string> WithoutTiming(std::vector<std::string> lines) {
  for (auto& line : lines) line = WithoutTiming(line);
  return lines;
}

// An integer field of a JSON line: `"name":N` (the first one, so "state" is fighter 1's).
inline int64_t Field(const std::string& line, const std::string& name) {
  const std::regex re("\"" + name + "\":(-?[0-9]+)");
  std::smatch m;
  if (!std::regex_search(line, m, re)) {
    ADD_FAILURE() << "no field " << name << " in " << line;
    return -999;
  }
  return std::stoll(m[1]);
}

// A fighter's field: `which` is "f1" or "f2".
inline int64_t FighterField(const std::string& line, const std::string& which,
                            const std::string& name) {
  const size_t at = line.find("\"" + which + "\":{");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << which << " in " << line;
    return -999;
  }
  return Field(line.substr(at, line.find('}', at) - at), name);
}

// The "snd" list as written, "" when the line has none.
inline std::string Sounds(const std::string& line) {
  const size_t at = line.find("\"snd\":[");
  if (at == std::string::npos) return "";
  return line.substr(at + 7, line.find(']', at) - at - 7);
}

inline bool IsTrace(const std::string& line) {
  return line.starts_with("{\"t\":");
}
inline bool IsFight(const std::string& line) {
  return line.starts_with("{\"fight\":");
}

}  // namespace brawlix::sim
