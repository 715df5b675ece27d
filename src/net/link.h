// Where the network fight's packets go: a connection to the one other side. The ENet transport
// is one; tests join two games in one process with an in-memory pair, and either can be made
// worse on purpose (delay, jitter, loss, duplication) with an ImpairedLink in front.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brawlix::net {

enum class Delivery : uint8_t {
  Reliable,    // arrives once, in order with the other reliable packets
  Unreliable,  // may be lost, duplicated or overtaken
};

class PacketLink {
 public:
  virtual ~PacketLink() = default;
  virtual void Send(std::span<const uint8_t> bytes, Delivery delivery) = 0;
  // Moves the next packet received into `out`; false when none is waiting.
  virtual bool Receive(std::vector<uint8_t>& out) = 0;
  // Lets the link do its work at wall time `wallMs` (deliver what is due, service sockets).
  virtual void Pump(uint32_t wallMs) { (void)wallMs; }
};

// Two ends in one process: what one end sends, the other receives at once and in order.
class MemoryLinkPair {
 public:
  MemoryLinkPair() : a_(*this, 0), b_(*this, 1) {}
  PacketLink& A() { return a_; }
  PacketLink& B() { return b_; }

 private:
  class End final : public PacketLink {
   public:
    End(MemoryLinkPair& pair, int index) : pair_(pair), index_(index) {}
    void Send(std::span<const uint8_t> bytes, Delivery) override {
      pair_.inbox_[1 - index_].emplace_back(bytes.begin(), bytes.end());
    }
    bool Receive(std::vector<uint8_t>& out) override {
      auto& box = pair_.inbox_[index_];
      if (box.empty()) return false;
      out = std::move(box.front());
      box.pop_front();
      return true;
    }

   private:
    MemoryLinkPair& pair_;
    int index_;
  };
  End a_;
  End b_;
  std::deque<std::vector<uint8_t>> inbox_[2];
};

struct Impairment {
  uint32_t DelayMs = 0;   // added to every packet sent
  uint32_t JitterMs = 0;  // plus a random 0..JitterMs more, so packets overtake each other
  double Loss = 0;        // chance that an unreliable packet is lost
  double Dup = 0;         // chance that an unreliable packet arrives twice
  uint64_t Seed = 1;

  bool operator==(const Impairment&) const = default;
};

// `delay=MS,jitter=MS,loss=P,dup=P,seed=N` in any order, each at most once; MS and N plain
// digits, P a fraction 0..1 in plain digits with an optional decimal point (0.02). Returns
// nullopt and says why in `error` when the text is malformed.
std::optional<Impairment> ParseImpairment(std::string_view text, std::string& error);

// Sends through `inner` what is sent to it, late, jittered, lost or doubled as the impairment
// says; reliable packets are only delayed, in order (the transport below would resend them).
class ImpairedLink final : public PacketLink {
 public:
  ImpairedLink(PacketLink& inner, const Impairment& impairment);
  void Send(std::span<const uint8_t> bytes, Delivery delivery) override;
  bool Receive(std::vector<uint8_t>& out) override { return inner_.Receive(out); }
  // Passes on what is due by `wallMs`, then pumps the inner link.
  void Pump(uint32_t wallMs) override;

  uint64_t Lost() const { return lost_; }
  uint64_t Doubled() const { return doubled_; }

 private:
  struct Held {
    uint32_t Due = 0;
    uint64_t Order = 0;
    Delivery How = Delivery::Unreliable;
    std::vector<uint8_t> Bytes;
  };
  double Chance();
  uint32_t Jitter();

  PacketLink& inner_;
  Impairment impairment_;
  std::mt19937_64 random_;
  uint32_t now_ = 0;
  uint32_t lastReliableDue_ = 0;
  uint64_t order_ = 0;
  std::vector<Held> held_;
  uint64_t lost_ = 0;
  uint64_t doubled_ = 0;
};

}  // namespace brawlix::net
