// The window's game loop: one pass per virtual millisecond on the game's VirtualClock, paced by
// real time, with the thread asleep between passes and the BackBuffer put on the screen at most
// once per screen refresh. It also records every run of play as a replay, or plays one back.
#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/pacer.h"
#include "platform/virtual_clock.h"
#include "replay/replay.h"
#include "replay/replay_recorder.h"

class QWidget;

namespace brawlix {

struct LoopSettings {
  // The literal loop: passes back to back, each reading the real tick count. Neither recorded
  // nor paced.
  bool FlatOut = false;
  // Real time in ms for the pacing; the steady clock when empty (tests give their own).
  std::function<int64_t()> RealMs;
  // Where runs of play are recorded; empty: nothing is recorded.
  std::string ReplayDir;
  // A replay to play back instead of taking the players' input.
  std::shared_ptr<const Replay> Playback;
  // The played replay's file, for the window title.
  std::string ReplayName;
};

// Milliseconds of the steady clock.
int64_t SteadyMs();

class PacedLoop final : public QObject {
  Q_OBJECT
 public:
  // `timer` wakes the loop (stopping it stops the passes); `screen` is the widget whose screen
  // sets the refresh rate and which is repainted to present `backBuffer`.
  PacedLoop(TGame& game, VirtualClock& clock, const QImage& backBuffer, QWidget& screen,
            QTimer& timer, LoopSettings settings);
  ~PacedLoop() override;

  // Arms the timer; the first pass runs at virtual ms 0 when it first fires.
  void Start();
  // What the timer runs: the passes that are due, a present when one is wanted and allowed,
  // and the next wake-up.
  void Wake();
  // Before a key, menu command or dialog takes effect: runs the passes that are due, then shows
  // the next pass's time on the clock, so the input acts as a command before that pass does.
  void BeforeInput();
  // "New fight!" was accepted (after BeforeInput).
  void NewFightAccepted();
  // A pass asked for the BackBuffer to be shown.
  void PresentWanted() { presentWanted_ = true; }
  // Input that comes without an event of the window (the pads): read at every wake-up before
  // the passes that are due, at the first one's time. Not while a replay plays.
  void SetInputPoll(std::function<void()> poll) { inputPoll_ = std::move(poll); }
  // The Pause key while a replay plays: holds or resumes the playback.
  void TogglePlaybackHold();
  // Ends the recorded run and writes its replay. The next pass in game mode (or input before
  // it) starts a new run.
  void FinishRecording();

  bool PlayingBack() const { return settings_.Playback != nullptr; }
  bool PlaybackEnded() const { return playbackEnded_; }
  bool PlaybackHeld() const { return held_; }
  // The file the last finished run was written to, or why it could not be.
  const std::string& LastReplayPath() const { return lastReplayPath_; }
  const std::string& LastReplayError() const { return lastReplayError_; }
  // The run being recorded, if any.
  const ReplayRecorder* Recorder() const { return recorder_.get(); }
  int64_t Presents() const { return presents_; }
  // Real ms between two presents at most, from the screen's refresh rate.
  int64_t FrameMs() const { return frameMs_; }

 signals:
  // The replay being played back has run its last pass, or its hold changed.
  void PlaybackStateChanged();

 private:
  void RunDue(int64_t now);
  void RunPass();
  void StartRecording();
  // The editor ends the run being recorded; back in the game, a run starts from the state it
  // left, before any input or pass can change that state.
  void FollowMode();
  void Present(int64_t now);
  void Schedule(int64_t now);
  int64_t Now() const { return settings_.RealMs ? settings_.RealMs() : SteadyMs(); }

  TGame& game_;
  VirtualClock& clock_;
  const QImage& backBuffer_;
  QWidget& screen_;
  QTimer& timer_;
  LoopSettings settings_;
  Pacer pacer_;
  bool started_ = false;
  bool inPasses_ = false;

  int64_t frameMs_ = 17;
  bool presentWanted_ = false;
  int64_t nextPresentAt_ = 0;
  QImage shown_;
  int64_t presents_ = 0;

  std::unique_ptr<ReplayRecorder> recorder_;
  // The editor was open since start-up: runs start from the game's state, carried in the replay.
  bool afterEditor_ = false;
  // The state the editor left cannot be written; nothing is recorded until it opens again.
  bool recordingOver_ = false;
  int64_t runStart_ = 0;  // virtual time of the recorded run's ms 0
  std::string runStamp_;
  std::string builtinText_;
  std::string lastReplayPath_;
  std::string lastReplayError_;

  size_t nextCommand_ = 0;
  bool optionsApplied_ = false;
  bool playbackEnded_ = false;
  bool held_ = false;
  std::function<void()> inputPoll_;
};

}  // namespace brawlix
