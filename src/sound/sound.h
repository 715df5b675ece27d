// The game's sound effects: the effect table, the embedded waves loaded into one buffer per
// effect and player, and playback by name. The buffers live from InitSound to ReleaseSound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sound/audio_device.h"
#include "sound/sound_output.h"

namespace brawlix {

// A failure while setting up sound; what() is the message the user is shown.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kErrCreateDevice = "Can't create Direct sound object";
inline constexpr const char* kErrCooperativeLevel = "Can't set cooperative level";
inline constexpr const char* kErrPrimaryBuffer = "Can't get primary sound buffer";
inline constexpr const char* kErrCreateBuffer = "Create Sound Buffer failed";
inline constexpr const char* kErrLock = "Unable to Lock Sound Buffer";
inline constexpr const char* kErrUnlock = "Unable to UnLock Sound Buffer";

struct SoundRecord {
  std::string_view FileName;  // empty: an unused record
  std::span<const uint8_t> Wave;
  int32_t Seconds = 1;
};

inline constexpr int kSoundSlots = 10;
inline constexpr int kPriorityLevel = 2;
inline constexpr uint32_t kSoundRate = 5000;
inline constexpr uint16_t kSoundBits = 8;
inline constexpr int32_t kFightStartSeconds = 4;

// The ten effect slots, in slot order.
const std::array<SoundRecord, kSoundSlots>& SoundTable();
// The fight-start image (not in the table).
std::span<const uint8_t> FightStartWave();

// The samples of a RIFF/WAVE image: the bytes after the first "data" found from byte 24 on,
// as many as its length field says but never past the end of the image. Empty when the image
// holds no "data" chunk.
std::span<const uint8_t> WaveSamples(std::span<const uint8_t> image);

// Copies `source` into `buffer` from byte `offset`. A lost buffer is restored once.
// Throws SoundError.
void FillBuffer(AudioBuffer& buffer, uint32_t offset, std::span<const uint8_t> source);
// Fills `target` from its start with the samples of `image`. Throws SoundError.
void LoadWave(std::span<const uint8_t> image, AudioBuffer& target);

class TSound final : public SoundOutput {
 public:
  explicit TSound(AudioSystem& system) : System(system) {}
  // Releases whatever is still held.
  ~TSound() override;
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;

  // Creates the device and every buffer and fills them. Throws SoundError; what was made
  // before the failure stays held until ReleaseSound or destruction.
  void InitSound();
  void ReleaseSound();

  void PlaySound(int player, std::string_view name) override;
  void PlayFightStart() override;
  // Stops effect `name` of `player` (the fight start for player 0 and "start") where it is
  // playing and rewinds it, so that a start that should not have been heard ends at once.
  void StopSound(int player, std::string_view name);

  // Player 1 or 2's buffer for table slot k (null for an empty slot or before InitSound).
  AudioBuffer* Slot(int player, int k) const;
  AudioBuffer* FightStart() const { return FightStartBuffer.get(); }

 private:
  void MakeBuffer(std::unique_ptr<AudioBuffer>& slot, uint32_t samplesPerSec, uint16_t bits,
                  int32_t seconds, bool stereo);

  AudioSystem& System;
  // Declared first so that it goes last: every buffer belongs to it.
  std::unique_ptr<AudioDevice> Device;
  std::unique_ptr<AudioBuffer> Primary;
  std::array<std::array<std::unique_ptr<AudioBuffer>, kSoundSlots>, 2> PlayerBuffers;
  std::unique_ptr<AudioBuffer> FightStartBuffer;
};

}  // namespace brawlix
