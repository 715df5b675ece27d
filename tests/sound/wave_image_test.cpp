// The embedded sound effects: their layout, formats and sample counts, and the scan that finds
// the samples in an image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scripted_audio.h"
#include "sound/embedded_waves.h"
#include "sound/sound.h"

namespace brawlix {
namespace {

// Reads four little-endian bytes. For example, 88 13 00 00 gives 0x1388 = 5000.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}
uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

struct Chunk {
  std::string Id;
  size_t Offset;  // of the payload
  uint32_t Size;
};

// Walks the RIFF chunks properly (sizes and pad bytes), independently of the program's scan.
std::vector<Chunk> Chunks(std::span<const uint8_t> image) {
  std::vector<Chunk> chunks;
  // The first 12 bytes are "RIFF", the overall size and "WAVE", so the first chunk header starts
  // at 12.
  size_t at = 12;
  while (at + 8 <= image.size()) {
    const uint32_t size = Le32(image, at + 4);
    chunks.push_back(
        {std::string(reinterpret_cast<const char*>(image.data() + at), 4), at + 8, size});
    // A chunk with an odd size is followed by a pad byte. kija1's 1499-byte data chunk therefore
    // advances 8 + 1499 + 1 = 1508 bytes.
    at += 8 + size + (size % 2);
  }
  // The walk must land exactly on the image's end; any overrun or leftover bytes mean a wrong size
  // field.
  EXPECT_EQ(at, image.size()) << "chunks do not end with the image";
  return chunks;
}

struct Expected {
  const char* FileName;
  uint32_t SampleBytes;
};

// The first eight entries are in sound-table slot order, and the fight start comes last.
const Expected kExpected[] = {
    {"cick1.wav", 1384}, {"cick2.wav", 1152}, {"kija1.wav", 1499},
    {"kija2.wav", 1467}, {"move.wav", 1976},  {"punch.wav", 848},
    {"jump.wav", 1048},  {"drop.wav", 996},   {"fightstart.wav", 13560},
};

TEST(EmbeddedWaves, EachIsMonoFiveKilohertzEightBitWithItsSampleCount) {
  int withTrailer = 0;
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.FileName);
    const std::span<const uint8_t> image = FindEmbeddedWave(e.FileName);
    ASSERT_GT(image.size(), 44u);
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    // The RIFF size counts everything after its own 8-byte header.
    EXPECT_EQ(Le32(image, 4), image.size() - 8);
    EXPECT_EQ(std::memcmp(image.data() + 8, "WAVE", 4), 0);

    const std::vector<Chunk> chunks = Chunks(image);
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks[0].Id, "fmt ");
    const size_t fmt = chunks[0].Offset;
    EXPECT_EQ(Le16(image, fmt), 1) << "PCM";
    EXPECT_EQ(Le16(image, fmt + 2), 1) << "channels";
    EXPECT_EQ(Le32(image, fmt + 4), 5000u) << "samples per second";
    EXPECT_EQ(Le32(image, fmt + 8), 5000u) << "bytes per second";
    EXPECT_EQ(Le16(image, fmt + 12), 1) << "block alignment";
    EXPECT_EQ(Le16(image, fmt + 14), 8) << "bits per sample";
    EXPECT_NE(chunks[1].Id, "data") << "a filler chunk comes between the format and the data";
    EXPECT_NE(chunks[1].Id, "fmt ");
    ASSERT_EQ(chunks[2].Id, "data");
    EXPECT_EQ(chunks[2].Size, e.SampleBytes);
    if (chunks.size() > 3) {
      ++withTrailer;
      EXPECT_EQ(chunks.size(), 4u);
      EXPECT_EQ(chunks[3].Id, "LIST");
    }

    // The program's own reading of the image agrees with the chunk walk...
    const std::span<const uint8_t> samples = WaveSamples(image);
    ASSERT_EQ(samples.size(), e.SampleBytes);
    // The same address, not just equal bytes, shows WaveSamples returns a view into the image.
    EXPECT_EQ(samples.data(), image.data() + chunks[2].Offset);

    // ...and LoadWave puts exactly those bytes at the start of a buffer.
    test::ScriptedSystem system;
    // A 20000-byte buffer holds even the fight start's 13560 samples. The 0xAA at its end of
    // samples shows where LoadWave stopped.
    test::ScriptedBuffer buffer(system.Log, {}, "b", 20000, false, false);
    LoadWave(image, buffer);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), buffer.Memory.begin()));
    EXPECT_EQ(buffer.Memory[e.SampleBytes], 0xAA) << "nothing written past the samples";
  }
  // Together these two checks require the set of images to include both shapes: some with a
  // trailing LIST chunk and some without.
  EXPECT_GT(withTrailer, 0) << "some images end with an information chunk";
  EXPECT_LT(withTrailer, static_cast<int>(std::size(kExpected))) << "and some do not";
}

TEST(EmbeddedWaves, SoundsStartAndEndOnSilenceAndAreNotSilent) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.FileName);
    const std::span<const uint8_t> s = WaveSamples(FindEmbeddedWave(e.FileName));
    ASSERT_FALSE(s.empty());
    // The buffer after the samples is silence (128): the last sample must be close to it.
    EXPECT_NEAR(s.back(), 128, 2);
    EXPECT_NEAR(s.front(), 128, 8);
    int loud = 0;
    // A sample counts as loud when it is more than 40 away from 128.
    for (uint8_t v : s) loud += (v < 88 || v > 168) ? 1 : 0;
    EXPECT_GT(loud, 20) << "the sound is audible";
  }
}

TEST(SoundTable, SlotsInOrderWithTheirImages) {
  const auto& table = SoundTable();
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table[k].FileName, kExpected[k].FileName);
    EXPECT_EQ(table[k].Seconds, 1);
    EXPECT_EQ(WaveSamples(table[k].Wave).size(), kExpected[k].SampleBytes);
  }
  // Slots 8 and 9 have neither a name nor an image, which is why they get no buffers.
  for (int k = 8; k < 10; ++k) {
    EXPECT_TRUE(table[k].FileName.empty());
    EXPECT_TRUE(table[k].Wave.empty());
  }
  EXPECT_EQ(WaveSamples(FightStartWave()).size(), 13560u);
}

// Builds an image: `prefix` bytes of zeros (the scan starts at 24), then the given tail.
std::vector<uint8_t> Image(size_t prefix, const std::string& tail) {
  // Zero prefix bytes never spell "data", so only the tail can hold a tag.
  const std::string bytes = std::string(prefix, '\0') + tail;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The scan starts at byte 24, so a tag wholly before it is not seen, and the first tag found wins.
// A length running past the image is cut to the bytes that remain. Fewer than four length bytes,
// or no tag at all, give no samples.
TEST(WaveSamples, FindsDataFromByte24AndNeverReadsPastTheImage) {
  using namespace std::string_literals;
  struct Case {
    const char* Name;
    std::vector<uint8_t> Image;
    std::string Want;  // the samples found
  };
  const Case cases[] = {
      {"plain", Image(30, "data\x03\0\0\0abcXYZ"s), "abc"},
      {"right at 24", Image(24, "data\x02\0\0\0hi"s), "hi"},
      {"a tag before 24 is not seen", Image(20, "data\x02\0\0\0..data\x01\0\0\0z"s), "z"},
      {"first tag wins", Image(26, "data\x01\0\0\0qdata\x01\0\0\0r"s), "q"},
      {"length past the end is cut", Image(24, "data\xff\0\0\0abc"s), "abc"},
      {"huge length",
       Image(24,
             "data\xff\xff\xff\xff"
             "ab"s),
       "ab"},
      {"no length after the tag", Image(24, "dat"s + "a\x01\0"s), ""},
      {"no data chunk", Image(60, "fmt \x10\0\0\0"s), ""},
      {"shorter than the scan start", Image(10, ""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::span<const uint8_t> found = WaveSamples(c.Image);
    EXPECT_EQ(std::string(found.begin(), found.end()), c.Want);
  }
}

}  // namespace
}  // namespace brawlix
