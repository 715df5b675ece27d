// Rollback play on the 1 ms step. Both sides run the same game; each knows its own key changes
// (stamped an input delay ahead) and predicts the other's keys as held as last known. When a
// change of the other side arrives for a pass already run, the state saved before that pass is
// put back and the passes up to now run again. A side never runs further ahead of what it knows
// of the other than a rollback can reach: it waits instead.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/game.h"
#include "net/game_snapshot.h"
#include "net/protocol.h"
#include "net/rollback_sound.h"
#include "platform/clock.h"

namespace brawlix::net {

inline constexpr uint32_t kMaxRollbackMs = 250;
inline constexpr uint32_t kChecksumEveryMs = 500;
inline constexpr uint32_t kDefaultInputDelay = 16;
// How far past our own time the other side may say it has given its inputs: its lead is held
// to a rollback plus both input delays, so anything beyond this is not a peer playing along.
inline constexpr uint32_t kMaxRemoteLead = kMaxRollbackMs + 2 * kMaxInputDelay + 100;

// The game's clock during a network fight: pass t runs at the start tick plus t ms, the time of
// day moving with it. Both sides start from the same tick and time of day.
class VirtualClock final : public Clock {
 public:
  VirtualClock(uint32_t tick, uint32_t msOfDay) : startTick_(tick), startOfDay_(msOfDay) {}
  void SetVirtualTime(uint32_t t) { t_ = t; }
  uint32_t TickCount() override { return startTick_ + t_; }
  TimeOfDay UtcTime() override {
    return TimeOfDay::FromMilliseconds((startOfDay_ + int64_t{t_}) % kMillisecondsPerDay);
  }
  uint32_t StartTick() const { return startTick_; }
  uint32_t StartMsOfDay() const { return startOfDay_; }

 private:
  uint32_t startTick_;
  int64_t startOfDay_;
  uint32_t t_ = 0;
};

// The key codes an entry of each fighter stands for: the host's options, which hold on both
// sides. [fighter - 1][entry]
using EntryCodes = std::array<std::array<uint16_t, kEntryCount>, 2>;

struct RollbackStats {
  uint64_t Rollbacks = 0;
  uint32_t LongestMs = 0;     // passes run again in the longest rollback
  uint64_t RerunPasses = 0;   // every pass run again
  uint64_t WaitedPasses = 0;  // times a pass was due but the other side was too far behind
};

// What a confirmed pass left: the state after it and whether a "New fight!" started a fight
// right before it.
struct ConfirmedPass {
  uint32_t Ms = 0;
  const GameSnapshot* After = nullptr;
  bool FightStarted = false;
};

// Changes one side can make in one ms: every key entry down and up.
inline constexpr size_t kMaxEventsPerMs = 2 * kEntryCount + 2;

class RollbackEngine {
 public:
  static constexpr uint32_t kRing = 512;

  // `local` is the side this machine plays: 0 the host (fighter 1), 1 the joiner (fighter 2).
  // The game's clock must be `clock`; the game's sound should go through `sound` (may be null).
  RollbackEngine(TGame& game, VirtualClock& clock, RollbackSound* sound, const EntryCodes& codes,
                 int local, uint32_t inputDelay);

  // Stamps a change of the local side's inputs for the pass an input delay from now. Returns
  // the event as stamped; nullopt when it cannot be sent (an entry outside 0..18, "New fight!"
  // from the joiner, or more changes in one ms than a player can make).
  std::optional<InputEvent> StampLocal(EventKind kind, uint8_t entry);
  // Takes the other side's events: every one of its events with Ms < `before` is in `events`
  // or was given before. Events already known are skipped. False (nothing taken) when the
  // packet cannot be a true account: times going back, or a lead no peer can have.
  bool AddRemote(const std::vector<InputEvent>& events, uint32_t before);

  // Runs the passes due up to (not including) `target`, first re-running what late remote
  // changes made wrong. Stops early when the other side is too far behind or at the end.
  void Advance(uint32_t target);
  // Re-runs what late remote changes made wrong, without running new passes.
  void Correct();

  uint32_t Now() const { return now_; }  // the next pass to run
  uint32_t LocalBefore() const { return now_ + delay_; }
  uint32_t RemoteBefore() const { return before_[Remote()]; }
  // Passes before this ran with the real inputs of both sides.
  uint32_t ConfirmedBefore() const;
  // Whether the next pass may run now (the other side is near enough).
  bool CanRun() const {
    return now_ + 1 <= before_[Remote()] + kMaxRollbackMs && now_ - confirmedDone_ < kRing - 8;
  }

  // Passes run last and not yet given out as confirmed, in order, each exactly once.
  void TakeConfirmed(const std::function<void(const ConfirmedPass&)>& take);

  // The events of one side (0 host, 1 joiner) in time order, everything stamped so far.
  const std::vector<InputEvent>& Events(int side) const { return events_[side]; }
  const RollbackStats& Stats() const { return stats_; }
  int Local() const { return local_; }
  int Remote() const { return 1 - local_; }
  uint32_t InputDelay() const { return delay_; }
  // No pass at or after `end` runs.
  void SetEnd(uint32_t end) { end_ = end; }
  uint32_t End() const { return end_; }

 private:
  struct Saved {
    uint32_t Key = UINT32_MAX;  // the pass this state was saved before
    bool FightStarted = false;  // a "New fight!" started a fight right before pass Key
    GameSnapshot State;
  };

  void RunPass();
  void ApplyEvents(uint32_t t, bool& fightStarted);

  TGame& game_;
  VirtualClock& clock_;
  RollbackSound* sound_;
  EntryCodes codes_;
  int local_;
  uint32_t delay_;
  uint32_t now_ = 0;
  uint32_t end_ = UINT32_MAX;
  uint32_t ran_ = 0;  // passes before this have run at least once
  std::array<std::vector<InputEvent>, 2> events_;
  std::array<uint32_t, 2> before_{};
  std::array<size_t, 2> cursor_{};  // first event not yet applied, per side
  std::optional<uint32_t> rerunFrom_;
  std::vector<Saved> ring_;
  uint32_t confirmedDone_ = 0;
  GameSnapshot scratch_;
  RollbackStats stats_;
};

}  // namespace brawlix::net
