#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>
#include <random>

#include "animation/phase_text.h"
#include "editor/editor_controls.h"
#include "gamepad/pad_hint.h"
#include "gamepad/pad_settings.h"
#include "options/gamepad_panel.h"
#include "options/key_strip.h"
#include "options/options_dialog.h"
#include "platform/qt_keys.h"
#include "platform/sdl_gamepad.h"
#include "replay/replay_recorder.h"
#include "shell/arena_background.h"
#include "shell/net_dialog.h"

#ifndef BRAWLIX_HOMEPAGE
#define BRAWLIX_HOMEPAGE ""
#endif
#ifndef BRAWLIX_INSTALLED_README
#define BRAWLIX_INSTALLED_README ""
#endif
#ifndef BRAWLIX_SOURCE_README
#define BRAWLIX_SOURCE_README ""
#endif
#ifndef BRAWLIX_VERSION
#define BRAWLIX_VERSION ""
#endif
#ifndef BRAWLIX_LICENSE
#define BRAWLIX_LICENSE ""
#endif

namespace brawlix {

namespace {

// Places after start-up; the editor moves both 20 pixels down to make room for its tool bar.
constexpr QRect kBevelPlace(8, 8, 609, 258);
constexpr QRect kFrontBuffPlace(12, 12, kArenaWidth, kArenaHeight);
// Below the editor's scroll bars, so the strip never covers them.
constexpr QRect kKeyHintPlace(8, 286, 609, 82);

// Hands the application's events to the main window's keyboard watch.
class KeyboardWatch final : public QObject {
 public:
  using Filter = std::function<bool(QObject*, QEvent*)>;
  KeyboardWatch(QObject* parent, Filter filter) : QObject(parent), filter_(std::move(filter)) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

 private:
  Filter filter_;
};

// Set on a menu opened by the mouse: the keys held then belong to the fighters.
constexpr char kOpenedByMouse[] = "brawlixOpenedByMouse";

}  // namespace

int ArenaScale(qreal dpr) {
  return std::max(1, qRound(dpr));
}

QSize ArenaViewSize(qreal dpr) {
  const qreal scale = ArenaScale(dpr) / dpr;
  return {static_cast<int>(std::ceil(kArenaWidth * scale - 1e-6)),
          static_cast<int>(std::ceil(kArenaHeight * scale - 1e-6))};
}

// The game's clock when none is given: the paced loop's virtual clock, starting where the
// replay played back started, or at the machine's tick count and time of day.
std::unique_ptr<Clock> MakeGameClock(const LoopSettings& loop) {
  if (loop.FlatOut) return std::make_unique<RealClock>();
  if (loop.Playback)
    return std::make_unique<VirtualClock>(loop.Playback->Tick, loop.Playback->Clock);
  RealClock real;
  return std::make_unique<VirtualClock>(static_cast<uint32_t>(SteadyMs()), real.UtcTime());
}

QUrl DefaultHomePage() {
  const QString page = QStringLiteral(BRAWLIX_HOMEPAGE);
  if (!page.isEmpty()) return QUrl(page);
  const QString installed = QStringLiteral(BRAWLIX_INSTALLED_README);
  if (QFileInfo::exists(installed)) return QUrl::fromLocalFile(installed);
  return QUrl::fromLocalFile(QStringLiteral(BRAWLIX_SOURCE_README));
}

QString PhasesFileArgument(const QStringList& arguments) {
  const QString option = QStringLiteral("--phases");
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == option && i + 1 < arguments.size()) return arguments[i + 1];
    if (argument.startsWith(option + '=')) return argument.mid(option.size() + 1);
  }
  return {};
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  const QImage* image = Source ? Source() : nullptr;
  QPainter painter(this);
  // Without a BackBuffer (the sound set-up failed) there is nothing of the game to show; the
  // plain window colour keeps stale pixels off the screen.
  if (image == nullptr) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // Whole screen pixels per arena pixel, nearest pixel: crisp on any screen scale. Drawn in
  // the device's own pixels, so a scale like 1.5 cannot make rows and columns uneven.
  // The painter starts out scaled to the device's pixels (also when rendered elsewhere).
  const qreal dpr = painter.deviceTransform().m11();
  const int scale = ArenaScale(dpr);
  if (scale != dpr) painter.fillRect(rect(), palette().window());
  painter.scale(1 / dpr, 1 / dpr);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, image->width() * scale, image->height() * scale), *image);
  emit Painted();
}

QPoint TPaintBox::ToArena(QPointF point) const {
  return QPointF(point.x() * kArenaWidth / width(), point.y() * kArenaHeight / height()).toPoint();
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event);
}
void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event);
}
void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event);
}

TForm1::TForm1(std::unique_ptr<Clock> clock, SoundSetUp initSound, std::string optionsPath,
               QWidget* parent, LoopSettings loop)
    : QMainWindow(parent),
      HomePage(DefaultHomePage()),
      ResImg(MakeArenaBackground()),
      pacedClock_(!clock && !loop.FlatOut),
      clock_(clock ? std::move(clock) : MakeGameClock(loop)),
      optionsPath_(std::move(optionsPath)),
      loopSettings_(std::move(loop)) {
  // A clock given by the caller runs the passes back to back; the game's own is paced.
  if (pacedClock_) virtualClock_ = static_cast<VirtualClock*>(clock_.get());
  setWindowTitle(QStringLiteral("Brawlix"));
  // A fixed border with the system menu and the close button, nothing to resize or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFocusPolicy(Qt::StrongFocus);
  BuildMenus();
  BuildClientArea();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(150, 101);
  FitOnScreen();
  // Watch the window's own events after the menu bar has started watching them, so this
  // filter sees Alt first and the menu bar never gets to act on it.
  installEventFilter(this);
  // The window itself takes the keys, also when the editor's controls could take the focus.
  setFocus();
  StartUp(initSound);
  WatchKeyboardLoss();
  UpdateKeyStrip();
}

TForm1::~TForm1() {
  // The application-wide watch calls into this window: it goes before any part of it does.
  delete keyboardWatch_;
  keyboardWatch_ = nullptr;
  // A network fight going on is left (the other side is told); it draws on the BackBuffer and
  // plays on the sound, so it goes before them.
  if (net_) {
    net_->disconnect(this);
    net_.reset();
  }
  // Tear-down: no more passes, then the game with its fighters and droplets, the BackBuffer
  // and last the sound.
  idleTimer_.stop();
  // The run of play ends here: its replay is written before the game goes.
  loop_.reset();
  // The editor and the options dialog refer to the game, so they go first.
  delete Editor;
  Editor = nullptr;
  delete Options;
  Options = nullptr;
  game_.reset();
  if (FrontBuff != nullptr) FrontBuff->Source = nullptr;
  backBuffer_.reset();
  sound_.reset();
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  start = bar->addAction(QStringLiteral("New fight!"));
  start->setObjectName(QStringLiteral("start"));
  connect(start, &QAction::triggered, this, &TForm1::startClick);

  Options1 = bar->addAction(QStringLiteral("Options"));
  Options1->setObjectName(QStringLiteral("Options1"));
  connect(Options1, &QAction::triggered, this, &TForm1::Options1Click);

  NetItem = bar->addAction(QStringLiteral("Network fight..."));
  NetItem->setObjectName(QStringLiteral("NetItem"));
  connect(NetItem, &QAction::triggered, this, &TForm1::NetItemClick);

  Visit1 = bar->addAction(QStringLiteral("About Brawlix"));
  Visit1->setObjectName(QStringLiteral("Visit1"));
  connect(Visit1, &QAction::triggered, this, &TForm1::Visit1Click);

  ModeItem = bar->addMenu(QStringLiteral("Mode"));
  ModeItem->setObjectName(QStringLiteral("ModeItem"));
  ModeGroup = new QActionGroup(this);
  ModeGroup->setExclusive(true);
  GameItem = ModeItem->addAction(QStringLiteral("Game"));
  GameItem->setObjectName(QStringLiteral("GameItem"));
  GameItem->setCheckable(true);
  GameItem->setChecked(true);
  ModeGroup->addAction(GameItem);
  EditItem = ModeItem->addAction(QStringLiteral("Editor"));
  EditItem->setObjectName(QStringLiteral("EditItem"));
  EditItem->setCheckable(true);
  ModeGroup->addAction(EditItem);
  // The editor is for whoever designs the moves, not for players: its menu stays out of
  // sight until Ctrl+Shift+E asks for it.
  ModeItem->menuAction()->setVisible(false);

  ShowModeShortcut = new QAction(this);
  ShowModeShortcut->setObjectName(QStringLiteral("ShowModeShortcut"));
  ShowModeShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  ShowModeShortcut->setShortcutContext(Qt::WindowShortcut);
  addAction(ShowModeShortcut);
  connect(ShowModeShortcut, &QAction::triggered, this, &TForm1::RevealModeMenu);
}

void TForm1::BuildClientArea() {
  // On a scaled screen the arena may need more room than 600 x 250; all below it moves down.
  const QSize view = ArenaViewSize(devicePixelRatioF());
  arenaGrowth_ = view - QSize(kArenaWidth, kArenaHeight);
  const int dx = arenaGrowth_.width();
  const int dy = arenaGrowth_.height();
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  Client->setFixedSize(kClientWidth + dx, kClientHeight + dy);
  setCentralWidget(Client);

  Bevel1 = new QFrame(Client);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(kBevelPlace.adjusted(0, 0, dx, dy));

  FrontBuff = new TPaintBox(Client);
  FrontBuff->setObjectName(QStringLiteral("FrontBuff"));
  FrontBuff->setGeometry(kFrontBuffPlace.adjusted(0, 0, dx, dy));
  FrontBuff->Source = [this]() -> const QImage* {
    return backBuffer_ ? &backBuffer_->BackBuffer() : nullptr;
  };

  KeyHint = new TKeyStrip(Client);
  KeyHint->setGeometry(kKeyHintPlace.translated(0, dy).adjusted(0, 0, dx, 0));
}

void TForm1::StartUp(const SoundSetUp& initSound) {
  // The sound comes first: without it the window stays up with the error and no game.
  try {
    sound_ = initSound ? initSound() : std::make_unique<SilentSound>();
  } catch (const std::exception& error) {
    startUpError_ = QString::fromLocal8Bit(error.what());
  }
  if (!sound_) {
    if (startUpError_.isEmpty()) startUpError_ = QStringLiteral("Sound set-up failed");
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Brawlix"), startUpError_,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("StartUpErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    // Nothing to fight with and nothing to set up: the window only shows the error.
    start->setEnabled(false);
    Options1->setEnabled(false);
    NetItem->setEnabled(false);
    return;
  }

  backBuffer_ = std::make_unique<QtCanvas>(ResImg);
  // TGame resets the BackBuffer, the state, the droplets, the phase library, the fighters
  // and PassTick, in that order.
  const std::string_view phaseText =
      loopSettings_.Playback ? std::string_view(loopSettings_.Playback->PhaseText) : "";
  game_ = std::make_unique<TGame>(*clock_, *backBuffer_, *sound_, this, phaseText);
  SetStartEnabled(game_->StartEnabled);
  ComposeFrontEnd();

  if (virtualClock_ != nullptr) {
    loop_ = std::make_unique<PacedLoop>(*game_, *virtualClock_, backBuffer_->BackBuffer(),
                                        *FrontBuff, idleTimer_, loopSettings_);
    if (loop_->PlayingBack()) {
      start->setEnabled(false);
      Options1->setEnabled(false);
      NetItem->setEnabled(false);
      // Nor the editor: its passes would not be the recorded ones.
      ShowModeShortcut->setEnabled(false);
      connect(loop_.get(), &PacedLoop::PlaybackStateChanged, this, &TForm1::ShowReplayTitle);
      ShowReplayTitle();
    }
    loop_->Start();
    return;
  }
  // Passes run back to back: a zero-interval timer fires whenever no event is waiting.
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, &TForm1::IdlePass);
  idleTimer_.start();
}

void TForm1::ComposeFrontEnd() {
  Editor = new EditorControls(Client, *game_, FrontBuff, Bevel1, KeyHint);
  connect(Editor, &EditorControls::UnsavedChanged, this, &TForm1::ShowUnsaved);
  connect(EditItem, &QAction::triggered, this, &TForm1::EditItemClick);
  connect(GameItem, &QAction::triggered, this, &TForm1::GameItemClick);
  connect(FrontBuff, &TPaintBox::MouseDown, this, [this](QMouseEvent*) { Editor->MouseDown(); });
  connect(FrontBuff, &TPaintBox::MouseMove, this,
          [this](QMouseEvent* event) { Editor->MouseMove(FrontBuff->ToArena(event->position())); });
  FitEditorToArena();
  connect(FrontBuff, &TPaintBox::MouseUp, this, [this](QMouseEvent*) { Editor->MouseUp(); });

  // After the fighters exist: the dialog reads the options into them.
  Options = new TForm3(*game_, this, optionsPath_);
  // The strip below the arena tells how to play and shows the human players' keys; it is
  // hidden in editor mode.
  connect(Options, &TForm3::OptionsApplied, this, &TForm1::UpdateKeyStrip);
  connect(GameItem, &QAction::toggled, KeyHint, &QWidget::setVisible);
  UpdateKeyStrip();
  Options->ColorFighters();
}

void TForm1::IdlePass() {
  if (!game_) return;
  // What the pads did since the last pass reaches the KeyTable before this one.
  if (Gamepads != nullptr) Gamepads->Poll(*game_);
  game_->IdlePass();
}

void TForm1::PresentBackBuffer() {
  if (loop_) {
    loop_->PresentWanted();
  } else {
    FrontBuff->update();
  }
}

void TForm1::SetStartEnabled(bool enabled) {
  // The host starts every network fight; the joiner waits for it.
  if (NetFightOn()) {
    start->setEnabled(net_->Hosting() && net_->Playing());
    return;
  }
  // A fight started in the editor would count down unseen: the command waits for Game mode.
  // A replay plays its own fights; a fight started here would not be the one recorded.
  start->setEnabled(enabled && (!game_ || game_->Mode == GameMode::Game) &&
                    !(loop_ && loop_->PlayingBack()));
}

void TForm1::BeforeInput() {
  if (loop_) loop_->BeforeInput();
}

void TForm1::ShowReplayTitle() {
  const QString name =
      QFileInfo(QString::fromStdString(loopSettings_.Playback ? loopSettings_.ReplayName : ""))
          .fileName();
  QString state;
  if (loop_->PlaybackEnded()) {
    state = QStringLiteral(" (ended)");
  } else if (loop_->PlaybackHeld()) {
    state = QStringLiteral(" (paused)");
  }
  setWindowTitle(QStringLiteral("Replay %1%2").arg(name, state));
}

void TForm1::startClick() {
  if (NetFightOn()) {
    if (net_->Hosting()) net_->NewFight();
    return;
  }
  if (!game_ || game_->Mode != GameMode::Game || (loop_ && loop_->PlayingBack())) return;
  BeforeInput();
  if (game_->NewFight() && loop_) loop_->NewFightAccepted();
}

void TForm1::Options1Click() {
  // The dialog sets up the fighters and the KeyTable: without a game there is nothing to set.
  if (!game_ || (loop_ && loop_->PlayingBack()) || NetFightOn()) return;
  BeforeInput();
  game_->Paused = 1;
  Options->exec();
  // Closing the dialog always resumes, also when the game had been paused before.
  game_->Paused = 0;
  UpdateKeyStrip();
}

void TForm1::Visit1Click() {
  ShowAboutBox();
}

void TForm1::RevealModeMenu() {
  ModeItem->menuAction()->setVisible(true);
}

void TForm1::EditItemClick() {
  BeforeInput();
  EditItem->setChecked(true);
  if (Editor != nullptr) Editor->Open();
  if (game_) game_->ReleaseHeldKeys();
  if (game_) SetStartEnabled(game_->StartEnabled);
}

void TForm1::GameItemClick() {
  BeforeInput();
  GameItem->setChecked(true);
  if (Editor != nullptr) Editor->Close();
  if (game_) game_->ReleaseHeldKeys();
  if (game_) SetStartEnabled(game_->StartEnabled);
}

bool TForm1::LoadPhasesFile(const QString& path) {
  return Editor != nullptr && Editor->OpenLibraryFile(path, true);
}

void TForm1::ShowUnsaved(bool unsaved) {
  setWindowTitle(unsaved ? QStringLiteral("Brawlix*") : QStringLiteral("Brawlix"));
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (Editor != nullptr && !Editor->ConfirmDiscard()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TForm1::GameKey(const QKeyEvent& event) {
  if (!game_ || !ReachesGame(event)) return;
  const uint16_t code = VirtualKeyCode(event);
  if (code == 0) return;
  if (NetFightOn()) {
    // This side's player-1 keys drive its fighter in the network game; the rest mean nothing
    // there (a pause on one side only would part the two games).
    net_->Key(code, event.type() == QEvent::KeyPress);
    return;
  }
  if (loop_ && loop_->PlayingBack()) {
    // Watching a replay: the players' keys would change what was recorded; Pause holds it.
    if (code == kPauseKey && event.type() == QEvent::KeyPress) loop_->TogglePlaybackHold();
    return;
  }
  BeforeInput();
  if (event.type() == QEvent::KeyPress) {
    game_->KeyDown(code);
  } else {
    game_->KeyUp(code);
  }
  // The Pause key changes what the strip says.
  UpdateKeyStrip();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  GameKey(*event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  GameKey(*event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return QMainWindow::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // Alt is a key like any other here: it goes to the KeyTable and never opens the menu bar.
  // Tab likewise, instead of moving the focus away from the arena.
  const bool players =
      key->key() == Qt::Key_Alt ||
      (watched == this && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab));
  if (!players) return QMainWindow::eventFilter(watched, event);
  if (type != QEvent::ShortcutOverride) GameKey(*key);
  key->accept();
  return true;
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !game_) return;
  if (!isActiveWindow()) {
    // Keys let go in another window never reach this one.
    game_->ReleaseHeldKeys();
    if (NetFightOn()) net_->ReleaseHeldKeys();
    return;
  }
  // The fighters take their colours from the options; without a game there are no fighters.
  if (Options != nullptr) Options->ColorFighters();
}

// --- The keyboard outside the arena ---
//
// A key released while another window or a menu has the keyboard never reaches KeyUp, and its
// fighter would walk on until the key is tapped again. So every held key is let go when the
// window loses the keyboard: when it stops being the active window, when any other window of
// the game (a dialog, a message box, a menu) is shown, and when the mode changes. And a menu
// opened with the mouse does not take the fighters' keys: a key that was held for a fighter
// when the menu opened repeats into it, and those repeats are dropped; a fresh press still
// moves through the menu as usual.

void TForm1::WatchKeyboardLoss() {
  if (keyboardWatch_ != nullptr) return;
  keyboardWatch_ = new KeyboardWatch(
      this, [this](QObject* watched, QEvent* event) { return KeyboardLossFilter(watched, event); });
  QCoreApplication::instance()->installEventFilter(keyboardWatch_);
}

bool TForm1::KeyboardLossFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || !widget->isWindow() || widget == this) return false;
  const Qt::WindowType kind = widget->windowType();
  if (kind == Qt::ToolTip || kind == Qt::SplashScreen) return false;
  auto* menu = qobject_cast<QMenu*>(widget);
  if (type == QEvent::Show) {
    if (game_) game_->ReleaseHeldKeys();
    if (NetFightOn()) net_->ReleaseHeldKeys();
    if (menu != nullptr) {
      menu->setProperty(kOpenedByMouse, QGuiApplication::mouseButtons() != Qt::NoButton);
    }
    return false;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  return menu != nullptr && key->isAutoRepeat() && menu->property(kOpenedByMouse).toBool();
}

// --- The strip, the About box and the window's place ---

void TForm1::UpdateKeyStrip() {
  if (KeyHint == nullptr) return;
  if (!game_) {
    KeyHint->SetContent({});
    return;
  }
  if (NetFightOn()) {
    // Each side plays on its own player-1 keys, whichever fighter it drives.
    KeyStripContent content;
    HintBlock block = KeyHintBlock(1, game_->KeyTable[0]);
    block.Title = "Network fight: you are fighter " + std::to_string(net_->Hosting() ? 1 : 2);
    // A pause on one side only would part the two games: the key means nothing there.
    std::erase_if(block.Entries, [](const auto& entry) { return entry.first == "Pause"; });
    content.Blocks.push_back(std::move(block));
    KeyHint->SetContent(content);
    return;
  }
  KeyHint->SetContent(Gamepads != nullptr ? InputStrip(*game_, Gamepads->Players)
                                          : KeyStrip(*game_));
}

void TForm1::UseGamepads(SdlGamepads& pads) {
  if (!game_ || Options == nullptr) return;
  Gamepads = &pads;
  // Read before the passes of the paced loop (the flat-out loop reads them in IdlePass).
  if (loop_) loop_->SetInputPoll([this] { Gamepads->Poll(*game_); });
  PadOptions =
      new TGamepadOptions(*Options, *game_, pads.Players, GamepadFileBeside(Options->Path()));
  // Applied pad buttons and pads plugged in or swapped change what the strip shows.
  connect(PadOptions, &TGamepadOptions::PadsChanged, this, &TForm1::UpdateKeyStrip);
  UpdateKeyStrip();
}

QString TForm1::ReadmePlace() const {
  return HomePage.isLocalFile() ? QDir::toNativeSeparators(HomePage.toLocalFile())
                                : HomePage.toString();
}

void TForm1::ShowAboutBox() {
  QMessageBox box(this);
  box.setObjectName(QStringLiteral("AboutBox"));
  box.setWindowTitle(QStringLiteral("About Brawlix"));
  box.setIcon(QMessageBox::NoIcon);
  box.setTextFormat(Qt::PlainText);
  box.setText(QStringLiteral("Brawlix %1").arg(QStringLiteral(BRAWLIX_VERSION)));
  QString licence = QStringLiteral(BRAWLIX_LICENSE);
  if (licence.isEmpty()) licence = QStringLiteral("see the README");
  box.setInformativeText(
      QStringLiteral("A two-player stick-figure fighting game.\n"
                     "Licence: %1\n\n"
                     "To play yourself: Options, Player 1, Player type Human, Apply, then "
                     "New fight!; your keys are shown below the arena.\n\n"
                     "README: %2\n"
                     "Data folder (options.dat, phases.pos): %3")
          .arg(licence, ReadmePlace(), QDir::toNativeSeparators(QDir::currentPath())));
  QPushButton* open = box.addButton(QStringLiteral("Open README"), QMessageBox::ActionRole);
  open->setObjectName(QStringLiteral("OpenReadme"));
  box.addButton(QMessageBox::Close);
  box.exec();
  if (box.clickedButton() != open) return;
  if (QDesktopServices::openUrl(HomePage)) return;
  // No program to open it with (no desktop, no xdg-open): say so and where the file is.
  QMessageBox::warning(this, QStringLiteral("Brawlix"),
                       QStringLiteral("The README could not be opened. You can read it here:\n%1")
                           .arg(ReadmePlace()));
}

void TForm1::FitEditorToArena() {
  if (Editor == nullptr || arenaGrowth_.isNull()) return;
  const int dx = arenaGrowth_.width();
  const int dy = arenaGrowth_.height();
  Editor->HorScrBar->setGeometry(
      Editor->HorScrBar->geometry().translated(0, dy).adjusted(0, 0, dx, 0));
  Editor->VertScrBar->setGeometry(
      Editor->VertScrBar->geometry().translated(dx, 0).adjusted(0, 0, 0, dy));
  Editor->SmallRect->move(Editor->SmallRect->pos() + QPoint(dx, dy));
}

void TForm1::FitOnScreen() {
  const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shown == nullptr) return;
  const QRect free = shown->availableGeometry();
  adjustSize();
  const QSize size = frameGeometry().size();
  // The usual place when it fits, else as far up and left as needed.
  const int x = std::max(free.left(), std::min(pos().x(), free.right() + 1 - size.width()));
  const int y = std::max(free.top(), std::min(pos().y(), free.bottom() + 1 - size.height()));
  move(x, y);
}

// --- Network fights ---

void TForm1::NetItemClick() {
  if (!game_) return;
  if (NetDialog == nullptr) {
    NetDialog = new TNetDialog(this);
    connect(NetDialog, &TNetDialog::StartRequested, this,
            [this](const NetFightRequest& request) { StartNetFight(request); });
    connect(NetDialog, &TNetDialog::LeaveRequested, this, [this] {
      if (NetFightOn()) net_->Leave();
    });
  }
  UpdateNetControls();
  NetDialog->show();
  NetDialog->raise();
  NetDialog->activateWindow();
}

bool TForm1::StartNetFight(const NetFightRequest& request, NetFight::WallClock wall) {
  if (!game_ || NetFightOn() || (loop_ && loop_->PlayingBack())) return false;
  BeforeInput();
  // This side's options: its player-1 keys drive its fighter; the host's hold for both.
  net::NetConfig config;
  std::string error;
  DecodeOptions(OptionsInForce(*game_), config.Own, error);
  const std::string phases = WritePhaseText(game_->PhaseLib);
  if (phases != WritePhaseText(TPhaseLib{})) config.PhaseText = phases;
  RealClock real;
  config.Tick = static_cast<uint32_t>(SteadyMs());
  config.MsOfDay = static_cast<uint32_t>(real.UtcTime().MillisecondsOfDay());
  std::random_device seed;
  config.Seed = (uint64_t{seed()} << 32) ^ seed();
  std::unique_ptr<NetFight> fight;
  try {
    fight = std::make_unique<NetFight>(request, config, *backBuffer_, *sound_,
                                       loopSettings_.ReplayDir, std::move(wall));
  } catch (const net::TransportError& e) {
    QMessageBox::warning(this, QStringLiteral("Brawlix"),
                         QStringLiteral("The network fight cannot start:\n%1")
                             .arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  // The local game rests while the network one runs; its run of play ends here.
  idleTimer_.stop();
  if (loop_) loop_->FinishRecording();
  game_->ReleaseHeldKeys();
  padHeld_ = {};
  if (Gamepads != nullptr) {
    // Whatever a pad holds now is not a press of the network fight.
    Gamepads->Poll(*game_);
    for (int r = 0; r < net::kEntryCount; ++r) padHeld_[r] = game_->KeyTable[0][r].Held;
  }
  if (net_) net_->disconnect(this);
  net_ = std::move(fight);
  connect(net_.get(), &NetFight::Drawn, this, &TForm1::PresentNet);
  connect(net_.get(), &NetFight::StatusChanged, this, &TForm1::UpdateNetControls);
  connect(net_.get(), &NetFight::Ended, this, &TForm1::NetEnded);
  net_->BeforeWake = [this] { PollPadsForNet(); };
  net_->Start();
  UpdateNetControls();
  return true;
}

void TForm1::PollPadsForNet() {
  if (Gamepads == nullptr || !game_) return;
  // The pads write into the resting local game's KeyTable; what changed there for player 1
  // goes to the network game as that entry's key.
  Gamepads->Poll(*game_);
  for (int r = 0; r < net::kEntryCount; ++r) {
    const KeyEntry& entry = game_->KeyTable[0][r];
    if (entry.Held == padHeld_[r]) continue;
    padHeld_[r] = entry.Held;
    net_->Play().LocalKey(entry.KeyCode, entry.Held != 0);
  }
}

void TForm1::PresentNet() {
  // The BackBuffer holds the last pass run (after a rollback, the last of the passes run
  // again); the screen takes it at most once per refresh.
  const int64_t now = SteadyMs();
  if (now < nextNetPresent_) return;
  nextNetPresent_ = now + (loop_ ? loop_->FrameMs() : 16);
  FrontBuff->update();
}

void TForm1::NetEnded(const QString& message) {
  UpdateNetControls();
  // Back to ordinary local play, on an arena cleared of the network game's fighters.
  if (backBuffer_) backBuffer_->RestoreRect(TRect{0, 0, kArenaWidth, kArenaHeight});
  FrontBuff->update();
  if (game_) {
    game_->ReleaseHeldKeys();
    SetStartEnabled(game_->StartEnabled);
    if (loop_) {
      loop_->Start();
    } else {
      idleTimer_.start();
    }
  }
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Brawlix"), message,
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("NetEndBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TForm1::UpdateNetControls() {
  const bool on = NetFightOn();
  Options1->setEnabled(game_ != nullptr && !on && !(loop_ && loop_->PlayingBack()));
  ShowModeShortcut->setEnabled(!on && !(loop_ && loop_->PlayingBack()));
  ModeItem->setEnabled(!on);
  if (on) {
    SetStartEnabled(true);
    setWindowTitle(QStringLiteral("Brawlix - network fight, fighter %1 - %2")
                       .arg(net_->Hosting() ? 1 : 2)
                       .arg(net_->Status()));
  } else if (!(loop_ && loop_->PlayingBack())) {
    // Back to the plain title, keeping the mark of unsaved animations.
    ShowUnsaved(Editor != nullptr && Editor->HasUnsavedChanges());
  }
  UpdateKeyStrip();
  if (NetDialog != nullptr) {
    NetDialog->SetRunning(on);
    if (net_) NetDialog->SetStatus(net_->Status());
  }
}

}  // namespace brawlix
