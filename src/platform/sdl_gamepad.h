// Gamepads through SDL's game-controller interface: its mapping database turns any known pad
// into the same buttons and sticks, and it reports pads plugged in and out while the game runs.
// The first pad goes to player 1, the second to player 2; a third waits until a slot is free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamepad/pad_control.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace brawlix {

class TGame;

class SdlGamepads {
 public:
  // Starts SDL's game-controller subsystem. Where it cannot start, Available() says no and the
  // game plays on its keys alone; nothing is reported.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  bool Available() const { return started_; }

  // Takes what the pads did since the last call to the game's KeyTable: pads plugged in and
  // out, buttons, sticks. Called before every pass, so a press is in the table for the next one.
  void Poll(TGame& game);

  // The player slots, the bindings in force and the capture hook.
  TPadPlayers Players;

 private:
  struct OpenPad {
    int32_t Device;
    _SDL_GameController* Controller;
  };
  void Added(int deviceIndex);
  void Removed(TGame& game, int32_t device);

  bool started_ = false;
  // Every pad plugged in, in the order they came; those beyond two wait for a slot.
  std::vector<OpenPad> open_;
};

// A pad without hardware: one of SDL's virtual joysticks, described as a game controller with
// every button and axis. For tests and benchmarks; needs a started SdlGamepads.
class VirtualPad {
 public:
  explicit VirtualPad(const char* name = "Virtual pad");
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Attached() const { return index_ >= 0; }
  void SetButton(PadInput button, bool down);
  void SetAxis(PadAxis axis, int16_t value);
  // Unplugs the pad now (the destructor does it otherwise).
  void Detach();

 private:
  int index_ = -1;
  int32_t id_ = -1;
  _SDL_Joystick* joystick_ = nullptr;
};

}  // namespace brawlix
