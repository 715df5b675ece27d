// What the game asks of the sound system: effects by name for a player, and the fight start.
#pragma once

#include <string_view>

namespace brawlix {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Plays effect `name` (without ".wav") from `player`'s own set; players other than 1 and 2
  // are silent.
  virtual void PlaySound(int player, std::string_view name) = 0;
  // Plays the fight-start sound once.
  virtual void PlayFightStart() = 0;
};

// Sound output for a game without a sound device.
class SilentSound final : public SoundOutput {
 public:
  void PlaySound(int, std::string_view) override {}
  void PlayFightStart() override {}
};

}  // namespace brawlix
