// What the fighter wants to do now: a person's held keys with their latches, or the computer's
// wishes. Nobody wants anything unless the fight is on.
#include "fighter/fighter.h"

namespace brawlix {

namespace {

bool Held(const KeyEntry* keys, int index) {
  return keys[index].Held != 0;
}

}  // namespace

bool TFighter::WantsMoveLeft() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiMoveLeft);
  return Held(Keys, KeyMoveLeft) && !Held(Keys, KeyMoveRight);
}

bool TFighter::WantsMoveRight() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiMoveRight);
  return Held(Keys, KeyMoveRight) && !Held(Keys, KeyMoveLeft);
}

bool TFighter::WantsCrouch() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiCrouch);
  return Held(Keys, KeyCrouch) && !Held(Keys, KeyJump);
}

bool TFighter::WantsJump() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiJump);
  return Held(Keys, KeyJump) && !HasBits(LatchJump) && !Held(Keys, KeyCrouch);
}

bool TFighter::WantsPunch() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiPunch);
  return Held(Keys, KeyPunchLeft) && !HasBits(LatchPunch);
}

bool TFighter::WantsPunchUp() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiPunchUp);
  return Held(Keys, KeyPunchLeftUp) && !HasBits(LatchPunchUp);
}

bool TFighter::WantsBlock() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiBlock);
  return Held(Keys, KeyBlock);
}

bool TFighter::WantsCick() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiCick);
  return Held(Keys, KeyCickLeft) && !HasBits(LatchCick);
}

bool TFighter::WantsCickUp() const {
  if (!world_.FightOn()) return false;
  if (IsComputer) return HasBits(AiCickUp);
  return Held(Keys, KeyCickLeftUp) && !HasBits(LatchCickUp);
}

// "MoveLeft" walks forward in the figure's own frame, so the screen direction picks the walk
// by the way the figure faces.
void TFighter::StartMoveLeft() {
  SetState(Direction == -1 ? MoveRight : MoveLeft);
}

void TFighter::StartMoveRight() {
  SetState(Direction == -1 ? MoveLeft : MoveRight);
}

void TFighter::FreeUsedPresses() {
  static constexpr struct {
    uint32_t Latch;
    int Entry;
  } kLatches[] = {{LatchPunch, KeyPunchLeft},
                  {LatchPunchUp, KeyPunchLeftUp},
                  {LatchCick, KeyCickLeft},
                  {LatchCickUp, KeyCickLeftUp},
                  {LatchJump, KeyJump}};
  for (const auto& l : kLatches) {
    if (HasBits(l.Latch) && !Held(Keys, l.Entry)) Release(l.Latch);
  }
}

}  // namespace brawlix
