// Fuzzes the options file reader: any bytes either decode or are refused with a reason, a refusal
// leaves the options as they were, and whatever decodes holds only values the game can use and
// encodes back to the same first 100 bytes. The same bytes read from a file, or through a link to
// it, give the same answer; what is not a regular file (a FIFO nobody writes, a folder, a device)
// is damaged at once, never waited on.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "options/options_file.h"

namespace {

// One file per fuzzing process and a link to it, gone when it exits.
struct ScratchFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("brawlix-fuzz-options-" + std::to_string(::getpid())))
                         .string();
  std::string Link = Path + ".link";
  ScratchFile() { std::filesystem::create_symlink(Path, Link); }
  ~ScratchFile() {
    std::remove(Link.c_str());
    std::remove(Path.c_str());
  }
};

// Files of other kinds at the options path: each is refused as damaged without blocking, and the
// options stay as they were. Checked once per process.
bool OtherKindsAreDamaged() {
  using namespace brawlix;
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("brawlix-fuzz-kinds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "folder");
  if (::mkfifo((base / "fifo").c_str(), 0600) != 0) std::abort();
  bool good = true;
  for (const std::string& path : {(base / "fifo").string(), (base / "folder").string(),
                                  std::string("/dev/zero"), std::string("/dev/null")}) {
    OptionsData options = DefaultOptions();
    std::string error;
    OptionsFileState state = OptionsFileState::Good;
    good = good && !ReadOptionsFile(path, options, error, &state) &&
           state == OptionsFileState::Damaged && !error.empty() && options == DefaultOptions();
  }
  std::filesystem::remove_all(base);
  return good;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brawlix;
  const OptionsData before = DefaultOptions();
  OptionsData options = before;
  std::string error;
  const bool decoded = DecodeOptions(std::span<const uint8_t>(data, size), options, error);

  static const ScratchFile scratch;
  const std::string& path = scratch.Path;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.flush()) std::abort();  // the fuzzer's own disk, not the reader, failed
  }
  OptionsData fromFile = before;
  std::string fileError;
  if (ReadOptionsFile(path, fromFile, fileError) != decoded || !(fromFile == options)) std::abort();
  OptionsData fromLink = before;
  std::string linkError;
  OptionsFileState linkState = OptionsFileState::Missing;
  if (ReadOptionsFile(scratch.Link, fromLink, linkError, &linkState) != decoded ||
      !(fromLink == options) ||
      linkState != (decoded ? OptionsFileState::Good : OptionsFileState::Damaged)) {
    std::abort();
  }
  static const bool otherKinds = OtherKindsAreDamaged();
  if (!otherKinds) std::abort();

  if (!decoded) {
    if (error.empty() || fileError.empty() || !(options == before)) std::abort();
    return 0;
  }
  if (size < kOptionsFileSize) std::abort();
  for (int p = 0; p < 2; ++p) {
    if (options.Types[p] != kTypeHuman && options.Types[p] != kTypeComputer) std::abort();
    if (options.Skills[p] < 0 || options.Skills[p] > kMaxSkill) std::abort();
    for (const uint16_t code : options.Keys[p]) {
      if (code > 255) std::abort();
    }
  }
  const auto bytes = EncodeOptions(options);
  if (std::memcmp(bytes.data(), data, kOptionsFileSize) != 0) std::abort();
  // What the options dialog saves reads back as itself.
  const OptionsData stored = AsStored(options);
  OptionsData again;
  const auto storedBytes = EncodeOptions(stored);
  if (!DecodeOptions(storedBytes, again, error) || !(again == stored)) std::abort();
  return 0;
}
