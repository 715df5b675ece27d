// The computer opponent: once per update it decides which of the nine controls to hold, as
// computer-action bits that the ordinary state handlers read in place of keys.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "blood/blood.h"
#include "fighter/fighter.h"

namespace brawlix {

namespace {

// The actions of a weighted choice.
enum AiAction : uint8_t {
  kActPunch = 0,
  kActPunchUp = 1,
  kActCick = 2,
  kActCickUp = 3,
  kActJumpCick = 4,
  kActCrouchCick = 5,
  kActBlock = 6,
  kActCrouch = 7,
  kActJumpBack = 8,
};

// How each skill plays; index 0 is the strongest.
struct SkillRules {
  bool CrouchCickFollowUp;    // kicks again once a crouch kick has brought it down
  bool CrouchedGuard;         // stays down under a close strike
  bool CrouchedGuardCounter;  // and, staying down, also kicks back or blocks
  bool JumpWhenCornered;      // leaps forward when pressed against the edge
  int32_t WalkFrom;           // walks closer while farther apart than this (pixels)
  bool BlockAllCrouchCicks;   // blocks every incoming crouch kick, with no choice
  AiOption AnswerCrouchCick[2];
  bool AnswerHighStrikes;  // answers an incoming high strike
  AiOption AnswerHighStrike[2];
  bool BlockCickAtReach;  // blocks a kick at the edge of its reach
  int32_t Reach;          // attacks from this distance or closer (pixels)
  bool HasPause;
  uint32_t Pause;  // ms to wait after its own last strike before the next attack
  AiOption Attacks[6];
  int AttackCount;
  bool Regenerates;
};

constexpr SkillRules kSkills[4] = {
    // Skill 0 (MAX).
    {.CrouchCickFollowUp = true,
     .CrouchedGuard = true,
     .CrouchedGuardCounter = true,
     .JumpWhenCornered = true,
     .WalkFrom = 55,
     .BlockAllCrouchCicks = false,
     .AnswerCrouchCick = {{kActBlock, 60}, {kActJumpBack, 40}},
     .AnswerHighStrikes = true,
     .AnswerHighStrike = {{kActCrouch, 60}, {kActBlock, 40}},
     .BlockCickAtReach = true,
     .Reach = 60,
     .HasPause = false,
     .Pause = 0,
     .Attacks = {{kActCick, 15},
                 {kActCickUp, 15},
                 {kActPunch, 15},
                 {kActPunchUp, 15},
                 {kActJumpCick, 20},
                 {kActCrouchCick, 20}},
     .AttackCount = 6,
     .Regenerates = true},
    // Skill 1.
    {.CrouchCickFollowUp = true,
     .CrouchedGuard = true,
     .CrouchedGuardCounter = true,
     .JumpWhenCornered = true,
     .WalkFrom = 55,
     .BlockAllCrouchCicks = false,
     .AnswerCrouchCick = {{kActBlock, 30}, {kActJumpBack, 70}},
     .AnswerHighStrikes = true,
     .AnswerHighStrike = {{kActCrouch, 60}, {kActBlock, 40}},
     .BlockCickAtReach = true,
     .Reach = 60,
     .HasPause = true,
     .Pause = 20,
     .Attacks = {{kActCick, 15},
                 {kActCickUp, 15},
                 {kActPunch, 15},
                 {kActPunchUp, 15},
                 {kActJumpCick, 10},
                 {kActCrouchCick, 10}},
     .AttackCount = 6,
     .Regenerates = false},
    // Skill 2.
    {.CrouchCickFollowUp = false,
     .CrouchedGuard = true,
     .CrouchedGuardCounter = false,
     .JumpWhenCornered = true,
     .WalkFrom = 60,
     .BlockAllCrouchCicks = false,
     .AnswerCrouchCick = {{kActBlock, 40}, {kActJumpBack, 60}},
     .AnswerHighStrikes = true,
     .AnswerHighStrike = {{kActCrouch, 90}, {kActBlock, 10}},
     .BlockCickAtReach = false,
     .Reach = 62,
     .HasPause = true,
     .Pause = 300,
     .Attacks =
         {{kActCick, 25}, {kActCickUp, 20}, {kActPunch, 20}, {kActPunchUp, 15}, {kActJumpCick, 20}},
     .AttackCount = 5,
     .Regenerates = false},
    // Skill 3 (MIN).
    {.CrouchCickFollowUp = false,
     .CrouchedGuard = false,
     .CrouchedGuardCounter = false,
     .JumpWhenCornered = false,
     .WalkFrom = 60,
     .BlockAllCrouchCicks = true,
     .AnswerCrouchCick = {},
     .AnswerHighStrikes = false,
     .AnswerHighStrike = {},
     .BlockCickAtReach = false,
     .Reach = 60,
     .HasPause = true,
     .Pause = 500,
     .Attacks =
         {{kActCick, 15}, {kActCickUp, 15}, {kActPunch, 15}, {kActPunchUp, 15}, {kActJumpCick, 10}},
     .AttackCount = 5,
     .Regenerates = false},
};

constexpr uint32_t kRegenInterval = 2000;

// The controls that walk the figure the way it faces, and away from it.
uint32_t ForwardBit(const TFighter& f) {
  return f.Direction == 1 ? AiMoveLeft : AiMoveRight;
}
uint32_t BackwardBit(const TFighter& f) {
  return f.Direction == 1 ? AiMoveRight : AiMoveLeft;
}

bool IsHighStrike(uint8_t state) {
  return state == Punch_LeftUp || state == CickUp || state == JumpCick;
}

// u * 100 to the nearest integer, halves to the even neighbour; independent of the
// floating-point rounding mode. u * 100 is exact for the generator's 32-bit fractions.
int32_t DrawPercent(double u) {
  const double x = u * 100.0;
  const double below = std::floor(x);
  const double rest = x - below;
  auto v = static_cast<int32_t>(below);
  if (rest > 0.5 || (rest == 0.5 && (v % 2) != 0)) ++v;
  return v;
}

void Perform(TFighter& f, uint8_t action) {
  switch (action) {
    case kActPunch:
      f.Press(AiPunch, 0);
      break;
    case kActPunchUp:
      f.Press(AiPunchUp, 0);
      break;
    case kActCick:
      f.Press(AiCick, 0);
      break;
    case kActCickUp:
      f.Press(AiCickUp, 0);
      break;
    case kActJumpCick:
      f.Press(AiJump | JumpCickPending, 3);
      break;
    // The kick goes out at once; the pending flag waits for the next time the fighter crouches.
    case kActCrouchCick:
      f.Press(AiCick | CrouchCickPending, 0);
      break;
    case kActBlock:
      f.Press(AiBlock, 0);
      break;
    case kActCrouch:
      f.Press(AiCrouch, 0);
      break;
    case kActJumpBack:
      f.Press(AiJump | BackwardBit(f), 3);
      break;
    default:
      break;
  }
}

// The decision rules of one skill, in order; returns as soon as a rule that ends the decision
// acts.
void RunRules(TFighter& f, const SkillRules& rules) {
  const TFighter& opp = f.Opponent();
  const int32_t distance = f.Distance();
  const uint32_t passTick = f.World().CurrentPassTick();

  // Keep blocking while the opponent's strike is still coming.
  if (f.IsBlocking() && opp.AttacksClose()) {
    f.Press(AiBlock, 0);
    return;
  }

  // The kick promised by an earlier crouch kick, now that the fighter crouches.
  if (rules.CrouchCickFollowUp && f.State == Crouching && f.HasBits(CrouchCickPending)) {
    f.Press(AiCick, 0);
    f.Release(CrouchCickPending);
    return;
  }

  // Stay down under a close strike; the better skills kick back at a high one.
  if (rules.CrouchedGuard && f.State == Crouching && opp.AttacksClose()) {
    f.Press(AiCrouch, 0);
    if (rules.CrouchedGuardCounter) {
      if (IsHighStrike(opp.State)) {
        f.Press(AiCick, 3);
      } else {
        f.Press(AiBlock, 0);
      }
    }
    return;
  }

  // The kick of a jump kick, once the jump is under way.
  if (f.State == JumpUp && f.HasBits(JumpCickPending)) {
    f.Press(AiCick, 3);
    f.Release(JumpCickPending);
    return;
  }

  // Close in; this rule never ends the decision. When both presses happen the walk's count 0
  // overwrites the jump's 3.
  if (f.State == BasicPos) {
    if (distance > 300 || (rules.JumpWhenCornered && f.NearEdge())) {
      f.Press(AiJump | ForwardBit(f), 3);
    }
    if (distance > rules.WalkFrom && distance <= 300) f.Press(ForwardBit(f), 0);
  }

  // A crouch kick coming in. The answers to it and to a high strike need the deciding fighter
  // free to move; the opponent, being mid-strike, never is.
  if (opp.State == CickCrouch) {
    if (rules.BlockAllCrouchCicks) {
      f.Press(AiBlock, 0);
      return;
    }
    if (opp.AttacksClose() && f.IsFree()) {
      f.AiChoose(rules.AnswerCrouchCick, static_cast<int>(std::size(rules.AnswerCrouchCick)));
      return;
    }
  }

  // A high strike coming in.
  if (rules.AnswerHighStrikes && IsHighStrike(opp.State) && opp.AttacksClose() && f.IsFree()) {
    f.AiChoose(rules.AnswerHighStrike, static_cast<int>(std::size(rules.AnswerHighStrike)));
    return;
  }

  // A kick at the edge of its reach.
  if (rules.BlockCickAtReach && opp.State == Cick && distance > 60 && distance < 70) {
    f.Press(AiBlock, 0);
    return;
  }

  // Attack.
  if (distance <= rules.Reach && f.IsFree() &&
      (!rules.HasPause || passTick - f.LastStrike > rules.Pause)) {
    f.AiChoose(rules.Attacks, rules.AttackCount);
  }
}

}  // namespace

// One decision step of a computer-played fighter, run in every update whatever the fight state.
void TFighter::AiTick() {
  Release(AiActionMask);
  if (Skill < 0 || Skill > 3) return;
  const SkillRules& rules = kSkills[Skill];
  RunRules(*this, rules);

  const uint32_t passTick = World().CurrentPassTick();
  if (rules.Regenerates && passTick - LastRegen > kRegenInterval && Health > 0 && Health < 100) {
    ++Health;
    LastRegen = passTick;
  }
}

// Weighted random choice: the options share the draw 0..100 in their order; what is left over
// picks nothing.
void TFighter::AiChoose(const AiOption* options, int count) {
  int32_t v = DrawPercent(World().SharedRandom().Uniform());
  for (int i = 0; i < count; ++i) {
    const AiOption& option = options[i];
    if (v < option.Weight) {
      Perform(*this, option.Action);
      if (option.Action <= kActCrouchCick) LastStrike = World().CurrentPassTick();
      return;
    }
    v -= option.Weight;
  }
}

}  // namespace brawlix
