// The main window TForm1: the arena, the menus, the idle pass and the keyboard.
#pragma once

#include <QActionGroup>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/qt_canvas.h"
#include "shell/game.h"
#include "sound/sound_output.h"

class QCloseEvent;
class QKeyEvent;
class QMouseEvent;

namespace brawlix {

class EditorControls;

// The arena paint box. It shows whatever its owner hands it and reports the mouse in its own
// coordinates (the editor drags control points with it).
class TPaintBox final : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);
  // The picture to show; none while the window runs without a BackBuffer.
  std::function<const QImage*()> Source;

 signals:
  // The game's picture has been put on the screen.
  void Painted();
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void MouseUp(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The page the web-site menu item opens: the configured web page, else the README.
QUrl DefaultHomePage();

// The library file named by `--phases FILE` (or `--phases=FILE`) among the program's
// arguments; empty when there is none.
QString PhasesFileArgument(const QStringList& arguments);

// Sets up the sound and returns the game's sound output. Throws std::exception whose what()
// is the message shown to the player when there is no sound device to play on.
using SoundSetUp = std::function<std::unique_ptr<SoundOutput>()>;

class TForm1 final : public QMainWindow, public GameHost {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 623;
  static constexpr int kClientHeight = 348;

  // `clock` drives the game (a RealClock when none is given). `initSound` is the sound
  // set-up; without one the game plays silently. When it fails, the window shows the error
  // and stays open without a game.
  explicit TForm1(std::unique_ptr<Clock> clock = nullptr, SoundSetUp initSound = nullptr,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  // GameHost.
  void PresentBackBuffer() override;
  void SetStartEnabled(bool enabled) override;

  // The game, or null when the sound set-up failed.
  TGame* Game() { return game_.get(); }
  QtCanvas* BackBuffer() { return backBuffer_.get(); }
  Clock& GameClock() { return *clock_; }
  // The message of a failed sound set-up; empty when it succeeded.
  const QString& StartUpError() const { return startUpError_; }
  QTimer& IdleTimer() { return idleTimer_; }

  // Menu commands.
  void startClick();
  void Options1Click();
  void Visit1Click();
  // Makes the hidden "Mode" menu visible.
  void RevealModeMenu();
  // The "Editor" and "Game" items of the "Mode" menu.
  void EditItemClick();
  void GameItemClick();
  // Starts from the phase library in `path` instead of the built-in one. A file that cannot be
  // read or is refused is named in a message box and the built-in library stays.
  bool LoadPhasesFile(const QString& path);

  // Hooks for the options dialog: shown modally by "Options", and asked for the fighters'
  // colours whenever this window becomes active. Neither is called while there is no game.
  std::function<void()> ShowOptionsDialog;
  std::function<void()> Activated;

  // Components, with the names the rest of the program knows them by.
  QWidget* Client = nullptr;
  QAction* start = nullptr;
  QAction* Options1 = nullptr;
  QAction* Visit1 = nullptr;
  QMenu* ModeItem = nullptr;
  QActionGroup* ModeGroup = nullptr;
  QAction* GameItem = nullptr;
  QAction* EditItem = nullptr;
  QAction* ShowModeShortcut = nullptr;
  QFrame* Bevel1 = nullptr;
  TPaintBox* FrontBuff = nullptr;
  // The strip below the arena; the options dialog shows the key bindings in it.
  QLabel* KeyHint = nullptr;
  // The editor's tool bar, scroll bars and dialog; null while the window runs without a game.
  EditorControls* Editor = nullptr;
  // What Visit1 opens.
  QUrl HomePage;
  // The arena picture (the hidden image ResImg of the design).
  const QImage ResImg;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Unsaved animations are not closed away without asking.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildClientArea();
  void StartUp(const SoundSetUp& initSound);
  void IdlePass();
  void GameKey(const QKeyEvent& event);
  // The title's "*" while the animations have unsaved changes.
  void ShowUnsaved(bool unsaved);

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SoundOutput> sound_;
  std::unique_ptr<QtCanvas> backBuffer_;
  std::unique_ptr<TGame> game_;
  QTimer idleTimer_;
  QString startUpError_;
};

}  // namespace brawlix
