#include "platform/qt_canvas.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cstring>

namespace brawlix {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Shapes are rasterised in pictures no larger than this on a side; larger ones (a stroke
// across the whole editor view, a giant ellipse) are painted directly.
constexpr int kMaxShapeSide = 400;
// Enough for every pose the game and the editor draw; a canvas that meets more distinct
// shapes starts its cache afresh rather than grow without end.
constexpr size_t kMaxShapes = 4096;
constexpr size_t kMaxTextsPerFont = 256;

// Shape kinds in the cache key.
constexpr uint64_t kEllipseShape = 1;
constexpr uint64_t kLineShape = 2;

// The colours a shape is rasterised in, to tell its outline from its interior.
constexpr QRgb kPenMark = 0xFFFF0000;
constexpr QRgb kBrushMark = 0xFF0000FF;

// Packs a shape's kind, pen and two signed extents of up to kMaxShapeSide into a key.
uint64_t ShapeKey(uint64_t kind, bool penShown, int32_t penWidth, bool brush, int32_t a,
                  int32_t b) {
  const auto width = static_cast<uint64_t>(penShown ? penWidth & 0xFFFF : 0);
  const auto ua = static_cast<uint64_t>(a + 0x8000) & 0xFFFF;
  const auto ub = static_cast<uint64_t>(b + 0x8000) & 0xFFFF;
  return kind << 60 | static_cast<uint64_t>(penShown) << 59 | static_cast<uint64_t>(brush) << 58 |
         width << 32 | ua << 16 | ub;
}

// The opaque pixels of a picture as runs on each row, relative to `origin`.
using Run = QtCanvas::Run;

QtCanvas::Runs RunsOf(const QImage& picture, QPoint origin) {
  QtCanvas::Runs runs;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    int x = 0;
    while (x < picture.width()) {
      if (qAlpha(row[x]) == 0) {
        ++x;
        continue;
      }
      const bool pen = qRed(row[x]) > qBlue(row[x]);
      const int start = x;
      while (x < picture.width() && qAlpha(row[x]) != 0 && (qRed(row[x]) > qBlue(row[x])) == pen) {
        ++x;
      }
      const Run run{y - origin.y(), start - origin.x(), x - origin.x(), pen};
      if (runs.List.empty()) {
        runs.Left = run.X0, runs.Top = run.Dy, runs.Right = run.X1, runs.Bottom = run.Dy + 1;
      }
      runs.Left = std::min(runs.Left, run.X0);
      runs.Right = std::max(runs.Right, run.X1);
      runs.Bottom = run.Dy + 1;
      runs.List.push_back(run);
    }
  }
  return runs;
}

QRgb ToRgb(TColor color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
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
      penColor_(qRgb(0, 0, 0)),
      brushColor_(qRgb(255, 255, 255)),
      fontColor_(qRgb(0, 0, 0)) {
  SetFont("Arial", 16, kBlack, false);
  backBuffer_.fill(Qt::black);
  RestoreRect({0, 0, kArenaWidth, kArenaHeight});
}

QtCanvas::~QtCanvas() = default;

void QtCanvas::SetPen(TColor color, int32_t width, PenStyle style) {
  penColor_ = ToRgb(color);
  penWidth_ = std::max(1, width);
  penShown_ = style == PenStyle::Solid;
}

void QtCanvas::SetBrush(TColor color, BrushStyle style) {
  brushColor_ = ToRgb(color);
  brushShown_ = style == BrushStyle::Solid;
}

void QtCanvas::SetUp(QPainter& painter, QRgb penColor, QRgb brushColor) const {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor::fromRgba(penColor), penWidth_, penShown_ ? Qt::SolidLine : Qt::NoPen,
                      Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(brushShown_ ? QBrush(QColor::fromRgba(brushColor)) : QBrush(Qt::NoBrush));
}

template <typename Paint>
void QtCanvas::DrawShape(uint64_t key, QSize size, QPoint origin, QPoint anchor, Paint paint) {
  auto found = shapes_.find(key);
  if (found == shapes_.end()) found = RasteriseShape(key, size, origin, paint);
  const Runs& runs = found->second;
  // Where the shape lands. Wholly outside, nothing shows. Partly outside, QPainter clips the
  // shape before rasterising it, which moves a pixel here and there (thin steep lines most):
  // paint it directly then, as every shape was once.
  const int64_t left = int64_t{anchor.x()} + runs.Left, top = int64_t{anchor.y()} + runs.Top;
  const int64_t right = int64_t{anchor.x()} + runs.Right;
  const int64_t bottom = int64_t{anchor.y()} + runs.Bottom;
  if (runs.List.empty() || right <= 0 || bottom <= 0 || left >= backBuffer_.width() ||
      top >= backBuffer_.height()) {
    return;
  }
  if (left < 0 || top < 0 || right > backBuffer_.width() || bottom > backBuffer_.height()) {
    PaintDirectly([&](QPainter& painter) { paint(painter, anchor); });
    return;
  }
  Stamp(runs, anchor.x(), anchor.y(), penColor_, brushColor_);
}

// Out of line: it runs once per shape, the stamps every pass.
template <typename Paint>
[[gnu::noinline]] QtCanvas::ShapeMap::iterator QtCanvas::RasteriseShape(uint64_t key, QSize size,
                                                                        QPoint origin,
                                                                        Paint paint) {
  if (shapes_.size() >= kMaxShapes) shapes_.clear();
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    SetUp(painter, kPenMark, kBrushMark);
    paint(painter, origin);
  }
  return shapes_.emplace(key, RunsOf(picture, origin)).first;
}

template <typename Paint>
[[gnu::noinline]] void QtCanvas::PaintDirectly(Paint paint) {
  QPainter painter(&backBuffer_);
  SetUp(painter, penColor_, brushColor_);
  paint(painter);
}

void QtCanvas::Stamp(const Runs& runs, int32_t x, int32_t y, QRgb penColor, QRgb brushColor) {
  // Far-flung shapes (a droplet long out of the arena) miss the BackBuffer entirely; their
  // place may be near the limits of int32_t, so test in 64 bits.
  const int64_t width = backBuffer_.width(), height = backBuffer_.height();
  uchar* bits = backBuffer_.bits();
  const qsizetype stride = backBuffer_.bytesPerLine();
  for (const Run& run : runs.List) {
    const int64_t row = int64_t{y} + run.Dy;
    if (row < 0 || row >= height) continue;
    const int64_t from = std::max<int64_t>(0, int64_t{x} + run.X0);
    const int64_t to = std::min<int64_t>(width, int64_t{x} + run.X1);
    if (from >= to) continue;
    auto* pixels = reinterpret_cast<QRgb*>(bits + row * stride);
    std::fill(pixels + from, pixels + to, run.Pen ? penColor : brushColor);
  }
}

void QtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!penShown_ && !brushShown_) return;
  // The box's right and bottom lie outside it; the outline's centre runs half a pixel inside
  // the box, so a one-pixel outline covers exactly the box's border pixels.
  const int64_t w = std::max<int64_t>(0, int64_t{x2} - x1 - 1);
  const int64_t h = std::max<int64_t>(0, int64_t{y2} - y1 - 1);
  const auto paintAt = [w, h](QPainter& painter, double x, double y) {
    painter.drawEllipse(QRectF(x + 0.5, y + 0.5, static_cast<double>(w), static_cast<double>(h)));
  };
  const int pad = (penShown_ ? penWidth_ / 2 : 0) + 3;
  if (std::max(w, h) + 2 * pad + 2 > kMaxShapeSide) {
    PaintDirectly([&](QPainter& painter) { paintAt(painter, x1, y1); });
    return;
  }
  const auto cw = static_cast<int32_t>(w), ch = static_cast<int32_t>(h);
  DrawShape(ShapeKey(kEllipseShape, penShown_, penWidth_, brushShown_, cw, ch),
            QSize(cw + 2 * pad + 2, ch + 2 * pad + 2), QPoint(pad, pad), QPoint(x1, y1),
            [&](QPainter& painter, QPoint at) { paintAt(painter, at.x(), at.y()); });
}

void QtCanvas::MoveTo(int32_t x, int32_t y) {
  penPos_ = QPoint(x, y);
}

void QtCanvas::LineTo(int32_t x, int32_t y) {
  const QPoint from = penPos_;
  const QPoint to(x, y);
  penPos_ = to;
  if (!penShown_) return;
  const int64_t dx = int64_t{x} - from.x(), dy = int64_t{y} - from.y();
  const int pad = penWidth_ / 2 + 3;
  if (std::max(std::abs(dx), std::abs(dy)) + 2 * pad + 1 > kMaxShapeSide) {
    PaintDirectly([&](QPainter& painter) { painter.drawLine(from, to); });
    return;
  }
  // A line draws no interior: the brush is left out of its key, and its picture.
  const auto sdx = static_cast<int32_t>(dx), sdy = static_cast<int32_t>(dy);
  DrawShape(
      ShapeKey(kLineShape, true, penWidth_, false, sdx, sdy),
      QSize(std::abs(sdx) + 2 * pad + 1, std::abs(sdy) + 2 * pad + 1),
      QPoint(pad + std::max(0, -sdx), pad + std::max(0, -sdy)), from,
      [sdx, sdy](QPainter& painter, QPoint at) { painter.drawLine(at, at + QPoint(sdx, sdy)); });
}

void QtCanvas::FillRect(const TRect& r) {
  if (IsRectEmpty(r)) return;
  const QRect area =
      QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top).intersected(backBuffer_.rect());
  if (area.isEmpty()) return;
  const QRgb color = brushColor_;
  uchar* bits = backBuffer_.bits();
  const qsizetype stride = backBuffer_.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(bits + y * stride);
    std::fill(pixels + area.left(), pixels + area.right() + 1, color);
  }
}

void QtCanvas::FrameRect(const TRect& r) {
  if (IsRectEmpty(r)) return;
  FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
  FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void QtCanvas::SetFont(std::string_view name, int32_t height, TColor color, bool bold) {
  fontColor_ = ToRgb(color);
  // The fighters ask for the same font every pass.
  if (fontEntry_ != nullptr && fontEntry_->Name == name && fontEntry_->Height == height &&
      fontEntry_->Bold == bold) {
    return;
  }
  auto key = std::make_tuple(std::string(name), height, bold);
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    found = fonts_.emplace(std::move(key), LoadFont(name, height, bold)).first;
  }
  fontEntry_ = found->second.get();
  font_ = fontEntry_->Font;
}

std::unique_ptr<QtCanvas::FontEntry> QtCanvas::LoadFont(std::string_view name, int32_t height,
                                                        bool bold) {
  auto entry = std::make_unique<FontEntry>();
  entry->Name = name;
  entry->Height = height;
  entry->Bold = bold;
  entry->Font = FontWithCellHeight(FontFamilyFor(name), height, bold);
  entry->Ascent = QFontMetrics(entry->Font).ascent();
  return entry;
}

const QtCanvas::TextImage& QtCanvas::TextOf(std::string_view text) {
  auto& texts = fontEntry_->Texts;
  std::string key(text);
  auto found = texts.find(key);
  if (found != texts.end()) return found->second;
  if (texts.size() >= kMaxTextsPerFont) texts.clear();
  return texts.emplace(std::move(key), RasteriseText(text)).first->second;
}

QtCanvas::TextImage QtCanvas::RasteriseText(std::string_view text) const {
  const QString string = ToQString(text);
  const QFontMetrics metrics(font_);
  TextImage image;
  image.Width = metrics.horizontalAdvance(string);
  // Glyphs may reach out of their advance and cell (italic overhangs, accents): leave a
  // margin of a cell's height around the text.
  const int pad = metrics.height() + 2;
  QImage picture(image.Width + 2 * pad, metrics.height() + 2 * pad,
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgba(kPenMark));
    painter.drawText(QPoint(pad, pad + fontEntry_->Ascent), string);
  }
  image.Ink = RunsOf(picture, QPoint(pad, pad));
  return image;
}

void QtCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  // No background box: only the glyphs are drawn, in the font colour, whatever the pen.
  Stamp(TextOf(text).Ink, x, y, fontColor_, fontColor_);
}

int32_t QtCanvas::TextWidth(std::string_view text) {
  return TextOf(text).Width;
}

void QtCanvas::RestoreRect(const TRect& r) {
  // Fighters near an edge ask for boxes that reach outside the arena: copy what lies inside.
  // QRect would turn an inverted box the right way round, so refuse it first.
  if (IsRectEmpty(r)) return;
  const QRect wanted(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  const QRect area = wanted.intersected(backBuffer_.rect()).intersected(background_.rect());
  if (area.isEmpty()) return;
  uchar* bits = backBuffer_.bits();
  const qsizetype stride = backBuffer_.bytesPerLine();
  const auto rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
  const qsizetype offset = static_cast<qsizetype>(area.left()) * sizeof(QRgb);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::memcpy(bits + y * stride + offset, backgroundPixels_.constScanLine(y) + offset, rowBytes);
  }
}

}  // namespace brawlix
