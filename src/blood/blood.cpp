// Blood droplets: bursts of small red discs on ballistic paths, and the shared random generator.
#include "blood/blood.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/clock.h"

namespace brawlix {

namespace {

constexpr int kBurstSize = 14;
constexpr int32_t kDropletLifetime = 600;
constexpr double kGravityHalf = 150.0;  // half of 300 px/s^2, in the ms-based formula below

// Nearest integer, halves to even, held to a range whose sums with a droplet's size cannot
// overflow, however long the game was paused.
int32_t RoundCoord(double v) {
  constexpr double kLimit = 1'000'000'000.0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

uint32_t TRandom::Random(uint32_t n) {
  Step();
  return static_cast<uint32_t>((static_cast<uint64_t>(Seed) * n) >> 32);
}

double TRandom::Uniform() {
  Step();
  return Seed / 4294967296.0;
}

TDroplet::TDroplet(Clock& clock, int32_t x, int32_t y, int32_t size, double vx, double vy)
    : X0(x),
      Y0(y),
      PosX(x),
      PosY(y),
      Size(size),
      VX(vx),
      VY(vy),
      Born(clock.TickCount()),
      clock_(clock) {}

void TDroplet::Update() {
  const uint32_t age = clock_.TickCount() - Born;
  if (static_cast<int64_t>(age) > static_cast<int64_t>(Lifetime)) Dead = 1;
  const double t = age;
  PosX = RoundCoord(X0 + VX * t / 1000.0);
  PosY = RoundCoord(Y0 + VY * t / 1000.0 + kGravityHalf * t * t / 1'000'000.0);
}

void TDroplet::Draw(Canvas& canvas) const {
  canvas.SetPen(kRed, 1, PenStyle::Clear);
  canvas.SetBrush(kRed, BrushStyle::Solid);
  canvas.Ellipse(PosX, PosY, PosX + Size, PosY + Size);
}

void TDropletList::Spray(int32_t x, int32_t y, int32_t sx, int32_t sy) {
  random_.Seed = static_cast<uint32_t>(clock_.UtcTime().MillisecondsOfDay());
  for (int i = 0; i < kBurstSize; ++i) {
    const auto size = static_cast<int32_t>(2 + random_.Random(5));
    const double vx = (random_.Uniform() + 0.5) * sx;
    const double vy = (random_.Uniform() + 0.5) * sy;
    auto droplet = std::make_unique<TDroplet>(clock_, x, y, size, vx, vy);
    droplet->Lifetime = kDropletLifetime;
    droplets_.push_back(std::move(droplet));
  }
}

void TDropletList::Erase() {
  const TRect r = Bounds();
  if (!IsRectEmpty(r)) canvas_.RestoreRect(r);
}

// Droplets found dead go first; the ones that die now are still drawn once this pass.
void TDropletList::Update() {
  std::erase_if(droplets_, [](const std::unique_ptr<TDroplet>& d) { return d->Dead != 0; });
  for (auto& d : droplets_) d->Update();
}

void TDropletList::Draw() {
  for (auto& d : droplets_) d->Draw(canvas_);
}

TRect TDropletList::Bounds() const {
  TRect r{kArenaWidth, kArenaHeight, 0, 0};
  for (const auto& d : droplets_) {
    r.Left = std::min(r.Left, d->PosX - d->Size);
    r.Top = std::min(r.Top, d->PosY - d->Size);
    r.Right = std::max(r.Right, d->PosX + d->Size);
    r.Bottom = std::max(r.Bottom, d->PosY + d->Size);
  }
  if (IsRectEmpty(r)) return r;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, kArenaWidth);
  r.Bottom = std::min(r.Bottom, kArenaHeight);
  return r;
}

}  // namespace brawlix
