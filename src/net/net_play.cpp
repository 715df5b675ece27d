/*
 * Runs one side of a two-player network fight over a PacketLink. A handshake comes first: the
 * joiner sends Hello, the host answers with Welcome carrying its options and animations, the
 * joiner replies Ready, and the host sends Start. On Start, Begin builds a virtual clock, a game
 * and a RollbackEngine with the host's settings, so both sides run the same simulation. After
 * that, each Pump receives and dispatches packets and watches for silence. Run then advances the
 * engine, paced against the peer, confirms passes, swaps checksums, and resends unacknowledged
 * inputs and pings until a Goodbye ends the fight.
 */
#include "net/net_play.h"

#include <algorithm>
#include <cstdio>

#include "animation/phase_text.h"
#include "fighter/fighter.h"
#include "game/game.h"
#include "replay/replay.h"

namespace brawlix::net {

static_assert(kOptionsBytes == kOptionsFileSize, "the handshake carries options.dat's bytes");

namespace {

// Without new closed events, inputs still go out at least this often, so acknowledgements keep
// flowing.
constexpr uint32_t kInputsEveryMs = 4;
constexpr uint32_t kPingEveryMs = 250;
// Passes run at once after a stall; beyond that the virtual clock slips instead of racing.
constexpr uint32_t kMaxCatchUp = 200;
// Lead over the other side (ms) that the pacing lets stand before it slows down.
constexpr int64_t kLeadAllowed = 2;
constexpr size_t kChecksKept = 64;

// Codes 0 and 1 mean no key, both for pressed keys and for unassigned entries in the options.
bool IsNoKey(int code) {
  return code == 0 || code == 1;
}

uint64_t BuiltInHash() {
  // The text that a default-built library writes, hashed once; the joiner compares it with the
  // host's hash so both sides' built-in animations are known to match.
  static const uint64_t hash = Fnv1a(WritePhaseText(TPhaseLib{}));
  return hash;
}

// Wall time from a wrapping millisecond count.
uint32_t Since(uint32_t now, uint32_t then) {
  // Unsigned subtraction wraps, so now 5 and then 0xFFFFFFFE give 7.
  return now - then;
}

}  // namespace

std::string FightLine(const FightResult& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "{\"fight\":%lld,\"winner\":%d,\"ms\":%lld,\"passes\":%lld,\"health\":[%d,%d]}",
                static_cast<long long>(f.Index), f.Winner, static_cast<long long>(f.Ms),
                static_cast<long long>(f.Passes), f.Health[0], f.Health[1]);
  return buf;
}

NetPlay::NetPlay(PacketLink& link, const NetConfig& config, Canvas& canvas, EffectPlayer& effects)
    : link_(link), config_(config), canvas_(canvas), random_(config.Seed), sound_(effects) {
  if (config_.InputDelay > kMaxInputDelay) config_.InputDelay = kMaxInputDelay;
  // Forced odd so it is never 0; the joiner accepts only a Welcome that echoes this nonce.
  nonce_ = random_() | 1;
}

NetPlay::~NetPlay() = default;

void NetPlay::Send(Packet p, Delivery delivery) {
  // A Hello is sent before any session exists, so it carries 0; every other packet carries the
  // session, and Handle drops packets whose session does not match.
  p.Session = p.Kind == PacketKind::Hello ? 0 : session_;
  const auto bytes = EncodePacket(p);
  link_.Send(bytes, delivery);
}

void NetPlay::Fail(const std::string& message) {
  // Once the fight is over, later calls change nothing, so the first reason is the one kept.
  if (Over()) return;
  state_ = NetState::Failed;
  message_ = message;
}

void NetPlay::Refuse(const std::string& message) {
  Packet bye;
  bye.Kind = PacketKind::Goodbye;
  bye.Reason = GoodbyeReason::Refused;
  // A host refusing a Hello has no session yet, so one is drawn for the Goodbye.
  if (session_ == 0) session_ = random_() | 1;
  Send(bye, Delivery::Reliable);
  Fail(message);
}

void NetPlay::Quit() {
  if (Over()) return;
  if (session_ != 0) {
    Packet bye;
    bye.Kind = PacketKind::Goodbye;
    bye.Reason = GoodbyeReason::Quit;
    bye.Ms = engine_ ? engine_->Now() : 0;
    Send(bye, Delivery::Reliable);
  }
  Fail("Network fight ended: you left");
}

void NetPlay::Pump(uint32_t wallMs) {
  // The first call records the wall time from which a joiner's wait for an answer is measured.
  if (!pumped_) {
    pumped_ = true;
    firstPumpWall_ = wallMs;
    lastPumpWall_ = wallMs;
  }
  if (!config_.Host && !helloSent_) {
    Packet hello;
    hello.Kind = PacketKind::Hello;
    hello.Version = kProtocolVersion;
    hello.Nonce = nonce_;
    Send(hello, Delivery::Reliable);
    helloSent_ = true;
  }

  // The link is pumped before reading, to deliver what is due, and again at the end, to push out
  // packets queued during this call.
  link_.Pump(wallMs);
  std::vector<uint8_t> bytes;
  while (!Over() && link_.Receive(bytes)) {
    const auto packet = DecodePacket(bytes);
    if (!packet) {
      ++counters_.PacketsDropped;
      continue;
    }
    Handle(*packet, wallMs);
  }

  if (!Over()) {
    // A joiner that hears nothing, and any side whose peer falls silent, gives up.
    const bool waitingForever = config_.Host && !contact_;
    const uint32_t since = Since(wallMs, contact_ ? lastHeard_ : firstPumpWall_);
    if (!waitingForever && since > kSilenceMs) {
      Fail(contact_ ? "Network fight ended: the other player sent nothing for 3 s"
                    : "Network fight ended: no answer from the host");
    }
  }
  if (state_ == NetState::Playing || state_ == NetState::Draining) Run(wallMs);
  // This is updated after Run, because Run measures the wall time spent ahead from the previous
  // Pump.
  lastPumpWall_ = wallMs;
  link_.Pump(wallMs);
}

void NetPlay::Handle(const Packet& p, uint32_t wallMs) {
  if (state_ == NetState::Handshake) {
    HandleHandshake(p, wallMs);
    return;
  }
  // Only packets from this session get through, and only they refresh lastHeard_.
  if (p.Session != session_) {
    ++counters_.PacketsDropped;
    return;
  }
  lastHeard_ = wallMs;
  switch (p.Kind) {
    case PacketKind::Inputs: {
      const uint32_t known = engine_->RemoteBefore();
      // A packet acknowledging inputs beyond what we have produced, or one the engine refuses, is
      // dropped whole.
      if (p.AckBefore > engine_->LocalBefore() || !engine_->AddRemote(p.Events, p.InputsBefore)) {
        ++counters_.PacketsDropped;
        return;
      }
      constexpr size_t kPressesKept = 1 << 16;
      for (const InputEvent& e : p.Events) {
        // Only events the engine did not know before this packet are recorded, at most 65536 of
        // them.
        if (e.Ms < known || counters_.RemotePressMs.size() >= kPressesKept) continue;
        const uint32_t shown = std::max(e.Ms, engine_->Now());
        // Records how late a remote press shows here. With remoteDelay_ 3, e.Ms 100 and Now 110,
        // the press counts from 97 and shows at 110, so 13 is stored; e.Ms below the delay counts
        // from 0.
        counters_.RemotePressMs.push_back(shown - (e.Ms - std::min(e.Ms, remoteDelay_)));
      }
      // max keeps a late, older packet from moving the acknowledgement back.
      peerAck_ = std::max(peerAck_, p.AckBefore);
      break;
    }
    case PacketKind::Checksum:
      peerChecks_[p.Ms] = p.Value;
      while (peerChecks_.size() > kChecksKept) peerChecks_.erase(peerChecks_.begin());
      CompareChecksums();
      break;
    case PacketKind::Ping: {
      Packet pong;
      pong.Kind = PacketKind::Pong;
      pong.Time = p.Time;
      Send(pong, Delivery::Unreliable);
      break;
    }
    case PacketKind::Pong: {
      const uint32_t rtt = Since(wallMs, p.Time);
      // Round trips over a minute are discarded rather than shown.
      if (rtt <= 60000) {
        counters_.RoundTripMs = rtt;
        counters_.RoundTripKnown = true;
      }
      break;
    }
    case PacketKind::Goodbye:
      switch (p.Reason) {
        case GoodbyeReason::Done:
          peerDone_ = true;
          // A side still draining is waiting only for this Done; one still playing keeps peerDone_
          // for when it reaches the end itself.
          if (state_ == NetState::Draining) state_ = NetState::Finished;
          break;
        case GoodbyeReason::Mismatch:
          // Kept so ReplayText cuts this side's replay at the same pass as the peer's.
          mismatchMs_ = p.Ms;
          Fail("Network fight ended: the two games differ at virtual ms " + std::to_string(p.Ms));
          break;
        case GoodbyeReason::Quit:
        case GoodbyeReason::Refused:
          Fail("Network fight ended: the other player left");
          break;
      }
      break;
    default:
      // Handshake packets again (a resend crossing the start): nothing new in them.
      break;
  }
}

void NetPlay::HandleHandshake(const Packet& p, uint32_t wallMs) {
  if (config_.Host) {
    // Only the first Hello opens a session; repeats after it are counted as dropped.
    if (p.Kind == PacketKind::Hello && session_ == 0) {
      contact_ = true;
      lastHeard_ = wallMs;
      if (p.Version != kProtocolVersion) {
        Refuse("Network fight refused: the other game speaks protocol " +
               std::to_string(p.Version) + ", this one " + std::to_string(kProtocolVersion));
        return;
      }
      session_ = random_() | 1;
      hostOptions_ = config_.Own;
      // Both fighters are set to human types whatever the host's own options say, and the encoded
      // bytes are kept for the replay.
      hostOptions_.Types = {kTypeHuman, kTypeHuman};
      hostOptionBytes_ = EncodeOptions(hostOptions_);
      phaseText_ = config_.PhaseText;
      tick_ = config_.Tick;
      msOfDay_ = config_.MsOfDay % kMsPerDay;
      Packet welcome;
      welcome.Kind = PacketKind::Welcome;
      welcome.Version = kProtocolVersion;
      welcome.Nonce = p.Nonce;
      welcome.InputDelay = static_cast<uint16_t>(config_.InputDelay);
      welcome.Options = hostOptionBytes_;
      welcome.Phases = phaseText_.empty() ? PhasesKind::BuiltIn : PhasesKind::Embedded;
      // An empty text stands for the built-in library, identified by its hash alone; otherwise the
      // text travels with its hash.
      welcome.PhasesHash = phaseText_.empty() ? BuiltInHash() : Fnv1a(phaseText_);
      welcome.PhaseText = phaseText_;
      Send(welcome, Delivery::Reliable);
      return;
    }
    if (p.Kind == PacketKind::Ready && session_ != 0 && p.Session == session_) {
      lastHeard_ = wallMs;
      remoteDelay_ = p.InputDelay;
      // Both sides run to the later of their two end times.
      end_ = std::max(config_.EndMs, p.EndMs);
      Packet start;
      start.Kind = PacketKind::Start;
      start.Tick = tick_;
      start.MsOfDay = msOfDay_;
      start.EndMs = end_;
      Send(start, Delivery::Reliable);
      // The host begins as soon as it sends Start; the joiner begins when Start arrives.
      Begin(wallMs);
      return;
    }
    ++counters_.PacketsDropped;
    return;
  }

  // The joiner.
  if (p.Kind == PacketKind::Goodbye && p.Reason == GoodbyeReason::Refused) {
    Fail("Network fight refused by the host");
    return;
  }
  if (p.Kind == PacketKind::Welcome && session_ == 0 && p.Nonce == nonce_) {
    contact_ = true;
    lastHeard_ = wallMs;
    // The session is taken before the checks, so a refusing Goodbye carries the host's session.
    session_ = p.Session;
    if (p.Version != kProtocolVersion) {
      Refuse("Network fight refused: the host speaks protocol " + std::to_string(p.Version) +
             ", this game " + std::to_string(kProtocolVersion));
      return;
    }
    std::string error;
    OptionsData options = DefaultOptions();
    if (!DecodeOptions(p.Options, options, error)) {
      Refuse("Network fight refused: the host's options cannot be used: " + error);
      return;
    }
    if (p.Phases == PhasesKind::BuiltIn) {
      if (p.PhasesHash != BuiltInHash()) {
        Refuse("Network fight refused: the host's built-in animations differ from these");
        return;
      }
    } else {
      if (Fnv1a(p.PhaseText) != p.PhasesHash) {
        Refuse("Network fight refused: the host's animations arrived damaged");
        return;
      }
      try {
        TPhaseLib check;
        // A trial load into a throwaway library, so unusable text is refused here rather than
        // failing later when Begin builds the game.
        check.LoadFromText(p.PhaseText, kStateNames);
      } catch (const PhaseTextError& e) {
        Refuse(std::string("Network fight refused: the host's animations cannot be used: ") +
               e.what());
        return;
      }
    }
    options.Types = {kTypeHuman, kTypeHuman};
    hostOptions_ = options;
    hostOptionBytes_ = p.Options;
    phaseText_ = p.PhaseText;
    remoteDelay_ = p.InputDelay;
    Packet ready;
    ready.Kind = PacketKind::Ready;
    ready.InputDelay = static_cast<uint16_t>(config_.InputDelay);
    ready.EndMs = config_.EndMs;
    Send(ready, Delivery::Reliable);
    return;
  }
  if (p.Kind == PacketKind::Start && session_ != 0 && p.Session == session_) {
    lastHeard_ = wallMs;
    tick_ = p.Tick;
    msOfDay_ = p.MsOfDay;
    end_ = p.EndMs;
    Begin(wallMs);
    return;
  }
  ++counters_.PacketsDropped;
}

void NetPlay::Begin(uint32_t wallMs) {
  clock_ = std::make_unique<VirtualClock>(tick_, msOfDay_);
  game_ = std::make_unique<TGame>(*clock_, canvas_, sound_, nullptr, phaseText_);
  ApplyOptions(hostOptions_, *game_);
  ApplyColors(hostOptions_, *game_);
  EntryCodes codes{};
  for (int f = 0; f < 2; ++f) {
    for (int r = 0; r < kEntryCount; ++r) codes[f][r] = hostOptions_.Keys[f][r];
  }
  // The host drives fighter 0 and the joiner fighter 1; the entry codes come from the host's
  // options so both engines map entries alike.
  engine_ = std::make_unique<RollbackEngine>(*game_, *clock_, &sound_, codes, config_.Host ? 0 : 1,
                                             config_.InputDelay);
  engine_->SetEnd(end_);
  startWall_ = wallMs;
  lastPumpWall_ = wallMs;
  lastInputsSent_ = wallMs;
  // Set one interval back so the first Run sends a ping at once.
  lastPing_ = wallMs - kPingEveryMs;
  state_ = NetState::Playing;
}

void NetPlay::StampKey(int code, bool down) {
  if (IsNoKey(code)) return;
  const int fighter = config_.Host ? 0 : 1;
  for (int r = 0; r < kEntryCount; ++r) {
    // The player's own keys are always read from row 0 of its own options and matched to entries;
    // every entry with that code is stamped.
    if (config_.Own.Keys[0][r] != code) continue;
    // An entry the host's options leave without a key cannot be told to the other side.
    if (IsNoKey(hostOptions_.Keys[fighter][r])) continue;
    // held_ changes only when the engine accepts the stamp, so a refused press can be tried again.
    if (held_[r] == down) continue;  // a key's auto-repeat, or a release never pressed
    if (engine_->StampLocal(down ? EventKind::KeyDown : EventKind::KeyUp,
                            static_cast<uint8_t>(r))) {
      held_[r] = down;
    }
  }
}

void NetPlay::LocalKey(int code, bool down) {
  // Local input is taken only while playing, not while draining.
  if (state_ != NetState::Playing) return;
  StampKey(code, down);
}

void NetPlay::ReleaseHeldKeys() {
  if (state_ != NetState::Playing) return;
  for (int r = 0; r < kEntryCount; ++r) {
    if (!held_[r]) continue;
    if (engine_->StampLocal(EventKind::KeyUp, static_cast<uint8_t>(r))) held_[r] = false;
  }
}

void NetPlay::LocalNewFight() {
  if (state_ != NetState::Playing || !config_.Host) return;
  engine_->StampLocal(EventKind::NewFight, 0);
}

void NetPlay::ScheduleKey(uint32_t ms, int code, bool down) {
  // Run takes these only from the front, so they are expected in rising ms order.
  scheduled_.push_back({ms, false, code, down});
}

void NetPlay::ScheduleNewFight(uint32_t ms) {
  scheduled_.push_back({ms, true, 0, false});
}

void NetPlay::Run(uint32_t wallMs) {
  RollbackEngine& engine = *engine_;
  // Slow down while ahead of the other side: its clock is what its inputs say it had reached
  // when it sent them, plus the half round trip they travelled.
  const uint32_t half = counters_.RoundTripKnown ? counters_.RoundTripMs / 2 : 0;
  // Example: RemoteBefore 500, remoteDelay_ 4 and a 20 ms round trip give 506; with Now 510 the
  // lead is 4, above the 2 allowed.
  const int64_t remoteNow = int64_t{engine.RemoteBefore()} - remoteDelay_ + half;
  const int64_t lead = int64_t{engine.Now()} - remoteNow;
  if (lead > kLeadAllowed) aheadMs_ += Since(wallMs, lastPumpWall_);
  // While ahead it runs nine passes in ten wall ms.
  slip_ = std::max<uint32_t>(slip_, static_cast<uint32_t>(aheadMs_ / 10));
  uint32_t target = Since(wallMs, startWall_) + 1;
  // Example: 500 wall ms since start with slip 20 gives a target of 481.
  target = target > slip_ ? target - slip_ : 0;
  // After a stall of more than 200 passes, the excess becomes slip. With Now 100 and target 500,
  // slip grows by 200 and the target becomes 300. aheadMs_ is raised to match, so later time spent
  // ahead adds slip beyond this.
  if (target > engine.Now() + kMaxCatchUp) {
    slip_ += target - (engine.Now() + kMaxCatchUp);
    aheadMs_ = std::max<uint64_t>(aheadMs_, uint64_t{slip_} * 10);
    target = engine.Now() + kMaxCatchUp;
  }

  if (state_ == NetState::Playing) {
    for (;;) {
      // Due scheduled input is stamped before advancing, so it lands at its own ms.
      while (!scheduled_.empty() && scheduled_.front().Ms <= engine.Now()) {
        const Scheduled s = scheduled_.front();
        scheduled_.pop_front();
        if (s.NewFight) {
          if (config_.Host) engine.StampLocal(EventKind::NewFight, 0);
        } else {
          StampKey(s.Code, s.Down);
        }
      }
      uint32_t stop = target;
      if (!scheduled_.empty())
        stop = std::min(stop, std::max(scheduled_.front().Ms, engine.Now() + 1));
      const uint32_t before = engine.Now();
      engine.Advance(stop);
      Confirm();
      // Leaves when the fight is over, when the engine made no progress, or when the target is
      // reached.
      if (Over() || engine.Now() == before || engine.Now() >= target) break;
    }
    engine.Correct();
    Confirm();
    // Done goes once both the local clock and the confirmed passes reach the end; the state then
    // leaves Playing, so it is not sent again.
    if (!Over() && engine.Now() >= end_ && engine.ConfirmedBefore() >= end_) {
      state_ = peerDone_ ? NetState::Finished : NetState::Draining;
      Packet done;
      done.Kind = PacketKind::Goodbye;
      done.Reason = GoodbyeReason::Done;
      done.Ms = end_;
      Send(done, Delivery::Reliable);
    }
  }
  if (Over()) return;
  // Draining still sends inputs and pings, so the peer can confirm its last passes.
  SendInputs(wallMs, false);
  if (Since(wallMs, lastPing_) >= kPingEveryMs) {
    Packet ping;
    ping.Kind = PacketKind::Ping;
    ping.Time = wallMs;
    Send(ping, Delivery::Unreliable);
    lastPing_ = wallMs;
  }
}

// Takes the passes whose inputs from both sides are known: their fights and their checksums.
void NetPlay::Confirm() {
  engine_->TakeConfirmed([this](const ConfirmedPass& pass) {
    const GameSnapshot& s = *pass.After;
    // A fight runs from a pass flagged FightStarted to the first later pass whose state is
    // NoFight; both counts come from confirmed passes only.
    if (pass.FightStarted) {
      fightActive_ = true;
      fightStart_ = pass.Ms;
      fightPasses_ = 0;
    }
    if (fightActive_) {
      ++fightPasses_;
      if (s.FightState == NoFight) {
        FightResult f;
        f.Index = static_cast<int64_t>(fights_.size()) + 1;
        // Fighter 0 in WinnerPhaseEnd gives 1, fighter 1 gives 2, and neither gives 0.
        f.Winner = s.Fighters[0].State == WinnerPhaseEnd   ? 1
                   : s.Fighters[1].State == WinnerPhaseEnd ? 2
                                                           : 0;
        f.Ms = pass.Ms - fightStart_;
        f.Passes = fightPasses_;
        f.Health = {s.Fighters[0].Health, s.Fighters[1].Health};
        fights_.push_back(f);
        fightActive_ = false;
      }
    }
    // Checksums are taken on the last pass of each kChecksumEveryMs block, and always on confirmed
    // state, so both sides hash the same passes.
    if ((pass.Ms + 1) % kChecksumEveryMs == 0) {
      const uint64_t value = StateChecksum(s);
      ownChecks_[pass.Ms] = value;
      while (ownChecks_.size() > kChecksKept) ownChecks_.erase(ownChecks_.begin());
      Packet check;
      check.Kind = PacketKind::Checksum;
      check.Ms = pass.Ms;
      check.Value = value;
      Send(check, Delivery::Reliable);
      CompareChecksums();
    }
  });
}

void NetPlay::CompareChecksums() {
  // Matching pairs are counted and removed from both maps; an own checksum without the peer's
  // stays until the peer's arrives or it is trimmed.
  for (auto it = ownChecks_.begin(); it != ownChecks_.end();) {
    const auto peer = peerChecks_.find(it->first);
    if (peer == peerChecks_.end()) {
      ++it;
      continue;
    }
    if (peer->second != it->second) {
      const uint32_t ms = it->first;
      mismatchMs_ = ms;
      Packet bye;
      bye.Kind = PacketKind::Goodbye;
      bye.Reason = GoodbyeReason::Mismatch;
      bye.Ms = ms;
      Send(bye, Delivery::Reliable);
      Fail("Network fight ended: the two games differ at virtual ms " + std::to_string(ms));
      return;
    }
    ++counters_.ChecksumsCompared;
    peerChecks_.erase(peer);
    it = ownChecks_.erase(it);
  }
}

// Every event of ours the other side has not acknowledged, again in every packet: a lost
// packet costs nothing but the time to the next one.
void NetPlay::SendInputs(uint32_t wallMs, bool force) {
  const auto& mine = engine_->Events(engine_->Local());
  // Events of ms already closed that no packet has carried yet go at once.
  const auto closed = std::lower_bound(mine.begin(), mine.end(), engine_->LocalBefore(),
                                       [](const InputEvent& e, uint32_t t) { return e.Ms < t; });
  // sentEvents_ counts how many events some packet has already covered.
  const bool fresh = static_cast<size_t>(closed - mine.begin()) > sentEvents_;
  if (!force && !fresh && Since(wallMs, lastInputsSent_) < kInputsEveryMs) return;
  Packet p;
  p.Kind = PacketKind::Inputs;
  p.InputsBefore = engine_->LocalBefore();
  p.AckBefore = engine_->RemoteBefore();
  // Sending starts at the first event the peer has not acknowledged.
  auto it = std::lower_bound(mine.begin(), mine.end(), peerAck_,
                             [](const InputEvent& e, uint32_t t) { return e.Ms < t; });
  // Events stamped for the ms still open (more may join them) go once it has closed.
  for (; it != mine.end() && it->Ms < p.InputsBefore; ++it) {
    if (p.Events.size() == kMaxEventsPerPacket) {
      // The rest next time; the packet then covers only the ms it holds completely.
      p.InputsBefore = it->Ms;
      while (!p.Events.empty() && p.Events.back().Ms == it->Ms) p.Events.pop_back();
      break;
    }
    p.Events.push_back(*it);
  }
  Send(p, Delivery::Unreliable);
  sentEvents_ = std::max(sentEvents_, static_cast<size_t>(it - mine.begin()));
  lastInputsSent_ = wallMs;
}

std::string NetPlay::ReplayText() const {
  if (!engine_) return {};
  // The one replay format: the window's and the simulator's reader and writer.
  Replay replay;
  replay.Tick = tick_;
  replay.Clock = TimeOfDay::FromMilliseconds(msOfDay_);
  // Same size as the replay's options, as the static_assert above requires.
  std::copy(hostOptionBytes_.begin(), hostOptionBytes_.end(), replay.Options.begin());
  // The library as the game holds it, in the layout its own writer gives.
  if (!phaseText_.empty()) replay.PhaseText = WritePhaseText(game_->PhaseLib);
  // Both sides' inputs in the order the game took them: by time, the host's first.
  // After a checksum mismatch both sides end the replay at the pass whose states differed, so
  // the two reports hold the same run.
  uint32_t confirmed = engine_->ConfirmedBefore();
  // Example: confirmed 900 with a mismatch at 799 gives 800, so the last ms written is 799.
  if (mismatchMs_) confirmed = std::min(confirmed, *mismatchMs_ + 1);
  const auto& host = engine_->Events(0);
  const auto& joiner = engine_->Events(1);
  size_t h = 0;
  size_t j = 0;
  const auto add = [&](const InputEvent& e, int side) {
    ReplayCommand command;
    command.Ms = e.Ms;
    if (e.Kind == EventKind::NewFight) {
      command.Kind = ReplayCommandKind::NewFight;
    } else {
      command.Kind =
          e.Kind == EventKind::KeyDown ? ReplayCommandKind::KeyDown : ReplayCommandKind::KeyUp;
      // Key commands carry the host-options key code for that side's entry, so the replay reads as
      // plain key presses.
      command.Value = hostOptions_.Keys[side][e.Entry];
    }
    replay.Commands.push_back(command);
  };
  while (true) {
    const bool hostNext = h < host.size() && host[h].Ms < confirmed;
    const bool joinerNext = j < joiner.size() && joiner[j].Ms < confirmed;
    if (!hostNext && !joinerNext) break;
    // On equal ms the host's event goes first, matching the order in which the engine applies
    // them.
    if (hostNext && (!joinerNext || host[h].Ms <= joiner[j].Ms)) {
      add(host[h++], 0);
    } else {
      add(joiner[j++], 1);
    }
  }
  for (const FightResult& f : fights_) replay.Results.push_back(FightLine(f));
  // The last confirmed ms, or 0 when nothing was confirmed.
  replay.EndMs = confirmed == 0 ? 0 : confirmed - 1;
  return FormatReplay(replay);
}

}  // namespace brawlix::net
