// What one pass costs on the Qt canvas: the erase, update and draw of a fight into the
// BackBuffer, and the copy of the BackBuffer to the screen.
//
// BM_StrikingPassDrawn is the yardstick for the drawing cost: both fighters punching and
// kicking at close range with a burst of droplets in flight, drawn into the BackBuffer, the
// present to the screen excluded (the game has no host here).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPainter>

#include "game/game.h"
#include "platform/qt_canvas.h"
#include "shell/arena_background.h"
#include "support/striking_fight.h"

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

void BM_StrikingPassDrawn(benchmark::State& state) {
  const QImage background = MakeArenaBackground();
  QtCanvas canvas(background);
  ManualClock clock(1'000'000, TimeOfDay{10, 0, 0, 0});
  SilentSound sound;
  TGame game(clock, canvas, sound);
  StrikingFight fight(game, clock);
  int64_t healthLost = 0;
  int64_t dropletsDrawn = 0;
  for (auto _ : state) {
    healthLost += fight.Pass();
    dropletsDrawn += game.Droplets.Count();
  }
  benchmark::DoNotOptimize(canvas.BackBuffer().constBits());
  // Shows that the strikes land and the droplets fly while measured.
  const double passes = fight.Passes() == 0 ? 1.0 : static_cast<double>(fight.Passes());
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
