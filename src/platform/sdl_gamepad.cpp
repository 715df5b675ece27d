#include "platform/sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>

namespace brawlix {

static_assert(static_cast<int>(PadInput::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadInput::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadInput::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(kPadButtons == SDL_CONTROLLER_BUTTON_MAX);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(kPadAxes == SDL_CONTROLLER_AXIS_MAX);

SdlGamepads::SdlGamepads() {
  // SIGINT and SIGTERM stay with the system (the audio set-up says the same).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
  if (!started_) return;
  for (const OpenPad& pad : open_) SDL_GameControllerClose(pad.Controller);
  open_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Poll(TGame& game) {
  if (!started_) return;
  // Reads the devices and queues what changed, without pumping anything else SDL may run.
  SDL_GameControllerUpdate();
  SDL_Event events[32];
  for (;;) {
    const int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                     SDL_CONTROLLERDEVICEREMAPPED);
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) {
      const SDL_Event& event = events[i];
      switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
          Added(event.cdevice.which);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          Removed(game, event.cdevice.which);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (event.cbutton.button < kPadButtons) {
            Players.Button(game, event.cbutton.which, static_cast<PadInput>(event.cbutton.button),
                           event.cbutton.state == SDL_PRESSED);
          }
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (event.caxis.axis < kPadAxes) {
            Players.Axis(game, event.caxis.which, static_cast<PadAxis>(event.caxis.axis),
                         event.caxis.value);
          }
          break;
        default:
          break;
      }
    }
  }
  // The plain joystick events of the same devices are nobody's; they would only fill the queue.
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

void SdlGamepads::Added(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const int32_t device = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  const bool known = std::any_of(open_.begin(), open_.end(),
                                 [device](const OpenPad& pad) { return pad.Device == device; });
  if (known) {
    // Opening again only counted up SDL's reference.
    SDL_GameControllerClose(controller);
    return;
  }
  open_.push_back({device, controller});
  const char* name = SDL_GameControllerName(controller);
  Players.Attach(device, name != nullptr && *name != '\0' ? name : "Gamepad");
}

void SdlGamepads::Removed(TGame& game, int32_t device) {
  const auto it = std::find_if(open_.begin(), open_.end(),
                               [device](const OpenPad& pad) { return pad.Device == device; });
  Players.Detach(game, device);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->Controller);
  open_.erase(it);
  // A pad that waited takes the free slot.
  for (const OpenPad& pad : open_) {
    if (Players.PlayerOf(pad.Device) != 0) continue;
    const char* name = SDL_GameControllerName(pad.Controller);
    if (Players.Attach(pad.Device, name != nullptr && *name != '\0' ? name : "Gamepad") == 0) {
      break;
    }
  }
}

VirtualPad::VirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ < 0) return;
  id_ = SDL_JoystickGetDeviceInstanceID(index_);
  // A handle of our own to set the inputs with; the game opens the pad as a controller.
  joystick_ = SDL_JoystickOpen(index_);
}

VirtualPad::~VirtualPad() {
  Detach();
}

void VirtualPad::SetButton(PadInput button, bool down) {
  if (joystick_ != nullptr) {
    SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(button),
                                 down ? SDL_PRESSED : SDL_RELEASED);
  }
}

void VirtualPad::SetAxis(PadAxis axis, int16_t value) {
  if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(axis), value);
}

void VirtualPad::Detach() {
  if (index_ < 0) return;
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // The device index may have moved as other pads came and went; the instance id has not.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  index_ = -1;
}

}  // namespace brawlix
