// TFighter's model: construction, the ActionBits with their hold counters, and the small
// queries the state machine and the computer opponent ask.
#include <cstdlib>

#include "fighter/fighter.h"

namespace brawlix {

const std::array<std::string_view, kStateCount> kStateNames = {
    "BasicPos",        "MoveLeft",        "MoveRight",     "JumpUp",
    "Crouch",          "Crouching",       "Rise",          "PunchLeft",
    "Punch_LeftUp",    "JumpForward",     "JumpBackward",  "BlockTop",
    "BlockingTop",     "BlockDown",       "Cick",          "CickUp",
    "TurnRight",       "CickCrouch",      "JumpCick",      "CickHeadDamage",
    "PunchHeadDamage", "PunchBodyDamage", "CickBodyDrop1", "WinnerPhase",
    "WinnerPhaseEnd",  "LooserDrop",      "LooserLie",
};

namespace {

constexpr int kFirstAiBit = 7;  // AiMoveLeft is 1 << 7
constexpr int kAiBitCount = 9;

}  // namespace

TFighter::TFighter(FighterWorld& world, int32_t player, int32_t x, int32_t y, int32_t dir)
    : world_(world) {
  PosStart = world_.TickCount();
  BaseX = x;
  BaseY = y;
  Scale = 1;
  Direction = dir;
  Color = 0;
  SetState(BasicPos);
  Keys = world_.KeysOf(player).data();
  ActionBits = 0;
  Player = player;
  Health = 100;
  IsComputer = false;
  LastStrike = PosStart;
  LastRegen = PosStart;
  CrouchKickReady = 0;
}

void TFighter::Press(uint32_t mask, uint8_t count) {
  ActionBits |= mask;
  for (int i = 0; i < kAiBitCount; ++i) {
    if ((mask & (1u << (kFirstAiBit + i))) != 0) HoldCounts[static_cast<size_t>(i)] = count;
  }
}

// Bits without a counter go at once; a computer wish lives until its counter runs out, so
// a count of 3 survives two releases and a count of 0 or 1 only the current pass.
void TFighter::Release(uint32_t mask) {
  ActionBits &= ~(mask & ~AiActionMask);
  for (int i = 0; i < kAiBitCount; ++i) {
    const uint32_t bit = 1u << (kFirstAiBit + i);
    if ((mask & bit) == 0) continue;
    uint8_t& count = HoldCounts[static_cast<size_t>(i)];
    if (count > 0) --count;
    if (count == 0) ActionBits &= ~bit;
  }
}

TFighter& TFighter::Opponent() {
  return world_.Opponent(*this);
}

const TFighter& TFighter::Opponent() const {
  return world_.Opponent(*this);
}

void TFighter::Centre(int32_t& x, int32_t& y) const {
  x = CentreX();
  y = BaseY;
}

int32_t TFighter::CentreX() const {
  const int32_t top = ScreenX(CurPosition.Knots[kBodyTop].X);
  const int32_t bottom = ScreenX(CurPosition.Knots[kBodyBottom].X);
  return top + (bottom - top) / 2;
}

int32_t TFighter::Distance() const {
  return std::abs(CentreX() - Opponent().CentreX());
}

bool TFighter::NearEdge() const {
  const int32_t x = CentreX();
  return (x < 40 || x > 560) && Distance() < 80;
}

bool TFighter::IsFree() const {
  return State == BasicPos || State == MoveLeft || State == MoveRight;
}

bool TFighter::AttacksClose() const {
  switch (State) {
    case PunchLeft:
    case Punch_LeftUp:
    case Cick:
    case CickUp:
    case CickCrouch:
    case JumpCick:
      return Distance() < 64;
    default:
      return false;
  }
}

bool TFighter::IsBlocking() const {
  return State == BlockingTop || State == BlockDown;
}

}  // namespace brawlix
