/*
 * Checks that SplitToken skips leading delimiters, returns the text up to the next one, and leaves
 * in the string the rest after the delimiters that follow it, trimming nothing else; text of only
 * delimiters gives an empty token and an empty rest.
 */
#include "common/split_token.h"

#include <gtest/gtest.h>

namespace brawlix {
namespace {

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
      {"a;;;b;c", ';', "a", "b;c"},
      {";;;", ';', "", ""},
      {"", ';', "", ""},
      {" a ;b", ';', " a ", "b"},  // spaces stay in the token
      {"  -1,  77)", ',', "  -1", "  77)"},
  };
  // The text is copied because SplitToken rewrites its argument to the rest.
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(SplitToken(text, c.delimiter), c.token) << "'" << c.text << "'";
    EXPECT_EQ(text, c.rest) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace brawlix
