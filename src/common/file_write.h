// Writing a whole file so that it is either replaced completely or left as it was.
#pragma once

#include <string>
#include <string_view>

namespace brawlix {

// Writes `bytes` to `path` + ".tmp", flushes it to the disk and renames it over `path`. Until
// the rename an existing file stays exactly as it was, and on any failure the temporary file is
// removed. Returns the empty text on success, otherwise why it failed ("<file>: <reason>").
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace brawlix
