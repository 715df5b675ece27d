// One network fight, as either side plays it: the handshake, the game built from the host's
// options and phase library, the rollback engine fed with both sides' inputs, the checksum
// comparison of confirmed passes, the pacing in real time, and the record of what happened
// (fight lines and a replay). No window and no sockets: it talks through a PacketLink and is
// given the wall time, so tests drive it with a manual clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/protocol.h"
#include "net/rollback.h"
#include "net/rollback_sound.h"
#include "options/options_file.h"
#include "platform/canvas.h"

namespace brawlix::net {

inline constexpr uint32_t kSilenceMs = 3000;
inline constexpr uint32_t kOpenEnd = UINT32_MAX;

struct NetConfig {
  bool Host = false;
  uint32_t InputDelay = kDefaultInputDelay;
  // This side's own options: its player-1 keys drive its fighter. The host's also hold for the
  // fight (key codes of both fighters and the colours), with both players human.
  OptionsData Own = DefaultOptions();
  // Host: the phase library in use as text (empty: the built-in one), the tick count and time
  // of day at virtual time 0.
  std::string PhaseText;
  uint32_t Tick = 0;
  uint32_t MsOfDay = 0;
  // No pass at or after this runs; the longer wish of the two sides holds. kOpenEnd: none.
  uint32_t EndMs = kOpenEnd;
  // Seeds the nonce and the session id.
  uint64_t Seed = 0;
};

enum class NetState : uint8_t {
  Handshake,  // not yet playing
  Playing,
  Draining,  // the end is reached and confirmed; waiting for the other side to get there
  Finished,  // both sides reached the end
  Failed,    // ended early; Message() says why
};

struct FightResult {
  int64_t Index = 0;
  int32_t Winner = 0;
  int64_t Ms = 0;
  int64_t Passes = 0;
  std::array<int32_t, 2> Health{};

  friend bool operator==(const FightResult&, const FightResult&) = default;
};

// The fight line as the simulator prints it, without the line end.
std::string FightLine(const FightResult& fight);

struct NetCounters {
  uint64_t PacketsDropped = 0;  // malformed, from another session, or untrue
  uint64_t ChecksumsCompared = 0;
  uint32_t RoundTripMs = 0;
  bool RoundTripKnown = false;
  // For every input of the other side: virtual ms from its press (its stamp less its input
  // delay) to the first pass here that runs with it, either its own pass or, when it came
  // late, the pass drawn right after the rollback. The two virtual clocks run together (the
  // side ahead slows down), so this is the time from a press there to its effect drawn here,
  // to within the pacing's slack, without the frame the screen waits for.
  std::vector<uint32_t> RemotePressMs;
};

class NetPlay {
 public:
  NetPlay(PacketLink& link, const NetConfig& config, Canvas& canvas, EffectPlayer& effects);
  ~NetPlay();
  NetPlay(const NetPlay&) = delete;
  NetPlay& operator=(const NetPlay&) = delete;

  // Receives, runs the passes due by `wallMs`, and sends.
  void Pump(uint32_t wallMs);

  // A key of this side's own player-1 keys going down or up, now.
  void LocalKey(int code, bool down);
  // The host's "New fight!", now.
  void LocalNewFight();
  // Every key of this side held now goes up, stamped like any other key-up (the player's
  // window lost the keyboard, so the real key-ups will never come).
  void ReleaseHeldKeys();
  // The same at virtual ms `ms` (a script): given to the game when it reaches that pass.
  // Calls must come in time order.
  void ScheduleKey(uint32_t ms, int code, bool down);
  void ScheduleNewFight(uint32_t ms);
  // The player leaves: the other side is told.
  void Quit();

  NetState State() const { return state_; }
  bool Over() const { return state_ == NetState::Finished || state_ == NetState::Failed; }
  const std::string& Message() const { return message_; }
  // The virtual ms a checksum mismatch was found at (set with that failure only).
  std::optional<uint32_t> MismatchMs() const { return mismatchMs_; }

  // Null until the fight has started.
  TGame* Game() { return game_.get(); }
  const RollbackEngine* Engine() const { return engine_.get(); }
  const RollbackSound& Sound() const { return sound_; }
  const std::vector<FightResult>& Fights() const { return fights_; }
  const NetCounters& Counters() const { return counters_; }
  uint32_t EndMs() const { return end_; }

  // The run as a replay: the host's options and library, every input of both sides as the
  // key codes of the host's options, up to the last confirmed pass, and the fights that ended.
  // After a checksum mismatch it ends with the pass whose states differed. Empty before the
  // fight started.
  std::string ReplayText() const;

 private:
  struct Scheduled {
    uint32_t Ms = 0;
    bool NewFight = false;
    int Code = 0;
    bool Down = false;
  };

  void Handle(const Packet& p, uint32_t wallMs);
  void HandleHandshake(const Packet& p, uint32_t wallMs);
  void Begin(uint32_t wallMs);
  void Run(uint32_t wallMs);
  void Confirm();
  void SendInputs(uint32_t wallMs, bool force);
  void Send(Packet p, Delivery delivery);
  void Fail(const std::string& message);
  void Refuse(const std::string& message);
  void CompareChecksums();
  void StampKey(int code, bool down);

  PacketLink& link_;
  NetConfig config_;
  Canvas& canvas_;
  std::mt19937_64 random_;
  RollbackSound sound_;

  NetState state_ = NetState::Handshake;
  std::string message_;
  std::optional<uint32_t> mismatchMs_;
  uint64_t nonce_ = 0;
  uint64_t session_ = 0;
  bool helloSent_ = false;
  bool contact_ = false;
  uint32_t firstPumpWall_ = 0;
  bool pumped_ = false;
  uint32_t lastHeard_ = 0;

  // What both sides play with, from the host.
  OptionsData hostOptions_;
  std::array<uint8_t, kOptionsBytes> hostOptionBytes_{};
  std::string phaseText_;  // empty: the built-in library
  uint32_t tick_ = 0;
  uint32_t msOfDay_ = 0;
  uint32_t end_ = kOpenEnd;
  uint32_t remoteDelay_ = 0;

  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<TGame> game_;
  std::unique_ptr<RollbackEngine> engine_;

  std::deque<Scheduled> scheduled_;
  std::array<bool, kEntryCount> held_{};
  uint32_t startWall_ = 0;
  uint32_t lastPumpWall_ = 0;
  uint64_t aheadMs_ = 0;  // wall ms spent ahead of the other side
  uint32_t slip_ = 0;     // virtual ms given up to slow down or after a stall
  uint32_t peerAck_ = 0;
  size_t sentEvents_ = 0;
  uint32_t lastInputsSent_ = 0;
  uint32_t lastPing_ = 0;
  bool peerDone_ = false;

  std::map<uint32_t, uint64_t> ownChecks_;
  std::map<uint32_t, uint64_t> peerChecks_;

  bool fightActive_ = false;
  int64_t fightStart_ = 0;
  int64_t fightPasses_ = 0;
  std::vector<FightResult> fights_;
  NetCounters counters_;
};

}  // namespace brawlix::net
