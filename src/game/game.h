// The program's state: both fighters, the phase library, the droplets, the KeyTable, the fight
// flow and the pause, and the idle pass that drives them. No window and no sound device: the
// front end (or the simulator) gives it a clock, a BackBuffer canvas, a sound output and a host.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "animation/phase.h"
#include "blood/blood.h"
#include "fighter/fighter.h"
#include "fighter/fighter_world.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix {

inline constexpr int kPauseKey = 19;
inline constexpr int kAltKey = 18;

// The fight flow: no fight, the countdown before it, the fight, and its end while the loser
// falls and the winner celebrates.
enum FightStateValue : uint8_t { NoFight = 0, Countdown = 1, Fighting = 2, FightOver = 3 };

// What the idle pass runs: the fight, or the phase editor.
enum class GameMode : uint8_t { Game = 0, Editor = 1 };

// What the game asks of the window it runs in.
class GameHost {
 public:
  virtual ~GameHost() = default;
  // Copies the whole BackBuffer to the screen.
  virtual void PresentBackBuffer() = 0;
  // Enables or disables the "New fight!" command.
  virtual void SetStartEnabled(bool enabled) = 0;
};

// The editor's half of the idle pass, run instead of the game steps in editor mode.
class EditorView {
 public:
  virtual ~EditorView() = default;
  virtual void EditorPass() = 0;
};

// Looks into a pass: told right after each fighter's own update, before the other fighter can
// move or hit it. Soak tests check the fight's invariants there; the game sets none.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void FighterUpdated(const TFighter& fighter) = 0;
};

// Where the fighters of a new fight stand.
inline constexpr int32_t kFighter1X = 265;
inline constexpr int32_t kFighter2X = 335;
inline constexpr int32_t kGroundY = 243;

class TGame final : public FighterWorld {
 public:
  // The start-up steps after the sound set-up: BackBuffer reset, state reset, droplets, phase
  // library, both fighters, PassTick. `host` may be null (nothing is presented). A non-empty
  // `phaseText` replaces the built-in library before the fighters look up their phases; it must
  // hold every phase the fighters play (PhaseTextError otherwise).
  TGame(Clock& clock, Canvas& backBuffer, SoundOutput& sound, GameHost* host = nullptr,
        std::string_view phaseText = {});
  ~TGame() override;
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // One pass of the game loop.
  void IdlePass();
  // The "New fight!" command; ignored (false) while the command is disabled.
  bool NewFight();
  // The main window's key handlers, with a virtual-key code.
  void KeyDown(int code);
  void KeyUp(int code);
  // Lets go of every held key. The window calls it when it loses the keyboard (focus lost, a
  // dialog or menu opens, the mode changes): a key released meanwhile never reaches KeyUp and
  // would leave its fighter running.
  void ReleaseHeldKeys();

  void ResetBackBuffer();
  void ClearForEditor();
  void PresentBackBuffer();

  TFighter& Fighter(int player) { return player == 1 ? *Fighter1 : *Fighter2; }
  const TFighter& Fighter(int player) const { return player == 1 ? *Fighter1 : *Fighter2; }
  KeyRow& KeysOf(int player) override { return KeyTable[player == 1 ? 0 : 1]; }
  const KeyRow& KeysOf(int player) const { return KeyTable[player == 1 ? 0 : 1]; }

  // The fighters' world.
  uint32_t TickCount() const override { return GameClock.TickCount(); }
  uint32_t CurrentPassTick() const override { return PassTick; }
  bool FightOn() const override { return FightState == Fighting; }
  bool FightIsOver() const override { return FightState == FightOver; }
  void FightDecided() override { FightState = NoFight; }
  TPhase* FindPhase(std::string_view name) override { return PhaseLib.FindPhase(name); }
  TFighter& Opponent(const TFighter& fighter) override;
  const TFighter& Opponent(const TFighter& fighter) const override;
  void PlaySound(int player, std::string_view name) override { Sound.PlaySound(player, name); }
  void SprayBlood(int32_t x, int32_t y, int32_t vx, int32_t vy) override {
    Droplets.Spray(x, y, vx, vy);
  }
  TRandom& SharedRandom() override { return Random; }

  Clock& GameClock;
  Canvas& BackBuffer;
  SoundOutput& Sound;
  GameHost* Host;

  TPhaseLib PhaseLib;
  TRandom Random;
  TDropletList Droplets;
  std::array<KeyRow, 2> KeyTable{};

  FightStateValue FightState = NoFight;
  GameMode Mode = GameMode::Game;
  uint8_t Paused = 0;
  uint32_t PassTick = 0;
  uint32_t CountdownStart = 0;
  uint8_t CountdownStage = 0;
  bool StartEnabled = true;

  EditorView* Editor = nullptr;
  PassObserver* Observer = nullptr;

  std::unique_ptr<TFighter> Fighter1;
  std::unique_ptr<TFighter> Fighter2;

 private:
  void CountdownStep();
  void SetStartEnabled(bool enabled);
};

}  // namespace brawlix
