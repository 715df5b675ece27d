// What one pass costs on the Qt canvas: the erase, update and draw of a fight into the
// BackBuffer, and the copy of the BackBuffer to the screen.
//
// BM_StrikingPassDrawn is the yardstick for the drawing cost: both fighters punching and
// kicking at close range with a burst of droplets in flight, drawn into the BackBuffer, the
// present to the screen excluded (the game has no host here).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPainter>

#include "platform/qt_canvas.h"
#include "shell/arena_background.h"
#include "shell/game.h"

namespace brawlix {
namespace {

void BM_FightPass(benchmark::State& state) {
  const QImage background = MakeArenaBackground();
  QtCanvas canvas(background);
  ManualClock clock(1000);
  SilentSound sound;
  TGame game(clock, canvas, sound);
  // Both fighters played by the computer, so the pass draws a real fight.
  for (int player : {1, 2}) {
    game.Fighter(player).IsComputer = true;
    game.Fighter(player).Skill = 3;
  }
  game.NewFight();
  for (auto _ : state) {
    clock.Advance(5);
    game.IdlePass();
    if (game.FightState == NoFight) game.NewFight();
  }
  benchmark::DoNotOptimize(canvas.BackBuffer().constBits());
}
BENCHMARK(BM_FightPass);

constexpr int kCodeBase1 = 101, kCodeBase2 = 201;

void BM_StrikingPassDrawn(benchmark::State& state) {
  const QImage background = MakeArenaBackground();
  QtCanvas canvas(background);
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  SilentSound sound;
  TGame game(clock, canvas, sound);
  for (int e = 0; e < 9; ++e) {
    game.KeyTable[0][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase1 + e);
    game.KeyTable[1][static_cast<size_t>(e)].KeyCode = static_cast<uint16_t>(kCodeBase2 + e);
  }
  game.NewFight();
  clock.Advance(2600);
  game.IdlePass();

  uint32_t pass = 0;
  int64_t healthLost = 0;
  int64_t dropletsDrawn = 0;
  for (auto _ : state) {
    // Press and release the strike keys in turn so both keep striking, and keep a burst in
    // flight; these few stores are measured too, pausing the timer would cost more.
    const bool down = (pass / 20) % 2 == 0;
    const int key1 = (pass / 40) % 2 == 0 ? KeyPunchLeft : KeyCickLeft;
    const int key2 = (pass / 40) % 2 == 0 ? KeyCickLeft : KeyPunchLeft;
    if (down) {
      game.KeyDown(kCodeBase1 + key1);
      game.KeyDown(kCodeBase2 + key2);
    } else {
      game.KeyUp(kCodeBase1 + key1);
      game.KeyUp(kCodeBase2 + key2);
    }
    if (pass % 250 == 0) game.Droplets.Spray(300, 150, -100, -50);
    // Knock-downs carry the fighters apart: whoever stands idle is put back at close range.
    const auto standClose = [](TFighter& f, int32_t x, int32_t dir) {
      if (f.Health < 30) f.Health = 100;
      if (f.State != BasicPos) return;
      f.SetBase(x, kGroundY);
      f.Direction = dir;
    };
    standClose(*game.Fighter1, 285, -1);
    standClose(*game.Fighter2, 315, 1);
    game.FightState = Fighting;
    clock.Advance(2);
    ++pass;
    const int32_t before = game.Fighter1->Health + game.Fighter2->Health;
    game.IdlePass();
    healthLost += before - (game.Fighter1->Health + game.Fighter2->Health);
    dropletsDrawn += game.Droplets.Count();
  }
  benchmark::DoNotOptimize(canvas.BackBuffer().constBits());
  // Shows that the strikes land and the droplets fly while measured.
  const double passes = pass == 0 ? 1.0 : static_cast<double>(pass);
  state.counters["health_lost_per_pass"] = static_cast<double>(healthLost) / passes;
  state.counters["droplets_per_pass"] = static_cast<double>(dropletsDrawn) / passes;
}
BENCHMARK(BM_StrikingPassDrawn);

void BM_RestoreFighterBox(benchmark::State& state) {
  const QImage background = MakeArenaBackground();
  QtCanvas canvas(background);
  for (auto _ : state) canvas.RestoreRect({230, 120, 310, 250});
  benchmark::DoNotOptimize(canvas.BackBuffer().constBits());
}
BENCHMARK(BM_RestoreFighterBox);

void BM_PresentBackBuffer(benchmark::State& state) {
  const QImage background = MakeArenaBackground();
  QtCanvas canvas(background);
  QImage screen(kArenaWidth, kArenaHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, canvas.BackBuffer());
  }
  benchmark::DoNotOptimize(screen.constBits());
}
BENCHMARK(BM_PresentBackBuffer);

}  // namespace
}  // namespace brawlix

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
