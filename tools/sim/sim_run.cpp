#include "sim_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <vector>

#include "animation/phase_text.h"
#include "common/file_write.h"
#include "fighter/fighter.h"
#include "game/game.h"
#include "options/options_file.h"
#include "platform/virtual_clock.h"
#include "replay/replay.h"
#include "replay/replay_recorder.h"
#include "sim_output.h"
#include "sim_script.h"
#include "sound/sound_output.h"

namespace brawlix::sim {

namespace {

// Remembers the sounds the game asked for since the last trace line. Recording only when
// tracing keeps the untraced run free of allocations.
class RecordingSound final : public SoundOutput {
 public:
  explicit RecordingSound(bool record) : record_(record) {}

  void PlaySound(int player, std::string_view name) override {
    if (!record_ || (player != 1 && player != 2)) return;
    std::string entry(1, static_cast<char>('0' + player));
    entry += ':';
    entry += name;
    Asked.push_back(std::move(entry));
  }
  void PlayFightStart() override {
    if (record_) Asked.emplace_back("start");
  }

  std::vector<std::string> Asked;

 private:
  bool record_;
};

// Notices when the game loop enables "New fight!", as a player watching the menu would.
class SimHost final : public GameHost {
 public:
  void PresentBackBuffer() override {}
  void SetStartEnabled(bool enabled) override {
    if (enabled) EnabledThisPass = true;
  }
  bool EnabledThisPass = false;
};

// Reads a phase library file and checks it as the game will read it, so a bad file is named
// with its line before anything runs. An empty file is refused too (it lacks every phase),
// rather than being taken for "no library given".
std::string ReadPhaseFile(const std::string& path) {
  std::string text = ReadWholeFile(path, kMaxPhaseTextBytes);
  try {
    TPhaseLib check;
    check.LoadFromText(text, kStateNames);
  } catch (const PhaseTextError& e) {
    throw SimError(path + ": " + e.what());
  }
  return text;
}

FighterSnapshot SnapshotOf(const TFighter& f) {
  return {f.State, f.PosIndex, f.BaseX, f.Direction, f.Health};
}

PassSnapshot SnapshotOf(TGame& game) {
  return {game.FightState, SnapshotOf(*game.Fighter1), SnapshotOf(*game.Fighter2),
          game.Droplets.Count()};
}

// The fighter whose celebration has just ended the fight, 0 if none is celebrating.
int32_t WinnerOf(TGame& game) {
  if (game.Fighter1->State == WinnerPhaseEnd) return 1;
  if (game.Fighter2->State == WinnerPhaseEnd) return 2;
  return 0;
}

// The start-up after the fighters exist: LoadDefaults and the player specs, or an options
// file read as LoadOptions reads it (never rewritten or moved aside here).
void SetUpPlayers(TGame& game, const SimArgs& args) {
  if (args.OptionsFile) {
    OptionsData data = DefaultOptions();
    std::string error;
    if (!ReadOptionsFile(*args.OptionsFile, data, error)) throw SimError(error);
    ApplyOptions(data, game);
    ApplyColors(data, game);
    return;
  }
  const OptionsData defaults = DefaultOptions();
  ApplyOptions(defaults, game);
  ApplyColors(defaults, game);
  for (int player = 1; player <= 2; ++player) {
    const PlayerChoice& spec = player == 1 ? args.P1 : args.P2;
    game.Fighter(player).IsComputer = spec.Computer;
    game.Fighter(player).Skill = spec.Skill;
  }
}

// Writes lines to the stream in large pieces and notices a failed write.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) { buffer.reserve(kChunk * 2); }

  void FlushIfFull() {
    if (buffer.size() >= kChunk) Flush();
  }
  void Flush() {
    out_.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
    if (!out_) throw SimError("cannot write the output");
  }

  std::string buffer;

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::ostream& out_;
};

class Run {
 public:
  Run(const SimArgs& args, std::ostream& out, Canvas& canvas, FrameOutput* frames,
      std::string_view phaseText)
      : args_(args),
        clock_(args.Tick, args.StartTime),
        sound_(args.Trace),
        game_(clock_, canvas, sound_, &host_, phaseText),
        frames_(frames),
        writer_(out) {}

  TGame& Game() { return game_; }

  void Automatic() {
    const auto wallStart = std::chrono::steady_clock::now();
    int64_t t = 0;
    bool startNext = true;
    for (;;) {
      SetClock(t);
      if (startNext) {
        startNext = false;
        // A given-up fight leaves the command disabled; the next one starts all the same.
        game_.StartEnabled = true;
        game_.NewFight();
        BeginFight(t);
      }
      Pass(t);
      if (fightActive_ && t - fightStart_ >= args_.MaxMs) {
        EndFight(t, 0);
        if (fightsDone_ >= args_.Fights) break;
        startNext = true;
      } else if (fightsDone_ >= args_.Fights && !fightActive_) {
        break;
      } else if (host_.EnabledThisPass && !fightActive_) {
        startNext = true;
      }
      t += args_.StepMs;
    }
    Finish(wallStart);
  }

  void Scripted(const std::vector<ScriptCommand>& commands) {
    const auto wallStart = std::chrono::steady_clock::now();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t until = kDefaultTail;
    if (args_.UntilMs) {
      until = *args_.UntilMs;
    } else if (!commands.empty()) {
      until = commands.back().Ms > kMax - kDefaultTail ? kMax : commands.back().Ms + kDefaultTail;
    }
    size_t next = 0;
    for (int64_t t = 0;; t += args_.StepMs) {
      SetClock(t);
      for (; next < commands.size() && commands[next].Ms <= t; ++next) Apply(commands[next], t);
      Pass(t);
      if (t > until - args_.StepMs) break;
    }
    Finish(wallStart);
  }

  // A replay: its commands as a script's, up to and including its last pass.
  void Replayed(const Replay& replay) {
    const auto wallStart = std::chrono::steady_clock::now();
    size_t next = 0;
    for (int64_t t = 0; t <= replay.EndMs; t += args_.StepMs) {
      SetClock(t);
      for (; next < replay.Commands.size() && replay.Commands[next].Ms <= t; ++next) {
        if (ApplyReplayCommand(replay.Commands[next], game_) &&
            replay.Commands[next].Kind == ReplayCommandKind::NewFight) {
          BeginFight(t);
        }
      }
      Pass(t);
    }
    Finish(wallStart);
  }

  // The fight lines printed so far, without their line ends.
  const std::vector<std::string>& FightLines() const { return fightLines_; }

 private:
  void SetClock(int64_t t) { clock_.SetVirtualTime(t); }

  void Apply(const ScriptCommand& cmd, int64_t t) {
    switch (cmd.Kind) {
      case CommandKind::KeyDown:
        game_.KeyDown(cmd.Code);
        break;
      case CommandKind::KeyUp:
        game_.KeyUp(cmd.Code);
        break;
      case CommandKind::NewFight:
        if (game_.NewFight()) BeginFight(t);
        break;
    }
  }

  void BeginFight(int64_t t) {
    fightActive_ = true;
    fightStart_ = t;
    fightPasses_ = 0;
  }

  void EndFight(int64_t t, int32_t winner) {
    FightRecord rec;
    rec.Index = ++fightsDone_;
    rec.Winner = winner;
    rec.Ms = t - fightStart_;
    rec.Passes = fightPasses_;
    rec.Health = {game_.Fighter1->Health, game_.Fighter2->Health};
    if (winner == 0) {
      ++unfinished_;
    } else {
      ++wins_[static_cast<size_t>(winner - 1)];
    }
    fightActive_ = false;
    std::string line;
    AppendFightLine(line, rec);
    writer_.buffer += line;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    fightLines_.push_back(std::move(line));
  }

  // One pass at virtual time t, with everything that is reported after it.
  void Pass(int64_t t) {
    host_.EnabledThisPass = false;
    game_.IdlePass();
    ++passes_;
    if (fightActive_) ++fightPasses_;

    if (args_.Trace) {
      const PassSnapshot snap = SnapshotOf(game_);
      if (passes_ == 1 || snap != last_ || !sound_.Asked.empty()) {
        AppendTraceLine(writer_.buffer, t, snap, sound_.Asked);
      }
      last_ = snap;
      sound_.Asked.clear();
    }
    if (fightActive_ && game_.FightState == NoFight) EndFight(t, WinnerOf(game_));
    if (frames_ != nullptr && t >= nextFrameAt_) {
      frames_->WriteFrame(++framesWritten_);
      // Saturates instead of overflowing when the next multiple lies beyond the last ms.
      const int64_t every = *args_.FrameEveryMs;
      const int64_t next = t / every + 1;
      nextFrameAt_ = next > std::numeric_limits<int64_t>::max() / every
                         ? std::numeric_limits<int64_t>::max()
                         : next * every;
    }
    writer_.FlushIfFull();
  }

  void Finish(std::chrono::steady_clock::time_point wallStart) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    Summary summary;
    summary.Fights = fightsDone_;
    summary.Wins = wins_;
    summary.Unfinished = unfinished_;
    summary.Passes = passes_;
    summary.WallSeconds = wall.count();
    AppendSummaryLine(writer_.buffer, summary);
    writer_.Flush();
  }

  const SimArgs& args_;
  // The game's one clock, as the window runs it.
  VirtualClock clock_;
  RecordingSound sound_;
  SimHost host_;
  TGame game_;
  FrameOutput* frames_;
  LineWriter writer_;

  int64_t passes_ = 0;
  bool fightActive_ = false;
  int64_t fightStart_ = 0;
  int64_t fightPasses_ = 0;
  int64_t fightsDone_ = 0;
  std::array<int64_t, 2> wins_{};
  int64_t unfinished_ = 0;
  PassSnapshot last_;
  int64_t nextFrameAt_ = 0;
  int64_t framesWritten_ = 0;
  std::vector<std::string> fightLines_;
};

// Compares the fights a replay run printed with the results the game recorded.
void CheckResults(const std::string& path, const Replay& replay,
                  const std::vector<std::string>& lines) {
  const size_t count = std::max(lines.size(), replay.Results.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string fight = "fight " + std::to_string(i + 1);
    if (i >= lines.size()) {
      throw ReplayMismatch(path + ": line " + std::to_string(replay.ResultLines[i]) + ": " + fight +
                           " was recorded as ended but did not end in the replay");
    }
    if (i >= replay.Results.size()) {
      throw ReplayMismatch(path + ": " + fight +
                           " ended in the replay but has no result: " + lines[i]);
    }
    if (lines[i] != replay.Results[i]) {
      throw ReplayMismatch(path + ": line " + std::to_string(replay.ResultLines[i]) + ": " + fight +
                           " differs: replayed " + lines[i] + ", recorded " + replay.Results[i]);
    }
  }
}

void RunReplay(const SimArgs& args, std::ostream& out, const FrameOutputMaker& makeFrames) {
  const std::string& path = *args.ReplayFile;
  Replay replay;
  try {
    // Replays are scripts with a header: the same size limit holds.
    replay = ParseReplay(ReadWholeFile(path, kMaxScriptBytes));
  } catch (const ReplayError& e) {
    throw SimError(path + ": " + e.what());
  }
  // Passes run at 0, 1, ... up to and including the end.
  if (replay.EndMs >= kMaxScriptedPasses) {
    throw SimError(path + ": the replay would run " + std::to_string(replay.EndMs) +
                   " passes and more, more than " + std::to_string(kMaxScriptedPasses));
  }
  SimArgs runArgs = args;
  runArgs.Tick = replay.Tick;
  runArgs.StartTime = replay.Clock;
  // The window runs one pass per virtual millisecond; so does its replay.
  runArgs.StepMs = 1;

  std::unique_ptr<FrameOutput> frames;
  if (args.FramesDir) {
    if (!makeFrames) throw SimError("--frames: pictures are not available in this build");
    std::error_code ec;
    std::filesystem::create_directories(*args.FramesDir, ec);
    if (ec) throw SimError(*args.FramesDir + ": cannot create the folder: " + ec.message());
    frames = makeFrames(*args.FramesDir);
  }
  NullCanvas nullCanvas;
  Canvas& canvas = frames ? frames->BackBuffer() : nullCanvas;
  auto run = std::make_unique<Run>(runArgs, out, canvas, frames.get(), replay.PhaseText);
  ApplyOptionsBytes(replay.Options, run->Game());
  // A run from the editor's return starts from the state it left.
  RestoreReplayState(replay, run->Game());
  run->Replayed(replay);
  CheckResults(path, replay, run->FightLines());
}

}  // namespace

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
  std::string text;
  // Opened without blocking and read only when it is a regular file: a FIFO must not hang the
  // run, /dev/zero must not fill the memory, a folder must not pass for an empty text.
  const std::string why = ReadRegularFile(path, maxBytes, text);
  if (!why.empty()) throw SimError(why);
  return text;
}

int64_t ScriptedPasses(const std::vector<ScriptCommand>& commands, const SimArgs& args) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t until = kDefaultTail;
  if (args.UntilMs) {
    until = *args.UntilMs;
  } else if (!commands.empty()) {
    until = commands.back().Ms > kMax - kDefaultTail ? kMax : commands.back().Ms + kDefaultTail;
  }
  // Passes run at 0, StepMs, 2 StepMs, ... while the time is at most `until` (the first one
  // always runs).
  const int64_t steps = until / args.StepMs;
  return steps == kMax ? kMax : steps + 1;
}

void RunSimulator(const SimArgs& args, std::ostream& out, const FrameOutputMaker& makeFrames) {
  if (args.ReplayFile) {
    RunReplay(args, out, makeFrames);
    return;
  }
  // Every input is read and checked before the first pass, so a bad file ends the run before
  // anything is printed.
  std::vector<ScriptCommand> commands;
  if (args.ScriptFile) {
    try {
      commands = ParseScript(ReadWholeFile(*args.ScriptFile, kMaxScriptBytes));
    } catch (const ScriptError& e) {
      throw SimError(*args.ScriptFile + ": " + e.what());
    }
    const int64_t passes = ScriptedPasses(commands, args);
    if (passes > kMaxScriptedPasses) {
      throw SimError(*args.ScriptFile + ": the run would take " + std::to_string(passes) +
                     " passes, more than " + std::to_string(kMaxScriptedPasses));
    }
  }

  std::string phaseText;
  if (args.PhasesFile) phaseText = ReadPhaseFile(*args.PhasesFile);

  if (args.SavePhasesFile) {
    TPhaseLib lib;
    if (args.PhasesFile) lib.LoadFromText(phaseText, kStateNames);
    const std::string why = lib.SaveToFile(*args.SavePhasesFile);
    if (!why.empty()) throw SimError("cannot save the phase library: " + why);
    return;
  }

  std::unique_ptr<FrameOutput> frames;
  if (args.FramesDir) {
    if (!makeFrames) throw SimError("--frames: pictures are not available in this build");
    std::error_code ec;
    std::filesystem::create_directories(*args.FramesDir, ec);
    if (ec) throw SimError(*args.FramesDir + ": cannot create the folder: " + ec.message());
    frames = makeFrames(*args.FramesDir);
  }
  NullCanvas nullCanvas;
  Canvas& canvas = frames ? frames->BackBuffer() : nullCanvas;

  // The library read replaces the built-in one before the fighters are made.
  auto run = std::make_unique<Run>(args, out, canvas, frames.get(), phaseText);
  SetUpPlayers(run->Game(), args);

  if (args.ScriptFile) {
    run->Scripted(commands);
  } else {
    run->Automatic();
  }
}

}  // namespace brawlix::sim
