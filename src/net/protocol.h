// The network fight's packets: what two games say to each other, an encoder, and a strict
// decoder that refuses anything whose size, kind or values are out of place. Every packet
// starts with the two bytes "BX", its kind and the session id (zero before there is one);
// numbers are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brawlix::net {

inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr uint16_t kDefaultPort = 45721;
inline constexpr size_t kHeaderSize = 11;
inline constexpr size_t kOptionsBytes = 100;
// A phase library sent along with the host's options; the built-in one is about 30 KB.
inline constexpr size_t kMaxPhaseText = 1 << 20;
// Key changes one Inputs packet carries: enough for several frames of every key at once,
// small enough to stay within one datagram.
inline constexpr size_t kMaxEventsPerPacket = 160;
// Key entries a remote side may name: the 19 rows the options carry.
inline constexpr uint8_t kEntryCount = 19;
inline constexpr uint16_t kMaxInputDelay = 200;
inline constexpr uint32_t kMsPerDay = 86'400'000;

enum class PacketKind : uint8_t {
  Hello = 1,     // joiner -> host: protocol version and a random nonce
  Welcome = 2,   // host -> joiner: the session id, the nonce back, the host's options and phases
  Ready = 3,     // joiner -> host: accepted; its input delay and how long its script runs
  Start = 4,     // host -> joiner: virtual time 0 begins, with its tick count and time of day
  Inputs = 5,    // stamped key changes, with what the sender has of the other side's
  Checksum = 6,  // the state checksum after a confirmed pass
  Ping = 7,
  Pong = 8,
  Goodbye = 9,
};

enum class EventKind : uint8_t { KeyUp = 0, KeyDown = 1, NewFight = 2 };

// One input of a side: a key entry of its fighter going up or down, or (the host only) the
// "New fight!" command, taking effect before the pass at virtual ms `Ms`.
struct InputEvent {
  uint32_t Ms = 0;
  EventKind Kind = EventKind::KeyUp;
  uint8_t Entry = 0;  // KeyTable row 0..18; 0 for NewFight

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

enum class PhasesKind : uint8_t { BuiltIn = 0, Embedded = 1 };

enum class GoodbyeReason : uint8_t {
  Quit = 0,      // the player left
  Done = 1,      // the agreed end of the run was reached
  Mismatch = 2,  // the state checksums differed
  Refused = 3,   // the handshake was not accepted (version, library)
};

struct Packet {
  PacketKind Kind = PacketKind::Ping;
  uint64_t Session = 0;

  // Hello, Welcome
  uint16_t Version = 0;
  uint64_t Nonce = 0;
  // Welcome
  std::array<uint8_t, kOptionsBytes> Options{};
  PhasesKind Phases = PhasesKind::BuiltIn;
  uint64_t PhasesHash = 0;
  std::string PhaseText;  // Embedded only
  // Welcome, Ready
  uint16_t InputDelay = 0;
  // Ready, Start
  uint32_t EndMs = 0;
  // Start
  uint32_t Tick = 0;
  uint32_t MsOfDay = 0;
  // Inputs: every event of the sender with Ms < InputsBefore is either in Events or was
  // acknowledged; the sender has every event of the receiver with Ms < AckBefore.
  uint32_t InputsBefore = 0;
  uint32_t AckBefore = 0;
  std::vector<InputEvent> Events;
  // Checksum (Ms, Value), Goodbye (Ms)
  uint32_t Ms = 0;
  uint64_t Value = 0;
  // Ping, Pong
  uint32_t Time = 0;
  // Goodbye
  GoodbyeReason Reason = GoodbyeReason::Quit;
};

std::vector<uint8_t> EncodePacket(const Packet& packet);
// nullopt for anything that is not exactly one well-formed packet.
std::optional<Packet> DecodePacket(std::span<const uint8_t> bytes);

// FNV-1a, 64 bits: the hash of phase texts and the base of the state checksum.
inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;
uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffset);
uint64_t Fnv1a(std::string_view text, uint64_t hash = kFnvOffset);

}  // namespace brawlix::net
