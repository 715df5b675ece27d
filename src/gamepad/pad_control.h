// Gamepads as the game sees them, without a device library: which pad input drives which
// KeyTable entry of a player, the sticks' dead zone, and the two player slots pads are plugged
// into. A pad never writes the KeyTable itself: it presses and lets go of the key bound to the
// entry, through the same key handlers the keyboard uses, so the pause toggle, the editor's
// indifference to game keys and anything that records key presses all see a pad as keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brawlix {

class TGame;

// The inputs of a pad. Buttons come first, numbered as the device library numbers a game
// controller's buttons; then the sticks' directions and the triggers, which count as pressed
// past the dead zone.
enum class PadInput : uint8_t {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStickClick,
  RightStickClick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Misc1,
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Touchpad,
  LeftStickLeft,
  LeftStickRight,
  LeftStickUp,
  LeftStickDown,
  RightStickLeft,
  RightStickRight,
  RightStickUp,
  RightStickDown,
  LeftTrigger,
  RightTrigger,
};
inline constexpr int kPadButtons = 21;  // A .. Touchpad
inline constexpr int kPadInputs = 31;
// A set of inputs, one bit per PadInput.
using PadInputs = uint32_t;
inline constexpr PadInputs Bit(PadInput input) {
  return PadInputs{1} << static_cast<int>(input);
}

// The analogue axes, numbered as the device library numbers them. Sticks run -32768..32767
// (up and left negative), triggers 0..32767.
enum class PadAxis : uint8_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxes = 6;

// A stick direction or trigger counts as pressed from 40 % of its travel on and is let go only
// below 30 %, so a stick resting near the edge does not chatter.
inline constexpr int32_t kPadPressAt = 13107;   // 40 % of 32767
inline constexpr int32_t kPadReleaseAt = 9830;  // 30 % of 32767

// What a pad can be bound to: the nine actions of the KeyTable (entries 0..8, same order) and
// the pause key.
inline constexpr int kPadActions = 10;
inline constexpr int kPadPauseAction = 9;
inline constexpr std::array<std::string_view, kPadActions> kPadActionNames = {
    "Move left",     "Move right", "Crouch",    "Jump",         "Punch left",
    "Punch left up", "Block",      "Cick left", "Cick left up", "Pause"};

// Per action, the inputs that drive it (any one of them is enough).
struct PadBindings {
  std::array<PadInputs, kPadActions> Inputs{};
  friend bool operator==(const PadBindings&, const PadBindings&) = default;
};

// D-pad and left stick move, crouch and jump; A punch, B kick, X punch up, Y kick up, the right
// shoulder blocks, Start pauses.
PadBindings DefaultPadBindings();

// The inputs' names in the bindings file ("a", "dpleft", "-leftx", ...) and as the player reads
// them ("A", "D-pad left", "Stick left", ...).
std::string_view PadInputName(PadInput input);
std::string_view PadInputLabel(PadInput input);
// The input with that file name; false when there is none.
bool PadInputFromName(std::string_view name, PadInput& input);
// The labels of a set of inputs, joined with " / "; empty for none.
std::string PadInputsLabel(PadInputs inputs);

// Where a pad's presses go: the game's key handlers, unless something wants to see them on the
// way (a recorder passes them on).
class PadKeySink {
 public:
  virtual ~PadKeySink() = default;
  virtual void KeyDown(int code) = 0;
  virtual void KeyUp(int code) = 0;
};

// The two player slots and the pads in them. Devices are known by a number the device library
// gives them; names are for the player to read.
class TPadPlayers {
 public:
  static constexpr int32_t kNoDevice = -1;

  // Bindings in force, per player (index 0 is player 1).
  std::array<PadBindings, 2> Bindings{DefaultPadBindings(), DefaultPadBindings()};
  // Where presses go; the game's own key handlers when null.
  PadKeySink* Sink = nullptr;
  // Offered every input that goes down while set, before it drives anything; returning true
  // takes the input (it then drives nothing until it has been let go).
  std::function<bool(int player, PadInput input)> Capture;
  // Told whenever a pad is plugged into a slot, leaves one, or the pads swap.
  std::function<void()> Changed;

  // Puts a new pad into the first free slot: player 1, then player 2. Returns the player, or 0
  // when both slots are taken.
  int Attach(int32_t device, std::string name);
  // The pad is gone: whatever it held is let go and its slot is free. False when it had none.
  bool Detach(TGame& game, int32_t device);
  // The player a device drives, or 0.
  int PlayerOf(int32_t device) const;
  bool HasPad(int player) const { return Slot(player).Device != kNoDevice; }
  int32_t DeviceOf(int player) const { return Slot(player).Device; }
  const std::string& NameOf(int player) const { return Slot(player).Name; }

  // Input from a device; devices in no slot are ignored.
  void Button(TGame& game, int32_t device, PadInput button, bool down);
  void Axis(TGame& game, int32_t device, PadAxis axis, int32_t value);

  // Player 1's pad goes to player 2 and the other way round; what they held is let go first.
  void Swap(TGame& game);
  // While blocked (a dialog has the player's attention), pads drive nothing and what they held
  // is let go; inputs held when the block ends count only once let go and pressed again, as
  // keys held while a dialog had the keyboard.
  void SetBlocked(TGame& game, bool blocked);
  bool Blocked() const { return blocked_; }
  // Brings the KeyTable in line with new bindings.
  void SetBindings(TGame& game, const std::array<PadBindings, 2>& bindings);

  // The actions a player's pad holds down at the moment (bit i: action i).
  uint32_t HeldActions(int player) const { return Slot(player).Pressed; }
  // The inputs of a player's pad that are down (stick directions past the dead zone).
  PadInputs ActiveInputs(int player) const { return Slot(player).Active; }

 private:
  struct PadSlot {
    int32_t Device = kNoDevice;
    std::string Name;
    PadInputs Active = 0;      // inputs down at the moment
    PadInputs Suppressed = 0;  // down, but must be let go before they count
    uint32_t Pressed = 0;      // actions whose key this pad has pressed
  };

  PadSlot& Slot(int player) { return slots_[player == 1 ? 0 : 1]; }
  const PadSlot& Slot(int player) const { return slots_[player == 1 ? 0 : 1]; }
  void SetInput(TGame& game, int player, PadInput input, bool down);
  // Presses and lets go of keys until the KeyTable shows what the pad holds.
  void Sync(TGame& game, int player);
  void LetGo(TGame& game, int player);
  int CodeOf(TGame& game, int player, int action) const;
  void KeyDown(TGame& game, int code);
  void KeyUp(TGame& game, int code);
  void TellChanged() const {
    if (Changed) Changed();
  }

  std::array<PadSlot, 2> slots_{};
  bool blocked_ = false;
};

}  // namespace brawlix
