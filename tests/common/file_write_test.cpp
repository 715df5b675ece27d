/*
 * Exercises the file helpers, each test in its own fresh temporary folder. ReplaceFile and
 * ReplaceFileTrying are expected to replace a file whole, returning an empty string on success and
 * otherwise a message naming the file and the reason. ReadRegularFile and OpenRegularFile accept
 * only plain files within a size limit, and EscapedForMessage makes bytes printable. Small helpers
 * read, write, list and lstat files so each test can check contents, modes and that no temporary
 * names remain. Cases that need root, a device node or a mount are skipped or dropped when these
 * are unavailable.
 */
#include "common/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brawlix {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps embedded NUL bytes, so the saved "one\0two" compares whole.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Sorted because directory iteration order is unspecified and the tests compare against fixed
// lists.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat, not stat, so a symbolic link reports its own mode rather than its target's.
mode_t ModeOf(const fs::path& p) {
  struct stat info {};
  EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
  return info.st_mode;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, which is why the pattern lives in a writable
    // std::string; each test gets its own folder, removed in TearDown.
    std::string pattern = (fs::temp_directory_path() / "brawlix-write-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneWholeLeavingNothingElse) {
  const std::string path = (dir_ / "f.dat").string();
  // The explicit length of 7 keeps the NUL byte, where a plain C string would end.
  EXPECT_EQ(ReplaceFile(path, std::string("one\0two", 7)), "");
  EXPECT_EQ(Read(path), std::string("one\0two", 7));
  EXPECT_EQ(ReplaceFile(path, "x"), "");
  EXPECT_EQ(Read(path), "x");
  // Only the target remains: no temporary file from either save is left beside it.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"f.dat"});
}

TEST_F(ReplaceFileTest, ANewFileGets0644LessTheUmaskAndAReplacedOneKeepsItsBits) {
  // umask returns the previous mask, which is restored below; 0644 less 022 stays 0644, and 0644
  // less 077 gives 0600.
  const mode_t mask = ::umask(022);
  const std::string fresh = (dir_ / "new.dat").string();
  EXPECT_EQ(ReplaceFile(fresh, "a"), "");
  EXPECT_EQ(ModeOf(fresh) & 0777, 0644u);
  ::umask(077);
  const std::string fresh2 = (dir_ / "new2.dat").string();
  EXPECT_EQ(ReplaceFile(fresh2, "a"), "");
  EXPECT_EQ(ModeOf(fresh2) & 0777, 0600u);
  ::umask(mask);

  // An existing file keeps its permission bits, even 0200, which the test itself cannot read until
  // it sets 0600 again before Read.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0666}, mode_t{0200}}) {
    const std::string path = (dir_ / "old.dat").string();
    Write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    EXPECT_EQ(ReplaceFile(path, "new"), "");
    // Masking with 07777 also compares the setuid, setgid and sticky bits.
    EXPECT_EQ(ModeOf(path) & 07777, mode) << std::oct << mode;
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(Read(path), "new");
  }
}

// Whatever someone planted at the names a save tries (a link to a victim, a file of their own)
// is never written through or replaced: the save moves on to a free name.
TEST_F(ReplaceFileTest, PlantedLinksAndFilesAtTemporaryNamesAreNeverUsed) {
  const fs::path victim = dir_ / "victim";
  Write(victim, "precious");
  const std::string path = (dir_ / "lib.pos").string();
  Write(path, "old");
  // The fixed name of earlier versions, and the random one a save is made to try first.
  fs::create_symlink(victim, path + ".tmp");
  const std::string guessed = path + ".guessed.tmp";
  fs::create_symlink(victim, guessed);
  const std::string taken = path + ".taken.tmp";
  Write(taken, "someone else's");

  std::vector<std::string> tried;
  const std::vector<std::string> names = {path + ".tmp", guessed, taken, path + ".free.tmp"};
  // The generator hands out the listed names in order, and tried counts how many the save asked
  // for.
  const std::string why = ReplaceFileTrying(path, "new", [&] {
    tried.push_back(names[tried.size()]);
    return tried.back();
  });
  EXPECT_EQ(why, "");
  // Three names were refused because something already stood there; the fourth was free and used.
  EXPECT_EQ(tried.size(), 4u);
  EXPECT_EQ(Read(path), "new");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
  EXPECT_TRUE(fs::is_symlink(guessed));
  EXPECT_EQ(Read(taken), "someone else's");
  // The free temporary name is gone after the save, so nothing of it is left beside the target.
  EXPECT_FALSE(fs::exists(path + ".free.tmp"));

  // Something at every name it might try: the save fails, says so, and changes nothing.
  const std::string refused = ReplaceFileTrying(path, "newer", [&] { return guessed; });
  // The generator now always returns an occupied name, so no attempt can succeed; the message
  // carries the system's "File exists" text.
  EXPECT_NE(refused.find("lib.pos: cannot create a temporary file beside it: File exists"),
            std::string::npos)
      << refused;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Read(victim), "precious");

  // The random names of a real save are new each time and never the planted ones.
  EXPECT_EQ(ReplaceFile(path, "newest"), "");
  EXPECT_EQ(Read(victim), "precious");
  // The expected listing holds only the planted names, the victim and the target, so the real save
  // left no temporary file.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"lib.pos", "lib.pos.guessed.tmp",
                                                   "lib.pos.taken.tmp", "lib.pos.tmp", "victim"}));
}

TEST_F(ReplaceFileTest, SimultaneousSavesEachReportTheTruth) {
  const std::string path = (dir_ / "lib.pos").string();
  // Different lengths and letters make any mix of the two writes visible in the kept file.
  const std::string a(20000, 'a');
  const std::string b(30000, 'b');
  for (int pair = 0; pair < 5; ++pair) {
    std::string whyA = "not run";
    std::string whyB = "not run";
    // Both threads save to the same path at once; five rounds raise the chance that they overlap.
    std::thread first([&] { whyA = ReplaceFile(path, a); });
    std::thread second([&] { whyB = ReplaceFile(path, b); });
    first.join();
    second.join();
    // Both were written whole and renamed: both succeeded, and the file is one of them whole.
    EXPECT_EQ(whyA, "");
    EXPECT_EQ(whyB, "");
    const std::string kept = Read(path);
    EXPECT_TRUE(kept == a || kept == b) << kept.size();
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"lib.pos"});
  }
}

TEST_F(ReplaceFileTest, ASymlinkedTargetIsFollowedAndStaysALink) {
  const fs::path elsewhere = dir_ / "dotfiles";
  fs::create_directory(elsewhere);
  Write(elsewhere / "options.dat", "old");
  const fs::path link = dir_ / "options.dat";
  fs::create_symlink("dotfiles/options.dat", link);  // relative to the link's folder
  EXPECT_EQ(ReplaceFile(link.string(), "new"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(elsewhere / "options.dat"), "new");
  // Nothing else is left in the folder the link points into.
  EXPECT_EQ(Names(elsewhere), std::vector<std::string>{"options.dat"});

  // A link to a file that does not exist yet: the file is made where it points.
  const fs::path dangling = dir_ / "phases.pos";
  fs::create_symlink(elsewhere / "phases.pos", dangling);
  EXPECT_EQ(ReplaceFile(dangling.string(), "lib"), "");
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Read(elsewhere / "phases.pos"), "lib");

  // A loop of links is refused.
  fs::create_symlink(dir_ / "loop2", dir_ / "loop1");
  fs::create_symlink(dir_ / "loop1", dir_ / "loop2");
  // "Too many levels" is the start of the system's text for a loop of symbolic links.
  EXPECT_NE(ReplaceFile((dir_ / "loop1").string(), "x").find("Too many levels"), std::string::npos);
}

TEST_F(ReplaceFileTest, WhatIsNotARegularFileOrIsReadOnlyIsLeftAsItIs) {
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path readOnly = dir_ / "read-only";
  Write(readOnly, "kept");
  // Owner and group may only read: mode 0440.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    fs::path path;
    const char* said;
  };
  std::vector<Case> cases = {{folder, "folder: not a regular file"},
                             {fifo, "fifo: not a regular file"},
                             {readOnly, "read-only: the file is read-only"}};
  // A device node (root only may make one): /dev/null's numbers.
  const fs::path device = dir_ / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    cases.push_back({device, "null: not a regular file"});
  }
  // Each refusal names the file and the reason, and the object's type and mode stay exactly as
  // before.
  for (const Case& c : cases) {
    const mode_t before = ModeOf(c.path);
    const std::string why = ReplaceFile(c.path.string(), "new");
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_EQ(ModeOf(c.path), before) << c.path;
  }
  EXPECT_EQ(Read(readOnly), "kept");
  std::vector<std::string> expected = {"fifo", "folder", "read-only"};
  // Inserted at index 2 so the list stays sorted: fifo, folder, null, read-only.
  if (fs::exists(device)) expected.insert(expected.begin() + 2, "null");
  EXPECT_EQ(Names(dir_), expected);
}

TEST_F(ReplaceFileTest, AFullDiskSaysSoAndLeavesTheOldFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  // A 64 KiB tmpfs cannot hold the 256 KiB second save, so that write must fail.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  const std::string path = (disk / "phases.pos").string();
  const std::string why1 = ReplaceFile(path, "the old library");
  const std::string why2 = ReplaceFile(path, std::string(256 * 1024, 'x'));
  // Contents and listing are taken before unmounting, because afterwards the folder shows what
  // lies under the mount.
  const std::string kept = Read(path);
  const auto names = Names(disk);
  ::umount(disk.c_str());
  EXPECT_EQ(why1, "");
  EXPECT_NE(why2.find("phases.pos: cannot write: No space left on device"), std::string::npos)
      << why2;
  EXPECT_EQ(kept, "the old library");
  // The failed save left no partial temporary file on the full disk.
  EXPECT_EQ(names, std::vector<std::string>{"phases.pos"});
}

TEST_F(ReplaceFileTest, AFolderThatCannotBeWrittenSaysWhy) {
  // Missing parent folders are not created; the failure comes when the temporary file beside the
  // target is made.
  const std::string why = ReplaceFile((dir_ / "no" / "such" / "f.dat").string(), "x");
  EXPECT_NE(why.find("f.dat: cannot create a temporary file beside it: No such file or directory"),
            std::string::npos)
      << why;
}

TEST_F(ReplaceFileTest, ReadRegularFileRefusesWhatIsNotAPlainFileOfBoundedSize) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // nobody writes: reading it would hang
  const fs::path big = dir_ / "big";
  Write(big, std::string(11, 'x'));
  const fs::path fits = dir_ / "fits";
  Write(fits, std::string(10, 'y'));
  struct Case {
    fs::path path;
    size_t max;
    const char* said;
  };
  // The folder's own path varies, so only the reason is matched for it; big is 11 bytes against a
  // limit of 10.
  const Case cases[] = {
      {fifo, 10, "fifo: not a regular file"},
      {"/dev/zero", 10, "/dev/zero: not a regular file"},
      {dir_, 10, ": not a regular file"},
      {big, 10, "big: the file is larger than 10 bytes"},
      {dir_ / "missing", 10, "missing: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    // Starting from "stale" checks that every refusal empties the output.
    std::string text = "stale";
    const std::string why = ReadRegularFile(c.path.string(), c.max, text);
    EXPECT_NE(why.find(c.said), std::string::npos) << c.path << ": " << why;
    EXPECT_EQ(text, "") << c.path;
  }
  // A sparse file far above the limit is refused from its size, without reading it.
  const fs::path sparse = dir_ / "sparse";
  Write(sparse, "");
  // One byte over 16 MiB; resize_file extends the file without writing data, and the limit is
  // reported in MB.
  fs::resize_file(sparse, (std::uintmax_t{16} << 20) + 1);
  std::string text;
  EXPECT_NE(ReadRegularFile(sparse.string(), std::size_t{16} << 20, text)
                .find("sparse: the file is larger than 16 MB"),
            std::string::npos);

  // A file of exactly the limit is accepted.
  EXPECT_EQ(ReadRegularFile(fits.string(), 10, text), "");
  EXPECT_EQ(text, std::string(10, 'y'));

  // OpenRegularFile returns -1 on failure and sets missing only when the file does not exist, not
  // for a refused fifo.
  bool missing = false;
  std::string error;
  EXPECT_EQ(OpenRegularFile((dir_ / "missing").string(), error, &missing), -1);
  EXPECT_TRUE(missing);
  EXPECT_EQ(OpenRegularFile(fifo.string(), error, &missing), -1);
  EXPECT_FALSE(missing);
}

// The tested control bytes and 0x7F become \xHH with upper-case hex, a backslash is doubled, and
// the UTF-8 bytes of é pass unchanged.
TEST(EscapedForMessage, ShowsControlBytesEscapedAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The second literal is split so the 4 is not read as part of the \0 octal escape; the length 3
  // keeps the NUL.
  const Case cases[] = {
      {"plain text 123", "plain text 123"},
      {std::string("3\0"
                   "4",
                   3),
       "3\\x004"},
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"back\\slash", "back\\\\slash"},
      {"\x7F", "\\x7F"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedForMessage(c.in), c.out);
}

}  // namespace
}  // namespace brawlix
