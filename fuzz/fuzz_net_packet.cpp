// Fuzzes the network packet decoder: any input is either refused or decodes to a packet that
// encodes back to exactly the same bytes (every field is checked and nothing is skipped), and
// whose values lie in the ranges the game relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brawlix::net;
  const std::span<const uint8_t> bytes(data, size);
  const auto packet = DecodePacket(bytes);
  if (!packet) return 0;
  const auto again = EncodePacket(*packet);
  if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) {
    std::abort();
  }
  if ((packet->Kind == PacketKind::Hello) != (packet->Session == 0)) std::abort();
  uint32_t last = 0;
  for (const InputEvent& e : packet->Events) {
    if (e.Ms < last || e.Ms >= packet->InputsBefore) std::abort();
    if (e.Kind != EventKind::NewFight && e.Entry >= kEntryCount) std::abort();
    last = e.Ms;
  }
  if (packet->PhaseText.size() > kMaxPhaseText || packet->InputDelay > kMaxInputDelay) {
    std::abort();
  }
  return 0;
}
