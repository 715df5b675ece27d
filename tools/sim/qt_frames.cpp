#include "qt_frames.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/qt_canvas.h"
#include "shell/arena_background.h"

namespace brawlix::sim {

namespace {

// write() until everything is out or it fails.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes `bytes` to `temp` and renames it to `target`; on failure nothing is left under either
// name and the reason is returned. Every step is checked: a picture cut short by a full disk
// must not pass for a whole one.
std::string WriteThroughTemp(const std::string& temp, const std::string& target,
                             const QByteArray& bytes) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  bool ok = WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
  int err = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) return {};
  ::unlink(temp.c_str());
  return std::strerror(err);
}

class QtFrameOutput final : public FrameOutput {
 public:
  explicit QtFrameOutput(const std::string& dir)
      : dir_(dir), background_(MakeArenaBackground()), canvas_(background_) {}

  Canvas& BackBuffer() override { return canvas_; }

  void WriteFrame(int64_t number) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(number));
    const std::filesystem::path target = dir_ / name;
    // Encoded in memory first: Qt's file writer does not report a write that fails when the
    // file is flushed at its close.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas_.BackBuffer().save(&buffer, "PNG")) {
      throw SimError(target.string() + ": cannot make the picture");
    }
    // Written beside the target and renamed, so a picture is either whole or absent.
    const std::filesystem::path temp = dir_ / (std::string(name) + ".tmp");
    const std::string why = WriteThroughTemp(temp.string(), target.string(), png);
    if (!why.empty()) throw SimError(target.string() + ": cannot write the picture: " + why);
  }

 private:
  std::filesystem::path dir_;
  QImage background_;  // must outlive the canvas, which restores from it
  QtCanvas canvas_;
};

}  // namespace

std::unique_ptr<FrameOutput> MakeQtFrameOutput(const std::string& dir) {
  return std::make_unique<QtFrameOutput>(dir);
}

}  // namespace brawlix::sim
