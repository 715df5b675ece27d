// Records a run of the game as a replay. It watches what the passes see rather than the window's
// events: before each pass it writes the commands that bring a game started from the header to
// the same options, held keys and pause (so every way in which they change is recorded, and a
// key pressed and let go between two passes, which no pass saw, is not), and after each pass it
// notes the fights that ended, as the simulator reports them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "replay/replay.h"

namespace brawlix {

// The options in force in a game, as the 100 bytes of options.dat: the KeyTable codes of
// entries 0..18, the fighters' colours, player types and skills.
OptionsBytes OptionsInForce(TGame& game);

// Puts replay options in force as the options dialog's Apply does.
void ApplyOptionsBytes(const OptionsBytes& bytes, TGame& game);

// Applies one replay command to a game, as the window's handlers and the options dialog do.
// Returns false for a "New fight!" that the game ignored.
bool ApplyReplayCommand(const ReplayCommand& command, TGame& game);

// Puts a replayed game, built from the replay's header with its options applied, into the state
// the replay starts from, if it has one. The game's library must be the replay's.
void RestoreReplayState(const Replay& replay, TGame& game);

class ReplayRecorder {
 public:
  // A run whose virtual ms 0 is the next pass: the clock then shows `startTick` and
  // `startTime`. `phaseText` is the library in use, empty for the built-in one. `state`, when
  // not empty, is the game's state now as EncodeGameState writes it: the replay starts from it.
  ReplayRecorder(TGame& game, uint32_t startTick, TimeOfDay startTime, std::string phaseText,
                 std::vector<uint8_t> state = {});

  // Right before the pass at run time `t`.
  void BeforePass(int64_t t);
  // "New fight!" was accepted before the pass at run time `t`.
  void NewFight(int64_t t);
  // Right after the pass at run time `t`.
  void AfterPass(int64_t t);

  // Whether any pass ran; a run without one leaves nothing to replay.
  bool Ran() const { return lastPass_ >= 0; }
  // The replay's text, ending at the last pass that ran.
  std::string Text() const;
  const Replay& Recorded() const { return replay_; }

 private:
  void Emit(ReplayCommand command);
  void ShadowKey(bool down, int code);

  TGame& game_;
  Replay replay_;
  // What a game started from the header holds after the commands written so far.
  std::array<KeyRow, 2> keys_{};
  uint8_t paused_ = 0;
  OptionsBytes options_{};

  int64_t lastPass_ = -1;
  bool fightActive_ = false;
  int64_t fightStart_ = 0;
  int64_t fightPasses_ = 0;
  int64_t fights_ = 0;
};

}  // namespace brawlix
