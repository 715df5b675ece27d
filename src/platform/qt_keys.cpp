/*
 * Turns Qt key events into numeric key codes. Digits and letters are computed directly, keypad
 * operators come from a switch, and the remaining keys are found by a linear search of kKeyCodes;
 * keys matched nowhere give 0. ReachesGame decides which events are passed on at all.
 */
#include "platform/qt_keys.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace brawlix {

namespace {

// Keys that are not letters or digits, with the code their key has on a US keyboard. Shifted
// characters name the key they are typed with.
constexpr std::array<std::pair<int, uint16_t>, 92> kKeyCodes{{
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_SysReq, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    // Shifted digits of a US keyboard.
    {Qt::Key_ParenRight, 48},
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_F1, 112},
    {Qt::Key_F2, 113},
    {Qt::Key_F3, 114},
    {Qt::Key_F4, 115},
    {Qt::Key_F5, 116},
    {Qt::Key_F6, 117},
    {Qt::Key_F7, 118},
    {Qt::Key_F8, 119},
    {Qt::Key_F9, 120},
    {Qt::Key_F10, 121},
    {Qt::Key_F11, 122},
    {Qt::Key_F12, 123},
    {Qt::Key_F13, 124},
    {Qt::Key_F14, 125},
    {Qt::Key_F15, 126},
    {Qt::Key_F16, 127},
    {Qt::Key_F17, 128},
    {Qt::Key_F18, 129},
    {Qt::Key_F19, 130},
    {Qt::Key_F20, 131},
    {Qt::Key_F21, 132},
    {Qt::Key_F22, 133},
    {Qt::Key_F23, 134},
    {Qt::Key_F24, 135},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
}};

// The keypad's operator keys have codes of their own, apart from the main keyboard's.
uint16_t KeypadOperatorCode(int qtKey) {
  // Comma and Period both give 110, so either decimal key a keypad layout has gets the same code.
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 110;
    case Qt::Key_Slash:
      return 111;
    default:
      return 0;
  }
}

}  // namespace

// The order of checks matters. The keypad switch must run before the table, which maps the same Qt
// keys to the main keyboard's codes. For example, Key_Plus gives 107 with KeypadModifier and 187
// without it.
uint16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    // Keypad digits sit 48 above the main row: Key_5 gives 101 on the keypad and 53 otherwise.
    return static_cast<uint16_t>((keypad ? 96 : 48) + (qtKey - Qt::Key_0));
  }
  // Qt's letter keys already equal the uppercase ASCII codes, so Key_A is returned as 65, whether
  // or not Shift is held.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);
  if (keypad) {
    if (const uint16_t code = KeypadOperatorCode(qtKey); code != 0) return code;
  }
  // The double quote is the shifted apostrophe, so it shares 222 with Key_Apostrophe in the table.
  if (qtKey == Qt::Key_QuoteDbl) return 222;
  for (const auto& [key, code] : kKeyCodes) {
    if (key == qtKey) return code;
  }
  return 0;
}

uint16_t VirtualKeyCode(const QKeyEvent& event) {
  return VirtualKeyCode(event.key(), event.modifiers());
}

// Auto-repeat sends release and press pairs while a key is held. Dropping the repeated releases
// means the game sees a held key as pressed until the real release arrives.
bool ReachesGame(const QKeyEvent& event) {
  return !(event.type() == QEvent::KeyRelease && event.isAutoRepeat());
}

}  // namespace brawlix
