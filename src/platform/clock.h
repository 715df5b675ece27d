// Time as the game sees it: a millisecond tick count that wraps after 2^32 ms, and the UTC
// time of day (which seeds the blood bursts' random numbers).
#pragma once

#include <chrono>
#include <cstdint>

namespace brawlix {

struct TimeOfDay {
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;

  int64_t MillisecondsOfDay() const {
    return ((int64_t{Hour} * 60 + Minute) * 60 + Second) * 1000 + Millisecond;
  }
  static TimeOfDay FromMilliseconds(int64_t msOfDay);
};

inline constexpr int64_t kMillisecondsPerDay = 86'400'000;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickCount() = 0;
  virtual TimeOfDay UtcTime() = 0;
};

// The machine's clocks: a steady millisecond count and the system's UTC time.
class RealClock final : public Clock {
 public:
  uint32_t TickCount() override;
  TimeOfDay UtcTime() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A clock that moves only when told to, for tests and the simulator. The time of day moves
// with the tick count from its start value.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint32_t tick = 0, TimeOfDay timeOfDay = {})
      : tick_(tick), startTick_(tick), startTimeOfDay_(timeOfDay.MillisecondsOfDay()) {}

  uint32_t TickCount() override { return tick_; }
  TimeOfDay UtcTime() override;

  void Set(uint32_t tick) { tick_ = tick; }
  void Advance(uint32_t ms) { tick_ += ms; }

 private:
  uint32_t tick_;
  uint32_t startTick_;
  int64_t startTimeOfDay_;
};

}  // namespace brawlix
