#include "common/file_write.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brawlix {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brawlix-write-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneWhole) {
  const std::string path = (dir_ / "f.dat").string();
  EXPECT_EQ(ReplaceFile(path, std::string("one\0two", 7)), "");
  EXPECT_EQ(Read(path), std::string("one\0two", 7));
  EXPECT_EQ(ReplaceFile(path, "x"), "");
  EXPECT_EQ(Read(path), "x");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOldFileAndNoTemporaryOne) {
  const std::string path = (dir_ / "f.dat").string();
  ASSERT_EQ(ReplaceFile(path, "old"), "");
  struct Case {
    const char* what;
    void (*block)(const std::string& path);
    const char* said;
  };
  const Case cases[] = {
      // The disk is full while writing.
      {"full disk", [](const std::string& p) { fs::create_symlink("/dev/full", p + ".tmp"); },
       "f.dat.tmp: cannot write"},
      // The temporary file cannot be made.
      {"blocked", [](const std::string& p) { fs::create_directory(p + ".tmp"); },
       "f.dat.tmp: cannot create"},
  };
  for (const Case& c : cases) {
    c.block(path);
    const std::string why = ReplaceFile(path, "new");
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(Read(path), "old") << c.what;
    fs::remove_all(path + ".tmp");
  }
  // The target cannot be replaced: it is a folder.
  const std::string folder = (dir_ / "sub").string();
  fs::create_directory(folder);
  EXPECT_NE(ReplaceFile(folder, "new").find("sub: cannot replace"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

}  // namespace
}  // namespace brawlix
