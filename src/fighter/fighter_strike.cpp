// Strike resolution: hit tests against the opponent's head and trunk, damage, damage phases
// and blood. The attacker's knot stays in its own phase coordinates throughout.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "fighter/fighter.h"

namespace brawlix {

namespace {

constexpr int32_t kHeadRadius = 14;
constexpr double kBodyReach = 16.0;
constexpr int32_t kBelowHips = 10;
constexpr int32_t kBodyHitDistance = 70;

bool OneOf(uint8_t state, std::initializer_list<uint8_t> states) {
  for (uint8_t s : states) {
    if (s == state) return true;
  }
  return false;
}

// Defender states in which a punch (or a crouch kick to the body) throws it into a damage phase.
bool PunchStaggers(uint8_t s) {
  return OneOf(
      s, {BasicPos, MoveLeft, MoveRight, Crouch, Rise, PunchLeft, Punch_LeftUp, Cick, CickUp});
}

}  // namespace

void TFighter::Strike(StrikeKind kind, TPoint knot, int slot, int32_t damage) {
  const uint32_t limb = slot == 1 ? HitLimb1 : HitLimb2;
  if (HasBits(limb)) return;
  const bool head = kind == StrikeKind::PunchHead || kind == StrikeKind::CickHead;
  if (head ? !HitsHead(knot) : !HitsBody(knot)) return;

  const bool punch = kind == StrikeKind::PunchHead || kind == StrikeKind::PunchBody;
  world_.PlaySound(Player, punch ? "punch" : "cick1");
  TFighter& defender = Opponent();
  const int32_t dealt = defender.IsBlocking() ? 1 : damage;
  if (head) {
    defender.TakeHeadHit(dealt, knot);
  } else {
    defender.TakeBodyHit(dealt, knot);
  }
  Press(limb, 0);
}

bool TFighter::HitsHead(TPoint knot) const {
  const TFighter& d = Opponent();
  const double dx = static_cast<double>(ScreenX(knot.X)) - d.ScreenX(d.CurPosition.Knots[kHead].X);
  const double dy = static_cast<double>(ScreenY(knot.Y)) - d.ScreenY(d.CurPosition.Knots[kHead].Y);
  const double radius = static_cast<double>(kHeadRadius) * d.Scale;
  return dx * dx + dy * dy <= radius * radius;
}

bool TFighter::HitsBody(TPoint knot) const {
  const TFighter& d = Opponent();
  const int64_t px = ScreenX(knot.X), py = ScreenY(knot.Y);
  const int64_t ux = d.ScreenX(d.CurPosition.Knots[kBodyTop].X);
  const int64_t uy = d.ScreenY(d.CurPosition.Knots[kBodyTop].Y);
  const int64_t lx = d.ScreenX(d.CurPosition.Knots[kBodyBottom].X);
  const int64_t ly = d.ScreenY(d.CurPosition.Knots[kBodyBottom].Y);
  // A trunk squeezed to one point has no line to measure against: nothing to hit.
  if (ux == lx && uy == ly) return false;
  const int64_t cross = (px - ux) * (ly - uy) - (py - uy) * (lx - ux);
  const double len = std::sqrt(static_cast<double>((lx - ux) * (lx - ux) + (ly - uy) * (ly - uy)));
  return std::fabs(static_cast<double>(cross)) / len < kBodyReach && uy < py &&
         py < ly + kBelowHips && Distance() < kBodyHitDistance;
}

void TFighter::TakeHeadHit(int32_t damage, TPoint knot) {
  const TFighter& a = Opponent();
  Health -= damage;
  if (Health < 0) Health = 0;
  if (damage <= 2) return;
  const int32_t x = a.ScreenX(knot.X), y = a.ScreenY(knot.Y);
  if ((a.State == PunchLeft || a.State == Punch_LeftUp) && PunchStaggers(State)) {
    SetState(PunchHeadDamage);
    world_.SprayBlood(x, y, -100 * Direction, -50);
  }
  if (a.State == Cick || a.State == CickUp || a.State == JumpCick) {
    SetState(CickHeadDamage);
    world_.SprayBlood(x + 10 * Direction, y - 10, -40 * Direction, -100);
  }
}

void TFighter::TakeBodyHit(int32_t damage, TPoint knot) {
  const TFighter& a = Opponent();
  Health -= damage;
  if (Health < 0) Health = 0;
  if (damage <= 2) return;
  const int32_t x = a.ScreenX(knot.X), y = a.ScreenY(knot.Y);
  if ((a.State == PunchLeft || a.State == CickCrouch) && PunchStaggers(State)) {
    SetState(PunchBodyDamage);
    world_.SprayBlood(x, y, -100 * Direction, -30);
    return;
  }
  if ((a.State == Cick || a.State == CickUp) &&
      OneOf(State, {BasicPos, MoveLeft, MoveRight, JumpUp, Crouch, Rise, PunchLeft, Punch_LeftUp,
                    JumpForward, Cick, CickUp})) {
    // Keep the distance a leap has already covered before the fall starts from the base point.
    // A leap still on its first position has covered nothing: CarryOver would read position 0
    // as a phase that has just wrapped and throw the figure the whole leap ahead.
    if (State == JumpForward && PosIndex > 0) CarryOver();
    SetState(CickBodyDrop1);
    world_.SprayBlood(x, y, -100 * Direction, -30);
  }
}

}  // namespace brawlix
