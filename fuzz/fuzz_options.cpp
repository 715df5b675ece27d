// Fuzzes the options file reader: any bytes either decode or are refused with a reason, a refusal
// leaves the options as they were, and whatever decodes holds only values the game can use and
// encodes back to the same first 100 bytes. The same bytes read from a file give the same answer.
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

// One file per fuzzing process, gone when it exits.
struct ScratchFile {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("brawlix-fuzz-options-" + std::to_string(::getpid())))
                         .string();
  ~ScratchFile() { std::remove(Path.c_str()); }
};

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
