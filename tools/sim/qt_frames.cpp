#include "qt_frames.h"

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <system_error>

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
    // Written beside the target and renamed, so a picture is either whole or absent.
    const std::filesystem::path temp = dir_ / (std::string(name) + ".tmp");
    if (!canvas_.BackBuffer().save(QString::fromStdString(temp.string()), "PNG")) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw SimError(target.string() + ": cannot write the picture");
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
      std::filesystem::remove(temp, ec);
      throw SimError(target.string() + ": cannot write the picture");
    }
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
