#include "common/rect.h"

#include <gtest/gtest.h>

#include "common/split_token.h"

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
  EXPECT_EQ(r, (TRect{-1, 9, 41, 51}));
  EXPECT_TRUE(IsRectEmpty({600, 250, 0, 0}));
  EXPECT_TRUE(IsRectEmpty({0, 0, 0, 5}));
  EXPECT_TRUE(IsRectEmpty({0, 0, 5, 0}));
  EXPECT_FALSE(IsRectEmpty({0, 0, 1, 1}));
}

TEST(SplitToken, SkipsOnlyTheDelimiter) {
  struct Case {
    std::string text;
    char delimiter;
    std::string token;
    std::string rest;
  };
  const Case cases[] = {
      {";;a;b", ';', "a", "b"},
      {"abc", ';', "abc", ""},
      {" 300 pos=(  -1,  77)", ' ', "300", "pos=(  -1,  77)"},
      {"a;;;", ';', "a", ""},
      {"", ';', "", ""},
      {";;;", ';', "", ""},
      {"  -1,  77)", ',', "  -1", "  77)"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(SplitToken(text, c.delimiter), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace brawlix
