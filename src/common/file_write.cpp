#include "common/file_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace brawlix {

namespace {

std::string Failure(const std::string& file, const char* what, int err) {
  return file + ": " + what + ": " + std::strerror(err);
}

// write() until everything is out; false on the first error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save of `path` must replace: `path` itself, or, when it is a symlink, the file at
// the end of its chain of links (which need not exist yet). Returns false with the reason in
// `error` for a chain that does not end.
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
  constexpr int kMaxLinks = 40;
  target = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) {
      error = Failure(path, "cannot follow the link", errno);
      return false;
    }
    if (static_cast<size_t>(length) >= link.size()) continue;  // it changed: read it again
    link.resize(static_cast<size_t>(length));
    target = link.starts_with('/') ? link : FolderOf(target) + "/" + link;
  }
  error = Failure(path, "cannot follow the link", ELOOP);
  return false;
}

// 12 random hexadecimal digits for a temporary name nobody can guess ahead.
std::string RandomSuffix() {
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No entropy yet: the exclusive create still refuses whatever was planted, a retry moves on.
    static unsigned counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                                   (static_cast<unsigned long long>(::getpid()) << 20) ^
                                   (static_cast<unsigned long long>(++counter) << 36);
    for (size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : random) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Creates a new temporary file at one of the names `nextName` gives; -1 with errno set when
// none can be made.
int CreateTemporary(const std::function<std::string()>& nextName, mode_t mode, std::string& temp) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp = nextName();
    // Exclusive and without following a link: a name planted by someone else is never used.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
  std::string target;
  std::string error;
  if (!ResolveTarget(path, target, error)) return error;
  return ReplaceFileTrying(path, bytes,
                           [&target] { return target + "." + RandomSuffix() + ".tmp"; });
}

std::string ReplaceFileTrying(const std::string& path, std::string_view bytes,
                              const std::function<std::string()>& nextName) {
  std::string target;
  std::string error;
  if (!ResolveTarget(path, target, error)) return error;

  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT && errno != ENOTDIR) {
    return Failure(path, "cannot look at the file", errno);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    return path + ": not a regular file; it is left as it is";
  }
  if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // The rename would replace it regardless; whoever made it read-only meant it to stay.
    return path + ": the file is read-only; it is left as it is";
  }

  // Beside the target, so that the rename cannot cross file systems. A new file gets 0644 less
  // the umask from the kernel; a replaced one its old bits below.
  std::string temp;
  const int fd = CreateTemporary(nextName, exists ? S_IRUSR | S_IWUSR : 0644, temp);
  if (fd < 0) return Failure(path, "cannot create a temporary file beside it", errno);

  // Every step is checked: a file cut short by a full disk must not pass for a whole one.
  const char* step = "cannot write";
  bool ok = WriteAll(fd, bytes);
  int err = errno;
  if (ok && exists) {
    // Keep the owner where we may (root saving a player's file); the mode always.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) {
      ok = false;
      err = errno;
      step = "cannot set the permissions";
    }
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Failure(path, step, err);
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return Failure(path, "cannot replace", err);
  }
  // The rename itself must survive a crash too.
  const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    const bool flushed = ::fsync(folder) == 0 || errno == EINVAL;
    err = errno;
    ::close(folder);
    if (!flushed) return Failure(path, "written, but the folder could not be flushed", err);
  }
  return {};
}

int OpenRegularFile(const std::string& path, std::string& error, bool* missing) {
  if (missing != nullptr) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (missing != nullptr) *missing = err == ENOENT;
    error = Failure(path, "cannot open", err);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = Failure(path, "cannot open", errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text) {
  text.clear();
  std::string error;
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return error;
  const auto tooLarge = [&] {
    ::close(fd);
    text.clear();
    if (maxBytes % (1024 * 1024) == 0) {
      return path + ": the file is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
    }
    return path + ": the file is larger than " + std::to_string(maxBytes) + " bytes";
  };
  struct stat info {};
  if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > maxBytes) {
    return tooLarge();
  }
  // Read on to one byte past the limit: a file that grows meanwhile is refused all the same.
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      text.clear();
      return Failure(path, "cannot read", err);
    }
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge();
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return {};
}

std::string EscapedForMessage(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace brawlix
