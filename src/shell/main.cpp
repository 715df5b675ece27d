// Brawlix: the application and its main window.
#include <QApplication>

#include "options/options_dialog.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  // The sound device is opened by the main window's start-up (its SoundSetUp), before the
  // game is built, so a missing device leaves the window up without a game.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brawlix"));
  QApplication::setApplicationDisplayName(QStringLiteral("Brawlix"));

  brawlix::TForm1 form1;
  // After the window, so that the fighters it reads the options into exist.
  brawlix::AttachOptionsDialog(form1);
  form1.show();
  return QApplication::exec();
}
