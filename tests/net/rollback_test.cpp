// Rollback play: sound across re-run passes, and two whole games over an impaired link that
// must end with the same fights, the same replay, and the same result as a local game fed the
// same stamped inputs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "net/rollback_sound.h"
#include "net_pair.h"
#include "sim/sim_test_support.h"

namespace brawlix::net {
namespace {

using testing::NetPair;
using testing::RecordingEffects;
using testing::Script;

// --- sound across re-run passes ---

class SoundDevice final : public EffectPlayer {
 public:
  void StartEffect(int player, std::string_view name) override { Add('+', player, name); }
  void StopEffect(int player, std::string_view name) override { Add('-', player, name); }
  void Add(char sign, int player, std::string_view name) {
    Log += sign;
    Log += std::to_string(player);
    Log += ':';
    Log += name;
    Log += ' ';
  }
  std::string Log;
};

struct PassAsks {
  uint32_t Pass;
  std::vector<std::pair<int, std::string>> Asks;
};

// Runs the passes as a first run, then the given re-run, and returns what the device was told
// during the re-run.
std::string RerunLog(const std::vector<PassAsks>& first, const std::vector<PassAsks>& again) {
  SoundDevice device;
  RollbackSound sound(device);
  for (const PassAsks& r : first) {
    sound.BeginPass(r.Pass, false);
    for (const auto& [p, n] : r.Asks) sound.PlaySound(p, n);
    sound.EndPass();
  }
  device.Log.clear();
  for (const PassAsks& r : again) {
    sound.BeginPass(r.Pass, true);
    for (const auto& [p, n] : r.Asks) sound.PlaySound(p, n);
    sound.EndPass();
  }
  sound.EndRerun();
  return device.Log;
}

TEST(RollbackSoundTest, ReRunPassesStartOnlyWhatIsNewAndStopWhatIsGone) {
  const std::vector<PassAsks> first = {{10, {{1, "punch"}}}, {11, {}}, {12, {{2, "jump"}}}};
  struct Case {
    const char* What;
    std::vector<PassAsks> Again;
    std::string Told;
  };
  const Case cases[] = {
      {"the same sounds again", {{10, {{1, "punch"}}}, {11, {}}, {12, {{2, "jump"}}}}, ""},
      {"a punch no longer landing", {{10, {}}, {11, {}}, {12, {{2, "jump"}}}}, "-1:punch "},
      {"the punch one pass later",
       {{10, {}}, {11, {{1, "punch"}}}, {12, {{2, "jump"}}}},
       "+1:punch "},
      {"another sound instead",
       {{10, {{1, "cick1"}}}, {11, {}}, {12, {}}},
       "+1:cick1 -1:punch -2:jump "},
      {"asked twice where once was played", {{10, {{1, "punch"}, {1, "punch"}}}}, "+1:punch "},
      {"the fight start re-run", {{10, {{0, "start"}, {1, "punch"}}}}, "+0:start "},
  };
  for (const Case& c : cases) EXPECT_EQ(RerunLog(first, c.Again), c.Told) << c.What;
}

// A sound dropped from an early pass is not stopped when a later start of the same effect,
// which the re-run keeps, is what the device plays now.
TEST(RollbackSoundTest, LaterStartOfTheSameEffectPlaysOn) {
  const std::vector<PassAsks> first = {{10, {{1, "punch"}}}, {13, {{1, "punch"}}}};
  EXPECT_EQ(RerunLog(first, {{10, {}}, {13, {{1, "punch"}}}}), "");
}

// --- two games over an impaired link ---

// The host walks in and punches every 300 ms; the joiner punches upwards every 1100 ms. With
// the default keys both sides use their own player-1 keys. The fight ends with a knock-out.
Script HostScript() {
  Script s;
  s.Commands.push_back({0, "newfight", 0});
  s.Commands.push_back({2600, "down", 39});
  s.Commands.push_back({2900, "up", 39});
  for (uint32_t t = 3000; t < 40000; t += 300) {
    s.Commands.push_back({t, "down", 65});
    s.Commands.push_back({t + 80, "up", 65});
  }
  return s;
}

Script JoinerScript() {
  Script s;
  for (uint32_t t = 3150; t < 40000; t += 1100) {
    s.Commands.push_back({t, "down", 83});
    s.Commands.push_back({t + 70, "up", 83});
  }
  return s;
}

NetConfig Config(uint32_t endMs, uint64_t seed) {
  NetConfig c;
  c.EndMs = endMs;
  c.Seed = seed;
  c.Tick = 4294950000u;    // wraps during the fight
  c.MsOfDay = 86'390'000;  // and so does the time of day
  return c;
}

class NetFightTest : public sim::SimTest {};

struct Link {
  const char* What;
  Impairment ToJoiner;
  Impairment ToHost;
  bool ExpectRollbacks;
};

TEST_F(NetFightTest, BothSidesSeeTheSameFightsAndWriteTheSameReplayWhateverTheLink) {
  const Link links[] = {
      {"perfect", {}, {}, false},
      {"60 ms round trip, 10 ms jitter", {30, 10, 0, 0, 1}, {30, 10, 0, 0, 2}, true},
      {"150 ms round trip, 5 % loss, duplicates, reordering",
       {75, 30, 0.05, 0.05, 3},
       {75, 30, 0.05, 0.05, 4},
       true},
  };
  std::string reference;
  for (const Link& link : links) {
    SCOPED_TRACE(link.What);
    NetPair pair(link.ToJoiner, link.ToHost, Config(16000, 11), Config(15000, 12));
    NetPair::Schedule(*pair.Host, HostScript());
    NetPair::Schedule(*pair.Joiner, JoinerScript());
    pair.Play(60000);

    ASSERT_EQ(pair.Host->State(), NetState::Finished) << pair.Host->Message();
    ASSERT_EQ(pair.Joiner->State(), NetState::Finished) << pair.Joiner->Message();
    EXPECT_EQ(pair.Host->EndMs(), 16000u);
    ASSERT_EQ(pair.Host->Fights().size(), 1u);
    EXPECT_EQ(pair.Host->Fights(), pair.Joiner->Fights());
    EXPECT_NE(pair.Host->Fights()[0].Winner, 0);
    // 16 s of passes: 32 checkpoints, every one compared on both sides.
    EXPECT_EQ(pair.Host->Counters().ChecksumsCompared, 32u);
    EXPECT_EQ(pair.Joiner->Counters().ChecksumsCompared, 32u);

    const std::string replay = pair.Host->ReplayText();
    EXPECT_EQ(replay, pair.Joiner->ReplayText());
    // The link changes when inputs arrive, never what the game does with them.
    if (reference.empty()) reference = replay;
    EXPECT_EQ(replay, reference);

    const auto& hostStats = pair.Host->Engine()->Stats();
    const auto& joinerStats = pair.Joiner->Engine()->Stats();
    if (link.ExpectRollbacks) {
      EXPECT_GT(hostStats.Rollbacks, 0u);
      EXPECT_GT(joinerStats.Rollbacks, 0u);
      EXPECT_LE(hostStats.LongestMs, kMaxRollbackMs);
      EXPECT_LE(joinerStats.LongestMs, kMaxRollbackMs);
    } else {
      EXPECT_EQ(hostStats.Rollbacks + joinerStats.Rollbacks, 0u);
      // Nothing they send each other is refused.
      EXPECT_EQ(pair.Host->Counters().PacketsDropped, 0u);
      EXPECT_EQ(pair.Joiner->Counters().PacketsDropped, 0u);
    }

    // The replay, run as a script on a local game, gives the same fight line.
    const std::string options = PathOf("options.dat");
    {
      OptionsData humans = DefaultOptions();
      humans.Types = {kTypeHuman, kTypeHuman};
      const auto bytes = EncodeOptions(humans);
      std::ofstream(options, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string file = WriteFile("replay.txt", replay);
    const auto lines = Run({"--script", file, "--options", options, "--tick", "4294950000",
                            "--clock", "23:59:50.000", "--until-ms", "15999", "--trace"});
    std::vector<std::string> fights;
    std::map<uint32_t, std::multiset<std::string>> asked;
    for (const auto& line : lines) {
      if (sim::IsFight(line)) fights.push_back(line);
      if (!sim::IsTrace(line) || sim::Sounds(line).empty()) continue;
      std::stringstream sounds(sim::Sounds(line));
      std::string item;
      while (std::getline(sounds, item, ',')) {
        asked[static_cast<uint32_t>(sim::Field(line, "t"))].insert(item.substr(1, item.size() - 2));
      }
    }
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0], FightLine(pair.Host->Fights()[0]));
    EXPECT_NE(replay.find("# result " + fights[0] + "\n"), std::string::npos);

    // Every sound the local game asked for was started on both sides and left playing; a start
    // the corrected passes did not ask for was stopped or cut off by a later start of the
    // same effect.
    for (const RecordingEffects* effects : {&pair.HostEffects, &pair.JoinerEffects}) {
      std::map<uint32_t, std::multiset<std::string>> kept;
      for (const auto& e : effects->Entries) {
        if (e.Stopped) continue;
        kept[e.Ms].insert(e.Player == 0 ? e.Name : std::to_string(e.Player) + ":" + e.Name);
      }
      for (const auto& [ms, names] : asked) {
        for (const auto& name : names) {
          EXPECT_TRUE(kept[ms].count(name) > 0) << name << " at " << ms << " missing";
        }
      }
      for (const auto& e : effects->Entries) {
        if (e.Stopped) continue;
        const std::string name = e.Player == 0 ? e.Name : std::to_string(e.Player) + ":" + e.Name;
        if (asked[e.Ms].count(name) > 0) continue;
        bool cutOff = false;
        for (const auto& later : effects->Entries) {
          cutOff = cutOff || (later.Player == e.Player && later.Name == e.Name && later.Ms > e.Ms &&
                              later.Ms <= e.Ms + kMaxRollbackMs);
        }
        EXPECT_TRUE(cutOff) << name << " at " << e.Ms << " played but never asked";
      }
    }
  }
}

// The joiner starts a one-way trip after the host; the host, ahead, slows down until the two
// virtual clocks run together, and neither side ever waits for the other.
TEST(NetPacingTest, TheSideAheadSlowsUntilBothClocksRunTogether) {
  NetPair pair({75, 10, 0, 0, 7}, {75, 10, 0, 0, 8}, Config(kOpenEnd, 1), Config(kOpenEnd, 2));
  int64_t firstGap = 0;
  int64_t worstLateGap = 0;
  uint32_t playingSince = 0;
  pair.Play(8000, [&] {
    if (pair.Joiner->State() != NetState::Playing) return;
    if (playingSince == 0) playingSince = pair.Wall;
    const int64_t gap = int64_t{pair.Host->Engine()->Now()} - int64_t{pair.Joiner->Engine()->Now()};
    if (pair.Wall == playingSince) firstGap = gap;
    if (pair.Wall - playingSince > 3000) worstLateGap = std::max(worstLateGap, std::abs(gap));
  });
  ASSERT_NE(playingSince, 0u);
  EXPECT_GE(firstGap, 70);  // the start packet's trip
  EXPECT_LE(worstLateGap, 8);
  EXPECT_EQ(pair.Host->Engine()->Stats().WaitedPasses, 0u);
  EXPECT_EQ(pair.Joiner->Engine()->Stats().WaitedPasses, 0u);
}

TEST(NetFailureTest, CorruptedStateIsCaughtAtTheNextCheckpointOnBothSides) {
  NetPair pair({20, 5, 0, 0, 5}, {20, 5, 0, 0, 6}, Config(kOpenEnd, 1), Config(kOpenEnd, 2));
  Script host;
  host.Commands = {{0, "newfight", 0}, {2600, "down", 39}, {2900, "up", 39}};
  NetPair::Schedule(*pair.Host, host);
  bool corrupted = false;
  pair.Play(20000, [&] {
    TGame* game = pair.Joiner->Game();
    if (!corrupted && game != nullptr && pair.Joiner->Engine()->Now() >= 5100) {
      game->Fighter(1).CrouchKickReady += 7;
      corrupted = true;
    }
  });
  ASSERT_TRUE(corrupted);
  ASSERT_EQ(pair.Host->State(), NetState::Failed);
  ASSERT_EQ(pair.Joiner->State(), NetState::Failed);
  EXPECT_EQ(pair.Host->MismatchMs(), std::optional<uint32_t>(5499));
  EXPECT_EQ(pair.Joiner->MismatchMs(), std::optional<uint32_t>(5499));
  EXPECT_EQ(pair.Host->Message(), "Network fight ended: the two games differ at virtual ms 5499");
  EXPECT_EQ(pair.Joiner->Message(), pair.Host->Message());
  // Both keep what they played for the bug report, the same on both sides.
  EXPECT_EQ(pair.Host->ReplayText(), pair.Joiner->ReplayText());
  EXPECT_NE(pair.Host->ReplayText().find("\n16 newfight\n"), std::string::npos);
  EXPECT_TRUE(pair.Host->ReplayText().ends_with("\n# end 5499\n"));
}

TEST(NetFailureTest, SilentPeerEndsTheFightAfterThreeSeconds) {
  for (const bool hostFallsSilent : {false, true}) {
    SCOPED_TRACE(hostFallsSilent ? "host silent" : "joiner silent");
    NetPair pair({}, {}, Config(kOpenEnd, 1), Config(kOpenEnd, 2));
    pair.Play(4000);
    ASSERT_EQ(pair.Host->State(), NetState::Playing);
    ASSERT_EQ(pair.Joiner->State(), NetState::Playing);
    (hostFallsSilent ? pair.HostSilent : pair.JoinerSilent) = true;
    NetPlay& other = hostFallsSilent ? *pair.Joiner : *pair.Host;
    const uint32_t silentFrom = pair.Wall;
    uint32_t endedAt = 0;
    pair.Play(10000, [&] {
      if (endedAt == 0 && other.Over()) endedAt = pair.Wall;
      if (endedAt != 0) (hostFallsSilent ? pair.JoinerSilent : pair.HostSilent) = true;
    });
    ASSERT_EQ(other.State(), NetState::Failed);
    EXPECT_EQ(other.Message(), "Network fight ended: the other player sent nothing for 3 s");
    // Counted from the last packet heard, which left at most one send interval before.
    EXPECT_GE(endedAt - silentFrom, 2995u);
    EXPECT_LE(endedAt - silentFrom, 3001u);
  }
}

// Whatever arrives in place of a packet is dropped and counted; the fight goes on.
TEST(NetFailureTest, MalformedAndForeignPacketsAreDropped) {
  MemoryLinkPair link;
  NullCanvas canvas;
  SoundDevice effects;
  NetConfig host = Config(kOpenEnd, 1);
  host.Host = true;
  NetPlay play(link.A(), host, canvas, effects);
  PacketLink& peer = link.B();
  play.Pump(0);
  const std::vector<uint8_t> junk[] = {{}, {'B'}, {'B', 'X', 5}, {'x', 'y', 'z', 1, 2, 3}};
  for (const auto& j : junk) peer.Send(j, Delivery::Unreliable);
  play.Pump(1);
  EXPECT_EQ(play.Counters().PacketsDropped, 4u);
  EXPECT_EQ(play.State(), NetState::Handshake);
  // A packet of a session that does not exist is not heard either.
  Packet ping;
  ping.Kind = PacketKind::Ping;
  ping.Session = 42;
  peer.Send(EncodePacket(ping), Delivery::Unreliable);
  play.Pump(2);
  EXPECT_EQ(play.Counters().PacketsDropped, 5u);
  std::vector<uint8_t> answer;
  EXPECT_FALSE(peer.Receive(answer));
}

}  // namespace
}  // namespace brawlix::net
