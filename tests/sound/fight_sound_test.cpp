// A whole fight on the real game and the real mixer, heard through SDL's disk driver: the
// punch that lands comes out of the speakers sample for sample.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/sdl_audio.h"
#include "sound/sound.h"

namespace brawlix {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Contains(const Bytes& out, const Bytes& what) {
  return std::search(out.begin(), out.end(), what.begin(), what.end()) != out.end();
}

TEST(FightSound, ALandedPunchIsHeard) {
  const fs::path file =
      fs::temp_directory_path() / ("brawlix-fight-" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SdlAudio audio;
  ASSERT_TRUE(audio.Available()) << audio.Why();
  std::unique_ptr<SoundOutput> sound = StartSound(audio);

  ManualClock clock(5'000'000, TimeOfDay{12, 0, 0, 0});
  NullCanvas canvas;
  TGame game(clock, canvas, *sound);
  for (int player : {1, 2}) {
    for (int entry = 0; entry < 9; ++entry) {
      game.KeysOf(player)[static_cast<size_t>(entry)].KeyCode =
          static_cast<uint16_t>(player * 100 + entry + 1);
    }
  }
  const auto key = [](int player, int entry) { return player * 100 + entry + 1; };
  const auto pass = [&](uint32_t ms) {
    clock.Advance(ms);
    game.IdlePass();
  };

  ASSERT_TRUE(game.NewFight());
  for (int i = 0; i < 300 && game.FightState != Fighting; ++i) pass(10);
  ASSERT_EQ(game.FightState, Fighting);
  // Let the fight-start sound and each swing die away in real time, so that the punch is
  // alone in the mix when it lands.
  std::this_thread::sleep_for(std::chrono::milliseconds(2800));

  TFighter& f1 = *game.Fighter1;
  TFighter& f2 = *game.Fighter2;
  bool landed = false;
  for (int attempt = 0; attempt < 20 && !landed; ++attempt) {
    game.KeyDown(key(1, KeyPunchLeft));
    pass(10);
    game.KeyUp(key(1, KeyPunchLeft));
    ASSERT_EQ(f1.State, PunchLeft);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 200 && f1.State != BasicPos && !landed; ++i) {
      pass(10);
      landed = f2.Health < 100;
    }
    if (landed) break;
    for (int i = 0; i < 100 && f1.State != BasicPos; ++i) pass(10);
    // Out of reach: walk a little closer and try again.
    game.KeyDown(key(1, KeyMoveRight));
    for (int i = 0; i < 20; ++i) pass(10);
    game.KeyUp(key(1, KeyMoveRight));
    for (int i = 0; i < 100 && f1.State != BasicPos; ++i) pass(10);
  }
  ASSERT_TRUE(landed) << "fighter 1 at " << f1.BaseX << ", fighter 2 at " << f2.BaseX;
  EXPECT_TRUE(f2.Health == 93 || f2.Health == 95) << "a punch to the head or body: " << f2.Health;

  const std::span<const uint8_t> samples = WaveSamples(SoundTable()[5].Wave);
  const Bytes punch(samples.begin(), samples.end());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool heard = false;
  while (!(heard = Contains(Read(file), punch)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(heard);
  sound.reset();
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace
}  // namespace brawlix
