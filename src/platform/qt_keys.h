// Translation of Qt key events into the virtual-key codes the game stores: the KeyTable, the
// key names of the options dialog and options.dat all speak those codes.
#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace brawlix {

// The virtual-key code of a Qt key, or 0 when the key has none. A shifted key gives the code
// of its unshifted key (":" gives the code of ";"), so a release always matches its press
// whatever happened to Shift in between. Digits with the keypad modifier are the keypad
// digits 96..105.
uint16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
uint16_t VirtualKeyCode(const QKeyEvent& event);

// Whether a key event reaches the game. X11 sends a held key as press/release pairs; the
// game must see repeated presses and a single release, so repeated releases are dropped.
bool ReachesGame(const QKeyEvent& event);

}  // namespace brawlix
