// Paces the game's virtual clock by real time: the pass of virtual ms n is due once real time
// has reached the start plus n ms. Passes that fell behind (a slow frame, a stall) are due at
// once, up to kMaxCatchUp of them; past that the clock slips, so that waking from a suspend
// does not replay an hour of passes. Virtual time never jumps: it goes on from where it was.
#pragma once

#include <cstdint>

namespace brawlix {

class Pacer {
 public:
  static constexpr int64_t kMaxCatchUp = 250;

  // `realNowMs` is the real time at which virtual ms 0 is due.
  explicit Pacer(int64_t realNowMs) : origin_(realNowMs) {}

  // The virtual time of the next pass.
  int64_t NextPass() const { return next_; }
  // The real time at which the next pass is due.
  int64_t DueAt() const { return origin_ + next_; }

  // How many passes are due at real time `realNowMs`; slips the clock when more than
  // kMaxCatchUp are.
  int64_t Due(int64_t realNowMs) {
    const int64_t behind = realNowMs - DueAt() + 1;
    if (behind <= 0) return 0;
    if (behind > kMaxCatchUp) {
      origin_ += behind - kMaxCatchUp;
      return kMaxCatchUp;
    }
    return behind;
  }

  // The next pass has run (or its millisecond went by without one).
  void Advance(int64_t passes = 1) { next_ += passes; }

  // Holds the clock until now: the next pass becomes due at `realNowMs` (after a hold).
  void Rebase(int64_t realNowMs) { origin_ = realNowMs - next_; }

 private:
  int64_t origin_;
  int64_t next_ = 0;
};

}  // namespace brawlix
