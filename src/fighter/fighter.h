// TFighter: one combatant. Its model, geometry, phase playback, state machine, control,
// strikes and computer opponent live in the files of this folder. It knows only the narrow
// FighterWorld around it and never draws: FighterView (fighter_view.h) draws it.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "animation/phase.h"
#include "common/rect.h"
#include "fighter/fighter_world.h"
#include "platform/canvas.h"

namespace brawlix {

// The fighter states; each plays the phase of the same name (kStateNames).
enum FighterState : uint8_t {
  BasicPos = 0,
  MoveLeft = 1,
  MoveRight = 2,
  JumpUp = 3,
  Crouch = 4,
  Crouching = 5,
  Rise = 6,
  PunchLeft = 7,
  Punch_LeftUp = 8,
  JumpForward = 9,
  JumpBackward = 10,
  BlockTop = 11,
  BlockingTop = 12,
  BlockDown = 13,
  Cick = 14,
  CickUp = 15,
  TurnRight = 16,
  CickCrouch = 17,
  JumpCick = 18,
  CickHeadDamage = 19,
  PunchHeadDamage = 20,
  PunchBodyDamage = 21,
  CickBodyDrop1 = 22,
  WinnerPhase = 23,
  WinnerPhaseEnd = 24,
  LooserDrop = 25,
  LooserLie = 26,
};
inline constexpr int kStateCount = 27;
extern const std::array<std::string_view, kStateCount> kStateNames;

// ActionBits: key latches, limb-hit bits, computer-action bits and the computer's follow-ups.
inline constexpr uint32_t LatchPunch = 0x1;
inline constexpr uint32_t LatchPunchUp = 0x2;
inline constexpr uint32_t LatchCick = 0x4;
inline constexpr uint32_t LatchCickUp = 0x8;
inline constexpr uint32_t HitLimb1 = 0x10;
inline constexpr uint32_t HitLimb2 = 0x20;
inline constexpr uint32_t LatchJump = 0x40;
inline constexpr uint32_t AiMoveLeft = 0x80;
inline constexpr uint32_t AiMoveRight = 0x100;
inline constexpr uint32_t AiJump = 0x200;
inline constexpr uint32_t AiCrouch = 0x400;
inline constexpr uint32_t AiBlock = 0x800;
inline constexpr uint32_t AiPunch = 0x1000;
inline constexpr uint32_t AiPunchUp = 0x2000;
inline constexpr uint32_t AiCick = 0x4000;
inline constexpr uint32_t AiCickUp = 0x8000;
inline constexpr uint32_t AiActionMask = 0xFF80;
inline constexpr uint32_t JumpCickPending = 0x10000;
inline constexpr uint32_t CrouchCickPending = 0x20000;

// KeyTable entries a fighter reads.
enum KeyIndex : int {
  KeyMoveLeft = 0,
  KeyMoveRight = 1,
  KeyCrouch = 2,
  KeyJump = 3,
  KeyPunchLeft = 4,
  KeyPunchLeftUp = 5,
  KeyBlock = 6,
  KeyCickLeft = 7,
  KeyCickLeftUp = 8,
};

enum class StrikeKind : uint8_t { PunchHead = 0, PunchBody = 1, CickHead = 2, CickBody = 3 };

// An option of the computer's weighted choice.
struct AiOption {
  uint8_t Action;
  int32_t Weight;
};

class UnknownStateError : public std::runtime_error {
 public:
  UnknownStateError() : std::runtime_error("Unknown fighter state") {}
};

class TFighter {
 public:
  // Create(Player, X, Y, Dir). Player 0 is the editor's figure.
  TFighter(FighterWorld& world, int32_t player, int32_t x, int32_t y, int32_t dir);

  // --- model (fighter.cpp) ---
  void Press(uint32_t mask, uint8_t count);
  bool HasBits(uint32_t mask) const { return (ActionBits & mask) != 0; }
  void Release(uint32_t mask);
  TFighter& Opponent();
  const TFighter& Opponent() const;
  void Centre(int32_t& x, int32_t& y) const;
  int32_t CentreX() const;
  int32_t Distance() const;
  bool NearEdge() const;
  bool IsFree() const;
  bool AttacksClose() const;
  bool IsBlocking() const;

  // --- geometry (fighter_geometry.cpp); drawing is FighterView's ---
  // Knot coordinates to arena pixels and back. A view adds its own offset on top.
  int32_t ScreenX(int32_t x) const;
  int32_t ScreenY(int32_t y) const;
  void ScreenToKnot(int32_t& x, int32_t& y) const;
  void Bounds(TRect& rect) const;
  TRect Bounds() const;

  // --- playback (fighter_playback.cpp) ---
  void SetState(FighterState state);  // throws UnknownStateError outside 0..26
  void SetPhase(std::string_view name);
  void SetPos(int32_t index);
  void NextPos();
  void PrevPos();
  void SetBase(int32_t x, int32_t y);
  void MoveKnots(int32_t dx, int32_t dy);
  void CarryOver();
  void SnapBaseToCentre();
  void StepPositionClock();

  // --- state machine (fighter_update.cpp) ---
  // One step of the fight: free used presses, let the computer decide, step the position
  // clock, run the current state's handler, keep the figure inside the arena.
  void Update();

  // --- control (fighter_control.cpp) ---
  bool WantsMoveLeft() const;
  bool WantsMoveRight() const;
  bool WantsCrouch() const;
  bool WantsJump() const;
  bool WantsPunch() const;
  bool WantsPunchUp() const;
  bool WantsBlock() const;
  bool WantsCick() const;
  bool WantsCickUp() const;
  void StartMoveLeft();
  void StartMoveRight();
  void FreeUsedPresses();

  // --- strikes (fighter_strike.cpp) ---
  void Strike(StrikeKind kind, TPoint knot, int slot, int32_t damage);
  bool HitsHead(TPoint knot) const;
  bool HitsBody(TPoint knot) const;
  void TakeHeadHit(int32_t damage, TPoint knot);
  void TakeBodyHit(int32_t damage, TPoint knot);

  // --- computer opponent (fighter_ai.cpp) ---
  void AiTick();
  void AiChoose(const AiOption* options, int count);

  FighterWorld& World() { return world_; }
  const FighterWorld& World() const { return world_; }

  // Fields, in the design's order.
  int32_t Player = 0;
  int32_t BaseX = 0;
  int32_t BaseY = 0;
  TPosition CurPosition{};
  int32_t Scale = 1;
  uint32_t PosStart = 0;
  TPhase* CurPhase = nullptr;
  int32_t PosIndex = 0;
  TColor Color = 0;
  int32_t Direction = 1;
  FighterState State = BasicPos;
  KeyEntry* Keys = nullptr;  // this player's 20 KeyTable entries
  bool PhaseEnded = false;
  bool PosAdvanced = false;
  uint32_t ActionBits = 0;
  int32_t Health = 100;
  // PassTick at which the last crouch kick ended plus 300. Compared as an unsigned difference
  // with CrouchKickEnded telling whether any crouch kick has ended yet.
  uint32_t CrouchKickReady = 0;
  bool CrouchKickEnded = false;
  bool IsComputer = false;
  std::array<uint8_t, 9> HoldCounts{};
  int32_t Skill = 0;
  uint32_t LastStrike = 0;
  uint32_t LastRegen = 0;

 private:
  // The state machine's parts: one handler per state, each checking its rules in order.
  void RunStateHandler();
  bool WantsStrikeOrBlock() const;
  void KeepInsideArena();
  void UpdateBasicPos();
  void UpdateMoveLeft();
  void UpdateMoveRight();
  void UpdateJumpUp();
  void UpdateCrouch();
  void UpdateCrouching();
  void UpdateRise();
  void UpdatePunch();
  void UpdateKick();
  void UpdateCrouchKick();
  void UpdateJumpForward();
  void UpdateJumpBackward();
  void UpdateBlockTop();
  void UpdateBlockingTop();
  void UpdateBlockDown();
  void UpdateTurnRight();
  void UpdateKickHeadDamage();
  void UpdatePunchDamage();
  void UpdateKickBodyDrop();
  void UpdateWinnerPhase();
  void UpdateLooserDrop();
  void UpdateLooping();

  FighterWorld& world_;
};

}  // namespace brawlix
