// The packets: every kind goes through the encoder and back unchanged, and the decoder refuses
// whatever is cut short, too long, of an unknown kind or out of range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "net/protocol.h"

namespace brawlix::net {
namespace {

// One packet of every kind, using edge values: EndMs at the uint32 maximum, Tick close to wrapping
// and MsOfDay at the last ms of the day. Welcome and Inputs appear twice each. The lookup in later
// tests takes the first of a kind, so the embedded Welcome and the Inputs with events must stay
// first.
std::vector<Packet> SamplePackets() {
  std::vector<Packet> out;
  Packet hello;
  hello.Kind = PacketKind::Hello;
  hello.Version = kProtocolVersion;
  hello.Nonce = 0x0123456789ABCDEFull;
  out.push_back(hello);

  Packet welcome;
  welcome.Kind = PacketKind::Welcome;
  welcome.Session = 77;
  welcome.Version = kProtocolVersion;
  welcome.Nonce = 5;
  welcome.InputDelay = 16;
  // Multiplying by 7 and truncating to a byte makes the option bytes vary, so a misplaced byte
  // would show.
  for (size_t i = 0; i < kOptionsBytes; ++i) welcome.Options[i] = static_cast<uint8_t>(i * 7);
  welcome.Phases = PhasesKind::Embedded;
  welcome.PhaseText = "BasicPos\n1\n";
  // The hash is computed from the text, keeping the two consistent as a decoder would expect.
  welcome.PhasesHash = Fnv1a(welcome.PhaseText);
  out.push_back(welcome);
  welcome.Phases = PhasesKind::BuiltIn;
  welcome.PhaseText.clear();
  out.push_back(welcome);

  Packet ready;
  ready.Kind = PacketKind::Ready;
  ready.Session = 77;
  ready.InputDelay = 200;
  ready.EndMs = 0xFFFFFFFFu;
  out.push_back(ready);

  Packet start;
  start.Kind = PacketKind::Start;
  start.Session = 77;
  start.Tick = 4294967000u;
  start.MsOfDay = kMsPerDay - 1;
  start.EndMs = 16000;
  out.push_back(start);

  Packet inputs;
  inputs.Kind = PacketKind::Inputs;
  inputs.Session = 77;
  inputs.InputsBefore = 3000;
  inputs.AckBefore = 2990;
  // The events are in time order and all before InputsBefore 3000. Two events share ms 2616 to
  // show equal times are allowed. NewFight carries entry 0.
  inputs.Events = {{100, EventKind::NewFight, 0},
                   {2616, EventKind::KeyDown, 18},
                   {2616, EventKind::KeyUp, 4},
                   {2999, EventKind::KeyDown, 0}};
  out.push_back(inputs);
  inputs.Events.clear();
  out.push_back(inputs);

  Packet check;
  check.Kind = PacketKind::Checksum;
  check.Session = 77;
  check.Ms = 499;
  check.Value = 0xFEDCBA9876543210ull;
  out.push_back(check);

  for (const PacketKind kind : {PacketKind::Ping, PacketKind::Pong}) {
    Packet p;
    p.Kind = kind;
    p.Session = 77;
    p.Time = 123456;
    out.push_back(p);
  }
  Packet bye;
  bye.Kind = PacketKind::Goodbye;
  bye.Session = 77;
  bye.Reason = GoodbyeReason::Mismatch;
  bye.Ms = 5499;
  out.push_back(bye);
  return out;
}

// The fields each kind carries, compared through a second encoding: equal bytes, equal packet.
TEST(ProtocolTest, EveryKindRoundTrips) {
  for (const Packet& p : SamplePackets()) {
    const auto bytes = EncodePacket(p);
    const auto back = DecodePacket(bytes);
    ASSERT_TRUE(back.has_value()) << "kind " << int(p.Kind);
    EXPECT_EQ(back->Kind, p.Kind);
    EXPECT_EQ(back->Session, p.Session);
    // Equal bytes from a second encoding cover every field, including those not compared one by
    // one above.
    EXPECT_EQ(EncodePacket(*back), bytes) << "kind " << int(p.Kind);
    if (p.Kind == PacketKind::Inputs) {
      EXPECT_EQ(back->Events, p.Events);
    }
    if (p.Kind == PacketKind::Welcome) {
      EXPECT_EQ(back->Options, p.Options);
      EXPECT_EQ(back->PhaseText, p.PhaseText);
    }
  }
}

TEST(ProtocolTest, EveryCutAndEveryExtraByteIsRefused) {
  for (const Packet& p : SamplePackets()) {
    auto bytes = EncodePacket(p);
    // Every strict prefix is refused, starting with zero bytes.
    for (size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(DecodePacket(std::span(bytes.data(), n)))
          << "kind " << int(p.Kind) << " cut to " << n;
    }
    // A single trailing byte is refused as well, so the length must match exactly.
    bytes.push_back(0);
    EXPECT_FALSE(DecodePacket(bytes)) << "kind " << int(p.Kind) << " with a byte more";
  }
}

// One byte or field changed at a time, each making the packet wrong in a different way.
TEST(ProtocolTest, OutOfPlaceValuesAreRefused) {
  const auto samples = SamplePackets();
  // Returns a copy of the first sample of that kind; an unknown kind yields a default Packet.
  const auto find = [&](PacketKind kind) {
    for (const Packet& p : samples) {
      if (p.Kind == kind) return p;
    }
    return Packet{};
  };
  struct Case {
    const char* What;
    Packet P;
  };
  std::vector<Case> cases;
  {
    Packet p = find(PacketKind::Hello);
    // Hello must carry no session, while Ping below must carry a nonzero one.
    p.Session = 9;
    cases.push_back({"hello with a session", p});
  }
  {
    Packet p = find(PacketKind::Ping);
    p.Session = 0;
    cases.push_back({"ping without a session", p});
  }
  {
    Packet p = find(PacketKind::Welcome);
    p.InputDelay = kMaxInputDelay + 1;
    cases.push_back({"input delay too long", p});
  }
  {
    Packet p = find(PacketKind::Welcome);
    p.Phases = PhasesKind::Embedded;
    p.PhaseText.clear();
    cases.push_back({"embedded library without text", p});
  }
  {
    Packet p = find(PacketKind::Welcome);
    p.Phases = PhasesKind::BuiltIn;
    p.PhaseText.assign(1, 'x');
    cases.push_back({"built-in library with text", p});
  }
  {
    Packet p = find(PacketKind::Welcome);
    p.Phases = PhasesKind::Embedded;
    p.PhaseText.assign(kMaxPhaseText + 1, 'a');
    cases.push_back({"library text too long", p});
  }
  {
    Packet p = find(PacketKind::Start);
    p.MsOfDay = kMsPerDay;
    cases.push_back({"time of day past midnight", p});
  }
  {
    Packet p = find(PacketKind::Inputs);
    // kEntryCount is one past the last valid entry.
    p.Events[1].Entry = kEntryCount;
    cases.push_back({"entry beyond the key rows", p});
  }
  {
    Packet p = find(PacketKind::Inputs);
    // A NewFight event must name entry 0.
    p.Events[0].Entry = 3;
    cases.push_back({"new fight naming an entry", p});
  }
  {
    Packet p = find(PacketKind::Inputs);
    // Swapping the event at 100 with the one at 2999 breaks the time order.
    std::swap(p.Events[0], p.Events[3]);
    cases.push_back({"events out of time order", p});
  }
  {
    Packet p = find(PacketKind::Inputs);
    // Events must be strictly before InputsBefore; equal is refused.
    p.Events.back().Ms = p.InputsBefore;
    cases.push_back({"event at the time the packet says is still open", p});
  }
  {
    Packet p = find(PacketKind::Inputs);
    p.Events.assign(kMaxEventsPerPacket + 1, InputEvent{1, EventKind::KeyDown, 1});
    cases.push_back({"too many events", p});
  }
  // The encoder writes these values as given, so only the decoder stands between them and the
  // game.
  for (const Case& c : cases) EXPECT_FALSE(DecodePacket(EncodePacket(c.P))) << c.What;

  // Byte-level faults the encoder cannot make.
  struct ByteCase {
    const char* What;
    PacketKind Kind;
    size_t At;
    uint8_t Value;
  };
  // The offsets follow the wire layout. In Inputs, an event count of 5 claims one more event than
  // the four present. If the layout changes, these offsets must move with it.
  const ByteCase byteCases[] = {
      {"wrong magic", PacketKind::Ping, 0, 'Q'},
      {"unknown kind 0", PacketKind::Ping, 2, 0},
      {"unknown kind 10", PacketKind::Ping, 2, 10},
      {"event kind 3", PacketKind::Inputs, kHeaderSize + 10 + 4, 3},
      {"event count larger than the events", PacketKind::Inputs, kHeaderSize + 8, 5},
      {"goodbye reason 4", PacketKind::Goodbye, kHeaderSize, 4},
      {"library kind 2", PacketKind::Welcome, kHeaderSize + 12 + kOptionsBytes, 2},
  };
  for (const ByteCase& c : byteCases) {
    auto bytes = EncodePacket(find(c.Kind));
    // Keeps a stale offset from writing past the encoding.
    ASSERT_LT(c.At, bytes.size()) << c.What;
    bytes[c.At] = c.Value;
    EXPECT_FALSE(DecodePacket(bytes)) << c.What;
  }
}

// The fuzzer's seeds: the well-formed ones decode and encode back to the same bytes, the
// malformed ones are refused.
TEST(ProtocolTest, FuzzSeedsDecodeExactlyOrAreRefused) {
  const std::filesystem::path dir =
      std::filesystem::path(BRAWLIX_SOURCE_DIR) / "fuzz/seeds/net_packet";
  int good = 0;
  int refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto packet = DecodePacket(bytes);
    const std::string name = entry.path().filename().string();
    // Exactly these two seeds are expected to be malformed; any other malformed seed added to the
    // folder fails this test until it is named here.
    const bool malformed = name == "short.bin" || name == "inputs_unordered.bin";
    EXPECT_EQ(packet.has_value(), !malformed) << name;
    if (packet) {
      EXPECT_EQ(EncodePacket(*packet), bytes) << name;
      ++good;
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(refused, 2);
  // At least nine seeds must be well formed.
  EXPECT_GE(good, 9);
}

// Fixes the 64-bit FNV-1a variant used for PhasesHash, so both sides compute the same hash for the
// same library text.
TEST(ProtocolTest, Fnv1aMatchesKnownValues) {
  EXPECT_EQ(Fnv1a(std::string_view("")), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a(std::string_view("a")), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a(std::string_view("foobar")), 0x85944171f73967e8ull);
}

}  // namespace
}  // namespace brawlix::net
