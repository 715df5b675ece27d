#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "sound/sound.h"

namespace brawlix {

namespace {

const WaveFormat kMixerFormat{};  // PCM, mono, 5000 Hz, 8 bits

// A sound buffer: its samples (silence until filled) as a chunk on a channel of its own.
// Stop pauses the channel, so that a Play without a rewind goes on where it stopped; a rewind
// drops the channel's place, so that the next Play starts the chunk from its beginning.
class SdlBuffer final : public AudioBuffer {
 public:
  SdlBuffer(uint32_t bytes, int channel, std::shared_ptr<std::vector<bool>> used)
      : samples_(bytes, 128), channel_(channel), used_(std::move(used)) {
    chunk_.allocated = 0;
    chunk_.abuf = samples_.data();
    chunk_.alen = bytes;
    chunk_.volume = MIX_MAX_VOLUME;
  }
  ~SdlBuffer() override {
    Mix_HaltChannel(channel_);
    (*used_)[static_cast<size_t>(channel_)] = false;
  }

  int Channel() const { return channel_; }

  AudioResult SetFormat(const WaveFormat& format) override {
    return format == kMixerFormat ? AudioResult::Ok : AudioResult::Failed;
  }
  AudioResult Lock(uint32_t offset, uint32_t bytes, LockedRegion& region) override {
    if (offset > samples_.size() || bytes > samples_.size() - offset) return AudioResult::Failed;
    // The mixer reads the samples from its own thread; keep it out while they change.
    Mix_HaltChannel(channel_);
    region = {samples_.data() + offset, bytes, nullptr, 0};
    return AudioResult::Ok;
  }
  AudioResult Restore() override { return AudioResult::Ok; }
  AudioResult Unlock(const LockedRegion& region) override {
    const uint8_t* begin = samples_.data();
    const uint8_t* end = begin + samples_.size();
    if (region.Ptr1 < begin || region.Ptr1 + region.Bytes1 > end) return AudioResult::Failed;
    return AudioResult::Ok;
  }
  AudioResult Stop() override {
    if (Mix_Playing(channel_) != 0) Mix_Pause(channel_);
    return AudioResult::Ok;
  }
  AudioResult SetCurrentPosition(uint32_t position) override {
    if (position != 0) return AudioResult::Failed;  // the mixer can only start a chunk over
    Mix_HaltChannel(channel_);
    return AudioResult::Ok;
  }
  AudioResult Play() override {
    if (Mix_Playing(channel_) != 0) {
      if (Mix_Paused(channel_) != 0) Mix_Resume(channel_);
      return AudioResult::Ok;  // already playing: it plays on
    }
    return Mix_PlayChannel(channel_, &chunk_, 0) == channel_ ? AudioResult::Ok
                                                             : AudioResult::Failed;
  }

 private:
  std::vector<uint8_t> samples_;
  Mix_Chunk chunk_{};
  int channel_;
  std::shared_ptr<std::vector<bool>> used_;  // the device's channels in use
};

// The mixer's set of channels stands for the primary buffer.
class SdlPrimary final : public AudioBuffer {
 public:
  AudioResult SetFormat(const WaveFormat& format) override {
    int rate = 0, channels = 0;
    Uint16 sampleFormat = 0;
    if (Mix_QuerySpec(&rate, &sampleFormat, &channels) == 0) return AudioResult::Failed;
    const bool same = format == kMixerFormat && rate == static_cast<int>(format.SamplesPerSec) &&
                      sampleFormat == AUDIO_U8 && channels == format.Channels;
    return same ? AudioResult::Ok : AudioResult::Failed;
  }
  AudioResult Lock(uint32_t, uint32_t, LockedRegion&) override { return AudioResult::Failed; }
  AudioResult Restore() override { return AudioResult::Ok; }
  AudioResult Unlock(const LockedRegion&) override { return AudioResult::Failed; }
  AudioResult Stop() override { return AudioResult::Ok; }
  AudioResult SetCurrentPosition(uint32_t) override { return AudioResult::Failed; }
  AudioResult Play() override { return AudioResult::Ok; }
};

// Holds back what the sound libraries write to standard error while the device is probed: on
// a machine without a sound card the ALSA library reports each step of its failing search
// there, and the game then says once, in its own line, why it plays silently.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    sink_ = std::tmpfile();
    if (sink_ == nullptr) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(sink_), STDERR_FILENO) < 0) Restore();
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void Restore() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (sink_ != nullptr) {
      std::fclose(sink_);
      sink_ = nullptr;
    }
  }

  std::FILE* sink_ = nullptr;
  int saved_ = -1;
};

}  // namespace

class SdlDevice final : public AudioDevice {
 public:
  explicit SdlDevice(SdlAudio& audio) : audio_(audio) {}
  ~SdlDevice() override {
    audio_.deviceOut_ = false;
    audio_.CloseMixer();
  }

  // There is no window to bind the sound to: the mixer plays whichever window has the focus.
  AudioResult SetCooperativeLevel(int) override { return AudioResult::Ok; }

  AudioResult CreateSoundBuffer(const BufferDesc& desc,
                                std::unique_ptr<AudioBuffer>& buffer) override {
    if ((desc.Flags & kPrimaryBufferFlag) != 0) {
      buffer = std::make_unique<SdlPrimary>();
      return AudioResult::Ok;
    }
    // Buffers are mixed as they are: only the mixer's own format can be taken.
    if (!desc.Format || !(*desc.Format == kMixerFormat) || desc.BufferBytes == 0) {
      return AudioResult::Failed;
    }
    const int channel = FreeChannel();
    if (Mix_AllocateChannels(-1) <= channel && Mix_AllocateChannels(channel + 1) <= channel) {
      (*used_)[static_cast<size_t>(channel)] = false;
      return AudioResult::Failed;
    }
    buffer = std::make_unique<SdlBuffer>(desc.BufferBytes, channel, used_);
    return AudioResult::Ok;
  }

 private:
  int FreeChannel() {
    const auto it = std::find(used_->begin(), used_->end(), false);
    if (it != used_->end()) {
      *it = true;
      return static_cast<int>(it - used_->begin());
    }
    used_->push_back(true);
    return static_cast<int>(used_->size()) - 1;
  }

  SdlAudio& audio_;
  std::shared_ptr<std::vector<bool>> used_ = std::make_shared<std::vector<bool>>();
};

SdlAudio::SdlAudio() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_ = std::string("no audio output: ") + SDL_GetError();
    return;
  }
  audioStarted_ = true;
  OpenMixer();
}

SdlAudio::~SdlAudio() {
  CloseMixer();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenMixer() {
  if (mixerOpen_) return true;
  // No changes allowed: SDL converts the 5000 Hz 8-bit mono mix for the machine, so the
  // buffers' samples reach the mixer untouched.
  if (Mix_OpenAudioDevice(static_cast<int>(kMixerFormat.SamplesPerSec), AUDIO_U8,
                          kMixerFormat.Channels, kMixerChunkSamples, nullptr, 0) != 0) {
    why_ = std::string("no audio output: ") + Mix_GetError();
    return false;
  }
  mixerOpen_ = true;
  return true;
}

void SdlAudio::CloseMixer() {
  if (!mixerOpen_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  mixerOpen_ = false;
}

AudioResult SdlAudio::CreateDevice(std::unique_ptr<AudioDevice>& device) {
  if (!audioStarted_ || deviceOut_ || !OpenMixer()) return AudioResult::Failed;
  deviceOut_ = true;
  device = std::make_unique<SdlDevice>(*this);
  return AudioResult::Ok;
}

void SdlAudio::SayWhyOnce(std::FILE* log) {
  if (toldWhy_ || log == nullptr) return;
  std::fprintf(log, "Brawlix: playing without sound (%s)\n", why_.c_str());
  std::fflush(log);
  toldWhy_ = true;
}

int SdlAudio::ChannelOf(const AudioBuffer* buffer) {
  const auto* tracked = dynamic_cast<const SdlBuffer*>(buffer);
  return tracked != nullptr ? tracked->Channel() : -1;
}

std::unique_ptr<SoundOutput> StartSound(SdlAudio& audio, std::FILE* log) {
  if (!audio.Available()) {
    // Nothing to play on is no reason to refuse a game: play it silently.
    audio.SayWhyOnce(log);
    return std::make_unique<SilentSound>();
  }
  auto sound = std::make_unique<TSound>(audio);
  sound->InitSound();
  return sound;
}

}  // namespace brawlix
