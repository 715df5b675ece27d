/*
 * Copies the state that must match on both sides of a network fight between a TGame and a
 * GameSnapshot, and reduces a snapshot to a 64-bit FNV-1a checksum. That state is both fighters,
 * the droplets, the random seed, both key tables, and the fight, mode, pause and countdown fields.
 * SaveFighter and RestoreFighter copy field for field. StateChecksum feeds each value at a fixed
 * width and in a fixed order, low byte first, so equal snapshots hash equal whatever the machine's
 * byte order.
 */
#include "net/game_snapshot.h"

#include <bit>
#include <memory>

#include "net/protocol.h"

namespace brawlix::net {

namespace {

// SaveFighter, RestoreFighter and HashFighter list the same fields in the same order; a field
// added to only one is either not carried or not checked.
void SaveFighter(const TFighter& f, FighterValues& v) {
  v.BaseX = f.BaseX;
  v.BaseY = f.BaseY;
  v.CurPosition = f.CurPosition;
  v.Scale = f.Scale;
  v.PosStart = f.PosStart;
  v.CurPhase = f.CurPhase;
  v.PosIndex = f.PosIndex;
  v.Color = f.Color;
  v.Direction = f.Direction;
  v.State = f.State;
  v.PhaseEnded = f.PhaseEnded;
  v.PosAdvanced = f.PosAdvanced;
  v.ActionBits = f.ActionBits;
  v.Health = f.Health;
  v.CrouchKickReady = f.CrouchKickReady;
  v.CrouchKickEnded = f.CrouchKickEnded;
  v.IsComputer = f.IsComputer;
  v.HoldCounts = f.HoldCounts;
  v.Skill = f.Skill;
  v.LastStrike = f.LastStrike;
  v.LastRegen = f.LastRegen;
}

void RestoreFighter(TFighter& f, const FighterValues& v) {
  f.BaseX = v.BaseX;
  f.BaseY = v.BaseY;
  f.CurPosition = v.CurPosition;
  f.Scale = v.Scale;
  f.PosStart = v.PosStart;
  f.CurPhase = v.CurPhase;
  f.PosIndex = v.PosIndex;
  f.Color = v.Color;
  f.Direction = v.Direction;
  f.State = v.State;
  f.PhaseEnded = v.PhaseEnded;
  f.PosAdvanced = v.PosAdvanced;
  f.ActionBits = v.ActionBits;
  f.Health = v.Health;
  f.CrouchKickReady = v.CrouchKickReady;
  f.CrouchKickEnded = v.CrouchKickEnded;
  f.IsComputer = v.IsComputer;
  f.HoldCounts = v.HoldCounts;
  f.Skill = v.Skill;
  f.LastStrike = v.LastStrike;
  f.LastRegen = v.LastRegen;
}

// Feeds numbers to FNV-1a as little-endian bytes of their declared width.
class Hasher {
 public:
  void U8(uint8_t v) { Mix(v, 1); }
  void U16(uint16_t v) { Mix(v, 2); }
  void U32(uint32_t v) { Mix(v, 4); }
  void I32(int32_t v) { Mix(static_cast<uint32_t>(v), 4); }
  void Bool(bool v) { Mix(v ? 1 : 0, 1); }
  // Hashed by bit pattern, so the velocities must be bit-identical on both sides; 0.0 and -0.0
  // already differ.
  void Double(double v) { Mix(std::bit_cast<uint64_t>(v), 8); }
  // The length goes in first, so "ab" then "c" and "a" then "bc" hash differently.
  void Text(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    hash_ = Fnv1a(s, hash_);
  }
  uint64_t Value() const { return hash_; }

 private:
  // Little-endian by shifting: U16(0x1234) feeds 0x34 and then 0x12, each byte XORed in and then
  // multiplied by the prime.
  void Mix(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ ^= static_cast<uint8_t>(v >> (8 * i));
      hash_ *= kFnvPrime;
    }
  }
  uint64_t hash_ = kFnvOffset;
};

void HashFighter(Hasher& h, const FighterValues& v) {
  h.I32(v.BaseX);
  h.I32(v.BaseY);
  h.I32(v.CurPosition.Time);
  for (const TPoint& p : v.CurPosition.Knots) {
    h.I32(p.X);
    h.I32(p.Y);
  }
  h.I32(v.Scale);
  h.U32(v.PosStart);
  // The phase is hashed by a presence flag and its name, not its address, which need not be the
  // same in two processes.
  h.Bool(v.CurPhase != nullptr);
  if (v.CurPhase != nullptr) h.Text(v.CurPhase->Name);
  h.I32(v.PosIndex);
  h.U32(v.Color);
  h.I32(v.Direction);
  h.U8(static_cast<uint8_t>(v.State));
  h.Bool(v.PhaseEnded);
  h.Bool(v.PosAdvanced);
  h.U32(v.ActionBits);
  h.I32(v.Health);
  h.U32(v.CrouchKickReady);
  h.Bool(v.CrouchKickEnded);
  h.Bool(v.IsComputer);
  for (const uint8_t c : v.HoldCounts) h.U8(c);
  h.I32(v.Skill);
  h.U32(v.LastStrike);
  h.U32(v.LastRegen);
}

}  // namespace

void SaveSnapshot(const TGame& game, GameSnapshot& out) {
  SaveFighter(*game.Fighter1, out.Fighters[0]);
  SaveFighter(*game.Fighter2, out.Fighters[1]);
  // The vector is resized in place, so a snapshot reused every tick keeps its storage.
  out.Droplets.resize(static_cast<size_t>(game.Droplets.Count()));
  for (int i = 0; i < game.Droplets.Count(); ++i) {
    const TDroplet& d = game.Droplets[i];
    out.Droplets[static_cast<size_t>(i)] = {d.X0, d.Y0, d.PosX, d.PosY,     d.Size,
                                            d.VX, d.VY, d.Born, d.Lifetime, d.Dead};
  }
  out.RandomSeed = game.Random.Seed;
  out.KeyTable[0] = game.KeyTable[0];
  out.KeyTable[1] = game.KeyTable[1];
  out.FightState = game.FightState;
  out.Mode = game.Mode;
  out.Paused = game.Paused;
  out.PassTick = game.PassTick;
  out.CountdownStart = game.CountdownStart;
  out.CountdownStage = game.CountdownStage;
  out.StartEnabled = game.StartEnabled;
}

void RestoreSnapshot(TGame& game, const GameSnapshot& s) {
  RestoreFighter(*game.Fighter1, s.Fighters[0]);
  RestoreFighter(*game.Fighter2, s.Fighters[1]);
  // Droplets are rebuilt, each made from its starting values on the game clock, then given its
  // saved position, birth, lifetime and Dead flag.
  game.Droplets.Clear();
  for (const DropletValues& v : s.Droplets) {
    auto d = std::make_unique<TDroplet>(game.GameClock, v.X0, v.Y0, v.Size, v.VX, v.VY);
    d->PosX = v.PosX;
    d->PosY = v.PosY;
    d->Born = v.Born;
    d->Lifetime = v.Lifetime;
    d->Dead = v.Dead;
    game.Droplets.Add(std::move(d));
  }
  game.Random.Seed = s.RandomSeed;
  game.KeyTable[0] = s.KeyTable[0];
  game.KeyTable[1] = s.KeyTable[1];
  game.FightState = s.FightState;
  game.Mode = s.Mode;
  game.Paused = s.Paused;
  game.PassTick = s.PassTick;
  game.CountdownStart = s.CountdownStart;
  game.CountdownStage = s.CountdownStage;
  game.StartEnabled = s.StartEnabled;
}

uint64_t StateChecksum(const GameSnapshot& s) {
  Hasher h;
  HashFighter(h, s.Fighters[0]);
  HashFighter(h, s.Fighters[1]);
  // The count goes in first, so droplet lists of different lengths cannot run together into the
  // same byte stream.
  h.U32(static_cast<uint32_t>(s.Droplets.size()));
  for (const DropletValues& d : s.Droplets) {
    h.I32(d.X0);
    h.I32(d.Y0);
    h.I32(d.PosX);
    h.I32(d.PosY);
    h.I32(d.Size);
    h.Double(d.VX);
    h.Double(d.VY);
    h.U32(d.Born);
    h.I32(d.Lifetime);
    h.U8(d.Dead);
  }
  h.U32(s.RandomSeed);
  // Only each entry's key code and held flag count toward the checksum.
  for (const auto& row : s.KeyTable) {
    for (const KeyEntry& e : row) {
      h.U16(e.KeyCode);
      h.U8(e.Held);
    }
  }
  h.U8(static_cast<uint8_t>(s.FightState));
  h.U8(static_cast<uint8_t>(s.Mode));
  h.U8(s.Paused);
  h.U32(s.PassTick);
  h.U32(s.CountdownStart);
  h.U8(s.CountdownStage);
  h.Bool(s.StartEnabled);
  return h.Value();
}

}  // namespace brawlix::net
