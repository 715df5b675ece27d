// The fighter's drawing: figure, health bar and label, and the editor's trajectories.
#include "fighter/fighter_view.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace brawlix {

namespace {

// Draws a fighter onto a canvas from its phase coordinates: the figure, and for the two players a
// health bar and a label. It also draws the editor's views of the current phase: every position,
// one knot's path, and the onion skin. Each point goes through ViewPoint, which applies the
// fighter's own screen mapping and then adds the view's offset. DrawAs draws one position in one
// colour, and the public drawing methods call it. Erase restores the fighter's bounds and its bar,
// so a pass can erase before the fighters move and draw afterwards.
const TRect kBar1{10, 20, 140, 33};
const TRect kBar2{460, 20, 590, 33};

// Player 1 gets the left bar; every other player number gets the right one.
const TRect& BarOf(int32_t player) {
  return player == 1 ? kBar1 : kBar2;
}

}  // namespace

FighterView::FighterView(Canvas& canvas, TPoint offset) : canvas_(canvas), offset_(offset) {}

TPoint FighterView::ViewPoint(const TFighter& fighter, TPoint knot) const {
  return {fighter.ScreenX(knot.X) + offset_.X, fighter.ScreenY(knot.Y) + offset_.Y};
}

void FighterView::Draw(const TFighter& fighter) const {
  DrawAs(fighter, fighter.CurPosition, fighter.Color);
}

void FighterView::DrawAs(const TFighter& fighter, const TPosition& position, TColor color) const {
  Canvas& c = canvas_;
  const auto& k = position.Knots;
  c.SetPen(color, 8 * fighter.Scale, PenStyle::Solid);
  c.SetBrush(color, BrushStyle::Solid);

  // The box corners swap when the figure faces right; the canvas wants them ordered.
  const TPoint p1 = ViewPoint(fighter, {k[kHead].X - 6, k[kHead].Y - 6});
  const TPoint p2 = ViewPoint(fighter, {k[kHead].X + 6, k[kHead].Y + 6});
  c.Ellipse(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y));

  // Each call draws one polyline: a move to the first knot, then a line to each following knot. An
  // arm, for example, runs from body top to elbow to hand.
  const auto stroke = [&](std::initializer_list<int> knots) {
    bool first = true;
    for (int n : knots) {
      const TPoint p = ViewPoint(fighter, k[static_cast<size_t>(n)]);
      if (first) {
        c.MoveTo(p.X, p.Y);
        first = false;
      } else {
        c.LineTo(p.X, p.Y);
      }
    }
  };
  stroke({kBodyTop, kBodyBottom});
  stroke({kBodyTop, kElbow1, kHand1});
  stroke({kBodyTop, kElbow2, kHand2});
  stroke({kBodyBottom, kKnee1, kFoot1});
  stroke({kBodyBottom, kKnee2, kFoot2});

  // Only players 1 and 2 get a bar and a label; the editor's figure, player 0, stops after its
  // limbs.
  if (fighter.Player != 1 && fighter.Player != 2) return;

  const TRect& bar = BarOf(fighter.Player);
  TRect filled = bar;
  // The default rounding mode takes halves to the even neighbour.
  filled.Right = bar.Left + static_cast<int32_t>(
                                std::nearbyint((bar.Right - bar.Left) * fighter.Health / 100.0));
  c.SetBrush(color, BrushStyle::Solid);
  if (!IsRectEmpty(filled)) c.FillRect(filled);
  TRect frame = bar;
  InflateRect(frame, 2, 2);
  c.FrameRect(frame);

  c.SetFont("Arial", 14, kRed, true);
  // A clear brush keeps the background visible behind the letters.
  c.SetBrush(color, BrushStyle::Clear);
  if (fighter.Player == 1) {
    c.TextOut(10, 5, "Player 1");
  } else {
    // Player 2's label ends at x 590, the right edge of its bar.
    c.TextOut(590 - c.TextWidth("Player 2"), 5, "Player 2");
  }
}

void FighterView::Erase(const TFighter& fighter) const {
  // The bounds are in arena pixels, so they take the view's offset; the bars are fixed on the
  // canvas and are restored as they stand.
  TRect bounds = fighter.Bounds();
  bounds.Left += offset_.X;
  bounds.Right += offset_.X;
  bounds.Top += offset_.Y;
  bounds.Bottom += offset_.Y;
  canvas_.RestoreRect(bounds);
  canvas_.RestoreRect(BarOf(fighter.Player));
}

void FighterView::DrawAllPositions(const TFighter& fighter) const {
  if (fighter.CurPhase == nullptr) return;
  for (const TPosition& position : fighter.CurPhase->Positions) DrawAs(fighter, position, kGrey);
  DrawAs(fighter, fighter.CurPosition, kBlack);
}

void FighterView::DrawKnotTrack(const TFighter& fighter, int knot) const {
  if (fighter.CurPhase == nullptr || knot < 0 || knot >= kKnotCount) return;
  Canvas& c = canvas_;
  c.SetPen(kKnotTrackColor, kKnotTrackWidth, PenStyle::Solid);
  c.SetBrush(kKnotTrackColor, BrushStyle::Solid);
  bool first = true;
  for (const TPosition& pos : fighter.CurPhase->Positions) {
    const TPoint p = ViewPoint(fighter, pos.Knots[static_cast<size_t>(knot)]);
    if (first) {
      c.MoveTo(p.X, p.Y);
      first = false;
    } else {
      c.LineTo(p.X, p.Y);
    }
    // A ring of radius 2 marks where the knot stands at each position.
    c.Ellipse(p.X - 2, p.Y - 2, p.X + 2, p.Y + 2);
  }
}

void FighterView::DrawOnionSkin(const TFighter& fighter) const {
  if (fighter.CurPhase == nullptr) return;
  const auto& positions = fighter.CurPhase->Positions;
  const auto index = static_cast<size_t>(fighter.PosIndex);
  // PosIndex 0 has no previous position. With 5 positions and PosIndex 4, position 3 is drawn and
  // no next one is, since 5 is not below 5.
  if (index > 0 && index - 1 < positions.size()) {
    DrawAs(fighter, positions[index - 1], kOnionPrevColor);
  }
  if (index + 1 < positions.size()) DrawAs(fighter, positions[index + 1], kOnionNextColor);
  DrawAs(fighter, fighter.CurPosition, kBlack);
}

}  // namespace brawlix
