// FighterView: draws a fighter on a canvas (the figure, the health bar and the label, the
// editor's trajectories) from the fighter's model, shifted by the view's offset. Drawing never
// changes the fighter.
#pragma once

#include "animation/phase.h"
#include "common/rect.h"
#include "fighter/fighter.h"
#include "platform/canvas.h"

namespace brawlix {

class FighterView {
 public:
  // `offset` is added to every arena pixel: none in the game, the scroll offset in the editor.
  explicit FighterView(Canvas& canvas, TPoint offset = {});

  // The figure in the fighter's colour; for players 1 and 2 also the health bar and the label.
  void Draw(const TFighter& fighter) const;
  // Restores the arena under the figure and the health bar.
  void Erase(const TFighter& fighter) const;
  // Every position of the current phase in grey, then the current one in black.
  void DrawAllPositions(const TFighter& fighter) const;
  // The way one knot travels through the current phase, a small ring at every position.
  void DrawKnotTrack(const TFighter& fighter, int knot) const;

  // Where a knot of the fighter's phase coordinates shows in this view.
  TPoint ViewPoint(const TFighter& fighter, TPoint knot) const;

 private:
  void DrawAs(const TFighter& fighter, const TPosition& position, TColor color) const;

  Canvas& canvas_;
  TPoint offset_;
};

}  // namespace brawlix
