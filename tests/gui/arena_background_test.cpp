/*
 * Checks the picture MakeArenaBackground returns by measuring pixels with Qt's colour values: its
 * size and format, a dark outer border, a greyish-blue sky that lightens downwards with a bright
 * spot left of centre, and sand in the lower half. Each test gets the image built once by the
 * fixture and reads it through At.
 */
#include "shell/arena_background.h"

#include <gtest/gtest.h>
#include <QColor>

namespace brawlix {
namespace {

class ArenaBackgroundTest : public ::testing::Test {
 protected:
  // Reads one pixel as a QColor, so value and lightness come out in 0–255; x must stay within
  // 0–599 and y within 0–249.
  QColor At(int x, int y) const { return QColor(image.pixel(x, y)); }
  const QImage image = MakeArenaBackground();
};

TEST_F(ArenaBackgroundTest, IsAnArenaSized24BitPicture) {
  EXPECT_EQ(image.size(), QSize(600, 250));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_EQ(image.depth(), 24);
}

TEST_F(ArenaBackgroundTest, HasADarkFrame) {
  // Starts at 1 and stops before 599, leaving the corners to the column loop below; a step of 7
  // samples 86 columns.
  for (int x = 1; x < 599; x += 7) {
    for (int y : {0, 249}) {
      EXPECT_LT(At(x, y).value(), 60) << x << "," << y;
      // Just inside the frame is no longer dark.
      EXPECT_GT(At(x, y == 0 ? 1 : 248).value(), 80) << x << "," << y;
    }
  }
  for (int y = 0; y < 250; y += 7) {
    EXPECT_LT(At(0, y).value(), 60) << y;
    EXPECT_LT(At(599, y).value(), 60) << y;
  }
}

TEST_F(ArenaBackgroundTest, SkyIsGreyBlueAboveAndLightensDownwards) {
  for (int x : {20, 300, 580}) {
    const QColor top = At(x, 2);
    EXPECT_GT(top.blue(), top.red()) << x;
    EXPECT_LT(top.saturation(), 110) << x;  // greyish, not a pure blue
    EXPECT_GT(At(x, 60).lightness(), top.lightness()) << x;
  }
}

TEST_F(ArenaBackgroundTest, SunShinesLeftOfTheCentre) {
  int brightestX = 0;
  int brightest = -1;
  // Scans rows top down, and the strict comparison keeps the first brightest pixel met on a tie.
  for (int y = 1; y < 125; ++y) {
    for (int x = 1; x < 599; ++x) {
      const int lightness = At(x, y).lightness();
      if (lightness > brightest) {
        brightest = lightness;
        brightestX = x;
      }
    }
  }
  EXPECT_GT(brightest, 240);
  EXPECT_LT(brightestX, 300);
  EXPECT_GT(brightestX, 100);
}

TEST_F(ArenaBackgroundTest, LowerHalfIsSand) {
  // Yellow to orange: much red, less green, little blue; the sky above is bluer.
  for (int y : {150, 200, 243, 247}) {
    for (int x : {5, 150, 300, 450, 594}) {
      const QColor sand = At(x, y);
      EXPECT_GT(sand.red(), sand.green()) << x << "," << y;
      EXPECT_GT(sand.green(), sand.blue()) << x << "," << y;
      // A gap of over 80 between red and blue keeps pale or grey sand from passing.
      EXPECT_GT(sand.red() - sand.blue(), 80) << x << "," << y;
      const QColor sky = At(x, 5);
      EXPECT_GT(sky.blue() - sky.red(), sand.blue() - sand.red()) << x;
    }
  }
  // Orange near the ground, yellower further back.
  EXPECT_LT(At(300, 240).hue(), At(300, 150).hue());
}

}  // namespace
}  // namespace brawlix
