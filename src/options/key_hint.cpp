#include "options/key_hint.h"

#include "common/key_names.h"

namespace brawlix {

namespace {

// A bound code without a name still works as a binding, so it is shown by number.
std::string KeyText(uint16_t code) {
  if (code <= 1) return "-";
  if (code < KeyNames.size() && !KeyNames[code].empty()) return std::string(KeyNames[code]);
  return "key " + std::to_string(code);
}

std::string Pair(const KeyRow& keys, int first, int second) {
  return KeyText(keys[first].KeyCode) + " / " + KeyText(keys[second].KeyCode);
}

}  // namespace

std::string KeyHint(int player, const KeyRow& keys) {
  return "Player " + std::to_string(player) + ": move " + Pair(keys, KeyMoveLeft, KeyMoveRight) +
         ", jump " + KeyText(keys[KeyJump].KeyCode) + ", crouch " +
         KeyText(keys[KeyCrouch].KeyCode) + ", punch " + Pair(keys, KeyPunchLeft, KeyPunchLeftUp) +
         ", block " + KeyText(keys[KeyBlock].KeyCode) + ", kick " +
         Pair(keys, KeyCickLeft, KeyCickLeftUp);
}

std::string KeyHints(TGame& game) {
  std::string hints;
  for (int player = 1; player <= 2; ++player) {
    if (game.Fighter(player).IsComputer) continue;
    if (!hints.empty()) hints += '\n';
    hints += KeyHint(player, game.KeysOf(player));
  }
  return hints;
}

}  // namespace brawlix
