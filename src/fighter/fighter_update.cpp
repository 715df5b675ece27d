// The fighter's step in every game pass: free used presses, let the computer decide, step the
// position clock, run the handler of the current state, keep the figure inside the arena.
#include "fighter/fighter.h"
#include "shell/game.h"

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
  if (game_.FightState == FightOver && State == BasicPos && Health == 0) SetState(LooserDrop);
  if (IsComputer) AiTick();
  StepPositionClock();

  SoundOutput& sound = game_.Sound;
  const auto wantsStrikeOrBlock = [this] {
    return WantsPunch() || WantsPunchUp() || WantsCick() || WantsCickUp() || WantsBlock();
  };

  switch (State) {
    case BasicPos: {
      const int32_t opponentX = Opponent().CentreX();
      if ((Direction == 1 && opponentX > BaseX) || (Direction == -1 && opponentX < BaseX)) {
        SetState(TurnRight);
        break;
      }
      if (WantsCrouch()) {
        SetState(Crouch);
        break;
      }
      if (WantsPunch()) {
        sound.PlaySound(Player, "cick2");
        SetState(PunchLeft);
        Press(LatchPunch, 0);
        break;
      }
      if (WantsPunchUp()) {
        sound.PlaySound(Player, "cick2");
        SetState(Punch_LeftUp);
        Press(LatchPunchUp, 0);
        break;
      }
      if (WantsBlock()) {
        SetState(BlockTop);
        break;
      }
      // Deliberately not the end of the handler: a held walk key (or, for the computer, an
      // unlatched kick wish) still replaces the jump kick below.
      if (WantsJump() && (WantsCick() || WantsCickUp())) {
        sound.PlaySound(Player, "jump");
        SetState(JumpCick);
        Press(LatchJump, 0);
        if (WantsCick()) Press(LatchCick, 0);
        if (WantsCickUp()) Press(LatchCickUp, 0);
      }
      if (WantsCick()) {
        sound.PlaySound(Player, "cick2");
        SetState(Cick);
        Press(LatchCick, 0);
        break;
      }
      if (WantsCickUp()) {
        sound.PlaySound(Player, "cick2");
        SetState(CickUp);
        Press(LatchCickUp, 0);
        break;
      }
      if (WantsMoveLeft()) {
        StartMoveLeft();
        break;
      }
      if (WantsMoveRight()) {
        StartMoveRight();
        break;
      }
      if (WantsJump()) {
        sound.PlaySound(Player, "jump");
        SetState(JumpUp);
        Press(LatchJump, 0);
      }
      break;
    }

    case MoveLeft: {
      if (PhaseEnded) {
        BaseX -= kWalkStep * Direction;
        if (!WantsMoveLeft() && !WantsMoveRight()) SetState(BasicPos);
      }
      if (WantsJump() &&
          ((Direction == -1 && WantsMoveRight()) || (Direction == 1 && WantsMoveLeft()))) {
        sound.PlaySound(Player, "move");
        SetState(JumpForward);
        break;
      }
      const int32_t o = Opponent().CentreX();
      const int32_t m = CentreX();
      if (Direction == 1 && o < m && m - o < kClosestApproach) {
        BaseX += kClosestApproach - (m - o);
      } else if (Direction == -1 && o > m && o - m < kClosestApproach) {
        BaseX -= kClosestApproach - (o - m);
      }
      if (wantsStrikeOrBlock()) {
        SnapBaseToCentre();
        SetState(BasicPos);
      }
      break;
    }

    case MoveRight: {
      if (PhaseEnded) {
        BaseX += kWalkStep * Direction;
        if (!WantsMoveRight() && !WantsMoveLeft()) {
          SetState(BasicPos);
          CarryOver();
        }
      }
      if (WantsJump() &&
          ((Direction == 1 && WantsMoveRight()) || (Direction == -1 && WantsMoveLeft()))) {
        sound.PlaySound(Player, "move");
        SetState(JumpBackward);
      }
      if (wantsStrikeOrBlock()) {
        SnapBaseToCentre();
        SetState(BasicPos);
      }
      break;
    }

    case JumpUp: {
      if ((WantsCick() || WantsCickUp()) && PosIndex <= kLastJumpKickPos) {
        const int32_t index = PosIndex;
        SetState(JumpCick);
        SetPos(index);
        PosStart = game_.GameClock.TickCount();
      }
      if (PhaseEnded) SetState(BasicPos);
      break;
    }

    case Crouch:
      if (PhaseEnded) SetState(Crouching);
      break;

    case Crouching: {
      // Measured from the end of the last crouch kick as an unsigned difference, so the
      // pause holds across the tick count's wrap.
      const bool kickRested =
          !CrouchKickEnded ||
          static_cast<uint32_t>(game_.PassTick - (CrouchKickReady - kCrouchKickPause)) >
              kCrouchKickPause;
      if (!WantsCrouch()) {
        SetState(Rise);
      } else if (WantsBlock()) {
        SetState(BlockDown);
      } else if ((WantsCick() || WantsCickUp()) && kickRested) {
        sound.PlaySound(Player, "cick2");
        SetState(CickCrouch);
        if (WantsCick()) Press(LatchCick, 0);
        if (WantsCickUp()) Press(LatchCickUp, 0);
      }
      break;
    }

    case Rise:
      if (PhaseEnded) SetState(BasicPos);
      break;

    case PunchLeft:
    case Punch_LeftUp: {
      const int32_t head = State == PunchLeft ? 7 : 4;
      const int32_t body = State == PunchLeft ? 5 : 3;
      if (PosAdvanced) {
        Strike(StrikeKind::PunchHead, CurPosition.Knots[kHand1], 1, head);
        Strike(StrikeKind::PunchHead, CurPosition.Knots[kHand2], 2, head);
        Strike(StrikeKind::PunchBody, CurPosition.Knots[kHand1], 1, body);
        Strike(StrikeKind::PunchBody, CurPosition.Knots[kHand2], 2, body);
      }
      if (PhaseEnded) SetState(BasicPos);
      break;
    }

    case Cick:
    case CickUp:
    case JumpCick: {
      const int32_t head = State == JumpCick ? 10 : 7;
      const int32_t body = State == JumpCick ? 7 : 5;
      if (PosAdvanced && (State != CickUp || PosIndex == 3)) {
        Strike(StrikeKind::CickHead, CurPosition.Knots[kFoot1], 1, head);
        Strike(StrikeKind::CickHead, CurPosition.Knots[kFoot2], 2, head);
        Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot1], 1, body);
        Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot2], 2, body);
      }
      if (PhaseEnded) SetState(BasicPos);
      break;
    }

    case CickCrouch:
      if (PosAdvanced) {
        Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot1], 1, 7);
        Strike(StrikeKind::CickBody, CurPosition.Knots[kFoot2], 2, 7);
      }
      if (PhaseEnded) {
        SetState(Crouching);
        CrouchKickReady = game_.PassTick + kCrouchKickPause;
        CrouchKickEnded = true;
      }
      break;

    case JumpForward:
      if (PhaseEnded) {
        BaseX -= kJumpForwardTravel * Direction;
        SetState(BasicPos);
      }
      break;

    case JumpBackward:
      if (PhaseEnded) {
        BaseX += kJumpBackwardTravel * Direction;
        SetState(BasicPos);
      }
      break;

    case BlockTop:
      if (PhaseEnded) SetState(BlockingTop);
      break;

    case BlockingTop:
      if (!WantsBlock()) SetState(BasicPos);
      break;

    case BlockDown:
      if (!WantsBlock()) SetState(Crouching);
      break;

    case TurnRight:
      if (PhaseEnded) {
        SetState(BasicPos);
        Direction = -Direction;
      }
      break;

    case CickHeadDamage:
      if (PhaseEnded) {
        CarryOver();
        SetState(BasicPos);
      }
      break;

    case PunchHeadDamage:
    case PunchBodyDamage:
      if (PhaseEnded) SetState(BasicPos);
      break;

    case CickBodyDrop1:
      if (PosAdvanced && PosIndex == 6) sound.PlaySound(Player, "drop");
      if (PhaseEnded) {
        CarryOver();
        SetState(Rise);
      }
      break;

    case WinnerPhase:
      if (PhaseEnded) {
        SetState(WinnerPhaseEnd);
        game_.FightState = NoFight;
      }
      break;

    case LooserDrop:
      if (PhaseEnded) {
        Opponent().SetState(WinnerPhase);
        SetState(LooserLie);
        sound.PlaySound(Player, "drop");
      }
      break;

    default:  // WinnerPhaseEnd and LooserLie just keep looping
      break;
  }

  const TRect r = Bounds();
  if (r.Left < 0) BaseX -= r.Left;
  if (r.Right > kArenaWidth) BaseX -= r.Right - kArenaWidth;
}

}  // namespace brawlix
