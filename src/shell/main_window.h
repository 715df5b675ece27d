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

#include <string>

#include "game/game.h"
#include "options/options_file.h"
#include "platform/clock.h"
#include "platform/qt_canvas.h"
#include "shell/net_fight.h"
#include "shell/paced_loop.h"
#include "sound/sound_output.h"

class QCloseEvent;
class QKeyEvent;
class QMouseEvent;

namespace brawlix {

class EditorControls;
class SdlGamepads;
class TForm3;
class TGamepadOptions;
class TKeyStrip;
class TNetDialog;

// The arena paint box. It shows whatever its owner hands it and reports the mouse in its own
// coordinates (the editor drags control points with it).
class TPaintBox final : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);
  // The picture to show; none while the window runs without a BackBuffer.
  std::function<const QImage*()> Source;
  // A point of this box in arena coordinates (they differ when the screen is scaled).
  QPoint ToArena(QPointF point) const;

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

// Device pixels per arena pixel on a screen of scale `dpr`: the nearest whole number, so every
// arena pixel becomes the same square of screen pixels.
int ArenaScale(qreal dpr);
// The arena paint box's size in the window's own (logical) pixels on a screen of scale `dpr`:
// room for the arena at ArenaScale(dpr).
QSize ArenaViewSize(qreal dpr);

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
  // Taller than the arena's frame needs: the strip below it holds a block of keys per player.
  static constexpr int kClientHeight = 372;

  // `clock` drives the game with passes back to back, as the tests do. Without one the game
  // runs on its VirtualClock, paced by real time and recorded as `loop` says (or, with
  // `loop.FlatOut`, back to back on a RealClock). `initSound` is the sound set-up; without one
  // the game plays silently. When it fails, the window shows the error and stays open without
  // a game. The options dialog keeps its options in `optionsPath`.
  explicit TForm1(std::unique_ptr<Clock> clock = nullptr, SoundSetUp initSound = nullptr,
                  std::string optionsPath = kOptionsFileName, QWidget* parent = nullptr,
                  LoopSettings loop = {});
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
  // The paced loop; null with a given clock, with --flat-out and without a game.
  PacedLoop* Loop() { return loop_.get(); }

  // Menu commands.
  void startClick();
  void Options1Click();
  void Visit1Click();
  // Makes the hidden "Mode" menu visible.
  void RevealModeMenu();
  // Shows what the strip below the arena should say now (pause, players, keys).
  void UpdateKeyStrip();
  // Lets the pads drive the players: read before every pass, shown in the options dialog and
  // in the key strip. Does nothing while the window runs without a game. `pads` must outlive
  // the window.
  void UseGamepads(SdlGamepads& pads);
  // The "About Brawlix" box: name, version, licence, how to play, where the files are.
  void ShowAboutBox();
  // Where the README is, as the About box names it.
  QString ReadmePlace() const;
  // The "Editor" and "Game" items of the "Mode" menu.
  void EditItemClick();
  void GameItemClick();
  // Starts from the phase library in `path` instead of the built-in one. A file that cannot be
  // read or is refused is named in a message box and the built-in library stays.
  bool LoadPhasesFile(const QString& path);

  // Network fights. Starts one as `request` says: the local game rests meanwhile, the keys and
  // pads drive this side's fighter, the arena shows the network game. False (the player told
  // why in a message box) when the connection cannot be opened or a fight is on already.
  // `wall` is the real time in ms for the session (the steady clock when empty).
  bool StartNetFight(const NetFightRequest& request, NetFight::WallClock wall = nullptr);
  // The current or last network fight; null before the first.
  NetFight* Net() { return net_.get(); }
  // Whether a network fight is on (connecting or playing).
  bool NetFightOn() const { return net_ && !net_->Over(); }
  // "Network fight...": the dialog to host or join, and how the fight stands.
  void NetItemClick();

  // Components, with the names the rest of the program knows them by.
  QWidget* Client = nullptr;
  QAction* start = nullptr;
  QAction* Options1 = nullptr;
  QAction* Visit1 = nullptr;
  QAction* NetItem = nullptr;
  TNetDialog* NetDialog = nullptr;
  QMenu* ModeItem = nullptr;
  QActionGroup* ModeGroup = nullptr;
  QAction* GameItem = nullptr;
  QAction* EditItem = nullptr;
  QAction* ShowModeShortcut = nullptr;
  QFrame* Bevel1 = nullptr;
  TPaintBox* FrontBuff = nullptr;
  // The strip below the arena: how to start playing, the human players' keys, the pause.
  TKeyStrip* KeyHint = nullptr;
  // The editor's tool bar, scroll bars and dialog; null while the window runs without a game.
  EditorControls* Editor = nullptr;
  // The options dialog: shown modally by "Options"; the fighters take its colours whenever
  // this window becomes active. Null while the window runs without a game.
  TForm3* Options = nullptr;
  // What Visit1 opens.
  QUrl HomePage;
  // The pads, read before every pass; none when null.
  SdlGamepads* Gamepads = nullptr;
  // The pad buttons' part of the options dialog; null without pads.
  TGamepadOptions* PadOptions = nullptr;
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
  // Creates the editor's controls and the options dialog for the running game and wires them
  // to the menus, the arena and the key strip.
  void ComposeFrontEnd();
  void IdlePass();
  void GameKey(const QKeyEvent& event);
  // Keeps the keyboard from leaving fighters running or driving menus (see the .cpp).
  void WatchKeyboardLoss();
  bool KeyboardLossFilter(QObject* watched, QEvent* event);
  // Places the window where all of it is on the screen.
  void FitOnScreen();
  // Moves the editor's scroll bars along when the arena is shown larger than 600 x 250.
  void FitEditorToArena();
  // Paced loop: the passes due run before an input takes effect.
  void BeforeInput();
  void ShowReplayTitle();
  // The title's "*" while the animations have unsaved changes.
  void ShowUnsaved(bool unsaved);
  // The network fight ended: its message, and the local game goes on.
  void NetEnded(const QString& message);
  // The menu items and the title as the network fight stands.
  void UpdateNetControls();
  // The pads' presses during a network fight go to this side's fighter as its player-1 keys.
  void PollPadsForNet();
  void PresentNet();

  const bool pacedClock_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SoundOutput> sound_;
  std::unique_ptr<QtCanvas> backBuffer_;
  std::unique_ptr<TGame> game_;
  QTimer idleTimer_;
  QString startUpError_;
  std::string optionsPath_;
  // How much larger than 600 x 250 the arena is shown (scaled screens).
  QSize arenaGrowth_;
  // Watches the whole application for windows and menus that take the keyboard.
  QObject* keyboardWatch_ = nullptr;
  LoopSettings loopSettings_;
  VirtualClock* virtualClock_ = nullptr;
  std::unique_ptr<PacedLoop> loop_;
  std::unique_ptr<NetFight> net_;
  std::array<uint8_t, kKeyEntries> padHeld_{};
  int64_t nextNetPresent_ = 0;
};

}  // namespace brawlix
