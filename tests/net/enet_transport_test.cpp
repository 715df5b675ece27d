// The ENet transport on the loopback interface: two games fight through it exactly as through
// the in-memory link, and a third party that connects to the host is turned away unheard.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "net/enet_transport.h"
#include "net_pair.h"

namespace brawlix::net {
namespace {

// ParseHostPort takes "host:port" or a bracketed "[addr]:port", and falls back to the default port
// when none is written. A port must be written digits only, from 1 to 65535, so 0, 65536, "+5" and
// an empty port are all refused. A host may not be empty, a bracket must close, and only ":port"
// may follow it. For refused rows the host and port fields are never read.
TEST(HostPortTest, ReadsHostAndPort) {
  struct Case {
    const char* Text;
    bool Good;
    const char* Host;
    uint16_t Port;
  };
  const Case cases[] = {
      {"127.0.0.1:5000", true, "127.0.0.1", 5000},
      {"example.org", true, "example.org", kDefaultPort},
      {"[::1]:45722", true, "::1", 45722},
      {"[::1]", true, "::1", kDefaultPort},
      {"host:65535", true, "host", 65535},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:+5", false, "", 0},
      {"host:", false, "", 0},
      {":5000", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto got = ParseHostPort(c.Text, kDefaultPort);
    // ASSERT rather than EXPECT, so a missing value is never dereferenced by the checks that
    // follow.
    ASSERT_EQ(got.has_value(), c.Good) << c.Text;
    if (!c.Good) continue;
    EXPECT_EQ(got->first, c.Host) << c.Text;
    EXPECT_EQ(got->second, c.Port) << c.Text;
  }
}

// Builds one side's key script. With newFight it starts a fight at 0 and holds key 39 from 2600 to
// 2900. Then it presses `code` every `every` ms from `first` and lets it go 70 ms later. For
// example, first 3000 and every 300 give presses at 3000, 3300, … 13800, which is 37 in all.
testing::Script Punches(uint32_t first, uint32_t every, int code, bool newFight) {
  testing::Script s;
  if (newFight) {
    s.Commands.push_back({0, "newfight", 0});
    s.Commands.push_back({2600, "down", 39});
    s.Commands.push_back({2900, "up", 39});
  }
  // The 14000 bound matches EndMs in Config, so no key falls after the game ends.
  for (uint32_t t = first; t < 14000; t += every) {
    s.Commands.push_back({t, "down", code});
    s.Commands.push_back({t + 70, "up", code});
  }
  return s;
}

// Both sides end at 14000 with Tick 1000. They differ only in role and seed (1 for the host, 2 for
// the joiner), yet their replays must still come out equal.
NetConfig Config(bool host, uint64_t seed) {
  NetConfig c;
  c.Host = host;
  c.EndMs = 14000;
  c.Seed = seed;
  c.Tick = 1000;
  return c;
}

TEST(EnetTransportTest, TwoGamesFightOverLoopbackAndAStrangerIsNotHeard) {
  // Port 0 lets the system pick a free port; Port() reports the one bound, and 0 there would mean
  // nothing was bound.
  auto hostLink = EnetTransport::Host(0, "127.0.0.1");
  const uint16_t port = hostLink->Port();
  ASSERT_NE(port, 0);
  auto joinLink = EnetTransport::Join("127.0.0.1", port);

  NullCanvas canvas;
  testing::RecordingEffects hostEffects;
  testing::RecordingEffects joinEffects;
  NetPlay host(*hostLink, Config(true, 1), canvas, hostEffects);
  NetPlay joiner(*joinLink, Config(false, 2), canvas, joinEffects);
  testing::NetPair::Schedule(host, Punches(3000, 300, 65, true));
  testing::NetPair::Schedule(joiner, Punches(3150, 1100, 83, false));

  // A stranger connects once the fight runs, and says what a joiner would say.
  ENetHost* stranger = nullptr;
  ENetPeer* strangerPeer = nullptr;
  bool strangerSpoke = false;
  bool strangerDropped = false;

  uint32_t wall = 100;
  // Each pass advances wall time by 1 ms. The 200000-pass cap makes a stuck session fail the
  // assertions below instead of hanging the test.
  for (int i = 0; i < 200000 && !(host.Over() && joiner.Over()); ++i, ++wall) {
    host.Pump(wall);
    joiner.Pump(wall);
    // The stranger is created only once, and only after the host reaches Playing, so its connect
    // arrives in the middle of a running fight.
    if (host.State() == NetState::Playing && stranger == nullptr) {
      // The stranger is one peer on two channels, with no bandwidth limits.
      stranger = enet_host_create(nullptr, 1, 2, 0, 0);
      ASSERT_NE(stranger, nullptr);
      ENetAddress address{};
      enet_address_set_host(&address, "127.0.0.1");
      address.port = port;
      strangerPeer = enet_host_connect(stranger, &address, 2, 0);
      ASSERT_NE(strangerPeer, nullptr);
    }
    if (stranger != nullptr) {
      ENetEvent event;
      while (enet_host_service(stranger, &event, 0) > 0) {
        // A well-formed Hello, as a genuine joiner would send, goes out once on connect. That way
        // the host refuses a valid packet, not garbage.
        if (event.type == ENET_EVENT_TYPE_CONNECT && !strangerSpoke) {
          Packet hello;
          hello.Kind = PacketKind::Hello;
          hello.Version = kProtocolVersion;
          hello.Nonce = 99;
          const auto bytes = EncodePacket(hello);
          enet_peer_send(strangerPeer, 0,
                         enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
          strangerSpoke = true;
        }
        // The host disconnecting the stranger is the outcome this test waits for.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) strangerDropped = true;
        // ENet hands received packets to the caller, who must destroy them.
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    }
    // Gives the loopback a moment now and then, so ENet's own timers see real time pass.
    if (i % 64 == 0) hostLink->Wait(1);
  }
  // Destroyed only after the loop, so the stranger's disconnect event could still be serviced
  // while both games ran.
  if (stranger != nullptr) enet_host_destroy(stranger);

  ASSERT_EQ(host.State(), NetState::Finished) << host.Message();
  ASSERT_EQ(joiner.State(), NetState::Finished) << joiner.Message();
  EXPECT_EQ(host.ReplayText(), joiner.ReplayText());
  EXPECT_EQ(host.Fights(), joiner.Fights());
  // A fixed count of checksums that the host matched during the 14 s fight.
  EXPECT_EQ(host.Counters().ChecksumsCompared, 28u);
  // Together with strangerDropped, this shows the host both counted the stranger as refused and
  // actually dropped it.
  EXPECT_GT(hostLink->TurnedAway(), 0u);
  EXPECT_TRUE(strangerDropped);

  // The same scripts over the in-memory link give the same replay.
  testing::NetPair pair({}, {}, Config(true, 1), Config(false, 2));
  testing::NetPair::Schedule(*pair.Host, Punches(3000, 300, 65, true));
  testing::NetPair::Schedule(*pair.Joiner, Punches(3150, 1100, 83, false));
  pair.Play(60000);
  ASSERT_EQ(pair.Host->State(), NetState::Finished);
  // An equal replay shows the transport does not change what happens in the game.
  EXPECT_EQ(pair.Host->ReplayText(), host.ReplayText());
}

TEST(EnetTransportTest, APortInUseCannotBeHostedTwice) {
  auto first = EnetTransport::Host(0, "127.0.0.1");
  // The first transport still holds its port, so binding the same port again must throw
  // TransportError.
  EXPECT_THROW(EnetTransport::Host(first->Port(), "127.0.0.1"), TransportError);
}

}  // namespace
}  // namespace brawlix::net
