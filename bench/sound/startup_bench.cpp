// Start-up cost: the sound set-up alone (audio library, mixer, 17 filled buffers) and the whole
// start-up from the audio library to the first frame drawn in the arena, on SDL's dummy driver
// and Qt's offscreen platform unless the environment names others.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <cstdlib>
#include <memory>

#include "platform/sdl_audio.h"
#include "shell/main_window.h"

namespace brawlix {
namespace {

class PaintSpy final : public QObject {
 public:
  bool Painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted = true;
    return false;
  }
};

void BM_SoundSetUp(benchmark::State& state) {
  for (auto _ : state) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->Available()) {
      state.SkipWithError(audio->Why().c_str());
      return;
    }
    auto sound = StartSound(*audio);
    benchmark::DoNotOptimize(sound.get());
    // Closing the device waits for the audio thread; that is not start-up.
    state.PauseTiming();
    sound.reset();
    audio.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SoundSetUp)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto audio = std::make_unique<SdlAudio>();
    auto form = std::make_unique<TForm1>(nullptr, [&audio] { return StartSound(*audio); });
    PaintSpy spy;
    form->FrontBuff->installEventFilter(&spy);
    form->show();
    while (!spy.Painted || form->Game() == nullptr) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    benchmark::DoNotOptimize(form->Game());
    state.PauseTiming();
    form.reset();
    audio.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brawlix

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
