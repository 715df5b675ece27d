// The audio service the sound unit plays through: a device that hands out sound buffers, and
// buffers that are locked and filled once and then stopped, rewound and played. The operations
// follow the classic buffer-per-sound audio interfaces; src/platform/sdl_audio.* puts them on
// SDL2_mixer, and tests put them on devices of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace brawlix {

enum class AudioResult : uint8_t {
  Ok,
  Failed,
  BufferLost,  // the buffer's memory was taken away; Restore it, then fill it again
};

struct WaveFormat {
  uint16_t FormatTag = 1;  // PCM
  uint16_t Channels = 1;
  uint32_t SamplesPerSec = 5000;
  uint32_t AvgBytesPerSec = 5000;
  uint16_t BlockAlign = 1;
  uint16_t BitsPerSample = 8;
  bool operator==(const WaveFormat&) const = default;
};

// Buffer creation flags.
inline constexpr uint32_t kPrimaryBufferFlag = 0x0001;
inline constexpr uint32_t kStaticBufferFlag = 0x0002;
inline constexpr uint32_t kGlobalFocusFlag = 0x8000;

struct BufferDesc {
  uint32_t Flags = 0;
  uint32_t BufferBytes = 0;          // 0 for the primary buffer
  std::optional<WaveFormat> Format;  // none for the primary buffer
};

// The part of a buffer that a Lock hands out: up to two pieces (the second one only when the
// locked range wraps round the end of a circular buffer).
struct LockedRegion {
  uint8_t* Ptr1 = nullptr;
  uint32_t Bytes1 = 0;
  uint8_t* Ptr2 = nullptr;
  uint32_t Bytes2 = 0;
};

class AudioBuffer {
 public:
  virtual ~AudioBuffer() = default;
  virtual AudioResult SetFormat(const WaveFormat& format) = 0;
  virtual AudioResult Lock(uint32_t offset, uint32_t bytes, LockedRegion& region) = 0;
  virtual AudioResult Restore() = 0;
  virtual AudioResult Unlock(const LockedRegion& region) = 0;
  virtual AudioResult Stop() = 0;
  virtual AudioResult SetCurrentPosition(uint32_t position) = 0;
  // Plays once from the current position, not looping.
  virtual AudioResult Play() = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual AudioResult SetCooperativeLevel(int level) = 0;
  virtual AudioResult CreateSoundBuffer(const BufferDesc& desc,
                                        std::unique_ptr<AudioBuffer>& buffer) = 0;
};

// The audio library itself; it makes the device.
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual AudioResult CreateDevice(std::unique_ptr<AudioDevice>& device) = 0;
};

}  // namespace brawlix
