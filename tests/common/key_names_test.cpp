/*
 * Checks the 256-entry KeyNames table against known names for key codes, checks that exactly 97
 * codes are named with no name repeated and the rest are empty, and checks that KeyNameToCode is
 * the table's exact, case-sensitive inverse.
 */
#include "common/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace brawlix {
namespace {

TEST(KeyNames, NamesTheDocumentedCodes) {
  struct Case {
    int code;
    std::string_view name;
  };
  const Case cases[] = {
      {8, "BackSpace"},   {9, "TAB"},
      {12, "CLEAR"},      {13, "ENTER"},
      {16, "SHIFT"},      {17, "Ctrl"},
      {18, "Alt"},        {19, "Pause"},
      {20, "Caps lock"},  {27, "Esc"},
      {32, "Space"},      {33, "Page up"},
      {34, "Page down"},  {35, "End"},
      {36, "Home"},       {37, "Left arrow"},
      {38, "Up arrow"},   {39, "Right arrow"},
      {40, "Down arrow"}, {41, "Select"},
      {43, "Execute"},    {44, "Print Screen"},
      {45, "Ins"},        {46, "Del"},
      {47, "Help"},       {48, "0"},
      {57, "9"},          {65, "A"},
      {90, "Z"},          {91, "Left MS"},
      {92, "Right MS"},   {93, "Application MS"},
      {96, "Num 0"},      {105, "Num 9"},
      {112, "F1"},        {123, "F12"},
      {144, "Num Lock"},  {145, "Scroll Lock"},
      {186, ";"},         {188, "<"},
      {190, ">"},         {191, "?"},
      {192, "~"},         {219, "["},
      {220, "\\"},        {221, "]"},
      {222, "\""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyNames[c.code], c.name) << c.code;
}

TEST(KeyNames, NinetySevenDistinctNamesAndTheRestEmpty) {
  std::set<std::string_view> names;
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    if (KeyNames[code].empty()) continue;
    ++named;
    names.insert(KeyNames[code]);
  }
  EXPECT_EQ(named, 97);
  // The set's size equalling the count proves no two codes share a name, so the round trip below
  // can hold for every named code.
  EXPECT_EQ(names.size(), 97u);
  for (int code :
       {0, 1, 7, 10, 11, 42, 58, 64, 94, 106, 111, 124, 143, 187, 189, 193, 218, 223, 255}) {
    EXPECT_TRUE(KeyNames[code].empty()) << code;
  }
}

TEST(KeyNameToCode, FindsEveryNameAndMapsTheRest) {
  // Code 0 is left out, as its entry is empty.
  for (int code = 1; code < 256; ++code) {
    if (!KeyNames[code].empty()) {
      EXPECT_EQ(KeyNameToCode(KeyNames[code]), code);
    }
  }
  // An empty name finds code 1 rather than 0, and any name matching no entry returns 0.
  EXPECT_EQ(KeyNameToCode(""), 1);  // the first unnamed code
  EXPECT_EQ(KeyNameToCode("Press a key"), 0);
  EXPECT_EQ(KeyNameToCode("space"), 0);  // exact, case-sensitive
  EXPECT_EQ(KeyNameToCode("Space "), 0);
}

}  // namespace
}  // namespace brawlix
