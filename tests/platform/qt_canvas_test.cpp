/*
 * Checks the Qt canvas pixel by pixel. Each fixture builds a canvas from a known background image,
 * draws through the pen, brush, shape, line, rectangle and text calls, and then reads colours back
 * from BackBuffer. Pen and brush are state that is set before the drawing call that uses them, and
 * MoveTo and LineTo share a current point, so the order of calls in each test matters. RestoreRect
 * is checked against the background the canvas was built from. The font tests check that a
 * requested cell height is met, or missed by being at most two pixels short.
 */
#include "platform/qt_canvas.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetrics>

namespace brawlix {
namespace {

// Neither colour equals any colour the tests draw, so a pixel's value shows whether drawing
// reached it.
const QRgb kSky = qRgb(10, 20, 200);
const QRgb kPatch = qRgb(200, 180, 0);

// A background that shows where a copy came from: blue, with a yellow square at (20,20)-(40,40).
QImage TestBackground() {
  QImage image(kArenaWidth, kArenaHeight, QImage::Format_RGB888);
  image.fill(kSky);
  for (int y = 20; y < 40; ++y) {
    for (int x = 20; x < 40; ++x) image.setPixel(x, y, kPatch);
  }
  return image;
}

class QtCanvasTest : public ::testing::Test {
 protected:
  // pixel() returns opaque pixels with 0xFF in the top byte, and qRgb sets that byte too, so both
  // sides are masked to the low 24 bits before any comparison.
  QRgb At(int x, int y) const { return canvas.BackBuffer().pixel(x, y) & 0xFFFFFF; }

  // Declared before canvas because members are initialised in declaration order and canvas is
  // built from this image.
  const QImage background = TestBackground();
  // The restore tests read background directly as the expected pixels.
  QtCanvas canvas{background};
};

// The integer colour holds red in its low byte and blue in its high byte, so 0x123456 gives red
// 0x56, green 0x34 and blue 0x12.
TEST(ToQColor, ReadsBlueGreenRed) {
  EXPECT_EQ(ToQColor(kRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(kGreen), QColor(0, 128, 0));
  EXPECT_EQ(ToQColor(kBlue), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
}

TEST_F(QtCanvasTest, StartsAsTheBackground) {
  EXPECT_EQ(canvas.BackBuffer().size(), QSize(600, 250));
  EXPECT_EQ(At(0, 0), kSky & 0xFFFFFF);
  EXPECT_EQ(At(25, 25), kPatch & 0xFFFFFF);
  EXPECT_EQ(At(599, 249), kSky & 0xFFFFFF);
}

TEST_F(QtCanvasTest, EllipseFillsItsBoxWithoutTheRightAndBottomEdge) {
  canvas.SetPen(kRed, 1, PenStyle::Solid);
  canvas.SetBrush(kGreen, BrushStyle::Solid);
  // Right and bottom are exclusive, so the outline reaches columns 100 and 130 and rows 100 and
  // 120, but never column 131 or row 121.
  canvas.Ellipse(100, 100, 131, 121);  // 31 x 21 box, centre (115, 110)
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  const QRgb green = qRgb(0, 128, 0) & 0xFFFFFF;
  const QRgb sky = kSky & 0xFFFFFF;
  EXPECT_EQ(At(115, 110), green);
  EXPECT_EQ(At(100, 110), red);  // the outline on the box's left edge
  EXPECT_EQ(At(130, 110), red);  // and on its last column inside
  EXPECT_EQ(At(115, 100), red);
  EXPECT_EQ(At(115, 120), red);
  EXPECT_EQ(At(99, 110), sky);
  EXPECT_EQ(At(131, 110), sky);
  EXPECT_EQ(At(115, 121), sky);
  EXPECT_EQ(At(101, 101), sky);  // corners of the box stay outside the ellipse
  EXPECT_EQ(At(129, 119), sky);
}

TEST_F(QtCanvasTest, ClearPenAndClearBrushLeaveTheirPartOut) {
  // With a clear pen only the fill is drawn, so the edge pixel at (100,120) may be white or sky
  // but is never red.
  canvas.SetPen(kRed, 1, PenStyle::Clear);
  canvas.SetBrush(kWhite, BrushStyle::Solid);
  canvas.Ellipse(100, 100, 141, 141);
  EXPECT_EQ(At(120, 120), 0xFFFFFFu);
  EXPECT_NE(At(100, 120), qRgb(255, 0, 0) & 0xFFFFFF);

  canvas.SetPen(kRed, 1, PenStyle::Solid);
  // A clear brush leaves the interior showing the sky while the red outline is still drawn.
  canvas.SetBrush(kWhite, BrushStyle::Clear);
  canvas.Ellipse(200, 100, 241, 141);
  EXPECT_EQ(At(220, 120), kSky & 0xFFFFFF);
  EXPECT_EQ(At(200, 120), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST_F(QtCanvasTest, ThickLinesHaveRoundEnds) {
  // A width-5 pen around y=150 covers rows 148 to 152, and its round cap reaches column 298 before
  // the start point, while column 403 past the end stays sky.
  canvas.SetPen(kYellow, 5, PenStyle::Solid);
  canvas.MoveTo(300, 150);
  canvas.LineTo(400, 150);
  const QRgb yellow = qRgb(255, 255, 0) & 0xFFFFFF;
  const QRgb sky = kSky & 0xFFFFFF;
  EXPECT_EQ(At(350, 150), yellow);
  EXPECT_EQ(At(350, 148), yellow);  // five pixels thick
  EXPECT_EQ(At(350, 152), yellow);
  EXPECT_EQ(At(350, 145), sky);
  EXPECT_EQ(At(350, 155), sky);
  EXPECT_EQ(At(298, 150), yellow);  // the cap reaches past the end point
  EXPECT_EQ(At(403, 150), sky);
  EXPECT_EQ(At(297, 147), sky);  // a square cap would cover this corner
  EXPECT_EQ(At(403, 153), sky);

  // The end of one line is where the next begins.
  canvas.SetPen(kRed, 1, PenStyle::Solid);
  // Starts from (400,150), where the previous LineTo ended, so the red vertical line passes
  // through (400,180).
  canvas.LineTo(400, 200);
  EXPECT_EQ(At(400, 180), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST_F(QtCanvasTest, FillAndFrameStayInsideTheRectangle) {
  canvas.SetBrush(kWhite, BrushStyle::Solid);
  // Uses the brush colour and excludes the right and bottom edges, so {100,50,110,60} covers
  // columns 100 to 109 and rows 50 to 59.
  canvas.FillRect({100, 50, 110, 60});
  EXPECT_EQ(At(100, 50), 0xFFFFFFu);
  EXPECT_EQ(At(109, 59), 0xFFFFFFu);
  EXPECT_EQ(At(110, 55), kSky & 0xFFFFFF);
  EXPECT_EQ(At(105, 60), kSky & 0xFFFFFF);

  canvas.SetBrush(kRed, BrushStyle::Solid);
  // Draws only the border, in the brush colour rather than the pen's, within the same exclusive
  // bounds, so (205,55) inside and column 210 outside stay sky.
  canvas.FrameRect({200, 50, 210, 60});
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  EXPECT_EQ(At(200, 50), red);
  EXPECT_EQ(At(209, 59), red);
  EXPECT_EQ(At(205, 50), red);
  EXPECT_EQ(At(209, 55), red);
  EXPECT_EQ(At(205, 55), kSky & 0xFFFFFF);
  EXPECT_EQ(At(210, 55), kSky & 0xFFFFFF);
}

TEST_F(QtCanvasTest, RestoreRectCopiesTheBackgroundBackExactly) {
  canvas.SetBrush(kBlack, BrushStyle::Solid);
  // Blackens the whole buffer so that any pixel RestoreRect does not touch reads 0.
  canvas.FillRect({0, 0, kArenaWidth, kArenaHeight});
  canvas.RestoreRect({30, 30, 50, 45});
  // Scans one pixel past each edge to prove the copy stops at column 49 and row 44.
  for (int y = 29; y <= 45; ++y) {
    for (int x = 29; x <= 50; ++x) {
      const bool inside = x >= 30 && x < 50 && y >= 30 && y < 45;
      // The restored area straddles the yellow square's edge at 39, so a shifted copy would put
      // yellow or blue in the wrong place.
      const QRgb expected = inside ? background.pixel(x, y) & 0xFFFFFF : 0u;
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(QtCanvasTest, RestoreRectReachingOutsideCopiesWhatLiesInside) {
  canvas.SetBrush(kBlack, BrushStyle::Solid);
  canvas.FillRect({0, 0, kArenaWidth, kArenaHeight});
  // Clipped to columns and rows 0 to 24, so (22,22) shows the patch while (25,25) stays black.
  canvas.RestoreRect({-11, -11, 25, 25});
  // Clipped to columns 590 to 599 and rows 240 to 249, so (599,249) is sky and (589,245) stays
  // black.
  canvas.RestoreRect({590, 240, 611, 261});
  canvas.RestoreRect({700, 10, 720, 20});  // wholly outside: nothing
  canvas.RestoreRect({50, 50, 40, 60});    // inverted: nothing
  EXPECT_EQ(At(0, 0), kSky & 0xFFFFFF);
  EXPECT_EQ(At(22, 22), kPatch & 0xFFFFFF);
  EXPECT_EQ(At(25, 25), 0u);
  EXPECT_EQ(At(599, 249), kSky & 0xFFFFFF);
  EXPECT_EQ(At(589, 245), 0u);
  // (45,55) lies between the inverted rectangle's left and right edges and stays black, because
  // left greater than right copies nothing.
  EXPECT_EQ(At(45, 55), 0u);
}

TEST_F(QtCanvasTest, FontCellIsTheHeightAskedForOrJustBelow) {
  // Liberation Sans rounds ascent and descent each to whole pixels, so a few cell heights
  // (40 among them) cannot be met and the canvas takes the nearest one below.
  struct Case {
    int height;
    bool bold;
    int cell;
  };
  // Like 40 bold, 13 regular cannot be met exactly and lands one below, at 12.
  const Case cases[] = {{16, false, 16}, {12, false, 12}, {33, true, 33},
                        {39, true, 39},  {40, true, 39},  {13, false, 12}};
  for (const Case& c : cases) {
    canvas.SetFont("Arial", c.height, kRed, c.bold);
    EXPECT_EQ(QFontMetrics(canvas.Font()).height(), c.cell) << c.height;
  }
  // Across the whole range, FontWithCellHeight never exceeds the request and falls short by at
  // most two pixels.
  for (int height = 8; height <= 60; ++height) {
    const QFont font = FontWithCellHeight(QStringLiteral("Liberation Sans"), height, true);
    const int cell = QFontMetrics(font).height();
    EXPECT_LE(cell, height);
    EXPECT_GE(cell, height - 2);
  }
  canvas.SetFont("Arial", 40, kRed, true);
  // The requested family is substituted, so this pins the family the canvas actually resolved to
  // and checks that bold survived the substitution.
  EXPECT_EQ(QFontInfo(canvas.Font()).family(), QStringLiteral("Liberation Sans"));
  EXPECT_TRUE(QFontInfo(canvas.Font()).bold());
}

TEST_F(QtCanvasTest, TextLiesWithinItsWidthAndCell) {
  canvas.SetFont("Arial", 40, kRed, true);
  const int width = canvas.TextWidth("Ready");
  EXPECT_GT(width, 60);  // five bold 40-pixel letters
  EXPECT_LT(width, 160);
  EXPECT_EQ(canvas.TextWidth(""), 0);
  EXPECT_GT(canvas.TextWidth("GO!!!GO!!!"), canvas.TextWidth("GO!!!"));

  canvas.SetPen(kWhite, 1, PenStyle::Solid);
  // Text is drawn in the font's red with its cell's top-left at (200,80), so the 40-pixel cell
  // bounds it to rows 80 to 119.
  canvas.TextOut(200, 80, "Ready");
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
  int redPixels = 0;
  for (int y = 0; y < kArenaHeight; ++y) {
    for (int x = 0; x < kArenaWidth; ++x) {
      if (At(x, y) != red) continue;
      ++redPixels;
      EXPECT_GE(x, 200);
      EXPECT_LT(x, 200 + width);
      EXPECT_GE(y, 80);
      EXPECT_LT(y, 120);
    }
  }
  EXPECT_GT(redPixels, 200);
  // No background box: between the letters the sky shows through.
  EXPECT_EQ(At(200 + width / 2, 81), kSky & 0xFFFFFF);
  // The text's colour does not become the pen's.
  canvas.MoveTo(10, 200);
  canvas.LineTo(50, 200);
  // White comes from the pen set before TextOut, which shows that drawing text left the pen's
  // colour alone.
  EXPECT_EQ(At(30, 200), 0xFFFFFFu);
}

}  // namespace
}  // namespace brawlix
