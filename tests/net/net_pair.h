// Two network games in one process: a host and a joiner joined by an in-memory link that each
// side's impairment makes late, jittered, lossy and doubled, both driven by the same wall time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "net/link.h"
#include "net/net_play.h"
#include "platform/canvas.h"

namespace brawlix::net::testing {

// Effects as the device would play them: each start with the virtual ms of the pass that
// asked, marked when stopped.
class RecordingEffects final : public EffectPlayer {
 public:
  struct Entry {
    uint32_t Ms;
    int Player;
    std::string Name;
    bool Stopped = false;
  };
  void StartEffect(int player, std::string_view name) override {
    uint32_t ms = 0;
    if (Play != nullptr && Play->Game() != nullptr) {
      ms = Play->Game()->GameClock.TickCount() - Tick;
    }
    Entries.push_back({ms, player, std::string(name)});
  }
  void StopEffect(int player, std::string_view name) override {
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it) {
      if (!it->Stopped && it->Player == player && it->Name == name) {
        it->Stopped = true;
        return;
      }
    }
    ADD_FAILURE() << "stop of an effect never started: " << player << ":" << name;
  }
  NetPlay* Play = nullptr;
  uint32_t Tick = 0;
  std::vector<Entry> Entries;
};

struct Script {
  std::vector<std::tuple<uint32_t, std::string, int>> Commands;  // ms, "down"/"up"/"newfight", code
};

class NetPair {
 public:
  NetPair(const Impairment& toJoiner, const Impairment& toHost, NetConfig host, NetConfig joiner)
      : hostLink_(pair_.A(), toJoiner), joinerLink_(pair_.B(), toHost) {
    host.Host = true;
    joiner.Host = false;
    Host = std::make_unique<NetPlay>(hostLink_, host, canvas_, HostEffects);
    Joiner = std::make_unique<NetPlay>(joinerLink_, joiner, canvas_, JoinerEffects);
    HostEffects.Play = Host.get();
    HostEffects.Tick = host.Tick;
    JoinerEffects.Play = Joiner.get();
    JoinerEffects.Tick = host.Tick;
  }

  static void Schedule(NetPlay& play, const Script& script) {
    for (const auto& [ms, verb, code] : script.Commands) {
      if (verb == "newfight") {
        play.ScheduleNewFight(ms);
      } else {
        play.ScheduleKey(ms, code, verb == "down");
      }
    }
  }

  // Pumps both sides a ms at a time until both are over or `limitMs` of wall time passed;
  // `each` runs after every ms.
  template <typename Each>
  void Play(uint32_t limitMs, Each each) {
    for (uint32_t i = 0; i < limitMs && !(Host->Over() && Joiner->Over()); ++i) {
      if (!HostSilent) Host->Pump(Wall);
      if (!JoinerSilent) Joiner->Pump(Wall);
      each();
      ++Wall;
    }
  }
  void Play(uint32_t limitMs) {
    Play(limitMs, [] {});
  }

  RecordingEffects HostEffects;
  RecordingEffects JoinerEffects;
  std::unique_ptr<NetPlay> Host;
  std::unique_ptr<NetPlay> Joiner;
  uint32_t Wall = 5000;
  bool HostSilent = false;
  bool JoinerSilent = false;

 private:
  MemoryLinkPair pair_;
  ImpairedLink hostLink_;
  ImpairedLink joinerLink_;
  NullCanvas canvas_;
};

}  // namespace brawlix::net::testing
