#include "qt_frames.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/file_write.h"
#include "platform/qt_canvas.h"
#include "shell/arena_background.h"

namespace brawlix::sim {

namespace {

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
    const std::string why = ReplaceFile(
        target.string(), std::string_view(png.constData(), static_cast<size_t>(png.size())));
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
