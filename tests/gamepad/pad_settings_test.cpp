// The pad bindings file: what is written reads back, and a damaged file is kept aside while the
// defaults take its place.
#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "gamepad/pad_settings.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

using testing::InTempDir;

// Each test runs in the temporary directory that InTempDir sets up, so bare names such as
// "gamepads.ini" are created and checked there.
class PadSettingsTest : public InTempDir {
 protected:
  // Builds a set unlike the defaults for both players: one entry holds two inputs, one holds none,
  // and player 2 gets a stick direction and Back. A round trip must keep all of these.
  static PadBindingSet Unusual() {
    PadBindingSet set{DefaultPadBindings(), DefaultPadBindings()};
    set[0].Inputs[4] = Bit(PadInput::LeftTrigger) | Bit(PadInput::Paddle4);
    set[0].Inputs[6] = 0;  // no button at all
    set[1].Inputs[0] = Bit(PadInput::RightStickLeft);
    set[1].Inputs[9] = Bit(PadInput::Back);
    return set;
  }
  static std::string Text(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A sentinel instead of "" means a missing file cannot pass a check that expects empty text,
    // such as the empty-file case below.
    if (!file.open(QIODevice::ReadOnly)) return "(cannot be read)";
    return file.readAll().toStdString();
  }
  // Truncating means each loop case fully replaces the text of the case before it.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
  }
};

TEST_F(PadSettingsTest, WrittenBindingsReadBackAndSitBesideTheOptions) {
  // The pad file's path keeps the options file's folder and swaps only the file name.
  EXPECT_EQ(GamepadFileBeside("options.dat"), "gamepads.ini");
  EXPECT_EQ(GamepadFileBeside("/some/dir/options.dat"), "/some/dir/gamepads.ini");

  std::string error;
  ASSERT_TRUE(WritePadBindings("gamepads.ini", Unusual(), error)) << error;
  PadBindingSet read{};
  ASSERT_TRUE(ReadPadBindings("gamepads.ini", read, error)) << error;
  EXPECT_EQ(read, Unusual());
  // The file is for people too.
  const std::string text = Text("gamepads.ini");
  EXPECT_NE(text.find("MoveLeft=dpleft -leftx"), std::string::npos) << text;
  // The two inputs are written space-separated, so the file can be read and edited by hand.
  EXPECT_NE(text.find("PunchLeft=paddle4 lefttrigger"), std::string::npos) << text;

  PadBindingSet loaded{};
  // A valid file loads as FromFile and is not moved aside.
  EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::FromFile);
  EXPECT_EQ(loaded, Unusual());
  EXPECT_FALSE(std::filesystem::exists("gamepads.ini.bad"));
}

TEST_F(PadSettingsTest, FirstStartWritesTheDefaults) {
  PadBindingSet loaded{};
  // With no file, the defaults for both players are returned and written out, as the read below
  // confirms.
  EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::FirstStart);
  EXPECT_EQ(loaded, (PadBindingSet{DefaultPadBindings(), DefaultPadBindings()}));
  PadBindingSet read{};
  std::string error;
  ASSERT_TRUE(ReadPadBindings("gamepads.ini", read, error)) << error;
  EXPECT_EQ(read, loaded);
}

TEST_F(PadSettingsTest, DamagedFileIsKeptAsBadAndTheDefaultsTakeItsPlace) {
  std::string good;
  {
    std::string error;
    ASSERT_TRUE(WritePadBindings("gamepads.ini", Unusual(), error));
    good = Text("gamepads.ini");
  }
  // Each case changes one known line of a valid file, so it carries exactly one defect.
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The binary case passes its length so the bytes after the embedded \x00 are kept.
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"an unknown input", replace("MoveLeft=dpleft -leftx", "MoveLeft=dpleft -leftz")},
      {"a list", replace("MoveLeft=dpleft -leftx", "MoveLeft=dpleft, a")},
      {"an action missing", replace("MoveLeft=dpleft -leftx\n", "")},
      {"another version", replace("Version=1", "Version=2")},
      {"binary bytes", std::string("\x7f\x00\x13garbage\xff=\x01", 14)},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    // Clearing the old copy lets each damaged text land under the plain .bad name that the check
    // below reads.
    std::filesystem::remove("gamepads.ini.bad");
    Write("gamepads.ini", c.Text);
    // Starting from Unusual proves that the load overwrote it with the defaults.
    PadBindingSet loaded = Unusual();
    EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::Replaced) << c.What;
    EXPECT_EQ(loaded, (PadBindingSet{DefaultPadBindings(), DefaultPadBindings()})) << c.What;
    EXPECT_EQ(Text("gamepads.ini.bad"), c.Text) << c.What;
    PadBindingSet read{};
    std::string error;
    // The defaults written in place of the damaged file must read back.
    EXPECT_TRUE(ReadPadBindings("gamepads.ini", read, error)) << c.What << ": " << error;
  }
}

TEST_F(PadSettingsTest, AFileThatCannotBeMovedAsideIsLeftAlone) {
  Write("gamepads.ini", "Version=7\n");
  // Every name the damaged file could be kept under is taken; none is overwritten.
  Write("gamepads.ini.bad", "earlier");
  // With .bad and .bad.1 to .bad.999 all taken, there is no free name left. The load returns
  // Refused, still hands back the defaults, and changes no file.
  for (int n = 1; n < 1000; ++n) Write("gamepads.ini.bad." + std::to_string(n), "earlier");
  PadBindingSet loaded{};
  EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::Refused);
  EXPECT_EQ(loaded, (PadBindingSet{DefaultPadBindings(), DefaultPadBindings()}));
  EXPECT_EQ(Text("gamepads.ini"), "Version=7\n");
  EXPECT_EQ(Text("gamepads.ini.bad"), "earlier");
  EXPECT_EQ(Text("gamepads.ini.bad.999"), "earlier");
}

TEST_F(PadSettingsTest, AnEarlierDamagedFileIsKeptAndAFifoCountsAsDamaged) {
  Write("gamepads.ini.bad", "earlier");
  Write("gamepads.ini", "Version=7\n");
  PadBindingSet loaded{};
  EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::Replaced);
  EXPECT_EQ(Text("gamepads.ini.bad"), "earlier");
  // An earlier .bad is kept, and the new damaged file takes the first free number.
  EXPECT_EQ(Text("gamepads.ini.bad.1"), "Version=7\n");
  // A FIFO would hang a plain read: it is refused at once and kept aside.
  std::filesystem::remove("gamepads.ini");
  // A named pipe stands where the file should be.
  ASSERT_EQ(mkfifo("gamepads.ini", 0600), 0);
  EXPECT_EQ(LoadPadBindings("gamepads.ini", loaded), PadFileLoad::Replaced);
  // The pipe is still a FIFO under .bad.2, so it was renamed rather than read and copied.
  EXPECT_EQ(std::filesystem::status("gamepads.ini.bad.2").type(), std::filesystem::file_type::fifo);
  std::string error;
  EXPECT_TRUE(ReadPadBindings("gamepads.ini", loaded, error)) << error;
}

TEST_F(PadSettingsTest, AFailedWriteSaysSo) {
  // A plain file where the folder should be makes the write fail. The error text is set and the
  // file is left as it was.
  Write("plain-file", "x");  // where the folder of the pad file should be
  std::string error;
  EXPECT_FALSE(WritePadBindings("plain-file/gamepads.ini", Unusual(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Text("plain-file"), "x");
}

}  // namespace
}  // namespace brawlix
