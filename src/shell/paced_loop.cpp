#include "shell/paced_loop.h"

#include <QDateTime>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "animation/phase_text.h"
#include "net/game_snapshot.h"
#include "replay/replay_state.h"

namespace brawlix {

namespace {

// While paused nothing but the clock moves: the passes of that time (each only reads the clock)
// run in batches, so the thread wakes twenty times a second instead of a thousand.
constexpr int64_t kPausedWakeMs = 50;
constexpr size_t kKeptReplays = 50;

}  // namespace

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

PacedLoop::PacedLoop(TGame& game, VirtualClock& clock, const QImage& backBuffer, QWidget& screen,
                     QTimer& timer, LoopSettings settings)
    : game_(game),
      clock_(clock),
      backBuffer_(backBuffer),
      screen_(screen),
      timer_(timer),
      settings_(std::move(settings)),
      pacer_(0) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PacedLoop::Wake);
}

PacedLoop::~PacedLoop() {
  FinishRecording();
}

void PacedLoop::Start() {
  const QScreen* screen = screen_.screen();
  const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
  // Never more presents than the screen shows pictures: the interval is rounded up.
  frameMs_ = rate >= 1.0 ? static_cast<int64_t>(std::ceil(1000.0 / rate)) : 17;
  timer_.start(0);
}

void PacedLoop::Wake() {
  const int64_t now = Now();
  if (!started_) {
    pacer_.Rebase(now);
    started_ = true;
  }
  RunDue(now);
  Present(now);
  Schedule(Now());
}

void PacedLoop::BeforeInput() {
  const int64_t now = Now();
  if (!started_) {
    pacer_.Rebase(now);
    started_ = true;
  }
  if (!inPasses_) RunDue(now);
  clock_.SetVirtualTime(pacer_.NextPass());
  FollowMode();
  // Whatever the input changes is seen by the next pass without waiting for a batch.
  if (timer_.isActive()) timer_.start(0);
}

void PacedLoop::RunDue(int64_t now) {
  if (playbackEnded_ || held_) return;
  const int64_t due = pacer_.Due(now);
  if (due == 0) return;
  inPasses_ = true;
  // The pads are read once before the passes that are due, at the first one's time, as an input
  // event of the window is: the passes of one wake-up run within microseconds, so reading again
  // between them finds nothing new and only costs time.
  if (inputPoll_ && !settings_.Playback) {
    clock_.SetVirtualTime(pacer_.NextPass());
    inputPoll_();
  }
  if (game_.Mode == GameMode::Editor) {
    // The editor's pass only draws what the designer looks at, and no run of play is recorded
    // meanwhile: one pass shows the latest millisecond, the others are not needed.
    FollowMode();
    pacer_.Advance(due - 1);
    RunPass();
  } else {
    for (int64_t i = 0; i < due && !playbackEnded_; ++i) RunPass();
  }
  inPasses_ = false;
}

void PacedLoop::RunPass() {
  const int64_t t = pacer_.NextPass();
  clock_.SetVirtualTime(t);
  if (const Replay* replay = settings_.Playback.get()) {
    if (!optionsApplied_) {
      ApplyOptionsBytes(replay->Options, game_);
      // The reader checked the state against this library and these options.
      RestoreReplayState(*replay, game_);
      optionsApplied_ = true;
    }
    const auto& commands = replay->Commands;
    for (; nextCommand_ < commands.size() && commands[nextCommand_].Ms <= t; ++nextCommand_) {
      ApplyReplayCommand(commands[nextCommand_], game_);
    }
  }
  if (!settings_.Playback && !settings_.ReplayDir.empty() && game_.Mode == GameMode::Game &&
      !recordingOver_) {
    if (!recorder_) StartRecording();
    if (recorder_) recorder_->BeforePass(t - runStart_);
  }
  game_.IdlePass();
  if (recorder_) recorder_->AfterPass(t - runStart_);
  pacer_.Advance();
  if (settings_.Playback && t >= settings_.Playback->EndMs) {
    playbackEnded_ = true;
    emit PlaybackStateChanged();
  }
}

void PacedLoop::FollowMode() {
  if (settings_.ReplayDir.empty() || settings_.Playback) return;
  if (game_.Mode == GameMode::Editor) {
    FinishRecording();
    afterEditor_ = true;
    recordingOver_ = false;
  } else if (afterEditor_ && !recorder_ && !recordingOver_) {
    // Before a "New fight!" or any other input acts: a command is not part of the state.
    StartRecording();
  }
}

void PacedLoop::StartRecording() {
  // Back from the editor the fighters, the random numbers, the droplets and the fight are as
  // the editor left them, which the header cannot describe: the replay carries that state.
  std::vector<uint8_t> state;
  if (afterEditor_) {
    net::GameSnapshot snapshot;
    net::SaveSnapshot(game_, snapshot);
    auto bytes = EncodeGameState(snapshot, game_.PhaseLib);
    if (!bytes) {
      std::fprintf(stderr,
                   "Brawlix: a fighter plays a phase the library lacks: this run is not "
                   "recorded\n");
      recordingOver_ = true;
      return;
    }
    state = std::move(*bytes);
  }
  runStart_ = clock_.VirtualTime();
  if (builtinText_.empty()) builtinText_ = WritePhaseText(TPhaseLib{});
  std::string phases = WritePhaseText(game_.PhaseLib);
  if (phases == builtinText_) phases.clear();
  recorder_ = std::make_unique<ReplayRecorder>(game_, clock_.TickCount(), clock_.UtcTime(), phases,
                                               std::move(state));
  runStamp_ =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")).toStdString();
}

void PacedLoop::NewFightAccepted() {
  if (settings_.ReplayDir.empty() || settings_.Playback || game_.Mode != GameMode::Game ||
      recordingOver_)
    return;
  if (!recorder_) StartRecording();
  if (recorder_) recorder_->NewFight(pacer_.NextPass() - runStart_);
}

void PacedLoop::FinishRecording() {
  if (!recorder_) return;
  if (recorder_->Ran()) {
    lastReplayPath_.clear();
    lastReplayError_ = SaveReplayFile(settings_.ReplayDir, runStamp_, recorder_->Text(),
                                      kKeptReplays, &lastReplayPath_);
    if (!lastReplayError_.empty()) {
      std::fprintf(stderr, "Brawlix: cannot save the replay: %s\n", lastReplayError_.c_str());
    }
  }
  recorder_.reset();
}

void PacedLoop::TogglePlaybackHold() {
  if (!PlayingBack() || playbackEnded_) return;
  held_ = !held_;
  if (!held_) {
    pacer_.Rebase(Now());
    timer_.start(0);
  }
  emit PlaybackStateChanged();
}

void PacedLoop::Present(int64_t now) {
  if (!presentWanted_ || now < nextPresentAt_) return;
  presentWanted_ = false;
  // A pass that drew the same picture again changes nothing on the screen.
  if (backBuffer_ == shown_) return;
  shown_ = backBuffer_.copy();
  screen_.update();
  nextPresentAt_ = now + frameMs_;
  ++presents_;
}

void PacedLoop::Schedule(int64_t now) {
  if (playbackEnded_ || held_) {
    timer_.stop();
    return;
  }
  // The passes of a screen refresh run together when it ends, each at its own virtual time:
  // the screen shows no picture between, and inputs run the passes due before they act, so
  // they still land before the pass of their millisecond. Waking for every millisecond would
  // cost more than the passes themselves.
  int64_t wakeAt = std::max(pacer_.DueAt(), now + frameMs_);
  if (game_.Paused != 0 && game_.Mode == GameMode::Game) wakeAt = now + kPausedWakeMs;
  if (presentWanted_) wakeAt = std::min(wakeAt, std::max(nextPresentAt_, pacer_.DueAt()));
  timer_.start(static_cast<int>(std::clamp<int64_t>(wakeAt - now, 0, 1000)));
}

}  // namespace brawlix
