/*
 * Checks the clock types: a ManualClock whose 32-bit tick count and UTC time of day advance
 * together, across both the tick wrap and midnight; TimeOfDay's conversion to and from
 * milliseconds of the day; and a RealClock that gives an in-range time and close tick readings.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace brawlix {
namespace {

TEST(ManualClock, TimeOfDayMovesWithTheTickCountAcrossItsWrap) {
  ManualClock clock(0xFFFFFFFFu - 499, TimeOfDay{23, 59, 59, 800});
  // 0xFFFFFFFF - 499 is 0xFFFFFE0C, which is 500 ticks short of wrapping to zero.
  EXPECT_EQ(clock.TickCount(), 0xFFFFFE0Cu);
  clock.Advance(700);  // the tick count wraps after 500 ms
  EXPECT_EQ(clock.TickCount(), 200u);
  const TimeOfDay t = clock.UtcTime();  // and the day after 200 ms
  EXPECT_EQ(t.Hour, 0);
  EXPECT_EQ(t.Minute, 0);
  EXPECT_EQ(t.Second, 0);
  EXPECT_EQ(t.Millisecond, 500);
}

TEST(TimeOfDay, MillisecondsRoundTrip) {
  const TimeOfDay t{13, 7, 42, 9};
  EXPECT_EQ(t.MillisecondsOfDay(), ((13 * 60 + 7) * 60 + 42) * 1000 + 9);
  const TimeOfDay back = TimeOfDay::FromMilliseconds(t.MillisecondsOfDay());
  EXPECT_EQ(back.Hour, 13);
  EXPECT_EQ(back.Minute, 7);
  EXPECT_EQ(back.Second, 42);
  EXPECT_EQ(back.Millisecond, 9);
}

TEST(RealClock, UtcTimeIsATimeOfDay) {
  RealClock clock;
  const TimeOfDay t = clock.UtcTime();
  EXPECT_GE(t.Hour, 0);
  EXPECT_LT(t.Hour, 24);
  EXPECT_LT(t.Minute, 60);
  EXPECT_LT(t.Second, 60);
  EXPECT_LT(t.Millisecond, 1000);
  const uint32_t a = clock.TickCount();
  const uint32_t b = clock.TickCount();
  // Unsigned subtraction keeps b - a correct even if the real tick count wraps between the two
  // reads.
  EXPECT_LE(b - a, 1000u);
}

}  // namespace
}  // namespace brawlix
