// Brawlix: the application and its main window.
#include <QApplication>

#include "options/options_dialog.h"
#include "platform/sdl_audio.h"
#include "shell/main_window.h"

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
  form1.show();
  return QApplication::exec();
}
