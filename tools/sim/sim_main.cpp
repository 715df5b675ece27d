// brawlix-sim: runs the game without a window on a manual clock and prints JSON lines.
#include <QGuiApplication>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qt_frames.h"
#include "sim_args.h"
#include "sim_net.h"
#include "sim_run.h"

namespace {

// Standard error carries only the one line of a refusal, so Qt's chatter about its
// environment (no runtime folder, no screen) stays out of it; real failures still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::cerr << "brawlix-sim: " << message.toStdString() << '\n';
  }
}

// A refusal is one line whatever it quotes: a file name or a file's text may hold line breaks
// and other control bytes.
std::string OneLine(std::string message) {
  for (char& c : message) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return message;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brawlix::sim;
  std::ios::sync_with_stdio(false);
  // Qt starts only for --frames, and then never on a screen.
  int qtArgc = 1;  // Qt keeps a reference to it for the application's life
  std::unique_ptr<QGuiApplication> app;
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::vector<std::string_view> rest;
    if (const auto net = SplitNetArgs(args, rest)) {
      RunNetSimulator(*net, ParseArgs(rest), rest, std::cout);
      return 0;
    }
    const SimArgs parsed = ParseArgs(args);
    if (parsed.Help) {
      std::cout << kUsage << std::flush;
      return std::cout ? 0 : 2;
    }
    const FrameOutputMaker makeFrames = [&](const std::string& dir) {
      if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietQtMessages);
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
      }
      return MakeQtFrameOutput(dir);
    };
    RunSimulator(parsed, std::cout, makeFrames);
    std::cout.flush();
    if (!std::cout) throw SimError("cannot write the output");
  } catch (const ReplayMismatch& e) {
    std::cout.flush();
    std::cerr << "brawlix-sim: " << OneLine(e.what()) << '\n';
    return 3;
  } catch (const NetFailure& e) {
    std::cout.flush();
    std::cerr << "brawlix-sim: " << OneLine(e.what()) << '\n';
    return 4;
  } catch (const SimError& e) {
    std::cerr << "brawlix-sim: " << OneLine(e.what()) << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "brawlix-sim: internal error: " << OneLine(e.what()) << '\n';
    return 1;
  }
  return 0;
}
