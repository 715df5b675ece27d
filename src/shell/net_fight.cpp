/*
 * Runs one network fight session. The constructor opens the ENet transport, hosting or joining,
 * and builds the NetPlay session on a copy of the given config with Host and InputDelay taken from
 * the request. After Start arms the 1 ms timer, each Wake pumps the session with the milliseconds
 * since construction, emits Drawn when the engine's pass count changes and StatusChanged when the
 * status text differs, and calls Finish once the session is over. Key and NewFight wake first, so
 * the passes due run before the input is stamped. Finish saves the replay and emits Ended.
 */
#include "shell/net_fight.h"

#include <QDateTime>
#include <cstdio>

#include "replay/replay.h"
#include "shell/paced_loop.h"
#include "sound/sound.h"

namespace brawlix {

namespace {

// How many replays SaveReplayFile is told to keep.
constexpr int kKeptReplays = 50;

}  // namespace

void DeviceEffects::StartEffect(int player, std::string_view name) {
  // Player 0 stands for the fight itself: its start plays the fight-start sound; other players'
  // effects play by name.
  if (player == 0) {
    sound_.PlayFightStart();
  } else {
    sound_.PlaySound(player, name);
  }
}

void DeviceEffects::StopEffect(int player, std::string_view name) {
  // Only a TSound device is stopped; on any other output a stop does nothing.
  if (auto* device = dynamic_cast<TSound*>(&sound_)) device->StopSound(player, name);
}

NetFight::NetFight(const NetFightRequest& request, const net::NetConfig& config, Canvas& canvas,
                   SoundOutput& sound, std::string replayDir, WallClock wall, QObject* parent)
    : QObject(parent),
      request_(request),
      replayDir_(std::move(replayDir)),
      wall_(std::move(wall)),
      effects_(sound) {
  // WallMs counts from here, so the session's times start near zero.
  wallStart_ = wall_ ? wall_() : SteadyMs();
  transport_ = request.Host ? net::EnetTransport::Host(request.Port)
                            : net::EnetTransport::Join(request.Address, request.Port);
  // When hosting, the port is read back from the transport rather than taken from the request.
  port_ = request.Host ? transport_->Port() : request.Port;
  net::NetConfig own = config;
  own.Host = request.Host;
  own.InputDelay = request.InputDelay;
  play_ = std::make_unique<net::NetPlay>(*transport_, own, canvas, effects_);
  // Seeding status_ makes Wake emit StatusChanged only on a real change.
  status_ = Status();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &NetFight::Wake);
}

NetFight::~NetFight() {
  timer_.stop();
  // An unfinished fight is left first so the other side is told before the transport closes.
  if (!play_->Over()) Leave();
  transport_->Close(100);
}

uint32_t NetFight::WallMs() const {
  return static_cast<uint32_t>((wall_ ? wall_() : SteadyMs()) - wallStart_);
}

void NetFight::Start() {
  timer_.start();
}

void NetFight::Wake() {
  // Once Finish has run, later wakes from the timer, Key, NewFight or Leave do nothing.
  if (ended_) return;
  if (BeforeWake) BeforeWake();
  play_->Pump(WallMs());
  const net::RollbackEngine* engine = play_->Engine();
  // Drawn fires once per new engine time, not for every wake; with no engine nothing is drawn.
  if (engine != nullptr && engine->Now() != lastPass_) {
    lastPass_ = engine->Now();
    emit Drawn();
  }
  const QString status = Status();
  if (status != status_) {
    status_ = status;
    emit StatusChanged(status_);
  }
  if (play_->Over()) Finish();
}

void NetFight::Key(int code, bool down) {
  // Running the passes due first keeps the key from landing on an older pass.
  Wake();
  play_->LocalKey(code, down);
}

void NetFight::NewFight() {
  Wake();
  play_->LocalNewFight();
}

void NetFight::ReleaseHeldKeys() {
  play_->ReleaseHeldKeys();
}

void NetFight::Leave() {
  if (play_->Over()) return;
  play_->Quit();
  // Waking after Quit lets the session act on it, and Finish runs if that ends the fight.
  Wake();
  // The goodbye goes out before the connection closes.
  transport_->Pump(WallMs());
}

QString NetFight::Status() const {
  switch (play_->State()) {
    case net::NetState::Handshake:
      return request_.Host ? QStringLiteral("Waiting for the other player on port %1").arg(port_)
                           : QStringLiteral("Connecting to %1 port %2")
                                 .arg(QString::fromStdString(request_.Address))
                                 .arg(port_);
    case net::NetState::Playing:
    case net::NetState::Draining: {
      const net::NetCounters& counters = play_->Counters();
      // Until a round trip has been measured the status names none.
      if (!counters.RoundTripKnown) return QStringLiteral("Connected");
      return QStringLiteral("Connected, round trip %1 ms").arg(counters.RoundTripMs);
    }
    case net::NetState::Finished:
      return QStringLiteral("Network fight over");
    case net::NetState::Failed:
      return QString::fromStdString(play_->Message());
  }
  // A state outside the cases above gives an empty status.
  return {};
}

// Both sides keep the fight as a replay, also (and above all) after a checksum mismatch.
void NetFight::Finish() {
  ended_ = true;
  timer_.stop();
  const std::string text = play_->ReplayText();
  // With no text or no replay folder nothing is saved and ReplayPath stays empty.
  if (!text.empty() && !replayDir_.empty()) {
    const std::string stamp = QDateTime::currentDateTimeUtc()
                                  .toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
                                  .toStdString() +
                              (request_.Host ? "-host" : "-join");
    replayError_ = SaveReplayFile(replayDir_, stamp, text, kKeptReplays, &replayPath_);
    if (!replayError_.empty()) {
      // A failed save is only reported on stderr and in ReplayError; Ended is still emitted.
      std::fprintf(stderr, "Brawlix: cannot save the replay: %s\n", replayError_.c_str());
    }
  }
  QString message = Status();
  if (!replayPath_.empty()) {
    message +=
        QStringLiteral("\nThe replay is kept in %1").arg(QString::fromStdString(replayPath_));
  }
  emit Ended(message);
}

}  // namespace brawlix
