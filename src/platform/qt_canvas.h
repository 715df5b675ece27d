// The game's drawing surface on Qt: the BackBuffer is a QImage painted with QPainter, and
// erasing copies pixels back from the arena Background.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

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

 private:
  const QImage& background_;
  // The Background in the BackBuffer's pixel format, so erasing is a plain copy of rows.
  const QImage backgroundPixels_;
  QImage backBuffer_;
  QPainter painter_;
  QPen pen_;
  QColor brushColor_;
  BrushStyle brushStyle_ = BrushStyle::Solid;
  QFont font_;
  QColor fontColor_;
  QPoint penPos_;
};

}  // namespace brawlix
