// options.dat: the layout, the first-start bytes, and what happens to files that cannot be
// trusted, cannot be written or are read-only.
#include "options/options_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace brawlix {
namespace {

using testing::FirstStartBytes;
namespace fs = std::filesystem;

class OptionsFile : public testing::InTempDir {};

// A set of options in which every field differs from the defaults and between the players.
OptionsData Unusual() {
  OptionsData data;
  for (int r = 0; r < kOptionRows; ++r) {
    data.Keys[0][r] = static_cast<uint16_t>(48 + r);
    data.Keys[1][r] = static_cast<uint16_t>(255 - r);
  }
  data.Colors = {0x00123456, 0xFF0000FF};
  data.Types = {kTypeHuman, kTypeComputer};
  data.Skills = {3, 2};
  return data;
}

TEST_F(OptionsFile, DefaultsAsStoredAreTheFirstStartBytes) {
  const auto bytes = EncodeOptions(AsStored(DefaultOptions()));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), FirstStartBytes());

  // In force, the rows without a key hold 0 until the file is read back.
  const OptionsData defaults = DefaultOptions();
  for (int r = 9; r < kOptionRows; ++r) {
    EXPECT_EQ(defaults.Keys[0][r], 0);
    EXPECT_EQ(defaults.Keys[1][r], 0);
  }
  EXPECT_EQ(defaults.Skills, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(OptionsFile, StoredKeyCodeFollowsTheGridText) {
  struct Case {
    uint16_t code;
    uint16_t stored;
  };
  for (const Case c : {Case{65, 65}, Case{222, 222}, Case{8, 8}, Case{0, 1}, Case{1, 1},
                       Case{187, 1}, Case{255, 1}, Case{300, 1}}) {
    EXPECT_EQ(StoredKeyCode(c.code), c.stored) << "code " << c.code;
  }
}

TEST_F(OptionsFile, WriteThenReadGivesBackEveryField) {
  const OptionsData data = Unusual();
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", data, error)) << error;
  EXPECT_EQ(fs::file_size("options.dat"), kOptionsFileSize);
  EXPECT_FALSE(fs::exists("options.dat.tmp"));

  OptionsData read;
  OptionsFileState state = OptionsFileState::Missing;
  ASSERT_TRUE(ReadOptionsFile("options.dat", read, error, &state)) << error;
  EXPECT_EQ(state, OptionsFileState::Good);
  EXPECT_EQ(read, data);
}

TEST_F(OptionsFile, LayoutIsLittleEndianAtTheFixedOffsets) {
  const auto bytes = EncodeOptions(Unusual());
  EXPECT_EQ(bytes[0], 48);        // player 1 row 1
  EXPECT_EQ(bytes[36], 48 + 18);  // player 1 row 19
  EXPECT_EQ(bytes[38], 255);      // player 2 row 1
  EXPECT_EQ(bytes[39], 0);
  EXPECT_EQ(bytes[76], 0x56);  // player 1 colour, low byte first
  EXPECT_EQ(bytes[78], 0x12);
  EXPECT_EQ(bytes[83], 0xFF);  // player 2 colour, high byte
  EXPECT_EQ(bytes[84], 0);     // player 1 type
  EXPECT_EQ(bytes[88], 1);     // player 2 type
  EXPECT_EQ(bytes[92], 3);     // player 1 skill
  EXPECT_EQ(bytes[96], 2);     // player 2 skill
}

TEST_F(OptionsFile, FileLongerThanTheLayoutIsReadFromItsFirstHundredBytes) {
  auto bytes = EncodeOptions(Unusual());
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.insert(longer.end(), 20, 0xEE);
  WriteBytes("options.dat", longer);
  OptionsData read;
  std::string error;
  ASSERT_TRUE(ReadOptionsFile("options.dat", read, error)) << error;
  EXPECT_EQ(read, Unusual());
}

TEST_F(OptionsFile, MissingFileIsAFirstStart) {
  OptionsData data = Unusual();
  std::string error;
  OptionsFileState state = OptionsFileState::Good;
  EXPECT_FALSE(ReadOptionsFile("options.dat", data, error, &state));
  EXPECT_EQ(state, OptionsFileState::Missing);
  EXPECT_NE(error.find("options.dat"), std::string::npos) << error;
  EXPECT_EQ(data, Unusual());

  EXPECT_EQ(LoadOptionsFile("options.dat", data), OptionsLoad::FirstStart);
  EXPECT_EQ(data, DefaultOptions());
  EXPECT_FALSE(fs::exists("options.dat.bad"));
}

// Every form of a file that cannot be trusted: the file is kept as options.dat.bad, byte for
// byte, and the defaults are handed back. Unnamed codes up to 255 are trusted.
TEST_F(OptionsFile, UntrustedFileIsKeptAsBadAndTheDefaultsAreUsed) {
  const auto good = EncodeOptions(Unusual());
  const auto with32 = [&](std::size_t offset, uint32_t value) {
    std::vector<uint8_t> bytes(good.begin(), good.end());
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  const auto with16 = [&](std::size_t offset, uint16_t value) {
    std::vector<uint8_t> bytes(good.begin(), good.end());
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the error message
  };
  const std::vector<Case> cases = {
      {"empty", {}, "0 bytes"},
      {"99 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1), "99 bytes"},
      {"player 1 type 2", with32(84, 2), "player 1 type 2"},
      {"player 2 type -1", with32(88, 0xFFFFFFFF), "player 2 type -1"},
      {"player 1 skill 4", with32(92, 4), "player 1 skill 4"},
      {"player 2 skill -1", with32(96, 0xFFFFFFFF), "player 2 skill -1"},
      {"player 1 key 256", with16(0, 256), "player 1 key code 256 in row 1"},
      {"player 2 key 65535 in row 19", with16(38 + 36, 0xFFFF),
       "player 2 key code 65535 in row 19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("options.dat", c.bytes);
    fs::remove("options.dat.bad");

    OptionsData data = Unusual();
    std::string error;
    OptionsFileState state = OptionsFileState::Good;
    EXPECT_FALSE(ReadOptionsFile("options.dat", data, error, &state));
    EXPECT_EQ(state, OptionsFileState::Damaged);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(data, Unusual()) << "a refused file changes nothing";

    EXPECT_EQ(LoadOptionsFile("options.dat", data), OptionsLoad::Replaced);
    EXPECT_EQ(data, DefaultOptions());
    EXPECT_FALSE(fs::exists("options.dat"));
    EXPECT_EQ(ReadBytes("options.dat.bad"), c.bytes);
  }
}

TEST_F(OptionsFile, EdgeValuesOfATrustedFileAreKept) {
  OptionsData data = Unusual();
  data.Keys[0][0] = 255;  // unnamed, still a binding
  data.Keys[0][1] = 187;
  data.Keys[1][0] = 0;
  data.Types = {kTypeComputer, kTypeHuman};
  data.Skills = {0, 3};
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", data, error)) << error;
  OptionsData read;
  EXPECT_EQ(LoadOptionsFile("options.dat", read), OptionsLoad::FromFile);
  EXPECT_EQ(read, data);
  EXPECT_FALSE(fs::exists("options.dat.bad"));
}

TEST_F(OptionsFile, ReadOnlyFileIsReadAndNeverWrittenOver) {
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", Unusual(), error)) << error;
  fs::permissions("options.dat",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = ReadBytes("options.dat");

  OptionsData read;
  EXPECT_EQ(LoadOptionsFile("options.dat", read), OptionsLoad::FromFile);
  EXPECT_EQ(read, Unusual());

  EXPECT_FALSE(WriteOptionsFile("options.dat", DefaultOptions(), error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes("options.dat"), before);
  EXPECT_FALSE(fs::exists("options.dat.tmp"));
}

TEST_F(OptionsFile, FailedWriteLeavesTheOldFileWhole) {
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", Unusual(), error)) << error;
  const auto before = ReadBytes("options.dat");
  // A folder where the temporary file must go: the write cannot even start.
  fs::create_directory("options.dat.tmp");
  EXPECT_FALSE(WriteOptionsFile("options.dat", DefaultOptions(), error));
  EXPECT_NE(error.find("options.dat.tmp"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes("options.dat"), before);

  // A folder that does not exist.
  EXPECT_FALSE(WriteOptionsFile("no/such/folder/options.dat", DefaultOptions(), error));
}

TEST_F(OptionsFile, FullDiskLeavesTheOldFileWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", Unusual(), error)) << error;
  const auto before = ReadBytes("options.dat");
  // Every write to the temporary file fails as on a full disk.
  fs::create_symlink("/dev/full", "options.dat.tmp");
  EXPECT_FALSE(WriteOptionsFile("options.dat", DefaultOptions(), error));
  EXPECT_EQ(ReadBytes("options.dat"), before);
}

}  // namespace
}  // namespace brawlix
