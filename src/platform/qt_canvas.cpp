#include "platform/qt_canvas.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace brawlix {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QString FontFamilyFor(std::string_view name) {
  // Arial and the old dialog font are not installed on Linux; Liberation Sans keeps Arial's
  // widths, so texts centred by their measured width land where they should.
  if (name == "Arial" || name == "MS Sans Serif") return QStringLiteral("Liberation Sans");
  return ToQString(name);
}

QFont FontWithCellHeight(const QString& family, int32_t cellHeight, bool bold) {
  QFont font(family);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  if (cellHeight < 1) {
    font.setPixelSize(1);
    return font;
  }
  // The pixel size sets the em height; the cell (ascent plus descent) is larger, so search for
  // the em height whose cell is the height asked for. Ascent and descent are whole pixels
  // each, so some cell heights cannot be met (40 in Liberation Sans bold is 39 or 41): take
  // the one below, so a text never reaches past the box that erases it.
  int best = 1;
  for (int pixels = cellHeight; pixels >= 1; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() <= cellHeight) {
      best = pixels;
      break;
    }
  }
  font.setPixelSize(best);
  return font;
}

QtCanvas::QtCanvas(const QImage& background)
    : background_(background),
      backgroundPixels_(background.convertToFormat(QImage::Format_RGB32)),
      backBuffer_(kArenaWidth, kArenaHeight, QImage::Format_RGB32),
      pen_(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
      brushColor_(Qt::white),
      font_(FontWithCellHeight(FontFamilyFor("Arial"), 16, false)),
      fontColor_(Qt::black) {
  backBuffer_.fill(Qt::black);
  painter_.begin(&backBuffer_);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(pen_);
  painter_.setBrush(brushColor_);
  RestoreRect({0, 0, kArenaWidth, kArenaHeight});
}

QtCanvas::~QtCanvas() {
  painter_.end();
}

void QtCanvas::SetPen(TColor color, int32_t width, PenStyle style) {
  pen_.setColor(ToQColor(color));
  pen_.setWidth(std::max(1, width));
  pen_.setStyle(style == PenStyle::Clear ? Qt::NoPen : Qt::SolidLine);
  painter_.setPen(pen_);
}

void QtCanvas::SetBrush(TColor color, BrushStyle style) {
  brushColor_ = ToQColor(color);
  brushStyle_ = style;
  painter_.setBrush(style == BrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(brushColor_));
}

void QtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The box's right and bottom lie outside it; the outline's centre runs half a pixel inside
  // the box, so a one-pixel outline covers exactly the box's border pixels.
  const double w = std::max(0, x2 - x1 - 1);
  const double h = std::max(0, y2 - y1 - 1);
  painter_.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, w, h));
}

void QtCanvas::MoveTo(int32_t x, int32_t y) {
  penPos_ = QPoint(x, y);
}

void QtCanvas::LineTo(int32_t x, int32_t y) {
  const QPoint to(x, y);
  painter_.drawLine(penPos_, to);
  penPos_ = to;
}

void QtCanvas::FillRect(const TRect& r) {
  if (IsRectEmpty(r)) return;
  painter_.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), brushColor_);
}

void QtCanvas::FrameRect(const TRect& r) {
  if (IsRectEmpty(r)) return;
  const int w = r.Right - r.Left;
  const int h = r.Bottom - r.Top;
  painter_.fillRect(QRect(r.Left, r.Top, w, 1), brushColor_);
  painter_.fillRect(QRect(r.Left, r.Bottom - 1, w, 1), brushColor_);
  painter_.fillRect(QRect(r.Left, r.Top, 1, h), brushColor_);
  painter_.fillRect(QRect(r.Right - 1, r.Top, 1, h), brushColor_);
}

void QtCanvas::SetFont(std::string_view name, int32_t height, TColor color, bool bold) {
  font_ = FontWithCellHeight(FontFamilyFor(name), height, bold);
  fontColor_ = ToQColor(color);
}

void QtCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  // No background box: only the glyphs are drawn. The pen is the font colour for the text
  // alone and the game's pen comes back afterwards.
  painter_.setFont(font_);
  painter_.setPen(fontColor_);
  const QFontMetrics metrics(font_);
  painter_.drawText(QPoint(x, y + metrics.ascent()), ToQString(text));
  painter_.setPen(pen_);
}

int32_t QtCanvas::TextWidth(std::string_view text) {
  return QFontMetrics(font_).horizontalAdvance(ToQString(text));
}

void QtCanvas::RestoreRect(const TRect& r) {
  // Fighters near an edge ask for boxes that reach outside the arena: copy what lies inside.
  // QRect would turn an inverted box the right way round, so refuse it first.
  if (IsRectEmpty(r)) return;
  const QRect wanted(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  const QRect area = wanted.intersected(backBuffer_.rect()).intersected(background_.rect());
  if (area.isEmpty()) return;
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.drawImage(area.topLeft(), backgroundPixels_, area);
  painter_.setCompositionMode(mode);
}

}  // namespace brawlix
