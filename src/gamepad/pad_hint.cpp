#include "gamepad/pad_hint.h"

#include "options/key_hint.h"
#include "shell/game.h"

namespace brawlix {

namespace {

// The first input of an action: buttons before sticks, so the d-pad speaks for the stick.
std::string First(const PadBindings& bindings, int action) {
  const PadInputs inputs = bindings.Inputs[static_cast<size_t>(action)];
  for (int i = 0; i < kPadInputs; ++i) {
    if ((inputs & Bit(static_cast<PadInput>(i))) != 0) {
      return std::string(PadInputLabel(static_cast<PadInput>(i)));
    }
  }
  return "-";
}

std::string Pair(const PadBindings& bindings, int first, int second) {
  return First(bindings, first) + " / " + First(bindings, second);
}

}  // namespace

std::string PadHint(int player, const std::string& padName, const PadBindings& bindings) {
  return "Player " + std::to_string(player) + " (" + padName + "): move " +
         Pair(bindings, KeyMoveLeft, KeyMoveRight) + ", jump " + First(bindings, KeyJump) +
         ", crouch " + First(bindings, KeyCrouch) + ", punch " +
         Pair(bindings, KeyPunchLeft, KeyPunchLeftUp) + ", block " + First(bindings, KeyBlock) +
         ", kick " + Pair(bindings, KeyCickLeft, KeyCickLeftUp) + ", pause " +
         First(bindings, kPadPauseAction);
}

std::string InputHints(TGame& game, const TPadPlayers& pads) {
  std::string hints;
  for (int player = 1; player <= 2; ++player) {
    if (game.Fighter(player).IsComputer) continue;
    if (!hints.empty()) hints += '\n';
    hints += pads.HasPad(player) ? PadHint(player, pads.NameOf(player),
                                           pads.Bindings[static_cast<size_t>(player - 1)])
                                 : KeyHint(player, game.KeysOf(player));
  }
  return hints;
}

}  // namespace brawlix
