// TPhaseLib: look-up, adding phases and saving to a file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animation/phase.h"
#include "animation/phase_text.h"

namespace brawlix {
namespace {

namespace fs = std::filesystem;

// Sizes the buffer from fs::file_size before reading, and uses binary mode so CRLF line ends come
// back byte for byte for the exact comparisons with WritePhaseText.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(fs::file_size(path)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// Binary mode writes the text unchanged; used to plant an older file, or a regular file where a
// folder is expected, before a save.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Sorted, so the comparison with a one-element vector does not depend on directory order; a save
// that left a temporary or backup file beside the target would show up as an extra name.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own empty folder and deletes it with everything inside when the scope ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "brawlix-phases-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable; path_ takes
    // the resulting name.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Limits the size of files this process may write, so that writes fail part-way even for
// root; SIGXFSZ is ignored so the failing write returns EFBIG instead of ending the test.
class FileSizeLimit {
 public:
  // Only the soft limit rlim_cur is lowered; the hard limit stays as saved, so the destructor can
  // raise the soft limit back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The previous handler is kept so the destructor can reinstall it.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes both changes of the constructor, so tests that run later write without a size limit and
  // with the earlier SIGXFSZ handling.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  // Filled by getrlimit in the constructor and written back unchanged by the destructor.
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// The expected default pose, spelled out so the test below does not compare DefaultPose with
// itself.
const std::array<TPoint, kKnotCount> kStandingPose = {{{-1, 77},
                                                       {1, 64},
                                                       {2, 33},
                                                       {-5, 42},
                                                       {12, 48},
                                                       {-16, 45},
                                                       {5, 39},
                                                       {-7, 18},
                                                       {6, 17},
                                                       {-13, 0},
                                                       {12, 1}}};

// Lookup is case-sensitive and needs the whole name: a prefix, a trailing space or the empty
// string finds nothing. "Cick" and "CickUp" at 14 and 15 show that a name that starts another name
// matches only its own phase.
TEST(PhaseLib, FindPhaseComparesWholeNamesExactly) {
  const TPhaseLib lib;
  struct Case {
    const char* name;
    int index;  // -1: not found
  };
  const Case cases[] = {{"BasicPos", 0},  {"LooserLie", 28}, {"Cick", 14},  {"CickUp", 15},
                        {"basicpos", -1}, {"BASICPOS", -1},  {"Basic", -1}, {"BasicPos ", -1},
                        {"", -1},         {"Kick", -1},      {"kick", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPhase* found = lib.FindPhase(c.name);
    // HasPhase must agree with FindPhase in every case.
    EXPECT_EQ(lib.HasPhase(c.name), c.index >= 0);
    if (c.index < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      // Comparing pointers checks both the index and that FindPhase returns the stored phase
      // itself.
      EXPECT_EQ(found, &lib[c.index]);
    }
  }
}

// The built-in library holds 29 phases, so the added one lands at index 29 and the count becomes
// 30.
TEST(PhaseLib, AddPhaseAppendsDefaultPosePositions) {
  TPhaseLib lib;
  // Taken before the library grows, so the end of the test can check that this pointer still names
  // the same phase.
  TPhase* basic = lib.FindPhase("BasicPos");
  ASSERT_TRUE(lib.AddPhase("Unknown", 3, 200));
  ASSERT_EQ(lib.Count(), 30);
  const TPhase& added = lib[29];
  EXPECT_EQ(added.Name, "Unknown");
  EXPECT_EQ(added.PositionCount, 3);
  ASSERT_EQ(added.Positions.size(), 3u);
  for (const TPosition& position : added.Positions) {
    EXPECT_EQ(position.Time, 200);
    // Each of the 3 new positions gets the given time 200 and the standing pose.
    EXPECT_EQ(position.Knots, kStandingPose);
  }
  EXPECT_EQ(DefaultPose, kStandingPose);
  // The standing pose differs from the first position of "BasicPos" only in the last knot's Y.
  std::array<TPoint, kKnotCount> basicFirst = basic->Positions[0].Knots;
  EXPECT_EQ(basicFirst[kFoot2].Y, 0);
  // After this one change the two arrays must be equal.
  basicFirst[kFoot2].Y = 1;
  EXPECT_EQ(basicFirst, DefaultPose);

  // Phases already handed out stay where they are while the library grows.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(lib.AddPhase("More" + std::to_string(i), 1, i));
  // Two hundred more phases would move the elements of a growing vector, yet the old pointer still
  // matches, so the library keeps its phases at fixed addresses.
  EXPECT_EQ(lib.FindPhase("BasicPos"), basic);
  EXPECT_EQ(&lib[0], basic);
}

TEST(PhaseLib, AddPhaseRefusesACountBelowOne) {
  TPhaseLib lib;
  // Zero, a negative count and the most negative 32-bit value are each refused, and each leaves 29
  // phases and no "Empty" phase behind.
  for (const int32_t count : {0, -1, INT32_MIN}) {
    EXPECT_FALSE(lib.AddPhase("Empty", count, 200)) << count;
    EXPECT_EQ(lib.Count(), 29);
    EXPECT_FALSE(lib.HasPhase("Empty"));
  }
  // Times are taken as given, negative ones included.
  ASSERT_TRUE(lib.AddPhase("Quick", 1, -5));
  // The only position keeps its negative time unchanged.
  EXPECT_EQ(lib[29].Positions[0].Time, -5);
}

// The stored name is the first 24 of the 30 characters. The lookup does not cut its argument, so
// only the cut name finds the phase.
TEST(PhaseLib, LongNamesAreCutTo24Characters) {
  TPhaseLib lib;
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30 characters
  ASSERT_TRUE(lib.AddPhase(longName, 2, 100));
  EXPECT_EQ(lib[29].Name, "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(lib.FindPhase("ABCDEFGHIJKLMNOPQRSTUVWX"), &lib[29]);
  EXPECT_EQ(lib.FindPhase(longName), nullptr);
  EXPECT_FALSE(lib.HasPhase(longName));
}

TEST(PhaseLib, TheFirstOfTwoEqualNamesWins) {
  TPhaseLib lib;
  // The copy of "BasicPos" sits at 29, but the lookup still returns index 0. The two "Twin" phases
  // take 30 and 31, and the lookup returns 30.
  ASSERT_TRUE(lib.AddPhase("BasicPos", 1, 5));
  EXPECT_EQ(lib.FindPhase("BasicPos"), &lib[0]);
  ASSERT_TRUE(lib.AddPhase("Twin", 1, 1));
  ASSERT_TRUE(lib.AddPhase("Twin", 1, 2));
  EXPECT_EQ(lib.FindPhase("Twin"), &lib[30]);
}

TEST(PhaseLib, ClearAndLoadBuiltInStartAgain) {
  TPhaseLib lib;
  // Changes a built-in phase and adds one, so LoadBuiltIn has to replace both to match a fresh
  // library.
  lib.FindPhase("BasicPos")->Positions[0].Time = 1;
  ASSERT_TRUE(lib.AddPhase("Extra", 1, 1));
  lib.Clear();
  EXPECT_EQ(lib.Count(), 0);
  EXPECT_EQ(lib.FindPhase("BasicPos"), nullptr);
  lib.LoadBuiltIn();
  // The written text covers names, counts, times and knots of every phase, so equal texts mean
  // equal libraries.
  EXPECT_EQ(WritePhaseText(lib), WritePhaseText(TPhaseLib()));
}

TEST(PhaseLib, SaveToFileWritesTheLibraryAndReplacesAnOldFile) {
  TempDir dir;
  const fs::path file = dir.Path() / "phases.pos";
  WriteFile(file, "an older library");
  TPhaseLib lib;
  ASSERT_TRUE(lib.AddPhase("Unknown", 10, 200));
  // An empty string means the save worked; otherwise the string gives the reason.
  ASSERT_EQ(lib.SaveToFile(file.string()), "");
  EXPECT_EQ(ReadFile(file), WritePhaseText(lib));
  // Only the target is left: no temporary or backup file.
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"phases.pos"});

  TPhaseLib back;
  // Reading the saved text back gives the same 30 phases.
  back.LoadFromText(ReadFile(file));
  EXPECT_EQ(back.Count(), 30);
  EXPECT_EQ(WritePhaseText(back), WritePhaseText(lib));
}

TEST(PhaseLib, SaveToFileDefaultsToTheCurrentDirectory) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  // The working directory is restored right after the call and before any ASSERT, so a failure
  // does not leave the process inside a folder that TempDir then deletes.
  fs::current_path(dir.Path());
  const TPhaseLib lib;
  const std::string why = lib.SaveToFile();
  fs::current_path(previous);
  ASSERT_EQ(why, "");
  EXPECT_EQ(ReadFile(dir.Path() / "phases.pos"), WritePhaseText(lib));
}

TEST(PhaseLib, FailedSavesSayWhyAndLeaveFilesAlone) {
  const TPhaseLib lib;
  {
    // The folder is a regular file: nothing can be created there, not even by root.
    TempDir dir;
    const fs::path notAFolder = dir.Path() / "phases.pos";
    WriteFile(notAFolder, "kept");
    // The path goes through a regular file as if it were a folder, so the system's "Not a
    // directory" error text reaches the message.
    EXPECT_NE(lib.SaveToFile((notAFolder / "phases.pos").string()).find("Not a directory"),
              std::string::npos);
    EXPECT_EQ(ReadFile(notAFolder), "kept");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"phases.pos"});
  }
  {
    // The target is a folder: it is refused before anything is written.
    TempDir dir;
    fs::create_directory(dir.Path() / "phases.pos");
    WriteFile(dir.Path() / "phases.pos" / "inside", "x");
    // Whatever is inside the folder, the target is refused with this message and the folder stays.
    EXPECT_NE(lib.SaveToFile((dir.Path() / "phases.pos").string()).find("not a regular file"),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "phases.pos"));
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"phases.pos"});
  }
  {
    // The write fails part-way (the file system is "full"): the old file stays as it was
    // and no half-written file is left behind.
    TempDir dir;
    const fs::path file = dir.Path() / "phases.pos";
    WriteFile(file, "the previous save");
    std::string why;
    {
      // The save is expected to fail, so the written built-in library takes more than 4096 bytes.
      const FileSizeLimit limit(4096);
      // The limit applies only to this call; the second save and the reads below run under the
      // restored limit.
      why = lib.SaveToFile(file.string());
    }
    EXPECT_NE(why.find("phases.pos: cannot write: File too large"), std::string::npos) << why;
    // The old content survives a failed write and no other file remains, so the new text must be
    // written elsewhere and put in place only once it is complete.
    EXPECT_EQ(ReadFile(file), "the previous save");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"phases.pos"});
    // Once the space is back, the same save goes through.
    EXPECT_EQ(lib.SaveToFile(file.string()), "");
    EXPECT_EQ(ReadFile(file), WritePhaseText(lib));
  }
}

// InsertPosition takes indexes 0..count, where count appends. RemovePosition takes 0..count-1 and
// never removes the last position.
TEST(PhaseLib, PositionsGoInAndOutKeepingTheCountAndTheLastOne) {
  TPhaseLib lib;
  TPhase& phase = *lib.FindPhase("BasicPos");
  const std::vector<TPosition> start = phase.Positions;
  TPosition extra = start[0];
  extra.Time = 999;
  // Outside the phase nothing moves.
  EXPECT_FALSE(InsertPosition(phase, -1, extra));
  // For a phase with 3 positions, 4 is one past the append index.
  EXPECT_FALSE(InsertPosition(phase, 4, extra));
  EXPECT_FALSE(RemovePosition(phase, 3));
  EXPECT_FALSE(RemovePosition(phase, -1));
  EXPECT_EQ(phase.Positions, start);
  // At the end and in the middle.
  ASSERT_TRUE(InsertPosition(phase, 3, extra));
  // After appending at 3 the list is s0 s1 s2 extra; inserting at 1 gives s0 extra s1 s2 extra, so
  // the count is 5.
  ASSERT_TRUE(InsertPosition(phase, 1, extra));
  EXPECT_EQ(phase.PositionCount, 5);
  EXPECT_EQ(phase.Positions, (std::vector<TPosition>{start[0], extra, start[1], start[2], extra}));
  TPosition removed;
  ASSERT_TRUE(RemovePosition(phase, 1, &removed));
  EXPECT_EQ(removed, extra);
  // After taking index 1 out, the list is s0 s1 s2 extra, so index 3 is the trailing extra.
  ASSERT_TRUE(RemovePosition(phase, 3));
  EXPECT_EQ(phase.Positions, start);
  // Down to one, which stays.
  ASSERT_TRUE(RemovePosition(phase, 0));
  ASSERT_TRUE(RemovePosition(phase, 0));
  // With one position left the removal is refused; since every removal took index 0, the survivor
  // is start[2].
  EXPECT_FALSE(RemovePosition(phase, 0, &removed));
  EXPECT_EQ(phase.PositionCount, 1);
  EXPECT_EQ(phase.Positions, std::vector<TPosition>{start[2]});
}

TEST(PhaseLib, ATakenPhaseComesBackAtItsPlaceAsTheSameObject) {
  TPhaseLib lib;
  const std::string before = WritePhaseText(lib);
  TPhase* kick = lib.FindPhase("kick");
  const int index = lib.IndexOf(kick);
  ASSERT_EQ(index, 1);
  // Count() is one past the last index, so it gets nullptr, and so does -1.
  EXPECT_EQ(lib.TakePhase(lib.Count()), nullptr);
  EXPECT_EQ(lib.TakePhase(-1), nullptr);
  // Ownership of the very phase object moves to the caller; the library drops it, so the count
  // goes from 29 to 28.
  std::unique_ptr<TPhase> taken = lib.TakePhase(index);
  ASSERT_EQ(taken.get(), kick);
  EXPECT_EQ(lib.Count(), 28);
  EXPECT_EQ(lib.IndexOf(kick), -1);
  EXPECT_FALSE(lib.HasPhase("kick"));
  // Putting it back at its old index restores both its address and the order of phases, so the
  // text matches the original.
  lib.InsertPhase(index, std::move(taken));
  EXPECT_EQ(lib.IndexOf(kick), index);
  EXPECT_EQ(WritePhaseText(lib), before);
}

}  // namespace
}  // namespace brawlix
