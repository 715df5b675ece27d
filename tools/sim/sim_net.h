// Networked fights in the simulator: `--net-host PORT` or `--net-join HOST:PORT`, each side with
// its own `--script` for its own fighter's keys (its player-1 keys), `--net-impair` for the
// packets it sends, `--input-delay MS` and `--record FILE` for the replay. Paced in real time.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/link.h"
#include "sim_args.h"
#include "sim_error.h"

namespace brawlix::sim {

struct NetArgs {
  bool Host = false;
  uint16_t Port = 0;
  std::string JoinHost;
  net::Impairment Impair;
  std::optional<std::string> RecordFile;
  uint32_t InputDelay = 16;
};

// A network fight that ended early (the other side left or fell silent, the games differ):
// main() prints the message and exits with status 4.
class NetFailure : public SimError {
 public:
  using SimError::SimError;
};

// Takes the network options out of `args`, leaving the others in `rest`; nullopt (and `rest`
// untouched) when neither --net-host nor --net-join is given. Throws SimError for a bad value
// or a network option without either.
std::optional<NetArgs> SplitNetArgs(std::span<const std::string_view> args,
                                    std::vector<std::string_view>& rest);

// Plays one network fight. `given` are the other options as written, to refuse those that do
// not apply to a network fight. Writes the fight lines, a "net" line and the summary line.
void RunNetSimulator(const NetArgs& net, const SimArgs& args,
                     std::span<const std::string_view> given, std::ostream& out);

}  // namespace brawlix::sim
