#include "platform/clock.h"

#include <ctime>

namespace brawlix {

TimeOfDay TimeOfDay::FromMilliseconds(int64_t msOfDay) {
  msOfDay %= kMillisecondsPerDay;
  if (msOfDay < 0) msOfDay += kMillisecondsPerDay;
  TimeOfDay t;
  t.Millisecond = static_cast<int32_t>(msOfDay % 1000);
  t.Second = static_cast<int32_t>(msOfDay / 1000 % 60);
  t.Minute = static_cast<int32_t>(msOfDay / 60'000 % 60);
  t.Hour = static_cast<int32_t>(msOfDay / 3'600'000);
  return t;
}

uint32_t RealClock::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  // Kept as a wrapping 32-bit count, like the tick count the game's timing was made for.
  return static_cast<uint32_t>(ms);
}

TimeOfDay RealClock::UtcTime() {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return TimeOfDay::FromMilliseconds(ms % kMillisecondsPerDay);
}

TimeOfDay ManualClock::UtcTime() {
  // The tick difference is taken as an unsigned 32-bit count, so it stays right across a wrap.
  const uint32_t elapsed = tick_ - startTick_;
  return TimeOfDay::FromMilliseconds(startTimeOfDay_ + elapsed);
}

}  // namespace brawlix
