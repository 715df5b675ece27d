// A fresh folder that the test works in: options.dat lives in the current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brawlix::testing {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brawlix-options-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir_);
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path oldDir_;
};

// The file a first start writes, spelled out field by field: player 1's keys 37, 39, 40, 38,
// 65, 83, 32, 68, 70 and ten times 1, player 2's 79, 80, 219, 221, 75, 76, 77, 186, 222 and
// ten times 1, colours 0x008000 and 0xFF0000, types 1 and 1, skills 0 and 0.
inline std::vector<uint8_t> FirstStartBytes() {
  std::vector<uint8_t> bytes;
  const auto u16 = [&](uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (uint16_t code : {37, 39, 40, 38, 65, 83, 32, 68, 70}) u16(code);
  for (int i = 0; i < 10; ++i) u16(1);
  for (uint16_t code : {79, 80, 219, 221, 75, 76, 77, 186, 222}) u16(code);
  for (int i = 0; i < 10; ++i) u16(1);
  u32(0x00008000);
  u32(0x00FF0000);
  u32(1);
  u32(1);
  u32(0);
  u32(0);
  return bytes;
}

}  // namespace brawlix::testing
