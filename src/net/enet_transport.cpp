/*
 * Puts one ENet host and at most one peer behind PacketLink. Host and Join create the ENet host
 * with packet and buffer limits; Join also starts the connection, which completes later inside
 * Service. Service drains ENet events: a hosting side adopts the first peer that connects, packets
 * from the peer queue up for Receive, and sends held back while unconnected go out in order once
 * connected. Send hands packets to ENet only while Connected(); before that it queues them unless
 * the peer was lost. Close asks the peer to disconnect and services the host until it leaves or
 * time runs out.
 */
#include "net/enet_transport.h"

#include <enet/enet.h>

#include <charconv>
#include <mutex>

#include "net/protocol.h"

namespace brawlix::net {

namespace {

// Both sides create their hosts with the same channel count; channel 0 carries reliable packets
// and channel 1 unreliable ones.
constexpr size_t kChannels = 2;
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
// Connections the host keeps open at once: the peer, and room to turn others away politely.
constexpr size_t kHostPeers = 4;

// ENet is set up once for the process and never torn down while a transport might live.
void InitEnet() {
  // call_once remembers the single enet_initialize result; every later transport throws again if
  // it failed.
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = enet_initialize() == 0; });
  if (!ok) throw TransportError("cannot start the network library");
}

// No packet of ours is larger than a welcome with the largest phase library; a peer cannot
// make this side hold more than a few of those.
void LimitSizes(ENetHost* host) {
  // ENet refuses larger packets, and maximumWaitingData bounds what a peer can make this side
  // buffer to four such packets.
  host->maximumPacketSize = kMaxPhaseText + 4096;
  host->maximumWaitingData = 4 * host->maximumPacketSize;
}

// An empty name binds to every local address (ENET_HOST_ANY), which is what Host with no
// bindAddress wants.
ENetAddress Resolve(const std::string& host, uint16_t port) {
  ENetAddress address{};
  address.port = port;
  if (host.empty()) {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host(&address, host.c_str()) != 0) {
    throw TransportError("cannot find the address of " + host);
  }
  return address;
}

}  // namespace

// Examples: "[::1]:7000" gives ("::1", 7000); "box:80" gives ("box", 80); "box" gives ("box",
// defaultPort). Without brackets the text splits at its last colon, so an IPv6 address needs them.
// "box:" and "[::1]:" are refused rather than taking the default.
std::optional<std::pair<std::string, uint16_t>> ParseHostPort(std::string_view text,
                                                              uint16_t defaultPort) {
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':')) return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  uint16_t value = defaultPort;
  if (!port.empty()) {
    // Only plain digits pass, and from_chars must consume them all; "0" and "65536" fail the range
    // check.
    for (const char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    unsigned long n = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    if (ec != std::errc{} || end != port.data() + port.size() || n < 1 || n > 65535) {
      return std::nullopt;
    }
    value = static_cast<uint16_t>(n);
  }
  return std::make_pair(std::string(host), value);
}

EnetTransport::EnetTransport(_ENetHost* host, _ENetPeer* peer, bool hosting)
    : host_(host), peer_(peer), hosting_(hosting) {}

std::unique_ptr<EnetTransport> EnetTransport::Host(uint16_t port, const std::string& bindAddress) {
  InitEnet();
  const ENetAddress address = Resolve(bindAddress, port);
  // More slots than the single peer, so extra connections can complete and then be turned away in
  // Service.
  ENetHost* host = enet_host_create(&address, kHostPeers, kChannels, 0, 0);
  if (host == nullptr) {
    throw TransportError("cannot open port " + std::to_string(port) + " for a network fight");
  }
  LimitSizes(host);
  return std::unique_ptr<EnetTransport>(new EnetTransport(host, nullptr, true));
}

std::unique_ptr<EnetTransport> EnetTransport::Join(const std::string& hostName, uint16_t port) {
  InitEnet();
  const ENetAddress address = Resolve(hostName, port);
  ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (host == nullptr) throw TransportError("cannot open a network connection");
  LimitSizes(host);
  // Only starts the connection; Connected() turns true when Service sees the CONNECT event for
  // this peer.
  ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
  if (peer == nullptr) {
    enet_host_destroy(host);
    throw TransportError("cannot connect to " + hostName);
  }
  return std::unique_ptr<EnetTransport>(new EnetTransport(host, peer, false));
}

EnetTransport::~EnetTransport() {
  // Resetting drops the peer at once without telling it; Close is the way to say goodbye first.
  if (peer_ != nullptr) enet_peer_reset(peer_);
  enet_host_destroy(host_);
}

uint16_t EnetTransport::Port() const {
  // The port actually bound, which is how a caller learns the free port picked for a Host(0, ...).
  return host_->address.port;
}

void EnetTransport::Send(std::span<const uint8_t> bytes, Delivery delivery) {
  if (!Connected()) {
    // Queued copies keep their order and delivery kind; after the peer is lost, sends are dropped.
    if (!lost_) waiting_.emplace_back(std::vector<uint8_t>(bytes.begin(), bytes.end()), delivery);
    return;
  }
  const bool reliable = delivery == Delivery::Reliable;
  // Unreliable packets go unsequenced on channel 1: they may arrive out of order or not at all.
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(),
                         reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (packet == nullptr) return;
  // When enet_peer_send refuses the packet it is still ours, so it is destroyed here and the send
  // is dropped.
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) {
    enet_packet_destroy(packet);
  }
}

bool EnetTransport::Receive(std::vector<uint8_t>& out) {
  if (received_.empty()) return false;
  out = std::move(received_.front());
  received_.pop_front();
  return true;
}

// The wall time is not used; servicing never waits.
void EnetTransport::Pump(uint32_t) {
  Service(0);
}

void EnetTransport::Wait(uint32_t ms) {
  Service(ms);
}

// Only the first poll may wait up to timeoutMs; enet_host_check_events then drains what is already
// queued without waiting, and the final flush pushes out anything sent while handling events.
void EnetTransport::Service(uint32_t timeoutMs) {
  ENetEvent event;
  int got = enet_host_service(host_, &event, timeoutMs);
  while (got > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A hosting side adopts the first peer to connect and turns later ones away; on a joining
        // side only the CONNECT of its own peer counts.
        if (hosting_ && peer_ != nullptr && event.peer != peer_) {
          // Somebody else while a peer is being heard: turned away.
          ++turnedAway_;
          enet_peer_disconnect_now(event.peer, 0);
        } else if (hosting_ && peer_ == nullptr) {
          peer_ = event.peer;
          connected_ = true;
        } else if (event.peer == peer_) {
          connected_ = true;
        }
        // With Connected() now true, each queued packet passes straight through Send to ENet in
        // its original order.
        if (connected_) {
          while (!waiting_.empty()) {
            const auto [bytes, how] = std::move(waiting_.front());
            waiting_.pop_front();
            Send(bytes, how);
          }
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        // Empty packets are dropped; packets from anyone but the peer are counted as turned away.
        // Every packet is destroyed either way.
        if (event.peer == peer_ && event.packet->dataLength > 0) {
          received_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
        } else if (event.peer != peer_) {
          ++turnedAway_;
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // After the peer leaves, a hosting side adopts the next peer that connects, while lost_
        // stays set.
        if (event.peer == peer_) {
          peer_ = nullptr;
          connected_ = false;
          lost_ = true;
        }
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    got = enet_host_check_events(host_, &event);
  }
  enet_host_flush(host_);
}

void EnetTransport::Close(uint32_t ms) {
  if (peer_ == nullptr) return;
  enet_peer_disconnect_later(peer_, 0);
  ENetEvent event;
  // Services in 10 ms steps up to ms, throwing away packets that still arrive, until the peer's
  // disconnect event clears peer_.
  for (uint32_t waited = 0; waited < ms && peer_ != nullptr; waited += 10) {
    const int got = enet_host_service(host_, &event, 10);
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
      peer_ = nullptr;
      connected_ = false;
    }
  }
}

}  // namespace brawlix::net
