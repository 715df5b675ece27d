// Setting up, filling and releasing the sound buffers, on a device that fails when told to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "scripted_audio.h"
#include "sound/sound.h"

namespace brawlix {
namespace {

using test::FailStep;
using test::Script;
using test::ScriptedBuffer;
using test::ScriptedSystem;
using ::testing::ElementsAre;

// Each step of InitSound is made to fail in turn and must raise its own message. For CreateBuffer,
// Lock and Unlock, a failure on buffer N leaves exactly N+1 buffers created. That shows each
// buffer is filled before the next one is made, and that nothing is made after the error.
TEST(InitSound, EachFailingStepGivesItsMessage) {
  struct Case {
    const char* Name;
    Script Fail;
    const char* Message;
  };
  const Case cases[] = {
      {"device", {FailStep::CreateDevice}, "Can't create Direct sound object"},
      {"cooperative level", {FailStep::CooperativeLevel}, "Can't set cooperative level"},
      {"primary buffer", {FailStep::PrimaryBuffer}, "Can't get primary sound buffer"},
      {"fight-start buffer", {FailStep::CreateBuffer, 0}, "Create Sound Buffer failed"},
      {"a late player buffer", {FailStep::CreateBuffer, 16}, "Create Sound Buffer failed"},
      {"lock", {FailStep::Lock, 3}, "Unable to Lock Sound Buffer"},
      {"lost twice", {FailStep::None, 0, 2}, "Unable to Lock Sound Buffer"},
      {"unlock", {FailStep::Unlock, 5}, "Unable to UnLock Sound Buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh system, so the log holds only that case's calls.
    ScriptedSystem system(c.Fail);
    TSound sound(system);
    try {
      sound.InitSound();
      ADD_FAILURE() << "no error raised";
    } catch (const SoundError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    // Nothing after the failing step is attempted.
    const auto& created = system.Log->Created;
    if (c.Fail.Fail == FailStep::CreateBuffer) {
      EXPECT_EQ(created.size(), static_cast<size_t>(c.Fail.FailAt) + 1);
    }
    if (c.Fail.Fail == FailStep::Lock || c.Fail.Fail == FailStep::Unlock) {
      EXPECT_EQ(created.size(), static_cast<size_t>(c.Fail.FailAt) + 1);
    }
  }
}

// The device, cooperative level, primary buffer and its format come before any buffer is made.
// Buffer 0, the fight start, gets 20000 bytes. Each of the 16 effect buffers gets 5000 bytes, and
// all 17 share the same flags and a default WaveFormat.
TEST(InitSound, MakesTheFightStartThenBothPlayersBuffersPerSlot) {
  ScriptedSystem system;
  TSound sound(system);
  sound.InitSound();
  const auto& calls = system.Log->Calls;
  ASSERT_GE(calls.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              ElementsAre("CreateDevice", "device.SetCooperativeLevel(2)", "device.CreatePrimary",
                          "primary.SetFormat", "device.CreateBuffer"));

  const auto& created = system.Log->Created;
  ASSERT_EQ(created.size(), 17u) << "fight start and 2 x 8 effects; the empty slots get none";
  WaveFormat mono;
  for (size_t i = 0; i < created.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(created[i].Flags, 0x8002u);
    ASSERT_TRUE(created[i].Format.has_value());
    EXPECT_EQ(*created[i].Format, mono);
    EXPECT_EQ(created[i].BufferBytes, i == 0 ? 20000u : 5000u);
  }
  // Slot k of player 1, then slot k of player 2: buffer 1 + 2k and 2 + 2k.
  for (int k = 0; k < kSoundSlots; ++k) {
    SCOPED_TRACE(k);
    auto* p1 = dynamic_cast<ScriptedBuffer*>(sound.Slot(1, k));
    auto* p2 = dynamic_cast<ScriptedBuffer*>(sound.Slot(2, k));
    if (k >= 8) {
      EXPECT_EQ(p1, nullptr);
      EXPECT_EQ(p2, nullptr);
      continue;
    }
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    // Each player must get a separate buffer holding the same samples, so both can sound the same
    // effect at once.
    EXPECT_NE(p1, p2) << "each player has a copy of its own";
    const std::span<const uint8_t> samples = WaveSamples(SoundTable()[k].Wave);
    for (ScriptedBuffer* b : {p1, p2}) {
      EXPECT_TRUE(std::equal(samples.begin(), samples.end(), b->Memory.begin()));
    }
  }
  const std::span<const uint8_t> fightStart = WaveSamples(FightStartWave());
  auto* fs = dynamic_cast<ScriptedBuffer*>(sound.FightStart());
  ASSERT_NE(fs, nullptr);
  EXPECT_TRUE(std::equal(fightStart.begin(), fightStart.end(), fs->Memory.begin()));
}

// The first lock reports the buffer lost, so FillBuffer restores it once and locks again. The four
// source bytes land at offset 2, and the 0xAA fill elsewhere stays untouched.
TEST(FillBuffer, LostBufferIsRestoredOnceAndFilled) {
  Script script;
  script.LostLocks = 1;
  ScriptedSystem system(script);
  ScriptedBuffer buffer(system.Log, script, "b", 8, false, false);
  const uint8_t source[] = {1, 2, 3, 4};
  FillBuffer(buffer, 2, source);
  EXPECT_THAT(system.Log->Calls, ElementsAre("b.Lock", "b.Restore", "b.Lock", "b.Unlock"));
  EXPECT_THAT(buffer.Memory, ElementsAre(0xAA, 0xAA, 1, 2, 3, 4, 0xAA, 0xAA));
}

// With SplitAt 2 the lock returns the range in two pieces. The first two source bytes go to the
// first piece and the next three continue in the second.
TEST(FillBuffer, ARangeHandedOutInTwoPiecesGetsTheSourceInOrder) {
  ScriptedSystem system;
  ScriptedBuffer buffer(system.Log, {}, "b", 6, false, false);
  buffer.SplitAt = 2;
  const uint8_t source[] = {9, 8, 7, 6, 5};
  FillBuffer(buffer, 0, source);
  EXPECT_THAT(buffer.Memory, ElementsAre(9, 8, 7, 6, 5, 0xAA));
}

// Five bytes do not fit a four-byte buffer, so the lock is refused. The message is checked, the
// exception rethrown for its type to be checked, and the buffer must stay unwritten.
TEST(FillBuffer, MoreThanTheBufferHoldsCannotBeLocked) {
  ScriptedSystem system;
  ScriptedBuffer buffer(system.Log, {}, "b", 4, false, false);
  const uint8_t source[] = {1, 2, 3, 4, 5};
  EXPECT_THROW(
      {
        try {
          FillBuffer(buffer, 0, source);
        } catch (const SoundError& e) {
          EXPECT_STREQ(e.what(), "Unable to Lock Sound Buffer");
          throw;
        }
      },
      SoundError);
  EXPECT_THAT(buffer.Memory, ElementsAre(0xAA, 0xAA, 0xAA, 0xAA));
}

// Player 1's buffers go first (1, 3, ..., 15), then player 2's (2, 4, ..., 16), then the fight
// start, the primary buffer and the device. After that the slots are empty and playing calls
// nothing.
TEST(ReleaseSound, ReleasesThePlayersThenFightStartPrimaryAndDevice) {
  ScriptedSystem system;
  TSound sound(system);
  sound.InitSound();
  auto& calls = system.Log->Calls;
  calls.clear();
  sound.ReleaseSound();
  // buffer 1 + 2k is player 1's slot k, buffer 2 + 2k player 2's.
  std::vector<std::string> want;
  for (int k = 0; k < 8; ++k) want.push_back("buffer" + std::to_string(1 + 2 * k) + ".Release");
  for (int k = 0; k < 8; ++k) want.push_back("buffer" + std::to_string(2 + 2 * k) + ".Release");
  for (const char* last : {"buffer0.Release", "primary.Release", "device.Release"}) {
    want.push_back(last);
  }
  EXPECT_EQ(calls, want);
  EXPECT_EQ(sound.Slot(1, 0), nullptr);
  sound.PlaySound(1, "punch");  // nothing left to play: must not crash
  sound.PlayFightStart();
  EXPECT_EQ(calls, want);
}

// The destructor's 19 releases are the 16 effect buffers, the fight start, the primary buffer and
// the device. Here the fight start and primary go first and the device last.
TEST(TSound, WhatIsHeldGoesAtDestructionDeviceLast) {
  ScriptedSystem system;
  auto log = system.Log;
  {
    TSound sound(system);
    sound.InitSound();
    log->Calls.clear();
  }
  ASSERT_EQ(log->Calls.size(), 19u);
  EXPECT_EQ(log->Calls[0], "buffer0.Release");
  EXPECT_EQ(log->Calls[1], "primary.Release");
  EXPECT_EQ(log->Calls.back(), "device.Release");
}

// Player p's slot k is buffer p + 2k. So punch, slot 5, is buffer 11 for player 1 and 12 for
// player 2, and drop, slot 7, is 15 for player 1. Names must match exactly, case included, and bad
// players or names call nothing.
TEST(PlaySound, StopsRewindsAndPlaysOnlyThatPlayersMatchingSlot) {
  ScriptedSystem system;
  TSound sound(system);
  sound.InitSound();
  auto& calls = system.Log->Calls;
  struct Case {
    int Player;
    const char* Name;
    std::vector<std::string> Want;
  };
  const Case cases[] = {
      {1, "punch", {"buffer11.Stop", "buffer11.SetCurrentPosition(0)", "buffer11.Play"}},
      {2, "punch", {"buffer12.Stop", "buffer12.SetCurrentPosition(0)", "buffer12.Play"}},
      {2, "cick1", {"buffer2.Stop", "buffer2.SetCurrentPosition(0)", "buffer2.Play"}},
      {1, "drop", {"buffer15.Stop", "buffer15.SetCurrentPosition(0)", "buffer15.Play"}},
      {1, "cick1.wav", {}},
      {1, "Punch", {}},
      {1, "punc", {}},
      {1, "", {}},
      {0, "punch", {}},
      {3, "punch", {}},
      {-1, "punch", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Player) + " " + c.Name);
    calls.clear();
    sound.PlaySound(c.Player, c.Name);
    EXPECT_EQ(calls, c.Want);
  }
  calls.clear();
  sound.PlayFightStart();
  // The fight start is only played, never stopped or rewound first.
  EXPECT_THAT(calls, ElementsAre("buffer0.Play")) << "no stop and no rewind first";
}

}  // namespace
}  // namespace brawlix
