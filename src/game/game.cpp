/*
 * Implements the fighters' world and runs the fight. Each idle pass erases both fighters and the
 * droplets, updates fighter 1, then fighter 2, then the droplets, draws everything and presents
 * the BackBuffer. NewFight resets both fighters and starts the countdown, which the pass steps
 * until the fight is on. FightState moves from Fighting to FightOver once a fighter's health
 * reaches 0, and back to NoFight when the winner reports the fight decided. Key messages set and
 * clear the Held flags in the KeyTable that the fighters read.
 */
#include "game/game.h"

#include "fighter/fighter_view.h"

namespace brawlix {

namespace {

const TRect kCountdownBox{200, 80, 400, 120};
// Both values are milliseconds after the countdown starts: "Ready" shows before kGoAt, "GO!!!"
// shows from kGoAt, and the fight begins at kFightAt.
constexpr uint32_t kGoAt = 2050;
constexpr uint32_t kFightAt = 2500;

// Codes 0 (a cell still waiting for a key when saved) and 1 (an empty cell) mark entries without
// a key; no key message may drive those.
bool IsNoKey(int code) {
  return code == 0 || code == 1;
}

}  // namespace

TGame::TGame(Clock& clock, Canvas& backBuffer, SoundOutput& sound, GameHost* host,
             std::string_view phaseText)
    : GameClock(clock),
      BackBuffer(backBuffer),
      Sound(sound),
      Host(host),
      Droplets(clock, backBuffer, Random) {
  ResetBackBuffer();
  // The library is replaced before the fighters are made, because the fighters look up their
  // phases in it.
  if (!phaseText.empty()) PhaseLib.LoadFromText(phaseText, kStateNames);
  Fighter1 = std::make_unique<TFighter>(*this, 1, kFighter1X, kGroundY, -1);
  Fighter2 = std::make_unique<TFighter>(*this, 2, kFighter2X, kGroundY, +1);
  // Set here so that CurrentPassTick holds a real time before the first pass.
  PassTick = GameClock.TickCount();
}

TGame::~TGame() = default;

// Player 0, the editor's figure, faces the first player.
TFighter& TGame::Opponent(const TFighter& fighter) {
  return fighter.Player == 1 ? *Fighter2 : *Fighter1;
}

const TFighter& TGame::Opponent(const TFighter& fighter) const {
  return fighter.Player == 1 ? *Fighter2 : *Fighter1;
}

void TGame::IdlePass() {
  // Read even while paused, so the pass tick is current as soon as the pause ends.
  PassTick = GameClock.TickCount();
  if (Paused != 0) return;

  if (Mode == GameMode::Editor) {
    if (Editor != nullptr) Editor->EditorPass();
    return;
  }

  // Checked before the fighters move, so a blow that empties Health during this pass ends the
  // fight on the next pass.
  if (FightState == Fighting && (Fighter1->Health == 0 || Fighter2->Health == 0)) {
    FightState = FightOver;
  }
  if (FightState == NoFight && !StartEnabled) SetStartEnabled(true);

  const FighterView view(BackBuffer);
  // Both fighters are erased before either one moves, so erasing one cannot cut into the other
  // after it has been drawn.
  view.Erase(*Fighter1);
  view.Erase(*Fighter2);
  Droplets.Erase();
  Fighter1->Update();
  if (Observer != nullptr) Observer->FighterUpdated(*Fighter1);
  // Fighter 2 updates after fighter 1, so it sees fighter 1's new state.
  Fighter2->Update();
  if (Observer != nullptr) Observer->FighterUpdated(*Fighter2);
  Droplets.Update();
  ClearForEditor();
  view.Draw(*Fighter1);
  view.Draw(*Fighter2);
  Droplets.Draw();
  PresentBackBuffer();
  // Drawn into the BackBuffer now, it reaches the screen with the next pass's present.
  if (FightState == Countdown) CountdownStep();
}

void TGame::CountdownStep() {
  // The unsigned subtraction keeps the difference correct across the tick count's wrap.
  const uint32_t elapsed = GameClock.TickCount() - CountdownStart;
  BackBuffer.SetFont("Arial", 40, kRed, true);
  const auto drawCentred = [this](std::string_view text) {
    BackBuffer.RestoreRect(kCountdownBox);
    BackBuffer.TextOut(300 - BackBuffer.TextWidth(text) / 2, 80, text);
  };
  // CountdownStage lets each word draw only once. If the first pass with elapsed above 0 already
  // lies past kGoAt, the stage is still 0 and both words are skipped.
  if (elapsed > 0 && elapsed < kGoAt && CountdownStage == 0) {
    drawCentred("Ready");
    CountdownStage = 1;
  }
  if (elapsed >= kGoAt && elapsed < kFightAt && CountdownStage == 1) {
    drawCentred("GO!!!");
    CountdownStage = 2;
  }
  if (elapsed >= kFightAt) {
    BackBuffer.RestoreRect(kCountdownBox);
    FightState = Fighting;
  }
}

bool TGame::NewFight() {
  if (!StartEnabled) return false;
  ResetBackBuffer();
  // Each fighter is set to Health 100, placed at its start spot on the ground with the given
  // direction, and put in BasicPos with that phase.
  const auto reset = [](TFighter& f, int32_t x, int32_t dir) {
    f.Health = 100;
    f.SetBase(x, kGroundY);
    f.Direction = dir;
    f.SetState(BasicPos);
    f.SetPhase(kStateNames[BasicPos]);
  };
  reset(*Fighter1, kFighter1X, -1);
  reset(*Fighter2, kFighter2X, +1);
  Sound.PlayFightStart();
  FightState = Countdown;
  CountdownStart = GameClock.TickCount();
  SetStartEnabled(false);
  CountdownStage = 0;
  return true;
}

void TGame::KeyDown(int code) {
  // The pause toggles on each press of its key, in either mode and before the no-key check.
  if (code == kPauseKey) Paused = static_cast<uint8_t>(1 - Paused);
  if (Mode == GameMode::Editor) return;
  if (IsNoKey(code)) return;
  // A code bound in both rows, or twice in one row, sets every matching entry.
  for (auto& row : KeyTable) {
    for (auto& entry : row) {
      if (entry.KeyCode == code) entry.Held = 1;
    }
  }
}

void TGame::KeyUp(int code) {
  if (Mode == GameMode::Editor || IsNoKey(code)) return;
  for (auto& row : KeyTable) {
    for (auto& entry : row) {
      if (entry.KeyCode == code) entry.Held = 0;
    }
  }
}

void TGame::ReleaseHeldKeys() {
  for (auto& row : KeyTable) {
    for (auto& entry : row) entry.Held = 0;
  }
}

void TGame::ResetBackBuffer() {
  BackBuffer.RestoreRect({0, 0, kArenaWidth, kArenaHeight});
}

void TGame::ClearForEditor() {
  if (Mode != GameMode::Editor) return;
  BackBuffer.SetBrush(kWhite, BrushStyle::Solid);
  BackBuffer.SetPen(kWhite, 1, PenStyle::Solid);
  BackBuffer.FillRect({0, 0, kArenaWidth, kArenaHeight});
}

void TGame::PresentBackBuffer() {
  if (Host != nullptr) Host->PresentBackBuffer();
}

void TGame::SetStartEnabled(bool enabled) {
  StartEnabled = enabled;
  if (Host != nullptr) Host->SetStartEnabled(enabled);
}

}  // namespace brawlix
