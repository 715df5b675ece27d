// Phase playback: selecting phases and positions, the position clock, and settling travel.
#include "fighter/fighter.h"

namespace brawlix {

void TFighter::SetState(FighterState state) {
  State = state;
  if (state >= kStateCount) throw UnknownStateError();
  SetPhase(kStateNames[state]);
}

// A phase the library lacks (or one without positions) cannot be shown, so the fighter
// stays on the phase it plays rather than pointing at nothing.
void TFighter::SetPhase(std::string_view name) {
  TPhase* phase = world_.FindPhase(name);
  if (phase == nullptr || phase->Positions.empty()) return;
  CurPhase = phase;
  SetPos(0);
  Release(HitLimb1 | HitLimb2);
}

void TFighter::SetPos(int32_t index) {
  if (CurPhase == nullptr || index < 0 ||
      index >= static_cast<int32_t>(CurPhase->Positions.size())) {
    return;
  }
  PosIndex = index;
  CurPosition = CurPhase->Positions[static_cast<size_t>(index)];
}

void TFighter::NextPos() {
  if (CurPhase != nullptr && PosIndex < static_cast<int32_t>(CurPhase->Positions.size()) - 1) {
    SetPos(PosIndex + 1);
  }
}

void TFighter::PrevPos() {
  if (PosIndex > 0) SetPos(PosIndex - 1);
}

void TFighter::SetBase(int32_t x, int32_t y) {
  BaseX = x;
  BaseY = y;
}

void TFighter::MoveKnots(int32_t dx, int32_t dy) {
  for (TPoint& p : CurPosition.Knots) {
    p.X += dx;
    p.Y -= dy;
  }
  if (CurPhase != nullptr) CurPhase->Positions[static_cast<size_t>(PosIndex)] = CurPosition;
}

void TFighter::CarryOver() {
  if (CurPhase == nullptr) return;
  const int32_t index = PosIndex;
  if (index == 0) SetPos(static_cast<int32_t>(CurPhase->Positions.size()) - 1);
  const int32_t c1 = CentreX();
  SetPos(0);
  const int32_t c0 = CentreX();
  SetPos(index);
  BaseX += c1 - c0;
}

void TFighter::SnapBaseToCentre() {
  BaseX = CentreX();
}

// The unsigned difference keeps the clock running across the tick count's wrap; comparing it
// as a signed 64-bit number lets a negative position time end at the next update.
void TFighter::StepPositionClock() {
  PhaseEnded = false;
  PosAdvanced = false;
  if (CurPhase == nullptr) return;
  const uint32_t now = world_.TickCount();
  const int64_t shown = static_cast<int64_t>(static_cast<uint32_t>(now - PosStart));
  const int64_t time = CurPhase->Positions[static_cast<size_t>(PosIndex)].Time;
  if (shown <= time) return;
  PosAdvanced = true;
  if (PosIndex + 1 < static_cast<int32_t>(CurPhase->Positions.size())) {
    SetPos(PosIndex + 1);
  } else {
    PhaseEnded = true;
    SetPos(0);
  }
  PosStart = world_.TickCount();
}

}  // namespace brawlix
