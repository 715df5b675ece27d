/*
 * Turns a game snapshot into a flat little-endian byte string and back, and converts any bytes to
 * and from hex text. Writer appends fields and Reader takes them in the same order, throwing
 * StateError when bytes run out. EncodeGameState and DecodeGameState walk the same field sequence,
 * with WriteFighter and ReadFighter covering each fighter. On the way back every value is
 * range-checked, and colours, types, skills and key codes are checked against the options given.
 */
#include "replay/replay_state.h"

#include <bit>
#include <cmath>

#include "fighter/fighter.h"

namespace brawlix {

namespace {

// Written instead of a phase index when a fighter has no phase; the reader then accepts only
// position 0.
constexpr uint32_t kNoPhase = 0xFFFFFFFFu;
// The bytes of one droplet: five 32-bit numbers, two doubles, Born, Lifetime and Dead.
constexpr size_t kDropletBytes = 5 * 4 + 2 * 8 + 4 + 4 + 1;

// Appends each value low byte first: U32 0x01020304 adds 04 03 02 01. Bool takes one byte, 0 or 1,
// and Double writes the raw IEEE bits.
class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) { Put(v, 2); }
  void U32(uint32_t v) { Put(v, 4); }
  void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
  void Double(double v) { Put(std::bit_cast<uint64_t>(v), 8); }

  std::vector<uint8_t> bytes;

 private:
  void Put(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// Every read goes through Take, which throws StateError, giving the bytes consumed so far, when
// too few bytes are left. A short state is therefore refused rather than read past the span.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  // The four bytes are read as unsigned and then reinterpreted: FF FF FF FF reads as -1.
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Take(4))); }
  double Double(const char* what) {
    const double v = std::bit_cast<double>(Take(8));
    if (!std::isfinite(v)) throw StateError(std::string(what) + " is not a finite number");
    return v;
  }
  // Any byte other than 0 or 1 is refused rather than read as true, so each flag has exactly one
  // encoding.
  bool Bool(const char* what) {
    const uint8_t v = U8();
    if (v > 1) throw StateError(std::string(what) + " is " + std::to_string(v) + ", not 0 or 1");
    return v == 1;
  }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  uint64_t Take(size_t count) {
    if (Left() < count) {
      throw StateError("the state ends early, after " + std::to_string(at_) + " bytes");
    }
    uint64_t v = 0;
    for (size_t i = 0; i < count; ++i) v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += count;
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The order here is the layout: ReadFighter reads the same fields in the same order, so the two
// change together.
void WriteFighter(Writer& w, const net::FighterValues& v, uint32_t phase) {
  w.I32(v.BaseX);
  w.I32(v.BaseY);
  w.I32(v.CurPosition.Time);
  for (const TPoint& p : v.CurPosition.Knots) {
    w.I32(p.X);
    w.I32(p.Y);
  }
  w.I32(v.Scale);
  w.U32(v.PosStart);
  w.U32(phase);
  w.I32(v.PosIndex);
  w.U32(v.Color);
  w.I32(v.Direction);
  w.U8(static_cast<uint8_t>(v.State));
  w.Bool(v.PhaseEnded);
  w.Bool(v.PosAdvanced);
  w.U32(v.ActionBits);
  w.I32(v.Health);
  w.U32(v.CrouchKickReady);
  w.Bool(v.CrouchKickEnded);
  w.Bool(v.IsComputer);
  for (const uint8_t c : v.HoldCounts) w.U8(c);
  w.I32(v.Skill);
  w.U32(v.LastStrike);
  w.U32(v.LastRegen);
}

// Checks each value as soon as it is read. `player` is 1 or 2 and prefixes every message, for
// example "fighter 2: direction 0 is out of range".
net::FighterValues ReadFighter(Reader& r, TPhaseLib& lib, const OptionsData& options, int player) {
  const std::string who = "fighter " + std::to_string(player) + ": ";
  const auto fail = [&who](const std::string& problem) { throw StateError(who + problem); };
  const auto bad = [&fail](const char* what, int64_t value) {
    fail(std::string(what) + " " + std::to_string(value) + " is out of range");
  };
  net::FighterValues v;
  v.BaseX = r.I32();
  v.BaseY = r.I32();
  v.CurPosition.Time = r.I32();
  for (TPoint& p : v.CurPosition.Knots) {
    p.X = r.I32();
    p.Y = r.I32();
  }
  v.Scale = r.I32();
  if (v.Scale < 1) bad("scale", v.Scale);
  v.PosStart = r.U32();
  const uint32_t phase = r.U32();
  v.PosIndex = r.I32();
  if (phase != kNoPhase) {
    // The index is checked against the library's count before it is used, and the position is
    // checked against that phase's positions only after the phase is known.
    if (phase >= static_cast<uint32_t>(lib.Count())) {
      fail("phase " + std::to_string(phase) + " is not in the library of " +
           std::to_string(lib.Count()) + " phases");
    }
    v.CurPhase = &lib[static_cast<int>(phase)];
    if (v.PosIndex < 0 || v.PosIndex >= static_cast<int32_t>(v.CurPhase->Positions.size())) {
      fail("position " + std::to_string(v.PosIndex) + " is not in phase " + v.CurPhase->Name +
           " of " + std::to_string(v.CurPhase->Positions.size()) + " positions");
    }
  } else if (v.PosIndex != 0) {
    bad("position", v.PosIndex);
  }
  v.Color = r.U32();
  v.Direction = r.I32();
  if (v.Direction != 1 && v.Direction != -1) bad("direction", v.Direction);
  const uint8_t state = r.U8();
  if (state >= kStateCount) bad("fighter state", state);
  v.State = static_cast<FighterState>(state);
  v.PhaseEnded = r.Bool("the phase's end");
  v.PosAdvanced = r.Bool("the position's advance");
  v.ActionBits = r.U32();
  v.Health = r.I32();
  v.CrouchKickReady = r.U32();
  v.CrouchKickEnded = r.Bool("the crouch kick's end");
  v.IsComputer = r.Bool("the player type");
  for (uint8_t& c : v.HoldCounts) c = r.U8();
  v.Skill = r.I32();
  if (v.Skill < 0 || v.Skill > kMaxSkill) bad("skill", v.Skill);
  v.LastStrike = r.U32();
  v.LastRegen = r.U32();

  // The options line says what is in force; the state must agree with it.
  const auto p = static_cast<size_t>(player - 1);
  // The options are indexed by player - 1, so fighter 1 is compared with entry 0.
  if (v.Color != options.Colors[p]) fail("the colour differs from the options");
  if (v.IsComputer != (options.Types[p] == kTypeComputer)) {
    fail("the player type differs from the options");
  }
  if (v.Skill != options.Skills[p]) fail("the skill differs from the options");
  return v;
}

}  // namespace

// Writes the layout byte, both fighters, the droplet count and droplets, the seed, every key-table
// entry and the fight-flow fields. A phase is stored only as its index in `lib`, so a phase
// missing from `lib` leaves nothing to write.
std::optional<std::vector<uint8_t>> EncodeGameState(const net::GameSnapshot& s,
                                                    const TPhaseLib& lib) {
  Writer w;
  w.U8(kStateLayout);
  for (const net::FighterValues& f : s.Fighters) {
    uint32_t phase = kNoPhase;
    if (f.CurPhase != nullptr) {
      const int index = lib.IndexOf(f.CurPhase);
      if (index < 0) return std::nullopt;
      phase = static_cast<uint32_t>(index);
    }
    WriteFighter(w, f, phase);
  }
  // The count comes before the droplets so that the reader can check it against the bytes left
  // before it allocates.
  w.U32(static_cast<uint32_t>(s.Droplets.size()));
  for (const net::DropletValues& d : s.Droplets) {
    w.I32(d.X0);
    w.I32(d.Y0);
    w.I32(d.PosX);
    w.I32(d.PosY);
    w.I32(d.Size);
    w.Double(d.VX);
    w.Double(d.VY);
    w.U32(d.Born);
    w.I32(d.Lifetime);
    w.U8(d.Dead);
  }
  w.U32(s.RandomSeed);
  for (const auto& row : s.KeyTable) {
    for (const KeyEntry& e : row) {
      w.U16(e.KeyCode);
      w.U8(e.Held);
    }
  }
  w.U8(static_cast<uint8_t>(s.FightState));
  w.U8(static_cast<uint8_t>(s.Mode));
  w.U8(s.Paused);
  w.U32(s.PassTick);
  w.U32(s.CountdownStart);
  w.U8(s.CountdownStage);
  w.Bool(s.StartEnabled);
  return std::move(w.bytes);
}

net::GameSnapshot DecodeGameState(std::span<const uint8_t> bytes, TPhaseLib& lib,
                                  const OptionsData& options) {
  Reader r(bytes);
  const uint8_t layout = r.U8();
  if (layout != kStateLayout) {
    throw StateError("unknown state layout " + std::to_string(layout) + " (expected " +
                     std::to_string(kStateLayout) + ")");
  }
  net::GameSnapshot s;
  s.Fighters[0] = ReadFighter(r, lib, options, 1);
  s.Fighters[1] = ReadFighter(r, lib, options, 2);

  const uint32_t droplets = r.U32();
  // The count is capped first, which keeps the product small. Each droplet takes 45 bytes, so 3
  // droplets need 135 bytes left. The check runs before resize, so a large count cannot allocate.
  if (droplets > kMaxStateDroplets || droplets * kDropletBytes > r.Left()) {
    throw StateError(std::to_string(droplets) + " droplets do not fit in the " +
                     std::to_string(r.Left()) + " bytes left");
  }
  s.Droplets.resize(droplets);
  for (net::DropletValues& d : s.Droplets) {
    d.X0 = r.I32();
    d.Y0 = r.I32();
    d.PosX = r.I32();
    d.PosY = r.I32();
    d.Size = r.I32();
    d.VX = r.Double("a droplet's speed");
    d.VY = r.Double("a droplet's speed");
    d.Born = r.U32();
    d.Lifetime = r.I32();
    d.Dead = r.Bool("a droplet's end") ? 1 : 0;
  }
  s.RandomSeed = r.U32();
  // Every entry is read with its code and held flag, but only the first kOptionRows entries are
  // compared with the options; the rest are accepted as written.
  for (size_t p = 0; p < s.KeyTable.size(); ++p) {
    for (size_t i = 0; i < kKeyEntries; ++i) {
      KeyEntry& e = s.KeyTable[p][i];
      e.KeyCode = r.U16();
      e.Held = r.Bool("a key's hold") ? 1 : 0;
      if (i < static_cast<size_t>(kOptionRows) && e.KeyCode != options.Keys[p][i]) {
        throw StateError("player " + std::to_string(p + 1) + "'s key " + std::to_string(i) +
                         " is " + std::to_string(e.KeyCode) + ", the options say " +
                         std::to_string(options.Keys[p][i]));
      }
    }
  }
  const uint8_t fight = r.U8();
  // Any value up to FightOver is accepted; anything larger is refused.
  if (fight > FightOver) throw StateError("fight state " + std::to_string(fight) + " is unknown");
  s.FightState = static_cast<FightStateValue>(fight);
  const uint8_t mode = r.U8();
  // Only game mode is accepted, so Mode is then set directly.
  if (mode != static_cast<uint8_t>(GameMode::Game)) {
    throw StateError("mode " + std::to_string(mode) + " is not the game's");
  }
  s.Mode = GameMode::Game;
  s.Paused = r.Bool("the pause") ? 1 : 0;
  s.PassTick = r.U32();
  s.CountdownStart = r.U32();
  s.CountdownStage = r.U8();
  if (s.CountdownStage > 2) {
    throw StateError("countdown stage " + std::to_string(s.CountdownStage) + " is out of range");
  }
  s.StartEnabled = r.Bool("the \"New fight!\" command");
  // Trailing bytes are refused, so the input must be exactly one state.
  if (r.Left() != 0) {
    throw StateError(std::to_string(r.Left()) + " bytes follow the end of the state");
  }
  return s;
}

// Each byte becomes two digits, high nibble first: 0xA5 becomes "a5".
std::string HexOfData(std::span<const uint8_t> bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Both "A5" and "a5" give 165. An odd length, or any non-hex character anywhere, gives nothing for
// the whole text.
std::optional<std::vector<uint8_t>> DataOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = digit(hex[2 * i]);
    const int lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return bytes;
}

}  // namespace brawlix
