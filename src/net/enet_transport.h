// The network fight's transport: ENet, reliable and unreliable packets over UDP. The host opens
// a port only when asked to host; the joiner connects to it. The host hears one peer only: the
// first that speaks to it, which is the one the handshake runs with; any other is turned away.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/link.h"

struct _ENetHost;
struct _ENetPeer;

namespace brawlix::net {

class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "HOST:PORT" or "HOST" (the default port); "[::1]:PORT" for an IPv6 address. nullopt when
// the port is not 1..65535 in plain digits or the host is empty.
std::optional<std::pair<std::string, uint16_t>> ParseHostPort(std::string_view text,
                                                              uint16_t defaultPort);

class EnetTransport final : public PacketLink {
 public:
  // Listens on `port` (0: any free port, see Port()) at `bindAddress` ("" for every address).
  // Throws TransportError when the port cannot be opened.
  static std::unique_ptr<EnetTransport> Host(uint16_t port, const std::string& bindAddress = "");
  // Starts connecting to `host`:`port`. Throws TransportError when the address does not
  // resolve. Packets sent before the connection stands wait for it.
  static std::unique_ptr<EnetTransport> Join(const std::string& host, uint16_t port);
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  void Send(std::span<const uint8_t> bytes, Delivery delivery) override;
  bool Receive(std::vector<uint8_t>& out) override;
  // Services the socket without waiting.
  void Pump(uint32_t wallMs) override;
  // Services the socket for up to `ms`, returning early when a packet arrives.
  void Wait(uint32_t ms);
  // Sends what is queued and says goodbye to the peer, waiting up to `ms` for it to go out.
  void Close(uint32_t ms);

  uint16_t Port() const;
  bool Connected() const { return peer_ != nullptr && connected_; }
  // The peer went away (or the connection could not be made).
  bool PeerLost() const { return lost_; }
  uint64_t TurnedAway() const { return turnedAway_; }

 private:
  EnetTransport(_ENetHost* host, _ENetPeer* peer, bool hosting);
  void Service(uint32_t timeoutMs);

  _ENetHost* host_;
  _ENetPeer* peer_;
  bool hosting_;
  bool connected_ = false;
  bool lost_ = false;
  uint64_t turnedAway_ = 0;
  std::deque<std::pair<std::vector<uint8_t>, Delivery>> waiting_;  // until connected
  std::deque<std::vector<uint8_t>> received_;
};

}  // namespace brawlix::net
