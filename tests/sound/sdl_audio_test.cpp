// The sound effects on the real SDL2_mixer: on the dummy driver for the set-up and which channel
// plays, on the disk driver for what actually comes out.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/sdl_audio.h"
#include "sound/sound.h"

namespace brawlix {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Finds the sound-table record whose FileName equals the argument exactly and copies its samples
// out of the embedded image. No match gives an empty vector. For example, "punch.wav" gives 848
// bytes, and "punch" gives nothing.
Bytes SamplesOf(std::string_view fileName) {
  for (const SoundRecord& r : SoundTable()) {
    if (r.FileName == fileName) {
      const auto s = WaveSamples(r.Wave);
      return Bytes(s.begin(), s.end());
    }
  }
  return {};
}

// Mix_AllocateChannels(-1) only reports the current channel count. The list holds each channel
// that is playing and not paused, in ascending order, so tests compare it with sorted
// expectations.
std::vector<int> PlayingChannels() {
  std::vector<int> playing;
  const int channels = Mix_AllocateChannels(-1);
  for (int c = 0; c < channels; ++c) {
    if (Mix_Playing(c) != 0 && Mix_Paused(c) == 0) playing.push_back(c);
  }
  return playing;
}

// Each test gets SDL_mixer on the dummy driver, so channel state can be checked without a sound
// card. A TSound that has already run InitSound is built on it.
class SdlDummy : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads SDL_AUDIODRIVER when the SdlAudio opens the device, so the variable must be set
    // before the construction below.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio_ = std::make_unique<SdlAudio>();
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(audio_->Available()) << audio_->Why();
    sound_ = std::make_unique<TSound>(*audio_);
    sound_->InitSound();
  }
  void TearDown() override {
    // The TSound is built on *audio_, so it is destroyed first, while the device it releases still
    // exists.
    sound_.reset();
    audio_.reset();
  }
  // Gives the mixer channel of a player's effect slot, as reported by SdlAudio::ChannelOf for that
  // slot's buffer.
  int Channel(int player, int k) const { return SdlAudio::ChannelOf(sound_->Slot(player, k)); }

  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<TSound> sound_;
};

TEST_F(SdlDummy, MixerRunsAtFiveKilohertzEightBitMono) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // Mix_QuerySpec returns 0 when no mixer is open, so a nonzero value also proves InitSound opened
  // one.
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  EXPECT_EQ(rate, 5000);
  EXPECT_EQ(format, AUDIO_U8);
  EXPECT_EQ(channels, 1);
}

// Slots 8 and up have no effect and get no buffer. Each of the other slots locks its whole 5000
// bytes, one second at 5000 one-byte mono samples. It must start with its effect's samples, and
// the rest must be 128, the silence of unsigned 8-bit audio.
TEST_F(SdlDummy, EveryBufferHasItsOwnChannelAndHoldsItsSamplesThenSilence) {
  std::set<int> channels{SdlAudio::ChannelOf(sound_->FightStart())};
  for (int player : {1, 2}) {
    for (int k = 0; k < kSoundSlots; ++k) {
      SCOPED_TRACE(testing::Message() << "player " << player << " slot " << k);
      AudioBuffer* buffer = sound_->Slot(player, k);
      if (k >= 8) {
        EXPECT_EQ(buffer, nullptr);
        continue;
      }
      ASSERT_NE(buffer, nullptr);
      channels.insert(Channel(player, k));
      LockedRegion region;
      // Offset 0 with 5000 bytes is the whole buffer. The region must arrive in one piece, so Ptr1
      // alone is checked.
      ASSERT_EQ(buffer->Lock(0, 5000, region), AudioResult::Ok);
      ASSERT_EQ(region.Bytes1, 5000u);
      const Bytes samples = SamplesOf(SoundTable()[k].FileName);
      EXPECT_TRUE(std::equal(samples.begin(), samples.end(), region.Ptr1));
      EXPECT_TRUE(std::all_of(region.Ptr1 + samples.size(), region.Ptr1 + 5000,
                              [](uint8_t v) { return v == 128; }));
      EXPECT_EQ(buffer->Unlock(region), AudioResult::Ok);
      // A range starting at 1 and 5000 bytes long would end at 5001, one byte past the buffer, so
      // the lock must be refused.
      EXPECT_EQ(buffer->Lock(1, 5000, region), AudioResult::Failed) << "past the end";
    }
  }
  // 17 distinct channels means the fight start plus 8 effects for each of the two players. Because
  // a set drops duplicates, any two buffers sharing a channel would make the count smaller.
  EXPECT_EQ(channels.size(), 17u);
  EXPECT_EQ(channels.count(-1), 0u);
}

// Names are matched without the ".wav" suffix, so "cick1.wav" plays nothing. Only players 1 and 2
// have slots, so 0 and 3 play nothing, and neither does an empty name. The slot numbers follow the
// sound table: cick2 is 1, kija2 3, move 4, punch 5, jump 6 and drop 7.
TEST_F(SdlDummy, PlaySoundStartsOnlyThatPlayersChannel) {
  struct Case {
    int Player;
    const char* Name;
    int Slot;  // -1: nothing plays
  };
  const Case cases[] = {
      {1, "punch", 5},  {2, "punch", 5},  {1, "cick2", 1}, {2, "jump", 6},
      {2, "move", 4},   {1, "drop", 7},   {1, "kija2", 3}, {1, "cick1.wav", -1},
      {0, "punch", -1}, {3, "cick1", -1}, {2, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Player << " " << c.Name);
    // Halting every channel first leaves only this case's channel in the playing list.
    Mix_HaltChannel(-1);
    sound_->PlaySound(c.Player, c.Name);
    const std::vector<int> want =
        c.Slot < 0 ? std::vector<int>{} : std::vector<int>{Channel(c.Player, c.Slot)};
    EXPECT_EQ(PlayingChannels(), want);
  }
}

TEST_F(SdlDummy, BothPlayersSoundTheSameEffectAtOnce) {
  sound_->PlaySound(1, "punch");
  sound_->PlaySound(2, "punch");
  // The two channel numbers are sorted because PlayingChannels lists in ascending order.
  std::vector<int> both{Channel(1, 5), Channel(2, 5)};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(PlayingChannels(), both);
}

TEST_F(SdlDummy, FightStartPlaysOnItsOwnChannel) {
  sound_->PlayFightStart();
  EXPECT_EQ(PlayingChannels(), std::vector<int>{SdlAudio::ChannelOf(sound_->FightStart())});
}

// Releasing must close the mixer along with the device, and a second InitSound must open it again
// with working channels.
TEST_F(SdlDummy, ReleasedSoundCanBeSetUpAgain) {
  sound_->ReleaseSound();
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer is closed with the device";
  sound_->InitSound();
  sound_->PlaySound(2, "drop");
  EXPECT_EQ(PlayingChannels(), std::vector<int>{Channel(2, 7)});
}

// An unknown driver name leaves SdlAudio without a device. InitSound then fails at its first step
// with the create-device message. Playing on the TSound that failed to set up must neither crash
// nor throw.
TEST(SdlAudio, NoAudioOutputMeansNoDeviceAndSaysWhy) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio;
  EXPECT_FALSE(audio.Available());
  EXPECT_NE(audio.Why().find("no audio output"), std::string::npos) << audio.Why();
  TSound sound(audio);
  try {
    sound.InitSound();
    ADD_FAILURE() << "set up without a device";
  } catch (const SoundError& e) {
    EXPECT_STREQ(e.what(), "Can't create Direct sound object");
  }
  sound.PlaySound(1, "punch");  // silent, and safe
  sound.PlayFightStart();
}

TEST(SdlAudio, ProbingKeepsTheLibrariesChatterOffStandardError) {
  // The disk driver announces itself on standard error when it opens, as ALSA reports its
  // failing search there on a machine without a sound card.
  const fs::path file = fs::temp_directory_path() / ("brawlix-quiet-" + std::to_string(getpid()));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::testing::internal::CaptureStderr();
  {
    SdlAudio audio;
    EXPECT_TRUE(audio.Available()) << audio.Why();
    std::fprintf(stderr, "still ours\n");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "still ours\n");
  std::error_code ec;
  // The error_code form keeps an absent file from throwing.
  fs::remove(file, ec);
}

// SDL's disk driver writes the mixed output to a file in real time. The device is opened
// without format changes, so the file holds the mix at 5000 Hz, unsigned 8-bit, mono.
class SdlDisk : public ::testing::Test {
 protected:
  // Each test writes to a file named after the test and the process, so tests and parallel runs
  // never read each other's output.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file_ = fs::temp_directory_path() /
            (std::string("brawlix-") + info->name() + "-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    audio_ = std::make_unique<SdlAudio>();
    ASSERT_TRUE(audio_->Available()) << audio_->Why();
    sound_ = std::make_unique<TSound>(*audio_);
    sound_->InitSound();
  }
  void TearDown() override {
    sound_.reset();
    audio_.reset();
    // The file is removed after the device is closed, so nothing writes to it afterwards.
    std::error_code ec;
    fs::remove(file_, ec);
  }

  // The whole file is read afresh on each call, because the disk driver keeps appending to it
  // while the mixer runs.
  Bytes Written() const {
    std::ifstream in(file_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Positions at which `what` occurs in the output.
  static std::vector<size_t> Find(const Bytes& out, const Bytes& what) {
    std::vector<size_t> at;
    for (auto it = out.begin();
         (it = std::search(it, out.end(), what.begin(), what.end())) != out.end(); ++it) {
      at.push_back(static_cast<size_t>(it - out.begin()));
    }
    return at;
  }
  // Waits (up to 10 s of real time) until `what` occurs `times` times in the output.
  std::vector<size_t> WaitFor(const Bytes& what, size_t times) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<size_t> at;
    while (std::chrono::steady_clock::now() < deadline) {
      at = Find(Written(), what);
      if (at.size() >= times) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return at;
  }

  fs::path file_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<TSound> sound_;
};

TEST_F(SdlDisk, ThePunchComesOutSampleForSample) {
  const Bytes punch = SamplesOf("punch.wav");
  ASSERT_EQ(punch.size(), 848u);
  // Before anything plays the output must not contain the punch, so a later match can only come
  // from the PlaySound below.
  EXPECT_TRUE(Find(Written(), punch).empty());
  sound_->PlaySound(1, "punch");
  const std::vector<size_t> at = WaitFor(punch, 1);
  ASSERT_EQ(at.size(), 1u);
  // Silence before it and, after it, the silence that fills the rest of the buffer.
  Bytes out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The punch's 848 bytes plus 352 more are waited for, so the check covers silence after the
  // samples as well.
  while ((out = Written()).size() < at[0] + 1200 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(out.size(), at[0] + 1200);
  // The casts to long make the offsets iterator differences.
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<long>(at[0]),
                          [](uint8_t v) { return v == 128; }));
  EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(at[0] + 848),
                          out.begin() + static_cast<long>(at[0] + 1200),
                          [](uint8_t v) { return v == 128; }));
}

// The second PlaySound on the same slot must cut the first run short and start the samples again.
// The output then shows the opening 64 bytes twice, but the complete punch only once, at the
// second start.
TEST_F(SdlDisk, PlayingAgainRestartsFromTheBeginning) {
  const Bytes punch = SamplesOf("punch.wav");
  const Bytes opening(punch.begin(), punch.begin() + 64);
  // The file lags behind the mixer (it is written through a stdio buffer), so the mixer's own
  // progress tells when the first start is under way.
  std::atomic<size_t> mixed{0};
  // The post-mix hook adds each mixed chunk's length to `mixed`. That counter shows when the mixer
  // has moved past the first start.
  Mix_SetPostMix(
      [](void* count, Uint8*, int len) {
        static_cast<std::atomic<size_t>*>(count)->fetch_add(static_cast<size_t>(len));
      },
      &mixed);
  sound_->PlaySound(2, "punch");
  const size_t playedAt = mixed.load();
  while (mixed.load() == playedAt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  sound_->PlaySound(2, "punch");
  const size_t restartedAt = mixed.load();
  // The hook is removed while `mixed` is still in scope, since the callback holds its address.
  Mix_SetPostMix(nullptr, nullptr);
  // If more than three mixer chunks went by, the first punch may have ended before the restart,
  // and the test could not tell a cut-off run from a finished one.
  ASSERT_LT(restartedAt - playedAt, 3 * static_cast<size_t>(kMixerChunkSamples))
      << "this machine was too slow to restart within the punch";

  ASSERT_EQ(WaitFor(opening, 2).size(), 2u);
  ASSERT_EQ(WaitFor(punch, 1).size(), 1u) << "the second start plays through";
  const std::vector<size_t> starts = Find(Written(), opening);
  ASSERT_EQ(starts.size(), 2u);
  // The first run was cut off: the second began before the first could have ended.
  EXPECT_LT(starts[1] - starts[0], punch.size());
  EXPECT_EQ(Find(Written(), punch), std::vector<size_t>{starts[1]});
}

// Two identical unsigned 8-bit signals mixed together double each sample's distance from 128,
// clipped to 0..255. For example, 150 becomes 2*22+128 = 172, and 20 becomes 2*(-108)+128 = -88,
// which clips to 0.
TEST_F(SdlDisk, BothPlayersPunchesAreMixedTogether) {
  const Bytes punch = SamplesOf("punch.wav");
  Bytes both(punch.size());
  for (size_t i = 0; i < punch.size(); ++i) {
    both[i] = static_cast<uint8_t>(std::clamp(2 * (punch[i] - 128) + 128, 0, 255));
  }
  sound_->PlaySound(1, "punch");
  sound_->PlaySound(2, "punch");
  EXPECT_EQ(WaitFor(both, 1).size(), 1u) << "one punch from each player's buffer, at once";
}

}  // namespace
}  // namespace brawlix
