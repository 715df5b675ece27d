// The fighter's step in every game pass: free used presses, let the computer decide, step the
// position clock, run the handler of the current state, keep the figure inside the arena.
#include "fighter/fighter.h"

namespace brawlix {

namespace {

constexpr int32_t kWalkStep = 24;
constexpr int32_t kJumpForwardTravel = 197;
constexpr int32_t kJumpBackwardTravel = 102;
constexpr int32_t kClosestApproach = 50;
constexpr uint32_t kCrouchKickPause = 300;
constexpr int32_t kLastJumpKickPos = 4;

}  // namespace

void TFighter::Update() {
  FreeUsedPresses();
  if (world_.FightIsOver() && State == BasicPos && Health == 0) SetState(LooserDrop);
  if (IsComputer) AiTick();
  StepPositionClock();
  RunStateHandler();
  KeepInsideArena();
}

// The handler of each state, in the order of FighterState.
void TFighter::RunStateHandler() {
  using Handler = void (TFighter::*)();
  static constexpr std::array<Handler, kStateCount> kHandlers = {
      &TFighter::UpdateBasicPos,        // BasicPos
      &TFighter::UpdateMoveLeft,        // MoveLeft
      &TFighter::UpdateMoveRight,       // MoveRight
      &TFighter::UpdateJumpUp,          // JumpUp
      &TFighter::UpdateCrouch,          // Crouch
      &TFighter::UpdateCrouching,       // Crouching
      &TFighter::UpdateRise,            // Rise
      &TFighter::UpdatePunch,           // PunchLeft
      &TFighter::UpdatePunch,           // Punch_LeftUp
      &TFighter::UpdateJumpForward,     // JumpForward
      &TFighter::UpdateJumpBackward,    // JumpBackward
      &TFighter::UpdateBlockTop,        // BlockTop
      &TFighter::UpdateBlockingTop,     // BlockingTop
      &TFighter::UpdateBlockDown,       // BlockDown
      &TFighter::UpdateKick,            // Cick
      &TFighter::UpdateKick,            // CickUp
      &TFighter::UpdateTurnRight,       // TurnRight
      &TFighter::UpdateCrouchKick,      // CickCrouch
      &TFighter::UpdateKick,            // JumpCick
      &TFighter::UpdateKickHeadDamage,  // CickHeadDamage
      &TFighter::UpdatePunchDamage,     // PunchHeadDamage
      &TFighter::UpdatePunchDamage,     // PunchBodyDamage
      &TFighter::UpdateKickBodyDrop,    // CickBodyDrop1
      &TFighter::UpdateWinnerPhase,     // WinnerPhase
      &TFighter::UpdateLooping,         // WinnerPhaseEnd
      &TFighter::UpdateLooserDrop,      // LooserDrop
      &TFighter::UpdateLooping,         // LooserLie
  };
  // A state outside the table (left by a refused SetState) has no rules.
  if (State < kStateCount) (this->*kHandlers[State])();
}

bool TFighter::WantsStrikeOrBlock() const {
  return WantsPunch() || WantsPunchUp() || WantsCick() || WantsCickUp() || WantsBlock();
}

void TFighter::KeepInsideArena() {
  const TRect r = Bounds();
  if (r.Left < 0) BaseX -= r.Left;
  if (r.Right > kArenaWidth) BaseX -= r.Right - kArenaWidth;
}

void TFighter::UpdateBasicPos() {
  const int32_t opponentX = Opponent().CentreX();
  if ((Direction == 1 && opponentX > BaseX) || (Direction == -1 && opponentX < BaseX)) {
    SetState(TurnRight);
    return;
  }
  if (WantsCrouch()) {
    SetState(Crouch);
    return;
  }
  if (WantsPunch()) {
    world_.PlaySound(Player, "cick2");
    SetState(PunchLeft);
    Press(LatchPunch, 0);
    return;
  }
  if (WantsPunchUp()) {
    world_.PlaySound(Player, "cick2");
    SetState(Punch_LeftUp);
    Press(LatchPunchUp, 0);
    return;
  }
  if (WantsBlock()) {
    SetState(BlockTop);
    return;
  }
  // Deliberately not the end of the handler: a held walk key (or, for the computer, an
  // unlatched kick wish) still replaces the jump kick below.
  if (WantsJump() && (WantsCick() || WantsCickUp())) {
    world_.PlaySound(Player, "jump");
    SetState(JumpCick);
    Press(LatchJump, 0);
    if (WantsCick()) Press(LatchCick, 0);
    if (WantsCickUp()) Press(LatchCickUp, 0);
  }
  if (WantsCick()) {
    world_.PlaySound(Player, "cick2");
    SetState(Cick);
    Press(LatchCick, 0);
    return;
  }
  if (WantsCickUp()) {
    world_.PlaySound(Player, "cick2");
    SetState(CickUp);
    Press(LatchCickUp, 0);
    return;
  }
  if (WantsMoveLeft()) {
    StartMoveLeft();
    return;
  }
  if (WantsMoveRight()) {
    StartMoveRight();
    return;
  }
  if (WantsJump()) {
    world_.PlaySound(Player, "jump");
    SetState(JumpUp);
    Press(LatchJump, 0);
  }
}

void TFighter::UpdateMoveLeft() {
  if (PhaseEnded) {
    BaseX -= kWalkStep * Direction;
    if (!WantsMoveLeft() && !WantsMoveRight()) SetState(BasicPos);
  }
  if (WantsJump() &&
      ((Direction == -1 && WantsMoveRight()) || (Direction == 1 && WantsMoveLeft()))) {
    world_.PlaySound(Player, "move");
    SetState(JumpForward);
    return;
  }
  const int32_t o = Opponent().CentreX();
  const int32_t m = CentreX();
  if (Direction == 1 && o < m && m - o < kClosestApproach) {
    BaseX += kClosestApproach - (m - o);
  } else if (Direction == -1 && o > m && o - m < kClosestApproach) {
    BaseX -= kClosestApproach - (o - m);
  }
  if (WantsStrikeOrBlock()) {
    SnapBaseToCentre();
    SetState(BasicPos);
  }
}

void TFighter::UpdateMoveRight() {
  if (PhaseEnded) {
    BaseX += kWalkStep * Direction;
    if (!WantsMoveRight() && !WantsMoveLeft()) {
      SetState(BasicPos);
      CarryOver();
    }
  }
  // Deliberately not the end of the handler: a strike or block wish still stops the leap.
  if (WantsJump() &&
      ((Direction == 1 && WantsMoveRight()) || (Direction == -1 && WantsMoveLeft()))) {
    world_.PlaySound(Player, "move");
    SetState(JumpBackward);
  }
  if (WantsStrikeOrBlock()) {
    SnapBaseToCentre();
    SetState(BasicPos);
  }
}

void TFighter::UpdateJumpUp() {
  // Deliberately not the end of the handler: a jump kick may end with the jump's phase.
  if ((WantsCick() || WantsCickUp()) && PosIndex <= kLastJumpKickPos) {
    const int32_t index = PosIndex;
    SetState(JumpCick);
    SetPos(index);
    PosStart = world_.TickCount();
  }
  if (PhaseEnded) SetState(BasicPos);
}

void TFighter::UpdateCrouch() {
  if (PhaseEnded) SetState(Crouching);
}

void TFighter::UpdateCrouching() {
  // Measured from the end of the last crouch kick as an unsigned difference, so the
  // pause holds across the tick count's wrap.
  const bool kickRested =
      !CrouchKickEnded ||
      static_cast<uint32_t>(world_.CurrentPassTick() - (CrouchKickReady - kCrouchKickPause)) >
          kCrouchKickPause;
  if (!WantsCrouch()) {
    SetState(Rise);
  } else if (WantsBlock()) {
    SetState(BlockDown);
  } else if ((WantsCick() || WantsCickUp()) && kickRested) {
    world_.PlaySound(Player, "cick2");
    SetState(CickCrouch);
    if (WantsCick()) Press(LatchCick, 0);
    if (WantsCickUp()) Press(LatchCickUp, 0);
  }
}

void TFighter::UpdateRise() {
  if (PhaseEnded) SetState(BasicPos);
}

void TFighter::UpdatePunch() {
  const int32_t head = State == PunchLeft ? 7 : 4;
  const int32_t body = State == PunchLeft ? 5 : 3;
  if (PosAdvanced) {
    Strike(StrikeKind::PunchHead, CurPosition.Knots[kHand1], 1, head);
    Strike(StrikeKind::PunchHead, CurPosition.Knots[kHand2], 2, head);
    Strike(StrikeKind::PunchBody, CurPosition.Knots[kHand1], 1, body);
    Strike(StrikeKind::PunchBody, CurPosition.Knots[kHand2], 2, body);
  }
  if (PhaseEnded) SetState(BasicPos);
}

void TFighter::UpdateKick() {
  const int32_t head = State == JumpCick ? 10 : 7;
  const int32_t body = State == JumpCick ? 7 : 5;
  if (PosAdvanced && (State != CickUp || PosIndex == 3)) {
    Strike(StrikeKind::CickHead, CurPosition.Knots[kFoot1], 1, head);
    Strike(StrikeKind::CickHead, CurPosition.Knots[kFoot2], 2, head);
    Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot1], 1, body);
    Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot2], 2, body);
  }
  if (PhaseEnded) SetState(BasicPos);
}

void TFighter::UpdateCrouchKick() {
  if (PosAdvanced) {
    Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot1], 1, 7);
    Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot2], 2, 7);
  }
  if (PhaseEnded) {
    SetState(Crouching);
    CrouchKickReady = world_.CurrentPassTick() + kCrouchKickPause;
    CrouchKickEnded = true;
  }
}

void TFighter::UpdateJumpForward() {
  if (PhaseEnded) {
    BaseX -= kJumpForwardTravel * Direction;
    SetState(BasicPos);
  }
}

void TFighter::UpdateJumpBackward() {
  if (PhaseEnded) {
    BaseX += kJumpBackwardTravel * Direction;
    SetState(BasicPos);
  }
}

void TFighter::UpdateBlockTop() {
  if (PhaseEnded) SetState(BlockingTop);
}

void TFighter::UpdateBlockingTop() {
  if (!WantsBlock()) SetState(BasicPos);
}

void TFighter::UpdateBlockDown() {
  if (!WantsBlock()) SetState(Crouching);
}

void TFighter::UpdateTurnRight() {
  if (PhaseEnded) {
    SetState(BasicPos);
    Direction = -Direction;
  }
}

void TFighter::UpdateKickHeadDamage() {
  if (PhaseEnded) {
    CarryOver();
    SetState(BasicPos);
  }
}

void TFighter::UpdatePunchDamage() {
  if (PhaseEnded) SetState(BasicPos);
}

void TFighter::UpdateKickBodyDrop() {
  if (PosAdvanced && PosIndex == 6) world_.PlaySound(Player, "drop");
  if (PhaseEnded) {
    CarryOver();
    SetState(Rise);
  }
}

void TFighter::UpdateWinnerPhase() {
  if (PhaseEnded) {
    SetState(WinnerPhaseEnd);
    world_.FightDecided();
  }
}

// WinnerPhaseEnd and LooserLie just keep looping.
void TFighter::UpdateLooping() {}

void TFighter::UpdateLooserDrop() {
  if (PhaseEnded) {
    Opponent().SetState(WinnerPhase);
    SetState(LooserLie);
    world_.PlaySound(Player, "drop");
  }
}

}  // namespace brawlix
