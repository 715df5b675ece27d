// The sound device on SDL2_mixer: the mixer opened at 5000 Hz, unsigned 8-bit, mono (SDL
// converts to whatever the machine plays), one mixer channel per sound buffer, a buffer's
// samples made into a chunk that the channel plays.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "sound/audio_device.h"
#include "sound/sound_output.h"

namespace brawlix {

inline constexpr int kMixerChunkSamples = 256;  // about 50 ms at 5000 Hz

// The audio library, from program start to exit: it must outlive every device it hands out.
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
  // Writes to `log`, the first time only, that the game plays without sound and why.
  void SayWhyOnce(std::FILE* log);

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
  bool toldWhy_ = false;
  std::string why_;
};

// The main window's sound set-up: the game's effects on `audio`, set up now. A machine with no
// audio output gets a silent game instead, and `log` is told why (once per SdlAudio). Throws
// SoundError when the set-up fails on a device that is there.
std::unique_ptr<SoundOutput> StartSound(SdlAudio& audio, std::FILE* log = stderr);

}  // namespace brawlix
