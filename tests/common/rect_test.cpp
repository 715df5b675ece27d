/*
 * Checks the TRect helpers: a half-open point test where the right and bottom edges lie outside,
 * growing a rect on every side, and emptiness when right does not pass left or bottom does not
 * pass top.
 */
#include "common/rect.h"

#include <gtest/gtest.h>

namespace brawlix {
namespace {

TEST(Rect, PointInRectIsHalfOpen) {
  const TRect r{10, 20, 30, 40};
  EXPECT_TRUE(PointInRect(10, 20, r));
  EXPECT_TRUE(PointInRect(29, 39, r));
  EXPECT_FALSE(PointInRect(30, 20, r));
  EXPECT_FALSE(PointInRect(10, 40, r));
  EXPECT_FALSE(PointInRect(9, 25, r));
}

TEST(Rect, InflateAndEmpty) {
  TRect r{10, 20, 30, 40};
  InflateRect(r, 11, 11);
  // Inflating by 11 moves each edge outward: 10-11, 20-11, 30+11, 40+11.
  EXPECT_EQ(r, (TRect{-1, 9, 41, 51}));
  EXPECT_TRUE(IsRectEmpty({600, 250, 0, 0}));
  EXPECT_TRUE(IsRectEmpty({0, 0, 0, 5}));
  EXPECT_TRUE(IsRectEmpty({0, 0, 5, 0}));
  EXPECT_FALSE(IsRectEmpty({0, 0, 1, 1}));
}

}  // namespace
}  // namespace brawlix
