// The sound device on SDL2_mixer: the mixer opened at 5000 Hz, unsigned 8-bit, mono (SDL
// converts to whatever the machine plays), one mixer channel per sound buffer, a buffer's
// samples made into a chunk that the channel plays.
#pragma once

#include <string>

#include "sound/audio_device.h"

namespace brawlix {

inline constexpr int kMixerChunkSamples = 256;  // about 50 ms at 5000 Hz

class SdlAudio final : public AudioSystem {
 public:
  // Starts SDL's audio and opens the mixer. On a machine with no audio output at all this fails;
  // Available() then says no and Why() says why.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Available() const { return audioStarted_ && mixerOpen_; }
  const std::string& Why() const { return why_; }

  // Hands out the opened mixer (opening it again if a device was made and dropped before).
  AudioResult CreateDevice(std::unique_ptr<AudioDevice>& device) override;

  // The mixer channel a buffer made by this device plays on; -1 for other buffers.
  static int ChannelOf(const AudioBuffer* buffer);

 private:
  friend class SdlDevice;
  bool OpenMixer();
  void CloseMixer();

  bool audioStarted_ = false;
  bool mixerOpen_ = false;
  bool deviceOut_ = false;
  std::string why_;
};

}  // namespace brawlix
