/*
 * Tests VirtualKeyCode, which turns a Qt key and its modifiers into a code below 256 that indexes
 * KeyNames, and ReachesGame, which decides whether a key event is passed on to the game. The tests
 * sweep every key code a keyboard can send, check the name each named key maps to, and check that
 * Shift and letter case never change a key's code, so that a press and its release always match.
 * They also check that keypad keys get codes of their own and that keys with no mapping give 0.
 */
#include "platform/qt_keys.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <set>
#include <string_view>
#include <vector>

#include "common/key_names.h"

namespace brawlix {
namespace {

// Shorthand for the overload that takes a key and modifiers; the event overload is exercised only
// in ReadsTheEvent.
uint16_t Code(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return VirtualKeyCode(key, modifiers);
}

// Every Qt key code a keyboard can send lies in these ranges.
std::vector<int> AllQtKeys() {
  std::vector<int> keys;
  // 0x20 to 0xFF are the Latin-1 character keys; the other three loops walk Qt special-key blocks
  // of 256, 17 and 17 codes.
  for (int key = 0x20; key <= 0xff; ++key) keys.push_back(key);
  for (int key = 0x01000000; key <= 0x010000ff; ++key) keys.push_back(key);
  for (int key = 0x01010000; key <= 0x01010010; ++key) keys.push_back(key);
  for (int key = 0x01020000; key <= 0x01020010; ++key) keys.push_back(key);
  return keys;
}

TEST(VirtualKeyCode, EveryNamedKeyIsReachable) {
  std::set<uint16_t> reached;
  for (int key : AllQtKeys()) {
    for (auto modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
      // Each key is tried both plain and with the keypad modifier, because the keypad modifier
      // changes the code for digits and operators.
      const uint16_t code = Code(key, modifiers);
      // Names are looked up for codes 1 to 255 below, so every code has to stay under 256.
      EXPECT_LT(code, 256) << "Qt key " << std::hex << key;
      reached.insert(code);
    }
  }
  int named = 0;
  // Code 0 is skipped because it is what unmapped keys give, not a named key.
  for (int code = 1; code < 256; ++code) {
    if (KeyNames[code].empty()) continue;
    ++named;
    EXPECT_TRUE(reached.count(static_cast<uint16_t>(code)) != 0)
        << "no key gives " << code << " \"" << KeyNames[code] << "\"";
  }
  // Pins the number of non-empty names at 97, so adding a name to the table or removing one must
  // also update this count.
  EXPECT_EQ(named, 97);
}

// Each named key by the name the options dialog shows for it.
TEST(VirtualKeyCode, KeysCarryTheirNames) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string_view name;
  };
  // Several Qt keys share one code: Backtab with Shift reads as Tab, keypad Enter as Return, Meta
  // as the left system key, and keypad Left and Home as the arrow block's keys.
  std::vector<Case> cases = {
      {Qt::Key_Backspace, Qt::NoModifier, "BackSpace"},
      {Qt::Key_Tab, Qt::NoModifier, "TAB"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "TAB"},
      {Qt::Key_Clear, Qt::KeypadModifier, "CLEAR"},
      {Qt::Key_Return, Qt::NoModifier, "ENTER"},
      {Qt::Key_Enter, Qt::KeypadModifier, "ENTER"},
      {Qt::Key_Shift, Qt::ShiftModifier, "SHIFT"},
      {Qt::Key_Control, Qt::ControlModifier, "Ctrl"},
      {Qt::Key_Alt, Qt::AltModifier, "Alt"},
      {Qt::Key_Pause, Qt::NoModifier, "Pause"},
      {Qt::Key_CapsLock, Qt::NoModifier, "Caps lock"},
      {Qt::Key_Escape, Qt::NoModifier, "Esc"},
      {Qt::Key_Space, Qt::NoModifier, "Space"},
      {Qt::Key_PageUp, Qt::NoModifier, "Page up"},
      {Qt::Key_PageDown, Qt::NoModifier, "Page down"},
      {Qt::Key_End, Qt::NoModifier, "End"},
      {Qt::Key_Home, Qt::NoModifier, "Home"},
      {Qt::Key_Left, Qt::NoModifier, "Left arrow"},
      {Qt::Key_Up, Qt::NoModifier, "Up arrow"},
      {Qt::Key_Right, Qt::NoModifier, "Right arrow"},
      {Qt::Key_Down, Qt::NoModifier, "Down arrow"},
      // The keypad without Num Lock moves like the arrow block.
      {Qt::Key_Left, Qt::KeypadModifier, "Left arrow"},
      {Qt::Key_Home, Qt::KeypadModifier, "Home"},
      {Qt::Key_Select, Qt::NoModifier, "Select"},
      {Qt::Key_Execute, Qt::NoModifier, "Execute"},
      {Qt::Key_Print, Qt::NoModifier, "Print Screen"},
      {Qt::Key_Insert, Qt::NoModifier, "Ins"},
      {Qt::Key_Delete, Qt::NoModifier, "Del"},
      {Qt::Key_Delete, Qt::KeypadModifier, "Del"},
      {Qt::Key_Help, Qt::NoModifier, "Help"},
      {Qt::Key_Super_L, Qt::MetaModifier, "Left MS"},
      {Qt::Key_Meta, Qt::MetaModifier, "Left MS"},
      {Qt::Key_Super_R, Qt::MetaModifier, "Right MS"},
      {Qt::Key_Menu, Qt::NoModifier, "Application MS"},
      {Qt::Key_NumLock, Qt::KeypadModifier, "Num Lock"},
      {Qt::Key_ScrollLock, Qt::NoModifier, "Scroll Lock"},
      {Qt::Key_Semicolon, Qt::NoModifier, ";"},
      {Qt::Key_Comma, Qt::NoModifier, "<"},
      {Qt::Key_Period, Qt::NoModifier, ">"},
      {Qt::Key_Slash, Qt::NoModifier, "?"},
      {Qt::Key_QuoteLeft, Qt::NoModifier, "~"},
      {Qt::Key_BracketLeft, Qt::NoModifier, "["},
      {Qt::Key_Backslash, Qt::NoModifier, "\\"},
      {Qt::Key_BracketRight, Qt::NoModifier, "]"},
      {Qt::Key_Apostrophe, Qt::NoModifier, "\""},
  };
  // Letters are compared against the table's own entries 65 to 90, so these cases prove only that
  // Key_A+i reaches code 65+i; the Q check after the loop confirms those entries are not empty.
  for (int i = 0; i < 26; ++i) {
    cases.push_back({Qt::Key_A + i, Qt::NoModifier, KeyNames[65 + i]});
  }
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kKeypad[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                        "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
  // The same digit key yields its top-row name when plain and its keypad name with the keypad
  // modifier.
  for (int i = 0; i < 10; ++i) {
    cases.push_back({Qt::Key_0 + i, Qt::NoModifier, kDigits[i]});
    cases.push_back({Qt::Key_0 + i, Qt::KeypadModifier, kKeypad[i]});
  }
  static const char* const kFunction[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int i = 0; i < 12; ++i) cases.push_back({Qt::Key_F1 + i, Qt::NoModifier, kFunction[i]});

  for (const Case& c : cases) {
    const uint16_t code = Code(c.key, c.modifiers);
    // Comparing names rather than codes lets aliases such as Tab and Backtab pass as long as they
    // resolve to the same name.
    EXPECT_EQ(KeyNames[code], c.name)
        << "Qt key " << std::hex << c.key << " gave " << std::dec << code;
  }
  // The letters' names are single capitals; make sure the loop above compared real names.
  EXPECT_EQ(KeyNames[Code(Qt::Key_Q)], "Q");
}

// A key gives one code whether Shift is down or not, so its release always clears its press.
TEST(VirtualKeyCode, ShiftedKeysGiveTheUnshiftedCode) {
  struct Pair {
    int plain;
    int shifted;
    uint16_t code;
  };
  // Each row is the plain key, the symbol Qt reports for that key with Shift, and their shared
  // code; punctuation codes lie between 186 and 222 rather than at their ASCII values, so ';' is
  // 186.
  const Pair pairs[] = {
      {Qt::Key_1, Qt::Key_Exclam, 49},
      {Qt::Key_2, Qt::Key_At, 50},
      {Qt::Key_3, Qt::Key_NumberSign, 51},
      {Qt::Key_4, Qt::Key_Dollar, 52},
      {Qt::Key_5, Qt::Key_Percent, 53},
      {Qt::Key_6, Qt::Key_AsciiCircum, 54},
      {Qt::Key_7, Qt::Key_Ampersand, 55},
      {Qt::Key_8, Qt::Key_Asterisk, 56},
      {Qt::Key_9, Qt::Key_ParenLeft, 57},
      {Qt::Key_0, Qt::Key_ParenRight, 48},
      {Qt::Key_Semicolon, Qt::Key_Colon, 186},
      {Qt::Key_Equal, Qt::Key_Plus, 187},
      {Qt::Key_Comma, Qt::Key_Less, 188},
      {Qt::Key_Minus, Qt::Key_Underscore, 189},
      {Qt::Key_Period, Qt::Key_Greater, 190},
      {Qt::Key_Slash, Qt::Key_Question, 191},
      {Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, 192},
      {Qt::Key_BracketLeft, Qt::Key_BraceLeft, 219},
      {Qt::Key_Backslash, Qt::Key_Bar, 220},
      {Qt::Key_BracketRight, Qt::Key_BraceRight, 221},
      {Qt::Key_Apostrophe, Qt::Key_QuoteDbl, 222},
      {Qt::Key_Tab, Qt::Key_Backtab, 9},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(Code(p.plain), p.code) << std::hex << p.plain;
    EXPECT_EQ(Code(p.shifted, Qt::ShiftModifier), p.code) << std::hex << p.shifted;
  }
  // Letters are the same key whatever the case.
  EXPECT_EQ(Code(Qt::Key_W, Qt::ShiftModifier), Code(Qt::Key_W));
}

TEST(VirtualKeyCode, KeypadKeysHaveTheirOwnCodes) {
  for (int i = 0; i < 10; ++i) {
    // Keypad digits take 96 to 105 while the top-row digits keep 48 to 57, so keypad 7 is 103.
    EXPECT_EQ(Code(Qt::Key_0 + i, Qt::KeypadModifier), 96 + i);
    EXPECT_EQ(Code(Qt::Key_0 + i), 48 + i);
  }
  // Keypad operators have codes of their own, apart from the 186-and-up range that the same
  // symbols on the main keyboard use.
  EXPECT_EQ(Code(Qt::Key_Asterisk, Qt::KeypadModifier), 106);
  EXPECT_EQ(Code(Qt::Key_Plus, Qt::KeypadModifier), 107);
  EXPECT_EQ(Code(Qt::Key_Minus, Qt::KeypadModifier), 109);
  EXPECT_EQ(Code(Qt::Key_Period, Qt::KeypadModifier), 110);
  EXPECT_EQ(Code(Qt::Key_Slash, Qt::KeypadModifier), 111);
  // Shift with the keypad changes nothing either.
  EXPECT_EQ(Code(Qt::Key_5, Qt::KeypadModifier | Qt::ShiftModifier), 101);
}

TEST(VirtualKeyCode, KeysWithoutCodeGiveZero) {
  // Qt's unknown key, a media key, an accented letter and 0 all have no mapping and give 0, the
  // code the reach test skips.
  for (int key : {int(Qt::Key_unknown), int(Qt::Key_VolumeUp), int(Qt::Key_Adiaeresis), 0}) {
    EXPECT_EQ(Code(key), 0) << std::hex << key;
  }
}

TEST(VirtualKeyCode, ReadsTheEvent) {
  // The event overload takes the key and modifiers from the event: keypad 7 gives 103, and a
  // shifted colon release gives 186, the same code as the unshifted semicolon key.
  const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
  EXPECT_EQ(VirtualKeyCode(keypad), 103);
  const QKeyEvent colon(QEvent::KeyRelease, Qt::Key_Colon, Qt::ShiftModifier, QStringLiteral(":"));
  EXPECT_EQ(VirtualKeyCode(colon), 186);
}

TEST(ReachesGame, DropsOnlyRepeatedReleases) {
  struct Case {
    QEvent::Type type;
    bool autoRepeat;
    bool reaches;
  };
  // Presses reach the game whether repeated or not, and only an auto-repeated release is dropped,
  // so a held key is not seen as released between repeats.
  const Case cases[] = {
      {QEvent::KeyPress, false, true},
      {QEvent::KeyPress, true, true},
      {QEvent::KeyRelease, false, true},
      {QEvent::KeyRelease, true, false},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(c.type, Qt::Key_A, Qt::NoModifier, QString(), c.autoRepeat);
    EXPECT_EQ(ReachesGame(event), c.reaches) << c.type << " repeat " << c.autoRepeat;
  }
}

}  // namespace
}  // namespace brawlix
