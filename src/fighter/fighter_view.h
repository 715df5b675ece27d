// FighterView: draws a fighter on a canvas (the figure, the health bar and the label, the
// editor's trajectories) from the fighter's model, shifted by the view's offset. Drawing never
// changes the fighter.
#pragma once

#include "animation/phase.h"
#include "common/rect.h"
#include "fighter/fighter.h"
#include "platform/canvas.h"

namespace brawlix {

// The onion skin's colours: the position before the current one and the one after it.
inline constexpr TColor kOnionPrevColor = 0xA0A0FF;  // light red
inline constexpr TColor kOnionNextColor = 0xFFC090;  // light blue
// The knot track: dark orange, which shows on the white view and beside the black limbs.
inline constexpr TColor kKnotTrackColor = 0x0080E0;
inline constexpr int32_t kKnotTrackWidth = 2;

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
  // The previous and the next position of the current phase in their onion colours, then the
  // current position in black over them. The first position has no previous one and the last
  // no next one.
  void DrawOnionSkin(const TFighter& fighter) const;

  // Where a knot of the fighter's phase coordinates shows in this view.
  TPoint ViewPoint(const TFighter& fighter, TPoint knot) const;

 private:
  void DrawAs(const TFighter& fighter, const TPosition& position, TColor color) const;

  Canvas& canvas_;
  TPoint offset_;
};

}  // namespace brawlix
