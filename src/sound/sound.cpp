/*
 * Loads the compiled-in effect waves into audio buffers and plays them by name. InitSound makes
 * the device and the primary buffer, then one buffer for the fight start and one per effect and
 * player. MakeBuffer sizes each buffer. LoadWave cuts the samples out of the RIFF image with
 * WaveSamples and copies them in with FillBuffer. PlaySound and StopSound match the name against
 * the table and reach the buffers through Slot. Any failure during setup throws SoundError.
 */
#include "sound/sound.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/embedded_waves.h"

namespace brawlix {

namespace {

constexpr size_t kDataScanStart = 24;

// Little-endian, as RIFF length fields are; WaveSamples only calls it where at + 8 still fits in
// the image.
uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

const std::array<SoundRecord, kSoundSlots>& SoundTable() {
  // Built on first use. Slots 8 and 9 have no file name, so InitSound leaves their buffers null
  // and IsEffect never matches them.
  static const std::array<SoundRecord, kSoundSlots> table{{
      {"cick1.wav", FindEmbeddedWave("cick1.wav"), 1},
      {"cick2.wav", FindEmbeddedWave("cick2.wav"), 1},
      {"kija1.wav", FindEmbeddedWave("kija1.wav"), 1},
      {"kija2.wav", FindEmbeddedWave("kija2.wav"), 1},
      {"move.wav", FindEmbeddedWave("move.wav"), 1},
      {"punch.wav", FindEmbeddedWave("punch.wav"), 1},
      {"jump.wav", FindEmbeddedWave("jump.wav"), 1},
      {"drop.wav", FindEmbeddedWave("drop.wav"), 1},
      {"", {}, 1},
      {"", {}, 1},
  }};
  return table;
}

std::span<const uint8_t> FightStartWave() {
  return FindEmbeddedWave("fightstart.wav");
}

std::span<const uint8_t> WaveSamples(std::span<const uint8_t> image) {
  // The scan does not walk the chunks: it looks for the tag byte by byte, as the images are
  // laid out with "data" after the format and a filler chunk. It stops at the image's end, and
  // a length that runs past the end is cut there.
  for (size_t at = kDataScanStart; at + 8 <= image.size(); ++at) {
    if (std::memcmp(image.data() + at, "data", 4) != 0) continue;
    const size_t start = at + 8;
    // Example: tag at 40 in a 548-byte image with a length field of 1000 gives start 48 and count
    // 500, the bytes that are left.
    const size_t count = std::min<size_t>(Read32(image, at + 4), image.size() - start);
    return image.subspan(start, count);
  }
  return {};
}

void FillBuffer(AudioBuffer& buffer, uint32_t offset, std::span<const uint8_t> source) {
  const auto bytes = static_cast<uint32_t>(source.size());
  LockedRegion region;
  AudioResult locked = buffer.Lock(offset, bytes, region);
  // Restored once and locked again into a cleared region; if this second lock fails in any way, it
  // throws.
  if (locked == AudioResult::BufferLost) {
    buffer.Restore();
    region = {};
    locked = buffer.Lock(offset, bytes, region);
  }
  if (locked != AudioResult::Ok) throw SoundError(kErrLock);

  // Never copy more than the source holds, whatever sizes the lock answered with.
  const size_t first = std::min<size_t>(region.Bytes1, source.size());
  if (region.Ptr1 != nullptr && first > 0) std::memcpy(region.Ptr1, source.data(), first);
  if (region.Ptr2 != nullptr) {
    // Takes only what the first piece did not: a 300-byte source with Bytes1 200 and Bytes2 200
    // copies 200, then 100.
    const size_t second = std::min<size_t>(region.Bytes2, source.size() - first);
    if (second > 0) std::memcpy(region.Ptr2, source.data() + first, second);
  }
  if (buffer.Unlock(region) != AudioResult::Ok) throw SoundError(kErrUnlock);
}

void LoadWave(std::span<const uint8_t> image, AudioBuffer& target) {
  const std::span<const uint8_t> samples = WaveSamples(image);
  // Copied out first: the image may be read-only memory the device must not be handed.
  const std::vector<uint8_t> block(samples.begin(), samples.end());
  FillBuffer(target, 0, block);
}

TSound::~TSound() {
  // Buffers go before the device, in the same order ReleaseSound uses.
  FightStartBuffer.reset();
  Primary.reset();
  for (auto& set : PlayerBuffers) {
    for (auto& slot : set) slot.reset();
  }
  Device.reset();
}

void TSound::InitSound() {
  if (System.CreateDevice(Device) != AudioResult::Ok || Device == nullptr) {
    Device.reset();
    throw SoundError(kErrCreateDevice);
  }
  if (Device->SetCooperativeLevel(kPriorityLevel) != AudioResult::Ok) {
    throw SoundError(kErrCooperativeLevel);
  }

  BufferDesc primaryDesc;
  primaryDesc.Flags = kPrimaryBufferFlag;
  Primary.reset();
  if (Device->CreateSoundBuffer(primaryDesc, Primary) != AudioResult::Ok || Primary == nullptr) {
    Primary.reset();
    throw SoundError(kErrPrimaryBuffer);
  }
  // The device converts whatever it cannot take as it is; the answer does not matter.
  Primary->SetFormat(WaveFormat{});

  // At 5000 Hz, 8 bits, mono, this is 20000 bytes for four seconds.
  MakeBuffer(FightStartBuffer, kSoundRate, kSoundBits, kFightStartSeconds, false);
  LoadWave(FightStartWave(), *FightStartBuffer);

  const auto& table = SoundTable();
  for (int k = 0; k < kSoundSlots; ++k) {
    const SoundRecord& record = table[static_cast<size_t>(k)];
    // Each effect gets a separate buffer, filled separately, for each player, so one player's Stop
    // and rewind never touches the other's.
    for (auto& set : PlayerBuffers) {
      auto& slot = set[static_cast<size_t>(k)];
      if (record.FileName.empty()) {
        slot.reset();
        continue;
      }
      MakeBuffer(slot, kSoundRate, kSoundBits, record.Seconds, false);
      LoadWave(record.Wave, *slot);
    }
  }
}

void TSound::MakeBuffer(std::unique_ptr<AudioBuffer>& slot, uint32_t samplesPerSec, uint16_t bits,
                        int32_t seconds, bool stereo) {
  WaveFormat format;
  format.FormatTag = 1;
  format.Channels = stereo ? 2 : 1;
  format.SamplesPerSec = samplesPerSec;
  format.BitsPerSample = bits;
  // For 8 bits mono, 8 / 8 * 1 = 1 byte per block, which gives 5000 bytes per second at 5000 Hz.
  format.BlockAlign = static_cast<uint16_t>(bits / 8 * format.Channels);
  format.AvgBytesPerSec = format.BlockAlign * samplesPerSec;

  BufferDesc desc;
  desc.Flags = kStaticBufferFlag | kGlobalFocusFlag;
  // A negative length counts as 0 seconds; at the default rate, one second is 5000 bytes.
  desc.BufferBytes = format.AvgBytesPerSec * static_cast<uint32_t>(std::max(seconds, 0));
  desc.Format = format;

  // The old buffer is freed before the new one is asked for, and on failure the slot is left
  // empty.
  slot.reset();
  if (Device->CreateSoundBuffer(desc, slot) != AudioResult::Ok || slot == nullptr) {
    slot.reset();
    throw SoundError(kErrCreateBuffer);
  }
}

void TSound::ReleaseSound() {
  for (auto& set : PlayerBuffers) {
    for (auto& slot : set) slot.reset();
  }
  FightStartBuffer.reset();
  Primary.reset();
  Device.reset();
}

namespace {

// The name comes without its extension: "punch" matches "punch.wav", "punch.wav" nothing.
bool IsEffect(std::string_view fileName, std::string_view name) {
  // Example: "punch" (5 chars) fits "punch.wav" (9 chars). An empty table name can never match,
  // because its size would need to be at least 4.
  return fileName.size() == name.size() + 4 && fileName.starts_with(name) &&
         fileName.ends_with(".wav");
}

}  // namespace

void TSound::PlaySound(int player, std::string_view name) {
  if (player != 1 && player != 2) return;
  const auto& table = SoundTable();
  for (int k = 0; k < kSoundSlots; ++k) {
    if (!IsEffect(table[static_cast<size_t>(k)].FileName, name)) continue;
    AudioBuffer* buffer = Slot(player, k);
    if (buffer == nullptr) continue;
    // Stopped and rewound first, so an effect that is already sounding starts over from its
    // beginning.
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    buffer->Play();
  }
}

void TSound::StopSound(int player, std::string_view name) {
  // Player 0 has no effect set, so only "start" means anything for it; any other name returns at
  // the player check below.
  if (player == 0 && name == "start") {
    if (FightStartBuffer != nullptr) {
      FightStartBuffer->Stop();
      FightStartBuffer->SetCurrentPosition(0);
    }
    return;
  }
  if (player != 1 && player != 2) return;
  const auto& table = SoundTable();
  for (int k = 0; k < kSoundSlots; ++k) {
    if (!IsEffect(table[static_cast<size_t>(k)].FileName, name)) continue;
    AudioBuffer* buffer = Slot(player, k);
    if (buffer == nullptr) continue;
    buffer->Stop();
    buffer->SetCurrentPosition(0);
  }
}

void TSound::PlayFightStart() {
  // Plays from wherever the buffer stands; StopSound is what rewinds it to 0.
  if (FightStartBuffer != nullptr) FightStartBuffer->Play();
}

AudioBuffer* TSound::Slot(int player, int k) const {
  // Player 1 maps to row 0 and player 2 to row 1; out-of-range players and slots give null instead
  // of being indexed.
  if ((player != 1 && player != 2) || k < 0 || k >= kSoundSlots) return nullptr;
  return PlayerBuffers[static_cast<size_t>(player - 1)][static_cast<size_t>(k)].get();
}

}  // namespace brawlix
