// The shared random generator and the blood droplets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "blood/blood.h"
#include "platform/clock.h"
#include "support/fight_fixture.h"

namespace brawlix::testing {
namespace {

// The generator as its definition reads: seed := seed * 134775813 + 1 modulo 2^32.
struct ReferenceLcg {
  uint64_t seed = 0;
  uint64_t Next() {
    // seed < 2^32 and the multiplier < 2^28, so the product fits in 64 bits before the modulo.
    seed = (seed * 134775813ull + 1ull) % 4294967296ull;
    return seed;
  }
  // Takes floor(seed * n / 2^32), which is always below n for n > 0.
  uint32_t Random(uint32_t n) { return static_cast<uint32_t>((Next() * n) / 4294967296ull); }
  double Uniform() { return static_cast<double>(Next()) / 4294967296.0; }
};

TEST(RandomTest, FirstValuesFromSeedZeroFollowTheLcg) {
  TRandom r;
  EXPECT_EQ(r.Seed, 0u);
  // From seed 0: 0 * m + 1 = 1, and 1 * 1000 >> 32 = 0.
  EXPECT_EQ(r.Random(1000), 0u);  // seed 1
  EXPECT_EQ(r.Seed, 1u);
  EXPECT_EQ(r.Random(1000), static_cast<uint32_t>(134775814ull * 1000 >> 32));
  EXPECT_EQ(r.Seed, 134775814u);

  TRandom g;
  ReferenceLcg ref;
  for (int i = 0; i < 1000; ++i) {
    // n alternates between the largest 32-bit value and small values; every third call checks
    // Uniform instead.
    const uint32_t n = static_cast<uint32_t>(i % 7 == 0 ? 0xFFFFFFFFu : i + 1);
    if (i % 3 == 0) {
      EXPECT_EQ(g.Uniform(), ref.Uniform()) << i;
    } else {
      const uint32_t v = g.Random(n);
      EXPECT_EQ(v, ref.Random(n)) << i;
      EXPECT_LT(v, n);
    }
  }
}

class DropletTest : public ::testing::Test {
 protected:
  // The list shares the manual clock, the recording canvas and the generator with the test.
  static constexpr TimeOfDay kTime{12, 34, 56, 789};
  ManualClock Clock{50'000, kTime};
  RecordingCanvas Canvas;
  TRandom Random;
  TDropletList List{Clock, Canvas, Random};
};

TEST_F(DropletTest, SprayReseedsFromTheTimeOfDayAndAddsFourteenDroplets) {
  Random.Seed = 99;
  List.Spray(100, 120, -100, -50);
  ASSERT_EQ(List.Count(), 14);
  ReferenceLcg ref;
  // Milliseconds since midnight: 754 minutes * 60 + 56 = 45296 s, so the seed is 45296789.
  ref.seed = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    const TDroplet& d = List[i];
    const int32_t size = 2 + static_cast<int32_t>(ref.Random(5));
    // Each speed is the given one times a factor in [0.5, 1.5).
    const double vx = (ref.Uniform() + 0.5) * -100;
    const double vy = (ref.Uniform() + 0.5) * -50;
    EXPECT_EQ(d.Size, size);
    EXPECT_EQ(d.VX, vx);
    EXPECT_EQ(d.VY, vy);
    EXPECT_EQ(d.X0, 100);
    EXPECT_EQ(d.Y0, 120);
    EXPECT_EQ(d.PosX, 100);
    EXPECT_EQ(d.PosY, 120);
    EXPECT_EQ(d.Born, 50'000u);
    EXPECT_EQ(d.Lifetime, 600);
    EXPECT_EQ(d.Dead, 0);
  }
  // The shared generator keeps the state the spray left behind.
  EXPECT_EQ(Random.Seed, static_cast<uint32_t>(ref.seed));

  // A second burst at the same moment repeats the first; a millisecond later it differs.
  List.Spray(100, 120, -100, -50);
  EXPECT_EQ(List[14].VX, List[0].VX);
  Clock.Advance(1);
  List.Spray(100, 120, -100, -50);
  EXPECT_NE(List[28].VX, List[0].VX);
}

// 20 bursts 7 ms apart give 280 droplets; with base speeds 40 and -100 the bands are [20, 60) and
// (-150, -50].
TEST_F(DropletTest, BurstsCoverEverySizeAndStayWithinTheSpeedBand) {
  bool seen[7] = {};
  for (int burst = 0; burst < 20; ++burst) {
    Clock.Advance(7);
    List.Spray(0, 0, 40, -100);
  }
  for (int i = 0; i < List.Count(); ++i) {
    const TDroplet& d = List[i];
    ASSERT_GE(d.Size, 2);
    ASSERT_LE(d.Size, 6);
    seen[d.Size] = true;
    EXPECT_GE(d.VX, 20.0);
    EXPECT_LT(d.VX, 60.0);
    EXPECT_LE(d.VY, -50.0);
    EXPECT_GT(d.VY, -150.0);
  }
  EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5] && seen[6]);
}

TEST_F(DropletTest, FlightIsBallisticWithHalvesRoundedToEven) {
  struct Case {
    double vx, vy;
    uint32_t age;
    int32_t x, y;
  };
  // Position is start + v*t + 150*t^2 on y, with t in seconds, rounded half to even. Case 1: y =
  // 20 - 25 + 37.5 = 32.5, which gives 32. Case 3: x = 10 - 1.5 = 8.5, which gives 8.
  const Case cases[] = {
      {100, -50, 500, 10 + 50, 32},  // y: 20 - 25 + 37.5 = 32.5
      {15, -50, 100, 12, 16},        // x: 11.5; y: 20 - 5 + 1.5 = 16.5
      {-15, 0, 100, 8, 22},          // x: 8.5; y: 21.5
      {0, 0, 0, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    TDroplet d(Clock, 10, 20, 4, c.vx, c.vy);
    // Above every age used here (at most 500).
    d.Lifetime = 600;
    // The clock is shared across cases, but each droplet is made before its own advance, so its
    // age equals c.age.
    Clock.Advance(c.age);
    d.Update();
    EXPECT_EQ(d.PosX, c.x);
    EXPECT_EQ(d.PosY, c.y);
  }
}

// At age 600 a droplet still lives; at 601 it is marked dead but kept with its final position,
// drawn once more, and removed by the next Update.
TEST_F(DropletTest, DropletLivesSixHundredMsIsDrawnOnceMoreThenRemoved) {
  List.Spray(300, 100, 0, 0);
  Clock.Advance(600);
  List.Update();
  ASSERT_EQ(List.Count(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(List[i].Dead, 0);
  Clock.Advance(1);
  List.Update();
  ASSERT_EQ(List.Count(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(List[i].Dead, 1);
  EXPECT_EQ(List[0].PosY, 100 + 54);  // 150 * 0.601^2 = 54.18
  Canvas.Calls.clear();
  List.Draw();
  EXPECT_EQ(std::count_if(Canvas.Calls.begin(), Canvas.Calls.end(),
                          [](const std::string& s) { return s.starts_with("Ellipse"); }),
            14);
  // Pen and brush are set once; then each droplet gets one ellipse, Size wide, from (PosX, PosY).
  EXPECT_EQ(Canvas.Calls[0], "Pen " + std::to_string(kRed) + " 1 clear");
  EXPECT_EQ(Canvas.Calls[1], "Brush " + std::to_string(kRed) + " solid");
  const TDroplet& d = List[0];
  EXPECT_EQ(Canvas.Calls[2],
            "Ellipse " + RecordingCanvas::Rect({d.PosX, d.PosY, d.PosX + d.Size, d.PosY + d.Size}));
  List.Update();
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(DropletTest, NegativeLifetimeDiesAtOnce) {
  TDroplet d(Clock, 0, 0, 2, 0, 0);
  d.Lifetime = -1;
  d.Update();
  EXPECT_EQ(d.Dead, 1);
}

TEST_F(DropletTest, BoundsUniteTheBoxesAndClipToTheArena) {
  // An empty list gives the inverted rect {600, 250, 0, 0}, so Erase, Update and Draw do nothing.
  EXPECT_EQ(List.Bounds(), (TRect{600, 250, 0, 0}));
  Canvas.Calls.clear();
  List.Erase();
  List.Update();
  List.Draw();
  EXPECT_TRUE(Canvas.Calls.empty());

  List.Spray(100, 50, 0, 0);
  int32_t maxSize = 0;
  for (int i = 0; i < List.Count(); ++i) maxSize = std::max(maxSize, List[i].Size);
  // All droplets start at (100, 50), so the box spans ±maxSize around it.
  EXPECT_EQ(List.Bounds(), (TRect{100 - maxSize, 50 - maxSize, 100 + maxSize, 50 + maxSize}));
  Canvas.Calls.clear();
  List.Erase();
  EXPECT_EQ(Canvas.Calls,
            std::vector<std::string>{"Restore " + RecordingCanvas::Rect(List.Bounds())});
}

TEST_F(DropletTest, BoundsPastTheRightEdgeIsClipped) {
  List.Spray(598, 247, 0, 0);
  int32_t maxSize = 0;
  for (int i = 0; i < List.Count(); ++i) maxSize = std::max(maxSize, List[i].Size);
  // Makes sure the rect really crosses the right edge; since maxSize is then at least 3, 247 +
  // maxSize also passes the bottom at 250.
  ASSERT_GT(598 + maxSize, 600);
  EXPECT_EQ(List.Bounds(), (TRect{598 - maxSize, 247 - maxSize, 600, 250}));
}

TEST_F(DropletTest, DropletsAllLeftOfTheArenaRestoreNothing) {
  List.Spray(-20, 100, 0, 0);
  const TRect r = List.Bounds();
  // The union starts from right edge 0, so it stays 0; clipping the left edge to 0 empties it.
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Right, 0);
  EXPECT_TRUE(IsRectEmpty(r));
  Canvas.Calls.clear();
  List.Erase();
  EXPECT_TRUE(Canvas.Calls.empty());
}

TEST_F(DropletTest, VeryLongPauseKeepsCoordinatesFromOverflowing) {
  List.Spray(300, 100, 100, -100);
  // Droplet positions stop at 1,000,000,000 instead of wrapping, and the bounds stay inside the
  // arena.
  Clock.Advance(100'000'000);  // a day and more
  List.Update();
  for (int i = 0; i < List.Count(); ++i) {
    EXPECT_EQ(List[i].Dead, 1);
    EXPECT_EQ(List[i].PosY, 1'000'000'000);
  }
  const TRect r = List.Bounds();
  EXPECT_LE(r.Bottom, 250);
  Canvas.Calls.clear();
  List.Erase();
  EXPECT_TRUE(Canvas.Calls.empty());
}

class GameDropletTest : public FightTest {};

TEST_F(GameDropletTest, PausedDropletsDieAtTheFirstUpdateAfterThePause) {
  // The time spent paused counts toward a droplet's age. After 100 + 1000 ms the age is 1.1 s,
  // past 600, so the first update after the pause marks them dead: y = 100 + 150 * 1.21 = 281.5,
  // rounded to 282.
  Game.Droplets.Spray(300, 100, 100, 0);
  Pass(100);
  Game.KeyDown(kPauseKey);
  Pass(1000);
  // Passes during the pause do not update the droplets.
  EXPECT_EQ(Game.Droplets[0].Dead, 0);
  Game.KeyDown(kPauseKey);
  Pass(0);
  ASSERT_EQ(Game.Droplets.Count(), 14);
  const TDroplet& d = Game.Droplets[0];
  EXPECT_EQ(d.Dead, 1);
  EXPECT_EQ(d.PosX, static_cast<int32_t>(std::nearbyint(300 + d.VX * 1.1)));
  EXPECT_EQ(d.PosY, 100 + 182);  // 150 * 1.1^2 = 181.5, to even
  // The next update removes the dead droplets.
  Pass(10);
  EXPECT_EQ(Game.Droplets.Count(), 0);
}

}  // namespace
}  // namespace brawlix::testing
