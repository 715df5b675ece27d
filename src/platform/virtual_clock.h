// The game's one clock: pass n runs at the start tick count plus n ms, and the time of day moves
// with it. The window and the simulator both drive the game through it, so a run of the window
// can be replayed exactly.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace brawlix {

class VirtualClock final : public Clock {
 public:
  VirtualClock(uint32_t startTick, TimeOfDay startTime)
      : startTick_(startTick), tick_(startTick), startOfDay_(startTime.MillisecondsOfDay()) {}

  // Sets the virtual time, in ms since the start. The tick count wraps after 2^32 ms as the
  // game's does; the time of day goes on with the virtual time however long the run.
  void SetVirtualTime(int64_t t) {
    t_ = t;
    tick_ = startTick_ + static_cast<uint32_t>(static_cast<uint64_t>(t));
  }
  int64_t VirtualTime() const { return t_; }
  uint32_t StartTick() const { return startTick_; }
  TimeOfDay StartTime() const { return TimeOfDay::FromMilliseconds(startOfDay_); }

  uint32_t TickCount() override { return tick_; }
  TimeOfDay UtcTime() override {
    return TimeOfDay::FromMilliseconds(startOfDay_ + t_ % kMillisecondsPerDay);
  }

 private:
  uint32_t startTick_;
  uint32_t tick_;
  int64_t startOfDay_;
  int64_t t_ = 0;
};

}  // namespace brawlix
