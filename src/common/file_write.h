// Writing a whole file so that it is either replaced completely or left as it was, and reading
// one without being turned by what sits at its name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace brawlix {

// Replaces the file at `path` with `bytes`, whole or not at all. The bytes go to a new temporary
// file with a unique random name in the target's folder (created exclusively, never through a
// symlink), are flushed to the disk, get the old file's permission bits (a new file gets 0644
// less the umask), and the temporary is renamed over the target; the folder is flushed last.
// A `path` that is a symlink is followed: the file it points to is replaced in its own folder.
// A target that is not a regular file (a folder, device, FIFO or socket) or has no write
// permission is refused and left as it is. On any failure the temporary is removed.
// Returns the empty text on success, otherwise why it failed in words ("<path>: <reason>").
std::string ReplaceFile(const std::string& path, std::string_view bytes);

// ReplaceFile with the temporary names taken from `nextName` (a full path each call) instead of
// random ones, so that tests can plant files and links at the names a save will try.
std::string ReplaceFileTrying(const std::string& path, std::string_view bytes,
                              const std::function<std::string()>& nextName);

// Opens `path` for reading without blocking on it (a FIFO or device must not hang the program)
// and checks that it is a regular file. Returns the descriptor, or -1 with the reason in `error`
// ("<path>: <reason>"); `missing` (when given) tells whether there was nothing at the path.
int OpenRegularFile(const std::string& path, std::string& error, bool* missing = nullptr);

// Reads the whole regular file at `path` into `text`, refusing one above `maxBytes`. Returns the
// empty text on success, otherwise why it failed ("<path>: <reason>"); `text` is then empty.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

// `text` as a message may quote it: printable bytes as they are, a backslash doubled, and every
// control byte (NUL, line ends, ...) escaped as \xHH, so nothing can cut or break the message.
std::string EscapedForMessage(std::string_view text);

}  // namespace brawlix
