/*
 * Turns gamepad input into the game's key messages. Each attached pad holds one player's slot.
 * Button and Axis report inputs, and SetInput keeps the slot's Active mask of held inputs. Sync
 * maps the inputs that count through the player's bindings into a mask of actions, compares it
 * with the actions already pressed, and sends key ups and then key downs for the difference. An
 * action's key is the code in the player's KeyTable row, or the pause key; it goes to the Sink
 * when one is set, otherwise straight to the game. Suppressed inputs are held but drive nothing
 * until released.
 */
#include "gamepad/pad_control.h"

#include "game/game.h"

namespace brawlix {

namespace {

// Name is the word used in the bindings file, and Label is the text the player reads. The table is
// indexed by PadInput's value, so its order must follow that enum.
struct InputNames {
  std::string_view Name;
  std::string_view Label;
};

// File names follow the device library's mapping names, so a player who edits the file by hand
// finds familiar words.
constexpr std::array<InputNames, kPadInputs> kInputNames = {{
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"back", "Back"},
    {"guide", "Guide"},
    {"start", "Start"},
    {"leftstick", "Left stick press"},
    {"rightstick", "Right stick press"},
    {"leftshoulder", "Left shoulder"},
    {"rightshoulder", "Right shoulder"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
    {"misc1", "Misc"},
    {"paddle1", "Paddle 1"},
    {"paddle2", "Paddle 2"},
    {"paddle3", "Paddle 3"},
    {"paddle4", "Paddle 4"},
    {"touchpad", "Touchpad"},
    {"-leftx", "Stick left"},
    {"+leftx", "Stick right"},
    {"-lefty", "Stick up"},
    {"+lefty", "Stick down"},
    {"-rightx", "Right stick left"},
    {"+rightx", "Right stick right"},
    {"-righty", "Right stick up"},
    {"+righty", "Right stick down"},
    {"lefttrigger", "Left trigger"},
    {"righttrigger", "Right trigger"},
}};

constexpr int kEntryActions = 9;  // actions 0..8 are KeyTable entries 0..8

// Whether a direction that was (or was not) pressed counts as pressed at `travel` (0..32768 in
// its own direction).
bool PastDeadZone(bool wasDown, int32_t travel) {
  return travel >= (wasDown ? kPadReleaseAt : kPadPressAt);
}

}  // namespace

PadBindings DefaultPadBindings() {
  PadBindings b;
  // An action may take several inputs, and any one of them presses it.
  b.Inputs[0] = Bit(PadInput::DpadLeft) | Bit(PadInput::LeftStickLeft);
  b.Inputs[1] = Bit(PadInput::DpadRight) | Bit(PadInput::LeftStickRight);
  b.Inputs[2] = Bit(PadInput::DpadDown) | Bit(PadInput::LeftStickDown);
  b.Inputs[3] = Bit(PadInput::DpadUp) | Bit(PadInput::LeftStickUp);
  b.Inputs[4] = Bit(PadInput::A);
  b.Inputs[5] = Bit(PadInput::X);
  b.Inputs[6] = Bit(PadInput::RightShoulder);
  b.Inputs[7] = Bit(PadInput::B);
  b.Inputs[8] = Bit(PadInput::Y);
  b.Inputs[kPadPauseAction] = Bit(PadInput::Start);
  return b;
}

std::string_view PadInputName(PadInput input) {
  return kInputNames[static_cast<size_t>(input)].Name;
}

std::string_view PadInputLabel(PadInput input) {
  return kInputNames[static_cast<size_t>(input)].Label;
}

// The match is exact and case-sensitive; when the result is false, `input` is left as it was.
bool PadInputFromName(std::string_view name, PadInput& input) {
  for (int i = 0; i < kPadInputs; ++i) {
    if (kInputNames[static_cast<size_t>(i)].Name == name) {
      input = static_cast<PadInput>(i);
      return true;
    }
  }
  return false;
}

// Labels follow PadInput order, joined by " / ". For example, DpadLeft with LeftStickLeft gives
// "D-pad left / Stick left", and no inputs give an empty string.
std::string PadInputsLabel(PadInputs inputs) {
  std::string label;
  for (int i = 0; i < kPadInputs; ++i) {
    if ((inputs & Bit(static_cast<PadInput>(i))) == 0) continue;
    if (!label.empty()) label += " / ";
    label += PadInputLabel(static_cast<PadInput>(i));
  }
  return label;
}

int TPadPlayers::Attach(int32_t device, std::string name) {
  // A device that already holds a slot gets its player back unchanged, and kNoDevice gets 0. Any
  // other device takes the first free slot, player 1 before player 2, starting from a fresh
  // PadSlot; the result is 0 when both slots are taken.
  if (device == kNoDevice || PlayerOf(device) != 0) return PlayerOf(device);
  for (int player = 1; player <= 2; ++player) {
    PadSlot& slot = Slot(player);
    if (slot.Device != kNoDevice) continue;
    slot = PadSlot{};
    slot.Device = device;
    slot.Name = std::move(name);
    TellChanged();
    return player;
  }
  return 0;
}

bool TPadPlayers::Detach(TGame& game, int32_t device) {
  const int player = PlayerOf(device);
  if (player == 0) return false;
  // Releases the keys this pad holds before its slot is cleared, so no fighter keeps running.
  LetGo(game, player);
  Slot(player) = PadSlot{};
  TellChanged();
  return true;
}

int TPadPlayers::PlayerOf(int32_t device) const {
  if (device == kNoDevice) return 0;
  for (int player = 1; player <= 2; ++player) {
    if (Slot(player).Device == device) return player;
  }
  return 0;
}

void TPadPlayers::Button(TGame& game, int32_t device, PadInput button, bool down) {
  const int player = PlayerOf(device);
  // Only button inputs come this way; stick directions and triggers arrive through Axis.
  if (player == 0 || static_cast<int>(button) >= kPadButtons) return;
  SetInput(game, player, button, down);
}

void TPadPlayers::Axis(TGame& game, int32_t device, PadAxis axis, int32_t value) {
  const int player = PlayerOf(device);
  if (player == 0) return;
  const PadInputs active = Slot(player).Active;
  const auto direction = [&](PadInput input, int32_t travel) {
    SetInput(game, player, input, PastDeadZone((active & Bit(input)) != 0, travel));
  };
  // Negative travel is left or up; -32768 and 32767 both count as the full way.
  switch (axis) {
    case PadAxis::LeftX:
      direction(PadInput::LeftStickLeft, -value);
      direction(PadInput::LeftStickRight, value);
      break;
    case PadAxis::LeftY:
      direction(PadInput::LeftStickUp, -value);
      direction(PadInput::LeftStickDown, value);
      break;
    case PadAxis::RightX:
      direction(PadInput::RightStickLeft, -value);
      direction(PadInput::RightStickRight, value);
      break;
    case PadAxis::RightY:
      direction(PadInput::RightStickUp, -value);
      direction(PadInput::RightStickDown, value);
      break;
    case PadAxis::LeftTrigger:
      direction(PadInput::LeftTrigger, value);
      break;
    case PadAxis::RightTrigger:
      direction(PadInput::RightTrigger, value);
      break;
  }
}

void TPadPlayers::SetInput(TGame& game, int player, PadInput input, bool down) {
  PadSlot& slot = Slot(player);
  const PadInputs bit = Bit(input);
  // When the state has not changed, nothing is resynced, so a repeated report sends nothing.
  if (((slot.Active & bit) != 0) == down) return;
  if (down) {
    slot.Active |= bit;
    // When the Capture callback takes the press, the input stays held but suppressed, so it drives
    // no action until it is let go.
    if (Capture && Capture(player, input)) slot.Suppressed |= bit;
  } else {
    slot.Active &= ~bit;
    // Letting go ends the suppression, so the next press counts.
    slot.Suppressed &= ~bit;
  }
  Sync(game, player);
}

void TPadPlayers::Sync(TGame& game, int player) {
  PadSlot& slot = Slot(player);
  uint32_t wanted = 0;
  const PadInputs counting = slot.Active & ~slot.Suppressed;
  // While blocked, or for a slot without a pad, no action is wanted, so Sync lets go of
  // everything.
  if (!blocked_ && slot.Device != kNoDevice) {
    const PadBindings& bindings = Bindings[static_cast<size_t>(player - 1)];
    for (int action = 0; action < kPadActions; ++action) {
      // Action n is bit n of a 32-bit mask.
      if ((bindings.Inputs[static_cast<size_t>(action)] & counting) != 0) wanted |= 1u << action;
    }
  }
  const uint32_t letGo = slot.Pressed & ~wanted;
  const uint32_t press = wanted & ~slot.Pressed;
  // Pressed records what the game has been told, so the next Sync sends only the changes.
  slot.Pressed = wanted;
  // Let go first, so an input moving from one action to another never holds both.
  for (int action = 0; action < kPadActions; ++action) {
    if ((letGo & (1u << action)) != 0) KeyUp(game, CodeOf(game, player, action));
  }
  for (int action = 0; action < kPadActions; ++action) {
    if ((press & (1u << action)) != 0) KeyDown(game, CodeOf(game, player, action));
  }
}

void TPadPlayers::LetGo(TGame& game, int player) {
  PadSlot& slot = Slot(player);
  const int32_t device = slot.Device;
  slot.Device = kNoDevice;  // a slot without a pad wants nothing
  Sync(game, player);
  // The device is restored afterwards, so the slot stays attached with nothing pressed.
  slot.Device = device;
}

int TPadPlayers::CodeOf(TGame& game, int player, int action) const {
  if (action == kPadPauseAction) return kPauseKey;
  // The remaining actions past the KeyTable entries get code 0, which KeyDown and KeyUp drop.
  if (action >= kEntryActions) return 0;
  // The code is read from the player's row at the moment of each press and release.
  return game.KeysOf(player)[static_cast<size_t>(action)].KeyCode;
}

// Codes 0 and 1 mean "no key": an action without a key is not driven by its pad either, so a
// replay of the run never needs a press that no key could have made.
void TPadPlayers::KeyDown(TGame& game, int code) {
  if (code == 0 || code == 1) return;
  if (Sink != nullptr) {
    Sink->KeyDown(code);
  } else {
    game.KeyDown(code);
  }
}

void TPadPlayers::KeyUp(TGame& game, int code) {
  if (code == 0 || code == 1) return;
  if (Sink != nullptr) {
    Sink->KeyUp(code);
  } else {
    game.KeyUp(code);
  }
}

void TPadPlayers::Swap(TGame& game) {
  // Both players let go first, so the releases use each player's own bindings and key row before
  // the slots trade places.
  LetGo(game, 1);
  LetGo(game, 2);
  std::swap(slots_[0], slots_[1]);
  // Whatever is held now was held for the other player: it counts once let go.
  for (PadSlot& slot : slots_) slot.Suppressed = slot.Active;
  TellChanged();
}

void TPadPlayers::SetBlocked(TGame& game, bool blocked) {
  // Repeating the current setting does nothing.
  if (blocked == blocked_) return;
  blocked_ = blocked;
  for (int player = 1; player <= 2; ++player) {
    // On unblocking, inputs held through the block are suppressed, so they press nothing until
    // released and pressed again.
    if (!blocked) Slot(player).Suppressed = Slot(player).Active;
    Sync(game, player);
  }
}

void TPadPlayers::SetBindings(TGame& game, const std::array<PadBindings, 2>& bindings) {
  // Both players resync at once, so held inputs let go of their old actions and press their new
  // ones.
  Bindings = bindings;
  for (int player = 1; player <= 2; ++player) Sync(game, player);
}

}  // namespace brawlix
