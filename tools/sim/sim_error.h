// The simulator's one kind of refusal: bad arguments or an unusable input file. main() prints
// its message as the single line on standard error and exits with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace brawlix::sim {

class SimError : public std::runtime_error {
 public:
  explicit SimError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brawlix::sim
