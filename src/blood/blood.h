// Blood droplets and the program's shared random generator.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/rect.h"

namespace brawlix {

class Canvas;
class Clock;

// The 32-bit linear congruential generator every random choice of a game draws from.
class TRandom {
 public:
  uint32_t Seed = 0;

  // Uniform in 0..n-1 (the upper half of the 64-bit product of the new seed and n).
  uint32_t Random(uint32_t n);
  // Uniform in [0, 1): the new seed over 2^32.
  double Uniform();

 private:
  void Step() { Seed = Seed * 134775813u + 1u; }
};

class TDroplet {
 public:
  TDroplet(Clock& clock, int32_t x, int32_t y, int32_t size, double vx, double vy);

  void Update();
  void Draw(Canvas& canvas) const;

  int32_t X0, Y0;
  int32_t PosX, PosY;
  int32_t Size;
  double VX, VY;
  uint32_t Born;
  int32_t Lifetime = 0;
  uint8_t Dead = 0;

 private:
  Clock& clock_;
};

class TDropletList {
 public:
  TDropletList(Clock& clock, Canvas& backBuffer, TRandom& random)
      : clock_(clock), canvas_(backBuffer), random_(random) {}

  // One burst of 14 droplets from (x, y) with velocity scales sx, sy in pixels per second.
  void Spray(int32_t x, int32_t y, int32_t sx, int32_t sy);
  void Erase();
  void Update();
  void Draw();
  TRect Bounds() const;
  void Clear() { droplets_.clear(); }
  // Appends a droplet as it is; a rollback puts a saved list back this way.
  void Add(std::unique_ptr<TDroplet> droplet) { droplets_.push_back(std::move(droplet)); }

  int Count() const { return static_cast<int>(droplets_.size()); }
  const TDroplet& operator[](int i) const { return *droplets_[static_cast<size_t>(i)]; }

 private:
  Clock& clock_;
  Canvas& canvas_;
  TRandom& random_;
  std::vector<std::unique_ptr<TDroplet>> droplets_;
};

}  // namespace brawlix
