// --frames draws through the game's Qt canvas on the arena Background.
#include <gtest/gtest.h>

#include <QImage>

#include "qt_frames.h"
#include "shell/arena_background.h"
#include "sim_test_support.h"

namespace brawlix::sim {
namespace {

using SimFrames = SimTest;

TEST_F(SimFrames, PicturesShowTheFightersOnTheArena) {
  const std::string script =
      WriteFile("punch.txt", "0 newfight\n2600 down 39\n3400 up 39\n3500 down 65\n3550 up 65\n");
  const std::string frames = PathOf("frames");
  Run({"--script", script, "--until-ms", "3600", "--frames", frames, "--frame-every", "100"},
      MakeQtFrameOutput);

  const QImage arena = MakeArenaBackground().convertToFormat(QImage::Format_RGB32);
  std::vector<QImage> pictures;
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", i);
    QImage picture(QString::fromStdString(frames + name));
    if (picture.isNull()) break;
    pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
  }
  ASSERT_EQ(pictures.size(), 37u);  // passes at 0, 100, ..., 3600
  for (const QImage& p : pictures) {
    ASSERT_EQ(p.size(), QSize(600, 250));
    // Where nothing stands the arena shows through unchanged.
    EXPECT_EQ(p.pixel(60, 150), arena.pixel(60, 150));
  }

  // Fighter 1 is drawn where it stands (its body column between head and feet).
  const auto differsAround = [&](const QImage& p, int x) {
    int changed = 0;
    for (int y = 160; y < 243; ++y) {
      for (int dx = -15; dx <= 15; ++dx) changed += p.pixel(x + dx, y) != arena.pixel(x + dx, y);
    }
    return changed;
  };
  EXPECT_GT(differsAround(pictures[0], 265), 50);
  EXPECT_GT(differsAround(pictures[0], 335), 50);
  // Pictures follow the play: the walk and the punch change what is shown.
  EXPECT_NE(pictures[25], pictures[35]);
}

}  // namespace
}  // namespace brawlix::sim
