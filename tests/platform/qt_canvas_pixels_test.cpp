// The Qt canvas stamps shapes it rasterised once instead of painting each anew. These tests
// hold its pixels to those of a plain canvas that paints every call with QPainter straight
// into its image, the way the canvas drew before.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/qt_canvas.h"
#include "shell/arena_background.h"

namespace brawlix {
namespace {

// Each call painted by its own QPainter on the image, nothing kept between calls but the pen,
// brush, font and pen position.
class PaintedCanvas final : public Canvas {
 public:
  explicit PaintedCanvas(const QImage& background)
      : background_(background.convertToFormat(QImage::Format_RGB32)), image_(background_) {}

  void SetPen(TColor color, int32_t width, PenStyle style) override {
    pen_ = QPen(ToQColor(color), std::max(1, width),
                style == PenStyle::Clear ? Qt::NoPen : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  }
  void SetBrush(TColor color, BrushStyle style) override {
    brushColor_ = ToQColor(color);
    brush_ = style == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(brushColor_);
  }
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    QPainter p(&image_);
    p.setPen(pen_);
    p.setBrush(brush_);
    p.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1)));
  }
  void MoveTo(int32_t x, int32_t y) override { at_ = QPoint(x, y); }
  void LineTo(int32_t x, int32_t y) override {
    QPainter p(&image_);
    p.setPen(pen_);
    p.drawLine(at_, QPoint(x, y));
    at_ = QPoint(x, y);
  }
  void FillRect(const TRect& r) override {
    if (IsRectEmpty(r)) return;
    QPainter(&image_).fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                               brushColor_);
  }
  void FrameRect(const TRect& r) override {
    if (IsRectEmpty(r)) return;
    FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
  }
  void SetFont(std::string_view name, int32_t height, TColor color, bool bold) override {
    font_ = FontWithCellHeight(FontFamilyFor(name), height, bold);
    fontColor_ = ToQColor(color);
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(fontColor_);
    p.drawText(QPoint(x, y + QFontMetrics(font_).ascent()), Q(text));
  }
  int32_t TextWidth(std::string_view text) override {
    return QFontMetrics(font_).horizontalAdvance(Q(text));
  }
  void RestoreRect(const TRect& r) override {
    if (IsRectEmpty(r)) return;
    const QRect area =
        QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).intersected(image_.rect());
    if (area.isEmpty()) return;
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), background_, area);
  }

  const QImage& Image() const { return image_; }

 private:
  static QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  }

  QImage background_;
  QImage image_;
  QPen pen_{Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
  QBrush brush_{Qt::white};
  QColor brushColor_{Qt::white};
  QFont font_;
  QColor fontColor_{Qt::black};
  QPoint at_;
};

// Hands every call to the canvas under test and to the painted one. Remembers the boxes of
// pen-less ellipses three pixels wide: in those QPainter itself draws one or two pixels
// depending on where the box lies, so only the stamped canvas is the same everywhere.
class BothCanvases final : public Canvas {
 public:
  BothCanvases(QtCanvas& fast, PaintedCanvas& painted) : fast_(fast), painted_(painted) {}

  void SetPen(TColor color, int32_t width, PenStyle style) override {
    penShown_ = style == PenStyle::Solid;
    fast_.SetPen(color, width, style);
    painted_.SetPen(color, width, style);
  }
  void SetBrush(TColor color, BrushStyle style) override {
    fast_.SetBrush(color, style);
    painted_.SetBrush(color, style);
  }
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    if (!penShown_ && x2 - x1 == 3 && y2 - y1 == 3) Unsteady.push_back(QRect(x1, y1, 3, 3));
    fast_.Ellipse(x1, y1, x2, y2);
    painted_.Ellipse(x1, y1, x2, y2);
  }
  void MoveTo(int32_t x, int32_t y) override {
    fast_.MoveTo(x, y);
    painted_.MoveTo(x, y);
  }
  void LineTo(int32_t x, int32_t y) override {
    fast_.LineTo(x, y);
    painted_.LineTo(x, y);
  }
  void FillRect(const TRect& r) override {
    fast_.FillRect(r);
    painted_.FillRect(r);
  }
  void FrameRect(const TRect& r) override {
    fast_.FrameRect(r);
    painted_.FrameRect(r);
  }
  void SetFont(std::string_view name, int32_t height, TColor color, bool bold) override {
    fast_.SetFont(name, height, color, bold);
    painted_.SetFont(name, height, color, bold);
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    fast_.TextOut(x, y, text);
    painted_.TextOut(x, y, text);
  }
  int32_t TextWidth(std::string_view text) override {
    const int32_t width = fast_.TextWidth(text);
    EXPECT_EQ(width, painted_.TextWidth(text)) << text;
    return width;
  }
  void RestoreRect(const TRect& r) override {
    fast_.RestoreRect(r);
    painted_.RestoreRect(r);
  }

  std::vector<QRect> Unsteady;

 private:
  QtCanvas& fast_;
  PaintedCanvas& painted_;
  bool penShown_ = true;
};

// Pixels where the two pictures differ, outside the boxes given; a few are printed.
int DifferentPixels(const QImage& a, const QImage& b, const std::vector<QRect>& except,
                    std::string* where) {
  if (a == b) return 0;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if ((a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF)) continue;
      const QPoint p(x, y);
      if (std::any_of(except.begin(), except.end(), [p](const QRect& r) { return r.contains(p); }))
        continue;
      if (++count <= 5) *where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  return count;
}

class QtCanvasPixelsTest : public ::testing::Test {
 protected:
  void ExpectSame(const std::string& what) {
    std::string where;
    EXPECT_EQ(DifferentPixels(fast.BackBuffer(), painted.Image(), both.Unsteady, &where), 0)
        << what << ":" << where;
    both.Unsteady.clear();
  }

  const QImage background = MakeArenaBackground();
  QtCanvas fast{background};
  PaintedCanvas painted{background};
  BothCanvases both{fast, painted};
};

TEST_F(QtCanvasPixelsTest, StartsWithTheSamePicture) {
  ExpectSame("start");
}

// Lines and outlined discs of the figure's pens, at many places and in many directions, also
// reaching out of the arena and long enough to be painted directly.
TEST_F(QtCanvasPixelsTest, ShapesMatchAtEveryPlace) {
  struct Pen {
    int width;
    PenStyle style;
    BrushStyle brush;
  };
  const Pen pens[] = {{8, PenStyle::Solid, BrushStyle::Solid},
                      {1, PenStyle::Solid, BrushStyle::Clear},
                      {16, PenStyle::Solid, BrushStyle::Solid},
                      {1, PenStyle::Clear, BrushStyle::Solid},
                      {3, PenStyle::Solid, BrushStyle::Clear}};
  const QPoint places[] = {{300, 125}, {17, 231},  {583, 9},   {0, 0},      {599, 249},
                           {-5, 120},  {604, 130}, {250, -40}, {123, 4000}, {-2000000000, 7}};
  const QPoint extents[] = {{0, 0},    {1, 0},   {0, -1},   {17, 9},  {-23, 31}, {40, -40},
                            {-7, -29}, {500, 3}, {-3, 240}, {12, 12}, {2, 5},    {6, 6}};
  int colour = 0;
  for (const Pen& pen : pens) {
    for (const QPoint& at : places) {
      for (const QPoint& d : extents) {
        both.RestoreRect({0, 0, kArenaWidth, kArenaHeight});
        const TColor c = 0x102030u * static_cast<TColor>(++colour % 7 + 1);
        both.SetPen(c, pen.width, pen.style);
        both.SetBrush(c ^ 0xFFFFFF, pen.brush);
        both.MoveTo(at.x(), at.y());
        both.LineTo(at.x() + d.x(), at.y() + d.y());
        both.Ellipse(at.x() + 50, at.y() + 10, at.x() + 50 + std::abs(d.x()),
                     at.y() + 10 + std::abs(d.y()));
        ExpectSame("pen " + std::to_string(pen.width) + " at " + std::to_string(at.x()) + "," +
                   std::to_string(at.y()) + " extent " + std::to_string(d.x()) + "," +
                   std::to_string(d.y()));
      }
    }
  }
}

TEST_F(QtCanvasPixelsTest, TextsMatchInTheirFontsAndColours) {
  struct Case {
    const char* font;
    int height;
    bool bold;
    TColor color;
    const char* text;
    int x, y;
  };
  const Case cases[] = {{"Arial", 14, true, kRed, "Player 1", 10, 5},
                        {"Arial", 14, true, kRed, "Player 2", 520, 5},
                        {"Arial", 40, true, kRed, "Ready", 250, 80},
                        {"Arial", 40, true, kYellow, "GO!!!", 250, 80},
                        {"MS Sans Serif", 11, false, kBlack, "Some text, q|j", 570, 240},
                        {"Arial", 16, false, kWhite, "", 40, 40},
                        {"Arial", 14, true, kGreen, "Player 1", -30, -6}};
  for (const Case& c : cases) {
    both.RestoreRect({0, 0, kArenaWidth, kArenaHeight});
    both.SetFont(c.font, c.height, c.color, c.bold);
    both.TextWidth(c.text);
    both.TextOut(c.x, c.y, c.text);
    ExpectSame(c.text);
  }
}

// A real fight between two computer players: figures in every pose they strike and fall in,
// health bars, labels, the countdown's texts and bursts of droplets, pass after pass.
TEST_F(QtCanvasPixelsTest, FightPassesMatch) {
  ManualClock clock(5000, TimeOfDay{10, 0, 0, 0});
  SilentSound sound;
  TGame game(clock, both, sound);
  const TColor colors[] = {0x00A040, 0x2020C0};
  for (int player : {1, 2}) {
    game.Fighter(player).IsComputer = true;
    game.Fighter(player).Skill = 3;
    game.Fighter(player).Color = colors[player - 1];
  }
  int fights = 0;
  int passesWithDroplets = 0;
  int lowestHealth = 100;
  for (int pass = 0; pass < 6000 && fights < 2; ++pass) {
    if (game.FightState == NoFight && game.NewFight()) ++fights;
    clock.Advance(7);
    game.IdlePass();
    passesWithDroplets += game.Droplets.Count() > 0 ? 1 : 0;
    lowestHealth = std::min({lowestHealth, game.Fighter1->Health, game.Fighter2->Health});
    ExpectSame("pass " + std::to_string(pass));
    if (HasFailure()) break;
  }
  // The fight did draw what the test is about.
  EXPECT_GT(passesWithDroplets, 50);
  EXPECT_EQ(lowestHealth, 0);
  EXPECT_EQ(fights, 2);
}

TEST_F(QtCanvasPixelsTest, ThreePixelDropletIsTheSameEverywhere) {
  fast.SetPen(kRed, 1, PenStyle::Clear);
  fast.SetBrush(kRed, BrushStyle::Solid);
  // Which pixels of the box and the ring around it turned red.
  const auto redAround = [this](int x, int y) {
    std::string shape;
    for (int dy = -1; dy < 4; ++dy) {
      for (int dx = -1; dx < 4; ++dx) {
        shape += (fast.BackBuffer().pixel(x + dx, y + dy) & 0xFFFFFF) == 0xFF0000 ? '#' : '.';
      }
    }
    return shape;
  };
  fast.Ellipse(100, 100, 103, 103);
  const std::string first = redAround(100, 100);
  EXPECT_NE(first.find('#'), std::string::npos);
  for (int x = 150; x < 590; x += 37) {
    for (int y = 3; y < 240; y += 29) {
      fast.Ellipse(x, y, x + 3, y + 3);
      EXPECT_EQ(redAround(x, y), first) << x << "," << y;
    }
  }
}

// The BackBuffer is written in place; a copy taken earlier (a frame being saved) keeps what
// it showed.
TEST_F(QtCanvasPixelsTest, CopiesOfTheBackBufferStayAsTaken) {
  const QImage before = fast.BackBuffer();
  const QImage expected = before.copy();
  fast.SetPen(kBlack, 8, PenStyle::Solid);
  fast.SetBrush(kWhite, BrushStyle::Solid);
  fast.MoveTo(100, 100);
  fast.LineTo(200, 120);
  fast.Ellipse(300, 100, 320, 120);
  fast.FillRect({0, 0, 50, 50});
  fast.SetFont("Arial", 14, kRed, true);
  fast.TextOut(400, 100, "Player 2");
  EXPECT_EQ(before, expected);
  EXPECT_NE(fast.BackBuffer(), expected);
  fast.RestoreRect({0, 0, kArenaWidth, kArenaHeight});
  EXPECT_EQ(fast.BackBuffer(), expected);
}

}  // namespace
}  // namespace brawlix
