// A network fight as the window plays it: the ENet connection, the NetPlay session over it,
// woken by a timer every millisecond of real time, the effects on the game's sound device, and
// the replay kept in the replays folder when the fight ends. The window hands it the keys and
// shows what it draws; it says when its status changes and when it has ended.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/enet_transport.h"
#include "net/net_play.h"
#include "platform/canvas.h"
#include "sound/sound_output.h"

namespace brawlix {

// What the player asked for: host on a port, or join an address.
struct NetFightRequest {
  bool Host = false;
  std::string Address = "127.0.0.1";
  uint16_t Port = net::kDefaultPort;
  uint32_t InputDelay = net::kDefaultInputDelay;
};

// The network fight's effects on the game's sound: starts go to the device as the game's own
// do; a start that the corrected passes no longer ask for is stopped where the device can stop
// it (the SDL effects can; a silent game has nothing to stop).
class DeviceEffects final : public net::EffectPlayer {
 public:
  explicit DeviceEffects(SoundOutput& sound) : sound_(sound) {}
  void StartEffect(int player, std::string_view name) override;
  void StopEffect(int player, std::string_view name) override;

 private:
  SoundOutput& sound_;
};

class NetFight final : public QObject {
  Q_OBJECT
 public:
  // Real time in ms; the steady clock when empty.
  using WallClock = std::function<int64_t()>;

  // Opens the connection (a port only when hosting). Throws net::TransportError when the port
  // cannot be opened or the address does not resolve.
  NetFight(const NetFightRequest& request, const net::NetConfig& config, Canvas& canvas,
           SoundOutput& sound, std::string replayDir, WallClock wall = nullptr,
           QObject* parent = nullptr);
  ~NetFight() override;

  // Arms the timer: from now on the session runs every millisecond of real time.
  void Start();
  // Receives, runs the passes that are due and sends. What the timer runs.
  void Wake();

  // This side's player-1 key `code` going down or up.
  void Key(int code, bool down);
  // The host's "New fight!".
  void NewFight();
  // Every key of ours held is let go, as key-ups stamped like any other (the window lost the
  // keyboard).
  void ReleaseHeldKeys();
  // The player leaves; the other side is told.
  void Leave();

  bool Hosting() const { return request_.Host; }
  bool Playing() const { return play_->State() == net::NetState::Playing; }
  bool Over() const { return play_->Over(); }
  // Waiting, connected (with the round trip), or why it ended.
  QString Status() const;
  // The port listened on (hosting) or connected to.
  uint16_t Port() const { return port_; }
  const net::NetPlay& Play() const { return *play_; }
  net::NetPlay& Play() { return *play_; }
  // Runs before every wake (the window reads its pads there).
  std::function<void()> BeforeWake;
  // The replay kept when the fight ended, or why it could not be written.
  const std::string& ReplayPath() const { return replayPath_; }
  const std::string& ReplayError() const { return replayError_; }

 signals:
  void StatusChanged(const QString& status);
  // New passes ran: the BackBuffer holds the latest one.
  void Drawn();
  // The fight is over; `message` says why.
  void Ended(const QString& message);

 private:
  uint32_t WallMs() const;
  void Finish();

  NetFightRequest request_;
  std::string replayDir_;
  WallClock wall_;
  int64_t wallStart_ = 0;
  std::unique_ptr<net::EnetTransport> transport_;
  DeviceEffects effects_;
  std::unique_ptr<net::NetPlay> play_;
  QTimer timer_;
  uint16_t port_ = 0;
  QString status_;
  uint32_t lastPass_ = 0;
  bool ended_ = false;
  std::string replayPath_;
  std::string replayError_;
};

}  // namespace brawlix
