/*
 * Keeps each side's events in time order, plus a ring of game states saved before each pass and
 * the cursors and bounds that track what has been applied, received and confirmed. StampLocal and
 * AddRemote only append events; AddRemote also records the earliest pass already run that a late
 * event touches. Advance first calls Correct, which restores the state saved before that pass and
 * runs the passes again, then runs new passes while CanRun allows. TakeConfirmed hands out each
 * pass below ConfirmedBefore once, together with the state after it.
 */
#include "net/rollback.h"

#include <algorithm>
#include <stdexcept>

namespace brawlix::net {

namespace {

// Binary search for the first event with Ms >= ms: events at {3,5,5,8} with ms 5 give index 1.
size_t FirstAtOrAfter(const std::vector<InputEvent>& events, uint32_t ms) {
  const auto it = std::lower_bound(events.begin(), events.end(), ms,
                                   [](const InputEvent& e, uint32_t t) { return e.Ms < t; });
  return static_cast<size_t>(it - events.begin());
}

// How many events of `events` fall on the ms of the last one.
size_t AtLastMs(const std::vector<InputEvent>& events, uint32_t ms) {
  size_t n = 0;
  // Gives 0 when the list is empty or the last event falls on another ms.
  for (auto it = events.rbegin(); it != events.rend() && it->Ms == ms; ++it) ++n;
  return n;
}

}  // namespace

RollbackEngine::RollbackEngine(TGame& game, VirtualClock& clock, RollbackSound* sound,
                               const EntryCodes& codes, int local, uint32_t inputDelay)
    : game_(game),
      clock_(clock),
      sound_(sound),
      codes_(codes),
      local_(local),
      delay_(inputDelay),
      ring_(kRing) {}

std::optional<InputEvent> RollbackEngine::StampLocal(EventKind kind, uint8_t entry) {
  // Only side 0 may stamp "New fight!"; a key event needs a row below kEntryCount.
  if (kind == EventKind::NewFight ? local_ != 0 : entry >= kEntryCount) return std::nullopt;
  const InputEvent e{LocalBefore(), kind, kind == EventKind::NewFight ? uint8_t{0} : entry};
  auto& mine = events_[local_];
  // The same per-ms cap that AddRemote enforces on the other side's events.
  if (AtLastMs(mine, e.Ms) >= kMaxEventsPerMs) return std::nullopt;
  mine.push_back(e);
  return e;
}

bool RollbackEngine::AddRemote(const std::vector<InputEvent>& events, uint32_t before) {
  const int r = Remote();
  if (before <= before_[r]) return true;  // nothing new: late, duplicated or reordered
  // kMaxRemoteLead is 250 + 2*200 + 100 = 750, so at now_ 1000 a `before` of 1751 is refused.
  if (before > now_ + kMaxRemoteLead) return false;
  // Check the whole account before taking any of it.
  uint32_t last = 0;
  size_t sameMs = 0;
  for (const InputEvent& e : events) {
    if (e.Ms >= before || e.Ms < last) return false;
    if (e.Kind != EventKind::NewFight && e.Entry >= kEntryCount) return false;
    sameMs = e.Ms == last ? sameMs + 1 : 1;
    if (sameMs > kMaxEventsPerMs) return false;
    last = e.Ms;
  }
  for (const InputEvent& e : events) {
    if (e.Ms < before_[r]) continue;  // known already
    // The joiner cannot start fights; both sides drop such an event alike.
    if (e.Kind == EventKind::NewFight && r != 0) continue;
    events_[r].push_back(e);
    // Only events for passes already run need a rerun, and the earliest wins: events at 40 and
    // then 37 with now_ at 50 leave rerunFrom_ at 37.
    if (e.Ms < now_ && (!rerunFrom_ || e.Ms < *rerunFrom_)) rerunFrom_ = e.Ms;
  }
  before_[r] = before;
  return true;
}

uint32_t RollbackEngine::ConfirmedBefore() const {
  // With now_ 100, delay 16 and the remote's `before` at 90, this gives 90; a pending rerun can
  // lower it.
  uint32_t c = std::min({now_, LocalBefore(), before_[Remote()]});
  if (rerunFrom_) c = std::min(c, *rerunFrom_);
  return c;
}

void RollbackEngine::Advance(uint32_t target) {
  Correct();
  while (now_ < target && now_ < end_ && CanRun()) RunPass();
  // Counted once per call, however many passes are still due.
  if (now_ < target && now_ < end_) ++stats_.WaitedPasses;
}

void RollbackEngine::Correct() {
  if (!rerunFrom_) return;
  const uint32_t from = *rerunFrom_;
  rerunFrom_.reset();
  if (from >= now_) return;
  const Saved& saved = ring_[from % kRing];
  // CanRun keeps every pass a late change can reach within the ring.
  if (saved.Key != from) throw std::logic_error("rollback beyond the saved states");
  RestoreSnapshot(game_, saved.State);
  // Cursors move back so that events from `from` on are applied again.
  for (int side = 0; side < 2; ++side) cursor_[side] = FirstAtOrAfter(events_[side], from);
  const uint32_t upTo = now_;
  ++stats_.Rollbacks;
  stats_.LongestMs = std::max(stats_.LongestMs, upTo - from);
  stats_.RerunPasses += upTo - from;
  now_ = from;
  while (now_ < upTo) RunPass();
  if (sound_ != nullptr) sound_->EndRerun();
}

void RollbackEngine::RunPass() {
  const uint32_t t = now_;
  // A pass below ran_ has run before, which tells the sound side that this is a rerun.
  const bool rerun = t < ran_;
  clock_.SetVirtualTime(t);
  Saved& saved = ring_[t % kRing];
  saved.Key = t;
  // Saved before events apply, so restoring it lets the events at t apply again.
  SaveSnapshot(game_, saved.State);
  if (sound_ != nullptr) sound_->BeginPass(t, rerun);
  bool started = false;
  ApplyEvents(t, started);
  saved.FightStarted = started;
  game_.IdlePass();
  if (sound_ != nullptr) sound_->EndPass();
  ++now_;
  ran_ = std::max(ran_, now_);
}

// Host's events first, then the joiner's, each in the order stamped: the order a replay
// writes them in.
void RollbackEngine::ApplyEvents(uint32_t t, bool& fightStarted) {
  for (int side = 0; side < 2; ++side) {
    const auto& list = events_[side];
    size_t& i = cursor_[side];
    for (; i < list.size() && list[i].Ms <= t; ++i) {
      const InputEvent& e = list[i];
      // An event for an earlier pass, pushed after that pass ran, is passed over; Correct reruns
      // from that pass to apply it.
      if (e.Ms < t) continue;
      const uint16_t code = e.Kind == EventKind::NewFight ? 0 : codes_[side][e.Entry];
      switch (e.Kind) {
        case EventKind::KeyDown:
          game_.KeyDown(code);
          break;
        case EventKind::KeyUp:
          game_.KeyUp(code);
          break;
        case EventKind::NewFight:
          if (game_.NewFight()) fightStarted = true;
          break;
      }
    }
  }
}

void RollbackEngine::TakeConfirmed(const std::function<void(const ConfirmedPass&)>& take) {
  const uint32_t upTo = ConfirmedBefore();
  for (; confirmedDone_ < upTo; ++confirmedDone_) {
    const uint32_t t = confirmedDone_;
    ConfirmedPass pass;
    pass.Ms = t;
    // The slot holds pass t only if pass t + kRing has not overwritten it.
    pass.FightStarted = ring_[t % kRing].Key == t && ring_[t % kRing].FightStarted;
    // No saved state follows the newest pass yet, so the current state goes into scratch_, which
    // the next such snapshot overwrites.
    if (t + 1 == now_) {
      SaveSnapshot(game_, scratch_);
      pass.After = &scratch_;
    } else {
      const Saved& next = ring_[(t + 1) % kRing];
      if (next.Key != t + 1) throw std::logic_error("confirmed pass beyond the saved states");
      pass.After = &next.State;
    }
    take(pass);
  }
}

}  // namespace brawlix::net
