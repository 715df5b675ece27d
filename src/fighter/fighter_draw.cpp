// Knots to BackBuffer pixels, and the fighter's drawing: figure, health bar and label.
#include <algorithm>
#include <cmath>

#include "fighter/fighter.h"
#include "shell/game.h"

namespace brawlix {

namespace {

const TRect kBar1{10, 20, 140, 33};
const TRect kBar2{460, 20, 590, 33};
constexpr int32_t kBoundsMargin = 11;

// Every player other than 1, the editor's figure 0 included, gets the second bar, so Erase
// restores that bar for player 0 as well.
const TRect& BarOf(int32_t player) {
  return player == 1 ? kBar1 : kBar2;
}

}  // namespace

int32_t TFighter::ScreenX(int32_t x) const {
  int32_t sx = BaseX + x * Scale * Direction;
  // Only when game_.Mode is 1 is the scroll offset applied: HorPos is taken off x here, and
  // ScreenY adds kArenaHeight minus VertPos.
  if (game_.Mode == 1) sx -= game_.HorPos;
  return sx;
}

int32_t TFighter::ScreenY(int32_t y) const {
  int32_t sy = BaseY - y * Scale;
  if (game_.Mode == 1) sy += kArenaHeight - game_.VertPos;
  return sy;
}

// The division truncates toward zero: with BaseX 300 and Scale 2, screen x 305 gives knot 2.
void TFighter::ScreenToKnot(int32_t& x, int32_t& y) const {
  x = (x - BaseX) / Scale;
  y = (BaseY - y) / Scale;
}

void TFighter::Draw() {
  Canvas& c = game_.BackBuffer;
  const auto& k = CurPosition.Knots;
  c.SetPen(Color, 8 * Scale, PenStyle::Solid);
  c.SetBrush(Color, BrushStyle::Solid);

  // The box corners swap when the figure faces right; the canvas wants them ordered.
  const int32_t x1 = ScreenX(k[kHead].X - 6), x2 = ScreenX(k[kHead].X + 6);
  const int32_t y1 = ScreenY(k[kHead].Y - 6), y2 = ScreenY(k[kHead].Y + 6);
  c.Ellipse(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));

  // The first knot of each list only moves the pen, and each later one draws a line to it, so each
  // call draws one open polyline.
  const auto stroke = [&](std::initializer_list<int> knots) {
    bool first = true;
    for (int n : knots) {
      const auto& p = k[static_cast<size_t>(n)];
      if (first) {
        c.MoveTo(ScreenX(p.X), ScreenY(p.Y));
        first = false;
      } else {
        c.LineTo(ScreenX(p.X), ScreenY(p.Y));
      }
    }
  };
  stroke({kBodyTop, kBodyBottom});
  stroke({kBodyTop, kElbow1, kHand1});
  stroke({kBodyTop, kElbow2, kHand2});
  stroke({kBodyBottom, kKnee1, kFoot1});
  stroke({kBodyBottom, kKnee2, kFoot2});

  // Only players 1 and 2 get a health bar and a label.
  if (Player != 1 && Player != 2) return;

  const TRect& bar = BarOf(Player);
  TRect filled = bar;
  // The default rounding mode takes halves to the even neighbour.
  filled.Right =
      bar.Left + static_cast<int32_t>(std::nearbyint((bar.Right - bar.Left) * Health / 100.0));
  c.SetBrush(Color, BrushStyle::Solid);
  if (!IsRectEmpty(filled)) c.FillRect(filled);
  TRect frame = bar;
  InflateRect(frame, 2, 2);
  c.FrameRect(frame);

  c.SetFont("Arial", 14, kRed, true);
  c.SetBrush(Color, BrushStyle::Clear);
  if (Player == 1) {
    c.TextOut(10, 5, "Player 1");
  } else {
    // Right-aligned to x 590, the right edge of kBar2.
    c.TextOut(590 - c.TextWidth("Player 2"), 5, "Player 2");
  }
}

void TFighter::Bounds(TRect& rect) const {
  // The box starts inverted, so the first knot sets each edge through min and max. The result is
  // then widened by 11 pixels on each side.
  rect = {kArenaWidth, kArenaHeight, 0, 0};
  for (const TPoint& p : CurPosition.Knots) {
    const int32_t sx = ScreenX(p.X), sy = ScreenY(p.Y);
    rect.Left = std::min(rect.Left, sx);
    rect.Top = std::min(rect.Top, sy);
    rect.Right = std::max(rect.Right, sx);
    rect.Bottom = std::max(rect.Bottom, sy);
  }
  InflateRect(rect, kBoundsMargin, kBoundsMargin);
}

TRect TFighter::Bounds() const {
  TRect r;
  Bounds(r);
  return r;
}

void TFighter::Erase() {
  game_.BackBuffer.RestoreRect(Bounds());
  game_.BackBuffer.RestoreRect(BarOf(Player));
}

void TFighter::DrawAllPositions() {
  if (CurPhase == nullptr) return;
  // SetPos overwrites CurPosition, so the index is saved and restored afterwards. The current
  // position is then drawn in black over the grey ones, and Color stays black afterwards.
  const int32_t keep = PosIndex;
  Color = kGrey;
  for (int32_t i = 0; i < static_cast<int32_t>(CurPhase->Positions.size()); ++i) {
    SetPos(i);
    Draw();
  }
  SetPos(keep);
  Color = kBlack;
  Draw();
}

void TFighter::DrawKnotTrack(int knot) {
  // Draws one knot's path through every position of the phase, with a 4-pixel circle at each
  // point.
  if (CurPhase == nullptr || knot < 0 || knot >= kKnotCount) return;
  Canvas& c = game_.BackBuffer;
  c.SetPen(kYellow, 1, PenStyle::Solid);
  c.SetBrush(kYellow, BrushStyle::Clear);
  bool first = true;
  for (const TPosition& pos : CurPhase->Positions) {
    const TPoint& p = pos.Knots[static_cast<size_t>(knot)];
    const int32_t sx = ScreenX(p.X), sy = ScreenY(p.Y);
    if (first) {
      c.MoveTo(sx, sy);
      first = false;
    } else {
      c.LineTo(sx, sy);
    }
    c.Ellipse(sx - 2, sy - 2, sx + 2, sy + 2);
  }
}

}  // namespace brawlix
