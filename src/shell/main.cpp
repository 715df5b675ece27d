// Brawlix: the application and its main window.
#include <time.h>
#include <unistd.h>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "options/options_dialog.h"
#include "platform/sdl_audio.h"
#include "shell/main_window.h"

namespace {

// Milliseconds since this process started (to the kernel's 10 ms clock ticks), or -1.
long MillisecondsSinceStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text;
  std::getline(stat, text);
  // The fields after the command name, which ends with the last ')'; start time is field 22.
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return -1;
  const char* field = text.c_str() + close + 2;
  for (int i = 3; i < 22 && field != nullptr; ++i) {
    field = std::strchr(field, ' ');
    if (field != nullptr) ++field;
  }
  if (field == nullptr) return -1;
  const double startTicks = std::strtod(field, nullptr);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs =
      static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return static_cast<long>(nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

// `--phases FILE`: the game starts from that phase library instead of the built-in one.
void LoadPhasesArgument(brawlix::TForm1& form1) {
  const QString path = brawlix::PhasesFileArgument(QApplication::arguments());
  if (!path.isEmpty()) form1.LoadPhasesFile(path);
}

}  // namespace

int main(int argc, char** argv) {
  // The audio library comes up before any window and goes after the last one. The effects are
  // set up by the main window's start-up, before the game is built, so a failing device
  // leaves the window up with the error and without a game.
  brawlix::SdlAudio audio;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brawlix"));
  QApplication::setApplicationDisplayName(QStringLiteral("Brawlix"));

  brawlix::TForm1 form1(nullptr, [&audio] { return brawlix::StartSound(audio); });
  // After the window, so that the fighters it reads the options into exist.
  brawlix::AttachOptionsDialog(form1);
  // BRAWLIX_STARTUP_PROBE=1 says how long the start took, up to the first arena on the screen.
  if (std::getenv("BRAWLIX_STARTUP_PROBE") != nullptr) {
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(form1.FrontBuff, &brawlix::TPaintBox::Painted, [once] {
      std::fprintf(stderr, "Brawlix: first frame %ld ms after the start\n",
                   MillisecondsSinceStart());
      QObject::disconnect(*once);
    });
  }
  form1.show();
  LoadPhasesArgument(form1);
  return QApplication::exec();
}
