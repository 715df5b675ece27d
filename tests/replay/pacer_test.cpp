// The pacing of the virtual clock by real time.
#include <gtest/gtest.h>

#include "platform/pacer.h"
#include "platform/virtual_clock.h"

namespace brawlix {
namespace {

// Runs what is due at `now` and returns the virtual times run.
std::vector<int64_t> RunDue(Pacer& pacer, int64_t now) {
  std::vector<int64_t> ran;
  for (int64_t n = pacer.Due(now); n > 0; --n) {
    ran.push_back(pacer.NextPass());
    pacer.Advance();
  }
  return ran;
}

TEST(PacerTest, APassRunsOnceRealTimeHasReachedItsMillisecond) {
  Pacer pacer(5000);
  EXPECT_EQ(RunDue(pacer, 4999), std::vector<int64_t>{});
  EXPECT_EQ(RunDue(pacer, 5000), std::vector<int64_t>{0});
  EXPECT_EQ(RunDue(pacer, 5000), std::vector<int64_t>{});
  EXPECT_EQ(RunDue(pacer, 5003), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(pacer.DueAt(), 5004);
}

TEST(PacerTest, FallingFarBehindSlipsTheClockInsteadOfJumping) {
  Pacer pacer(0);
  RunDue(pacer, 0);
  // An hour suspended: only the bound runs at once, the next pass follows the last one.
  const auto ran = RunDue(pacer, 3'600'000);
  ASSERT_EQ(static_cast<int64_t>(ran.size()), Pacer::kMaxCatchUp);
  EXPECT_EQ(ran.front(), 1);
  EXPECT_EQ(ran.back(), Pacer::kMaxCatchUp);
  EXPECT_EQ(RunDue(pacer, 3'600'000), std::vector<int64_t>{});
  EXPECT_EQ(RunDue(pacer, 3'600'001), std::vector<int64_t>{Pacer::kMaxCatchUp + 1});
  // Exactly the bound behind is no slip.
  EXPECT_EQ(static_cast<int64_t>(RunDue(pacer, 3'600'001 + Pacer::kMaxCatchUp).size()),
            Pacer::kMaxCatchUp);
  EXPECT_EQ(pacer.DueAt(), 3'600'002 + Pacer::kMaxCatchUp);
}

TEST(PacerTest, RebaseHoldsTheClockWhileNothingRuns) {
  Pacer pacer(100);
  RunDue(pacer, 110);
  pacer.Rebase(10'000);
  EXPECT_EQ(RunDue(pacer, 10'000), std::vector<int64_t>{11});
}

TEST(VirtualClockTest, TickWrapsWhileTheTimeOfDayGoesOn) {
  VirtualClock clock(4'294'967'000u, TimeOfDay{23, 59, 59, 500});
  EXPECT_EQ(clock.TickCount(), 4'294'967'000u);
  clock.SetVirtualTime(296);
  EXPECT_EQ(clock.TickCount(), 0u);
  EXPECT_EQ(clock.UtcTime().MillisecondsOfDay(), 86'399'796);
  clock.SetVirtualTime(600);
  EXPECT_EQ(clock.TickCount(), 304u);
  EXPECT_EQ(clock.UtcTime().MillisecondsOfDay(), 100);
  // Two wraps of the tick count later the time of day has gone on by all of it.
  clock.SetVirtualTime(int64_t{1} << 33);
  EXPECT_EQ(clock.TickCount(), 4'294'967'000u);
  EXPECT_EQ(clock.UtcTime().MillisecondsOfDay(), (86'399'500 + (int64_t{1} << 33)) % 86'400'000);
}

}  // namespace
}  // namespace brawlix
