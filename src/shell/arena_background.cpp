/*
 * Paints the arena's fixed backdrop once into an image: a sky gradient, then a sun with a glow,
 * flare rings and a streak, then three dune ridges, the sand floor with a shadow line at the
 * ground, and finally a dark one-pixel frame. The helpers draw in that order, each over the last,
 * on one painter with antialiasing on.
 */
#include "shell/arena_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "game/game.h"
#include "platform/canvas.h"

namespace brawlix {

namespace {

constexpr int kHorizonY = 125;
const QPointF kSun(205, 78);
constexpr double kSunRadius = 21;

void PaintSky(QPainter& p) {
  // The gradient ends at kHorizonY + 20, that is y 145. Below that the fill keeps its last colour,
  // which the dunes cover.
  QLinearGradient sky(0, 0, 0, kHorizonY + 20);
  sky.setColorAt(0.0, QColor(88, 104, 138));
  sky.setColorAt(0.55, QColor(168, 172, 184));
  sky.setColorAt(1.0, QColor(238, 226, 200));
  p.fillRect(QRectF(0, 0, kArenaWidth, kArenaHeight), sky);
}

void PaintSun(QPainter& p) {
  // The glow's radius is four times the sun's, 84, and it fades to fully transparent at its edge.
  // It is drawn before the solid disc so the disc sits on top.
  QRadialGradient glow(kSun, kSunRadius * 4);
  glow.setColorAt(0.0, QColor(255, 252, 232, 230));
  glow.setColorAt(0.25, QColor(255, 240, 200, 150));
  glow.setColorAt(1.0, QColor(255, 230, 190, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(kSun, kSunRadius * 4, kSunRadius * 4);
  p.setBrush(QColor(255, 253, 238));
  p.drawEllipse(kSun, kSunRadius, kSunRadius);

  // The flare: faint rings strung along the line from the sun through the picture's centre.
  const QPointF centre(kArenaWidth / 2.0, kArenaHeight / 2.0);
  const QPointF axis = centre - kSun;
  struct Ring {
    double at;
    double radius;
    QColor color;
  };
  const std::array<Ring, 6> rings{{
      {0.45, 5, QColor(255, 255, 220, 90)},
      {0.8, 11, QColor(200, 230, 255, 60)},
      {1.15, 4, QColor(255, 210, 160, 110)},
      {1.5, 16, QColor(220, 255, 220, 45)},
      {1.85, 8, QColor(255, 200, 230, 70)},
      {2.3, 24, QColor(210, 220, 255, 35)},
  }};
  for (const Ring& ring : rings) {
    p.setBrush(ring.color);
    // A ring at 1.0 lands on the picture's centre; smaller factors fall between the sun and the
    // centre, and larger ones fall beyond the centre on the far side.
    p.drawEllipse(kSun + axis * ring.at, ring.radius, ring.radius);
  }
  // A thin streak through the sun.
  QLinearGradient streak(kSun.x() - 70, 0, kSun.x() + 70, 0);
  streak.setColorAt(0.0, QColor(255, 255, 240, 0));
  streak.setColorAt(0.5, QColor(255, 255, 240, 170));
  streak.setColorAt(1.0, QColor(255, 255, 240, 0));
  p.fillRect(QRectF(kSun.x() - 70, kSun.y() - 1, 140, 2), streak);
}

// One dune ridge: a sum of two waves over the horizon, filled down to the bottom edge.
void PaintDune(QPainter& p, double baseY, double height, double wave, double phase,
               const QColor& light, const QColor& dark) {
  QPainterPath path;
  path.moveTo(0, kArenaHeight);
  for (int x = 0; x <= kArenaWidth; x += 4) {
    // The two waves are weighted 0.6 and 0.4, so y stays within baseY ± height; the shade gradient
    // starts at baseY - height, the highest the ridge reaches. The second wave's period is 0.47 of
    // the first's.
    const double y = baseY - height * (0.6 * std::sin(x / wave + phase) +
                                       0.4 * std::sin(x / (wave * 0.47) + phase * 1.7));
    path.lineTo(x, y);
  }
  path.lineTo(kArenaWidth, kArenaHeight);
  path.closeSubpath();
  QLinearGradient shade(0, baseY - height, 0, kArenaHeight);
  shade.setColorAt(0.0, light);
  shade.setColorAt(1.0, dark);
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawPath(path);
}

void PaintDunes(QPainter& p) {
  // The far ridge is drawn first, and each nearer one is painted over it.
  PaintDune(p, kHorizonY + 8, 9, 70, 0.4, QColor(236, 214, 120), QColor(214, 180, 84));
  PaintDune(p, kHorizonY + 30, 12, 95, 2.1, QColor(240, 196, 92), QColor(222, 160, 64));
  PaintDune(p, kHorizonY + 58, 10, 120, 4.0, QColor(236, 170, 70), QColor(214, 132, 48));
  // The floor the fighters stand on: flat enough that feet on y 243 never float.
  QLinearGradient floor(0, 205, 0, kArenaHeight);
  floor.setColorAt(0.0, QColor(226, 146, 58));
  floor.setColorAt(1.0, QColor(196, 112, 40));
  QPainterPath path;
  path.moveTo(0, kArenaHeight);
  // The floor's top swings between y 210 and 218, below the gradient's start at 205.
  for (int x = 0; x <= kArenaWidth; x += 4) path.lineTo(x, 214 - 4 * std::sin(x / 60.0 + 1.3));
  path.lineTo(kArenaWidth, kArenaHeight);
  path.closeSubpath();
  p.setBrush(floor);
  p.drawPath(path);
  // A faint shadow where the feet meet the sand.
  p.fillRect(QRectF(0, kGroundY, kArenaWidth, 2), QColor(150, 84, 30, 90));
}

}  // namespace

QImage MakeArenaBackground() {
  QImage image(kArenaWidth, kArenaHeight, QImage::Format_RGB32);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    PaintSky(p);
    PaintSun(p);
    PaintDunes(p);
    // Antialiasing is off so the frame stays one sharp pixel; width - 1 and height - 1 put it on
    // the outermost pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(36, 28, 22), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kArenaWidth - 1, kArenaHeight - 1);
  }
  return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace brawlix
