// Brawlix: the application and its main window.
#include <time.h>
#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "common/file_write.h"
#include "options/options_file.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_gamepad.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "shell/stop_signals.h"

namespace {

constexpr char kUsage[] =
    "usage: brawlix [--phases FILE] [--replay FILE] [--flat-out]\n"
    "               [--host [PORT] | --join HOST[:PORT]] [--input-delay MS]\n"
    "  --phases FILE      start with the phase library in FILE instead of the built-in one\n"
    "  --replay FILE      watch a recorded run again (keys ignored, Pause works)\n"
    "  --flat-out         run the passes back to back on the real clock, as fast as the\n"
    "                     machine allows (such runs are not recorded)\n"
    "  --host [PORT]      wait for another player to join a network fight (port 45721)\n"
    "  --join HOST[:PORT] join the network fight a player hosts there\n"
    "  --input-delay MS   in a network fight, how long a key waits before it acts (16)\n";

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

// Reads the replay to play back; a message box says why one cannot be played.
std::shared_ptr<const brawlix::Replay> LoadReplay(const std::string& path) {
  QString problem;
  try {
    // Opened without blocking and read only as a regular file of a replay's size at most.
    std::string text;
    const std::string why = brawlix::ReadRegularFile(path, brawlix::kMaxReplayBytes, text);
    if (!why.empty()) throw brawlix::ReplayError(0, why);
    return std::make_shared<const brawlix::Replay>(brawlix::ParseReplay(text));
  } catch (const brawlix::ReplayError& error) {
    problem = QString::fromStdString(error.what());
  }
  QMessageBox::critical(nullptr, QStringLiteral("Brawlix"),
                        QStringLiteral("The replay %1 cannot be played:\n%2")
                            .arg(QString::fromStdString(path), problem));
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked before any window: --help needs no display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // The audio library comes up before any window and goes after the last one. The effects are
  // set up by the main window's start-up, before the game is built, so a failing device
  // leaves the window up with the error and without a game.
  brawlix::SdlAudio audio;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brawlix"));

  // Pads are optional: without SDL's game-controller subsystem the game plays on its keys.
  brawlix::SdlGamepads gamepads;

  // --flat-out: passes back to back on the real tick count. --replay FILE: watch a replay.
  brawlix::LoopSettings loop;
  loop.ReplayDir = "replays";
  const QStringList args = QApplication::arguments();
  // --host [PORT] / --join HOST[:PORT] [--input-delay MS]: a network fight from the start.
  bool network = false;
  brawlix::NetFightRequest request;
  const auto usage = [](const QString& why) {
    std::fprintf(stderr, "Brawlix: %s\n%s", why.toLocal8Bit().constData(), kUsage);
    return 2;
  };
  const auto plainNumber = [](const QString& text, uint32_t most) -> std::optional<uint32_t> {
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    uint32_t v = 0;
    for (const QChar c : text) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
      v = v * 10 + static_cast<uint32_t>(c.unicode() - '0');
    }
    if (v > most) return std::nullopt;
    return v;
  };
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--host") || args[i] == QLatin1String("--join")) {
      if (network) return usage(QStringLiteral("give --host or --join once"));
      network = true;
      request.Host = args[i] == QLatin1String("--host");
      if (request.Host) {
        // The port is optional: a plain number right after it.
        if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
          const auto port = plainNumber(args[++i], 65535);
          if (!port || *port == 0) return usage(QStringLiteral("--host: expected a port 1..65535"));
          request.Port = static_cast<uint16_t>(*port);
        }
      } else {
        if (i + 1 >= args.size()) return usage(QStringLiteral("--join: needs HOST[:PORT]"));
        const auto place =
            brawlix::net::ParseHostPort(args[++i].toStdString(), brawlix::net::kDefaultPort);
        if (!place) return usage(QStringLiteral("--join: expected HOST[:PORT], got ") + args[i]);
        request.Address = place->first;
        request.Port = place->second;
      }
    } else if (args[i] == QLatin1String("--input-delay") && i + 1 < args.size()) {
      const auto ms = plainNumber(args[++i], brawlix::net::kMaxInputDelay);
      if (!ms) {
        return usage(
            QStringLiteral("--input-delay: expected 0..%1 ms").arg(brawlix::net::kMaxInputDelay));
      }
      request.InputDelay = *ms;
    } else if (args[i] == QLatin1String("--flat-out")) {
      loop.FlatOut = true;
    } else if (args[i] == QLatin1String("--replay") && i + 1 < args.size()) {
      loop.ReplayName = args[++i].toStdString();
    } else if (args[i] == QLatin1String("--phases") && i + 1 < args.size()) {
      ++i;  // read by PhasesFileArgument below
    } else if (!args[i].startsWith(QLatin1String("--phases="))) {
      return usage(QStringLiteral("unknown argument ") + args[i]);
    }
  }
  if (network && (!loop.ReplayName.empty() || loop.FlatOut)) {
    return usage(QStringLiteral("a network fight cannot be combined with --replay or --flat-out"));
  }
  if (!loop.ReplayName.empty()) {
    loop.Playback = LoadReplay(loop.ReplayName);
    if (!loop.Playback) return 2;
    loop.FlatOut = false;
  }
  // Runs are recorded only when they can be replayed: paced, and not while watching one.
  if (loop.FlatOut || loop.Playback) loop.ReplayDir.clear();

  brawlix::TForm1 form1(
      nullptr, [&audio] { return brawlix::StartSound(audio); }, brawlix::kOptionsFileName, nullptr,
      loop);
  form1.UseGamepads(gamepads);
  // BRAWLIX_STARTUP_PROBE=1 says how long the start took, up to the first arena on the screen.
  if (std::getenv("BRAWLIX_STARTUP_PROBE") != nullptr) {
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(form1.FrontBuff, &brawlix::TPaintBox::Painted, [once] {
      std::fprintf(stderr, "Brawlix: first frame %ld ms after the start\n",
                   MillisecondsSinceStart());
      QObject::disconnect(*once);
    });
  }
  // BRAWLIX_PRESENT_PROBE=1 says every second how many pictures reached the screen.
  if (std::getenv("BRAWLIX_PRESENT_PROBE") != nullptr) {
    auto painted = std::make_shared<long>(0);
    QObject::connect(form1.FrontBuff, &brawlix::TPaintBox::Painted, [painted] { ++*painted; });
    auto* second = new QTimer(&form1);
    QObject::connect(second, &QTimer::timeout, [painted] {
      std::fprintf(stderr, "Brawlix: %ld presents in the last second\n", *painted);
      *painted = 0;
    });
    second->start(1000);
  }
  // A closing session or Ctrl+C ends the game as closing the window does.
  brawlix::InstallStopSignals(&form1, [] { QApplication::quit(); });
  form1.show();
  // --phases FILE: the game starts from that phase library instead of the built-in one, before
  // the first pass, so the run's replay carries it.
  const QString phasesPath = brawlix::PhasesFileArgument(args);
  if (!phasesPath.isEmpty() && !loop.Playback) form1.LoadPhasesFile(phasesPath);
  // The game opens a port only when asked to host.
  if (network && !form1.StartNetFight(request)) return 2;
  // A damaged options.dat met while the options were read: the player is told once.
  if (const std::string notice = brawlix::TakeOptionsNotice(); !notice.empty()) {
    QTimer::singleShot(0, &form1, [&form1, notice] {
      QMessageBox::warning(&form1, QStringLiteral("Brawlix"), QString::fromStdString(notice));
    });
  }
  return QApplication::exec();
}
