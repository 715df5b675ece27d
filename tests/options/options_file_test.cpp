// options.dat: the layout, the first-start bytes, and what happens to files that cannot be
// trusted, cannot be written or are read-only.
#include "options/options_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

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

TEST_F(OptionsFile, FailedWriteSaysWhyAndLeavesTheOldFileWhole) {
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", Unusual(), error)) << error;
  // A folder that does not exist.
  EXPECT_FALSE(WriteOptionsFile("no/such/folder/options.dat", DefaultOptions(), error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  // A symlinked options.dat is saved through: the file it points to gets the options.
  fs::create_directory("dotfiles");
  fs::rename("options.dat", "dotfiles/options.dat");
  fs::create_symlink("dotfiles/options.dat", "options.dat");
  ASSERT_TRUE(WriteOptionsFile("options.dat", DefaultOptions(), error)) << error;
  EXPECT_TRUE(fs::is_symlink("options.dat"));
  OptionsData read;
  EXPECT_EQ(LoadOptionsFile("options.dat", read), OptionsLoad::FromFile);
  EXPECT_EQ(read, DefaultOptions());
}

// An options.dat that is a FIFO (nobody writes it: reading would wait forever), a device or a
// folder is damaged: it is kept aside at once and the defaults are used.
TEST_F(OptionsFile, AFileOfAnotherKindIsDamagedAndKeptAsideWithoutWaiting) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"fifo", [] { ASSERT_EQ(::mkfifo("options.dat", 0644), 0); }},
      {"folder", [] { fs::create_directory("options.dat"); }},
      {"device", [] { fs::create_symlink("/dev/zero", "options.dat"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    OptionsData data = Unusual();
    std::string error;
    OptionsFileState state = OptionsFileState::Good;
    EXPECT_FALSE(ReadOptionsFile("options.dat", data, error, &state));
    EXPECT_EQ(state, OptionsFileState::Damaged);
    EXPECT_NE(error.find("options.dat: not a regular file"), std::string::npos) << error;
    // Never written over while it is there.
    EXPECT_FALSE(WriteOptionsFile("options.dat", DefaultOptions(), error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;

    std::string notice;
    EXPECT_EQ(LoadOptionsFile("options.dat", data, &notice), OptionsLoad::Replaced);
    EXPECT_EQ(data, DefaultOptions());
    EXPECT_FALSE(fs::exists(fs::symlink_status("options.dat")));
    EXPECT_TRUE(fs::exists(fs::symlink_status("options.dat.bad")));
    EXPECT_NE(notice.find("It was kept as " + (fs::current_path() / "options.dat.bad").string() +
                          ". The default options are in use."),
              std::string::npos)
        << notice;
    fs::remove_all("options.dat.bad");
  }
}

// Earlier damaged files are never overwritten: the next free name keeps the new one; when no
// name is free, the damaged file stays where it is and is never written over.
TEST_F(OptionsFile, DamagedFilesAreKeptUnderNewNamesOrLeftAlone) {
  const std::vector<uint8_t> first(10, 1);
  const std::vector<uint8_t> second(20, 2);
  const std::vector<uint8_t> third(30, 3);
  WriteBytes("options.dat.bad", first);
  fs::permissions("options.dat.bad", fs::perms::owner_read);  // even a read-only one
  WriteBytes("options.dat", second);
  OptionsData data;
  std::string notice;
  EXPECT_EQ(LoadOptionsFile("options.dat", data, &notice), OptionsLoad::Replaced);
  EXPECT_EQ(ReadBytes("options.dat.bad"), first);
  EXPECT_EQ(ReadBytes("options.dat.bad.1"), second);
  EXPECT_NE(notice.find("options.dat: the file holds 20 bytes, not 100"), std::string::npos)
      << notice;
  EXPECT_NE(notice.find("kept as " + (fs::current_path() / "options.dat.bad.1").string()),
            std::string::npos)
      << notice;
  EXPECT_EQ(TakeOptionsNotice(), notice);
  EXPECT_EQ(TakeOptionsNotice(), "") << "told once";

  WriteBytes("options.dat", third);
  for (int n = 2; n < 1000; ++n) WriteBytes("options.dat.bad." + std::to_string(n), {});
  EXPECT_EQ(LoadOptionsFile("options.dat", data, &notice), OptionsLoad::Refused);
  EXPECT_EQ(data, DefaultOptions());
  EXPECT_NE(notice.find("could not be kept aside"), std::string::npos) << notice;
  EXPECT_NE(notice.find("The default options are in use"), std::string::npos) << notice;
  std::string error;
  EXPECT_FALSE(WriteOptionsFile("options.dat", Unusual(), error));
  EXPECT_NE(error.find("options.dat: the file is damaged and could not be kept aside"),
            std::string::npos)
      << error;
  EXPECT_EQ(ReadBytes("options.dat"), third);
  EXPECT_EQ(ReadBytes("options.dat.bad"), first);
  EXPECT_EQ(ReadBytes("options.dat.bad.1"), second);
}

}  // namespace
}  // namespace brawlix
