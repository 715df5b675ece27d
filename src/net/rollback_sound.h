// Sound for a game whose passes may run again. An effect that a re-run pass asks for again is
// already playing and is not started a second time; one that the corrected passes no longer
// ask for is stopped. The device below plays one buffer per effect and player, so starting
// an effect again restarts it and stopping it stops whichever start it is playing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_output.h"

namespace brawlix::net {

// The effect slots of the sound device. Player 0 with "start" is the fight-start sound.
class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;
  virtual void StartEffect(int player, std::string_view name) = 0;
  virtual void StopEffect(int player, std::string_view name) = 0;
};

// Plays through a SoundOutput that cannot stop anything (the simulator, a silent game): the
// starts go through, the stops are dropped.
class PlainEffects final : public EffectPlayer {
 public:
  explicit PlainEffects(SoundOutput& out) : out_(out) {}
  void StartEffect(int player, std::string_view name) override {
    if (player == 0) {
      out_.PlayFightStart();
    } else {
      out_.PlaySound(player, name);
    }
  }
  void StopEffect(int, std::string_view) override {}

 private:
  SoundOutput& out_;
};

inline constexpr size_t kSoundHistory = 512;  // passes remembered; more than a rollback reaches

class RollbackSound final : public SoundOutput {
 public:
  explicit RollbackSound(EffectPlayer& device) : device_(device) {}

  // What is asked from now on belongs to pass `t`; `rerun` says the pass ran before.
  void BeginPass(uint32_t t, bool rerun);
  void EndPass();
  // After the last pass of a rollback: stops what the corrected passes no longer ask for.
  void EndRerun();

  void PlaySound(int player, std::string_view name) override;
  void PlayFightStart() override { PlaySound(0, "start"); }

  uint64_t Started() const { return started_; }
  uint64_t Stopped() const { return stopped_; }
  uint64_t Suppressed() const { return suppressed_; }

 private:
  struct Effect {
    int Player = 0;
    std::string Name;
    bool Matched = false;
  };
  struct PassSounds {
    uint32_t Pass = UINT32_MAX;
    std::vector<Effect> Effects;
  };
  struct LastStart {
    int Player = 0;
    std::string Name;
    uint32_t Pass = 0;
  };
  void Start(int player, std::string_view name, uint32_t pass);

  EffectPlayer& device_;
  std::array<PassSounds, kSoundHistory> history_;
  std::vector<Effect> asked_;
  uint32_t pass_ = 0;
  bool rerun_ = false;
  bool inPass_ = false;
  // Effects of earlier runs of re-run passes that the new runs did not ask for.
  std::vector<LastStart> toStop_;
  // The pass of the start each buffer is playing.
  std::vector<LastStart> playing_;
  uint64_t started_ = 0;
  uint64_t stopped_ = 0;
  uint64_t suppressed_ = 0;
};

}  // namespace brawlix::net
