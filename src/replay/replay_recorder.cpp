/*
 * Turns a live game into replay commands. It keeps a shadow of what a game built from the header
 * would hold after the commands written so far, and writes a command whenever the live game
 * differs from it. BeforePass compares options, held keys and pause in that order, and Emit
 * updates the shadow for each command before appending it. NewFight and AfterPass follow one fight
 * at a time to make result lines, and Text closes the run. The free functions work the other way:
 * they build options bytes from a game and apply commands and a start state to a replayed game.
 */
#include "replay/replay_recorder.h"

#include "fighter/fighter.h"
#include "net/game_snapshot.h"
#include "replay/replay_state.h"

namespace brawlix {

namespace {

// Entries with code 0 or 1 are skipped both when comparing held keys and in the shadow handler, so
// they never produce commands.
bool IsNoKey(int code) {
  return code == 0 || code == 1;
}

}  // namespace

OptionsBytes OptionsInForce(TGame& game) {
  OptionsData data;
  for (int p = 1; p <= 2; ++p) {
    const KeyRow& keys = game.KeysOf(p);
    for (int r = 0; r < kOptionRows; ++r) data.Keys[p - 1][r] = keys[r].KeyCode;
    const TFighter& fighter = game.Fighter(p);
    data.Colors[p - 1] = fighter.Color;
    data.Types[p - 1] = fighter.IsComputer ? kTypeComputer : kTypeHuman;
    data.Skills[p - 1] = fighter.Skill;
  }
  return EncodeOptions(data);
}

void ApplyOptionsBytes(const OptionsBytes& bytes, TGame& game) {
  OptionsData data;
  std::string error;
  // The reader has checked the bytes; bytes it refused never get here.
  if (!DecodeOptions(bytes, data, error)) return;
  ApplyOptions(data, game);
  ApplyColors(data, game);
}

bool ApplyReplayCommand(const ReplayCommand& command, TGame& game) {
  switch (command.Kind) {
    case ReplayCommandKind::KeyDown:
      game.KeyDown(command.Value);
      return true;
    case ReplayCommandKind::KeyUp:
      game.KeyUp(command.Value);
      return true;
    case ReplayCommandKind::NewFight:
      return game.NewFight();
    case ReplayCommandKind::Options:
      ApplyOptionsBytes(command.Options, game);
      return true;
    case ReplayCommandKind::Paused:
      game.Paused = static_cast<uint8_t>(command.Value);
      return true;
  }
  return true;
}

void RestoreReplayState(const Replay& replay, TGame& game) {
  if (replay.State.empty()) return;
  OptionsData options;
  std::string why;
  if (!DecodeOptions(replay.Options, options, why)) throw StateError("bad options: " + why);
  net::RestoreSnapshot(game, DecodeGameState(replay.State, game.PhaseLib, options));
}

ReplayRecorder::ReplayRecorder(TGame& game, uint32_t startTick, TimeOfDay startTime,
                               std::string phaseText, std::vector<uint8_t> state)
    : game_(game) {
  replay_.Tick = startTick;
  replay_.Clock = startTime;
  replay_.PhaseText = std::move(phaseText);
  replay_.Options = OptionsInForce(game);
  options_ = replay_.Options;
  if (!state.empty()) {
    // The replayed game starts in this state: its keys are held and its pause set as now.
    replay_.State = std::move(state);
    // The replay restores this state's held keys and pause, so the shadow starts from them too;
    // otherwise the first pass would write a KeyDown for a key the restored game already holds.
    keys_ = game.KeyTable;
    paused_ = game.Paused;
    return;
  }
  // A replayed game starts with the header's key codes, nothing held and no pause; the first
  // pass's commands bring it to what the game holds now.
  for (int p = 1; p <= 2; ++p) {
    for (int r = 0; r < kOptionRows; ++r) {
      // Only codes are copied; Held and paused_ stay 0, so the first BeforePass writes a KeyDown
      // for each held key and a Paused 1 if the game is paused.
      keys_[static_cast<size_t>(p - 1)][static_cast<size_t>(r)].KeyCode =
          game.KeysOf(p)[static_cast<size_t>(r)].KeyCode;
    }
  }
}

void ReplayRecorder::Emit(ReplayCommand command) {
  switch (command.Kind) {
    case ReplayCommandKind::KeyDown:
    case ReplayCommandKind::KeyUp:
      ShadowKey(command.Kind == ReplayCommandKind::KeyDown, command.Value);
      break;
    case ReplayCommandKind::Options: {
      options_ = command.Options;
      OptionsData data;
      std::string error;
      if (DecodeOptions(command.Options, data, error)) {
        for (size_t p = 0; p < 2; ++p) {
          // Options change key codes but not what is held. If decoding fails, the shadow keeps its
          // old codes while options_ still takes the new bytes.
          for (size_t r = 0; r < kOptionRows; ++r) keys_[p][r].KeyCode = data.Keys[p][r];
        }
      }
      break;
    }
    case ReplayCommandKind::Paused:
      paused_ = static_cast<uint8_t>(command.Value);
      break;
    case ReplayCommandKind::NewFight:
      break;
  }
  replay_.Commands.push_back(command);
}

// The game's key handlers in game mode, on the shadow table.
void ReplayRecorder::ShadowKey(bool down, int code) {
  // A KeyDown of the pause key flips the shadow pause, so the check at the end of BeforePass
  // writes Paused only when the game differs from what that press already gives.
  if (down && code == kPauseKey) paused_ = static_cast<uint8_t>(1 - paused_);
  if (IsNoKey(code)) return;
  for (auto& row : keys_) {
    for (auto& entry : row) {
      if (entry.KeyCode == code) entry.Held = down ? 1 : 0;
    }
  }
}

// Options go first so that the shadow's key codes match the game's before held flags are compared
// by index. Keys come next, since a pause key press can flip the shadow pause. The pause comes
// last.
void ReplayRecorder::BeforePass(int64_t t) {
  const OptionsBytes options = OptionsInForce(game_);
  if (options != options_) {
    ReplayCommand cmd;
    cmd.Ms = t;
    cmd.Kind = ReplayCommandKind::Options;
    cmd.Options = options;
    Emit(cmd);
  }
  for (size_t p = 0; p < 2; ++p) {
    const KeyRow& actual = game_.KeyTable[p];
    for (size_t i = 0; i < kKeyEntries; ++i) {
      const KeyEntry& entry = actual[i];
      if (entry.Held == keys_[p][i].Held || IsNoKey(entry.KeyCode)) continue;
      ReplayCommand cmd;
      cmd.Ms = t;
      cmd.Kind = entry.Held != 0 ? ReplayCommandKind::KeyDown : ReplayCommandKind::KeyUp;
      cmd.Value = entry.KeyCode;
      Emit(cmd);
    }
  }
  if (game_.Paused != paused_) {
    ReplayCommand cmd;
    cmd.Ms = t;
    cmd.Kind = ReplayCommandKind::Paused;
    cmd.Value = game_.Paused;
    Emit(cmd);
  }
}

void ReplayRecorder::NewFight(int64_t t) {
  ReplayCommand cmd;
  cmd.Ms = t;
  cmd.Kind = ReplayCommandKind::NewFight;
  Emit(cmd);
  fightActive_ = true;
  fightStart_ = t;
  fightPasses_ = 0;
}

void ReplayRecorder::AfterPass(int64_t t) {
  lastPass_ = t;
  if (!fightActive_) return;
  ++fightPasses_;
  if (game_.FightState != NoFight) return;
  int32_t winner = 0;
  if (game_.Fighter1->State == WinnerPhaseEnd) winner = 1;
  if (game_.Fighter2->State == WinnerPhaseEnd) winner = 2;
  // Fights are numbered from 1, and the time counts from the accepted "New fight!": started at
  // 2600 and ended at 61234 gives 58634. If both fighters are in WinnerPhaseEnd, 2 is reported
  // because its check runs last.
  replay_.Results.push_back(FightLine(++fights_, winner, t - fightStart_, fightPasses_,
                                      game_.Fighter1->Health, game_.Fighter2->Health));
  fightActive_ = false;
}

std::string ReplayRecorder::Text() const {
  Replay out = replay_;
  // lastPass_ stays -1 until a pass runs; a run with no pass ends at 0.
  out.EndMs = lastPass_ < 0 ? 0 : lastPass_;
  return FormatReplay(out);
}

}  // namespace brawlix
