/*
 * Turns Packet values into bytes and back. EncodePacket writes the common header (the two magic
 * bytes, the kind and the session) through Writer, then only the fields that kind carries, with
 * every number little-endian. DecodePacket reads in the same order through Reader. It checks for
 * failure before relying on a value, refuses out-of-range values, and refuses any packet that
 * leaves bytes unread. Fnv1a hashes byte spans and strings alike, starting from a hash the caller
 * may pass in.
 */
#include "net/protocol.h"

#include <cstring>
#include <string_view>

namespace brawlix::net {

namespace {

constexpr uint8_t kMagic0 = 'B';
constexpr uint8_t kMagic1 = 'X';
// An Inputs event on the wire is a 4-byte Ms, a 1-byte kind and a 1-byte entry, the three fields
// EncodePacket writes for each event.
constexpr size_t kEventSize = 6;

// Appends to a vector it holds by reference, so the vector must outlive the Writer.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void Bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

 private:
  // Writes the low n bytes of v, lowest first: U16(0x1234) appends 0x34, then 0x12.
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t>& out_;
};

// Reads fields in order; any read past the end marks the reader failed and yields zeros.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64() { return Le(8); }
  // Once the reader has failed, every later read fails too, so one Failed check after a run of
  // reads covers them all.
  std::span<const uint8_t> Bytes(size_t n) {
    if (failed_ || Left() < n) {
      failed_ = true;
      return {};
    }
    auto out = bytes_.subspan(at_, n);
    at_ += n;
    return out;
  }
  size_t Left() const { return bytes_.size() - at_; }
  bool Failed() const { return failed_; }
  // Whole and sound: nothing failed and nothing is left over.
  bool Done() const { return !failed_ && at_ == bytes_.size(); }

 private:
  // Puts bytes back together lowest first: 0x34 0x12 reads as 0x1234. A failed read gives an empty
  // span, so the result is 0.
  uint64_t Le(int n) {
    const auto b = Bytes(static_cast<size_t>(n));
    uint64_t v = 0;
    for (size_t i = 0; i < b.size(); ++i) v |= uint64_t{b[i]} << (8 * i);
    return v;
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

// Relies on PacketKind running without gaps from Hello (1) to Goodbye (9); a byte of 0 or 10 is
// refused.
bool KnownKind(uint8_t k) {
  return k >= static_cast<uint8_t>(PacketKind::Hello) &&
         k <= static_cast<uint8_t>(PacketKind::Goodbye);
}

}  // namespace

// Each byte is XORed in before the multiply. Passing an earlier result as `hash` continues the
// hash as if the inputs were joined.
uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash) {
  for (const uint8_t b : bytes) {
    hash ^= b;
    hash *= kFnvPrime;
  }
  return hash;
}

uint64_t Fnv1a(std::string_view text, uint64_t hash) {
  return Fnv1a(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), hash);
}

std::vector<uint8_t> EncodePacket(const Packet& p) {
  std::vector<uint8_t> out;
  // Only a capacity hint: a Welcome's 100 option bytes go past it, and the vector simply grows.
  out.reserve(kHeaderSize + 16 + p.Events.size() * kEventSize + p.PhaseText.size());
  Writer w(out);
  w.U8(kMagic0);
  w.U8(kMagic1);
  w.U8(static_cast<uint8_t>(p.Kind));
  w.U64(p.Session);
  switch (p.Kind) {
    case PacketKind::Hello:
      w.U16(p.Version);
      w.U64(p.Nonce);
      break;
    case PacketKind::Welcome:
      w.U16(p.Version);
      w.U64(p.Nonce);
      w.U16(p.InputDelay);
      // No length prefix: the decoder reads exactly kOptionsBytes here.
      w.Bytes(p.Options);
      w.U8(static_cast<uint8_t>(p.Phases));
      w.U64(p.PhasesHash);
      // The decoder requires this length to equal the bytes left, so the text must stay the
      // packet's last field.
      w.U32(static_cast<uint32_t>(p.PhaseText.size()));
      w.Bytes(std::span(reinterpret_cast<const uint8_t*>(p.PhaseText.data()), p.PhaseText.size()));
      break;
    case PacketKind::Ready:
      w.U16(p.InputDelay);
      w.U32(p.EndMs);
      break;
    case PacketKind::Start:
      w.U32(p.Tick);
      w.U32(p.MsOfDay);
      w.U32(p.EndMs);
      break;
    case PacketKind::Inputs:
      w.U32(p.InputsBefore);
      w.U32(p.AckBefore);
      // The count is 16 bits; the decoder refuses any count above kMaxEventsPerPacket.
      w.U16(static_cast<uint16_t>(p.Events.size()));
      for (const InputEvent& e : p.Events) {
        w.U32(e.Ms);
        w.U8(static_cast<uint8_t>(e.Kind));
        w.U8(e.Entry);
      }
      break;
    case PacketKind::Checksum:
      w.U32(p.Ms);
      w.U64(p.Value);
      break;
    case PacketKind::Ping:
    case PacketKind::Pong:
      w.U32(p.Time);
      break;
    case PacketKind::Goodbye:
      w.U8(static_cast<uint8_t>(p.Reason));
      w.U32(p.Ms);
      break;
  }
  return out;
}

std::optional<Packet> DecodePacket(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  // Short-circuits, so a wrong first byte stops before the second is read; an empty buffer reads
  // as 0 and is refused here.
  if (r.U8() != kMagic0 || r.U8() != kMagic1) return std::nullopt;
  const uint8_t kind = r.U8();
  if (!KnownKind(kind)) return std::nullopt;
  Packet p;
  p.Kind = static_cast<PacketKind>(kind);
  p.Session = r.U64();
  // Any buffer shorter than the 11-byte header ends here.
  if (r.Failed()) return std::nullopt;
  // Before the handshake has made a session only Hello travels; after it nothing else
  // may go without one.
  if ((p.Kind == PacketKind::Hello) != (p.Session == 0)) return std::nullopt;

  switch (p.Kind) {
    case PacketKind::Hello:
      p.Version = r.U16();
      p.Nonce = r.U64();
      break;
    case PacketKind::Welcome: {
      p.Version = r.U16();
      p.Nonce = r.U64();
      p.InputDelay = r.U16();
      const auto options = r.Bytes(kOptionsBytes);
      // Checked before the copy, because a failed read returns an empty span.
      if (r.Failed()) return std::nullopt;
      std::memcpy(p.Options.data(), options.data(), kOptionsBytes);
      const uint8_t phases = r.U8();
      p.PhasesHash = r.U64();
      const uint32_t length = r.U32();
      // One Failed check covers phases, hash and length together, since failed reads only yield
      // zeros; a phases byte above 1 names no PhasesKind.
      if (r.Failed() || phases > 1 || p.InputDelay > kMaxInputDelay) return std::nullopt;
      p.Phases = static_cast<PhasesKind>(phases);
      // The built-in library travels as its hash alone; an embedded one is never empty.
      if ((p.Phases == PhasesKind::BuiltIn) != (length == 0)) return std::nullopt;
      // A declared length of 5 with 7 bytes left is refused, so the text always fills the rest of
      // the packet exactly.
      if (length > kMaxPhaseText || length != r.Left()) return std::nullopt;
      const auto text = r.Bytes(length);
      p.PhaseText.assign(reinterpret_cast<const char*>(text.data()), text.size());
      break;
    }
    case PacketKind::Ready:
      p.InputDelay = r.U16();
      p.EndMs = r.U32();
      if (p.InputDelay > kMaxInputDelay) return std::nullopt;
      break;
    case PacketKind::Start:
      p.Tick = r.U32();
      p.MsOfDay = r.U32();
      p.EndMs = r.U32();
      // A start time of day must fall within one day, below 86,400,000 ms.
      if (p.MsOfDay >= kMsPerDay) return std::nullopt;
      break;
    case PacketKind::Inputs: {
      p.InputsBefore = r.U32();
      p.AckBefore = r.U32();
      const uint16_t count = r.U16();
      // The count must match the remaining bytes exactly (2 events need 12 bytes), so no read in
      // the loop can fail.
      if (r.Failed() || count > kMaxEventsPerPacket || r.Left() != count * kEventSize) {
        return std::nullopt;
      }
      p.Events.resize(count);
      uint32_t last = 0;
      for (InputEvent& e : p.Events) {
        e.Ms = r.U32();
        const uint8_t eventKind = r.U8();
        e.Entry = r.U8();
        if (eventKind > static_cast<uint8_t>(EventKind::NewFight)) return std::nullopt;
        e.Kind = static_cast<EventKind>(eventKind);
        // "New fight!" must carry entry 0; a key event must name a row below kEntryCount (19).
        if (e.Kind == EventKind::NewFight ? e.Entry != 0 : e.Entry >= kEntryCount) {
          return std::nullopt;
        }
        // In time order, and all of them before the time the packet says it covers.
        if (e.Ms < last || e.Ms >= p.InputsBefore) return std::nullopt;
        last = e.Ms;
      }
      break;
    }
    case PacketKind::Checksum:
      p.Ms = r.U32();
      p.Value = r.U64();
      break;
    case PacketKind::Ping:
    case PacketKind::Pong:
      p.Time = r.U32();
      break;
    case PacketKind::Goodbye: {
      const uint8_t reason = r.U8();
      p.Ms = r.U32();
      if (reason > static_cast<uint8_t>(GoodbyeReason::Refused)) return std::nullopt;
      p.Reason = static_cast<GoodbyeReason>(reason);
      break;
    }
  }
  // Catches leftovers: a Ping of 16 bytes instead of 15 (11 header bytes plus a 4-byte time) is
  // refused.
  if (!r.Done()) return std::nullopt;
  return p;
}

}  // namespace brawlix::net
