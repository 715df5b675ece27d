// The game's drawing surface on Qt: the BackBuffer is a QImage, and erasing copies pixels back
// from the arena Background.
//
// Every pass draws the same few shapes again (a head disc, ten limb strokes, small droplets,
// two labels) at other places. QPainter's wide-pen stroker costs microseconds for each
// shape, so each shape is rasterised by QPainter once, kept as runs of pen and brush pixels,
// and stamped into the BackBuffer wherever it is drawn next. Drawing is aliased, so a stamped
// shape has the pixels QPainter gives it at that place; shapes too large to keep, or cut by
// the BackBuffer's edge, are painted directly.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace brawlix {

// 0x00BBGGRR as the game stores colours, to a Qt colour.
QColor ToQColor(TColor color);

// The family that stands in for a font name of the game ("Arial" is Liberation Sans here,
// which has the same metrics).
QString FontFamilyFor(std::string_view name);

// A font of `family` whose character cell (QFontMetrics::height(): ascent plus descent) is
// `cellHeight` pixels high, or the largest below it when no size fits exactly.
QFont FontWithCellHeight(const QString& family, int32_t cellHeight, bool bold);

class QtCanvas final : public Canvas {
 public:
  // The BackBuffer starts as a copy of `background`, which must outlive the canvas and never
  // changes (erasing copies from a converted copy taken here).
  explicit QtCanvas(const QImage& background);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  void SetPen(TColor color, int32_t width, PenStyle style) override;
  void SetBrush(TColor color, BrushStyle style) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void FillRect(const TRect& r) override;
  void FrameRect(const TRect& r) override;
  void SetFont(std::string_view name, int32_t height, TColor color, bool bold) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  int32_t TextWidth(std::string_view text) override;
  void RestoreRect(const TRect& r) override;

  // The BackBuffer as it stands; what the window shows.
  const QImage& BackBuffer() const { return backBuffer_; }
  const QImage& Background() const { return background_; }
  const QFont& Font() const { return font_; }

  // Runs of one kind of pixel on one row, relative to the shape's anchor; X1 is exclusive.
  struct Run {
    int32_t Dy;
    int32_t X0;
    int32_t X1;
    bool Pen;  // outline pixel (pen colour) rather than interior (brush colour)
  };
  struct Runs {
    std::vector<Run> List;
    // Where the runs lie around the anchor, right and bottom exclusive; empty without runs.
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };

 private:
  struct TextImage {
    Runs Ink;
    int32_t Width = 0;
  };
  struct FontEntry {
    std::string Name;
    int32_t Height = 0;
    bool Bold = false;
    QFont Font;
    int32_t Ascent = 0;
    std::unordered_map<std::string, TextImage> Texts;
  };

  // Stamps the shape kept under `key` with its anchor at `anchor`; on first use `paint` (given
  // a painter and the anchor's place) rasterises it in a picture of `size` with the anchor at
  // `origin`.
  template <typename Paint>
  void DrawShape(uint64_t key, QSize size, QPoint origin, QPoint anchor, Paint paint);
  using ShapeMap = std::unordered_map<uint64_t, Runs>;
  template <typename Paint>
  ShapeMap::iterator RasteriseShape(uint64_t key, QSize size, QPoint origin, Paint paint);
  // Paints straight into the BackBuffer, for shapes too large to keep or clipped by its edge.
  template <typename Paint>
  void PaintDirectly(Paint paint);
  // A painter set up with the pen and brush, in the colours given.
  void SetUp(QPainter& painter, QRgb penColor, QRgb brushColor) const;
  void Stamp(const Runs& runs, int32_t x, int32_t y, QRgb penColor, QRgb brushColor);
  static std::unique_ptr<FontEntry> LoadFont(std::string_view name, int32_t height, bool bold);
  const TextImage& TextOf(std::string_view text);
  TextImage RasteriseText(std::string_view text) const;

  const QImage& background_;
  // The Background in the BackBuffer's pixel format, so erasing is a plain copy of rows.
  const QImage backgroundPixels_;
  QImage backBuffer_;
  QRgb penColor_;
  int32_t penWidth_ = 1;
  bool penShown_ = true;
  QRgb brushColor_;
  bool brushShown_ = true;
  QFont font_;
  QRgb fontColor_;
  QPoint penPos_;
  // Shapes by their size and pen, whatever their colour and place.
  ShapeMap shapes_;
  // Fonts by name, cell height and weight; each with its measured and rasterised texts.
  std::map<std::tuple<std::string, int32_t, bool>, std::unique_ptr<FontEntry>> fonts_;
  FontEntry* fontEntry_ = nullptr;
};

}  // namespace brawlix
