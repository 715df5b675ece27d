#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

#include "editor/editor_controls.h"
#include "platform/qt_keys.h"
#include "shell/arena_background.h"

#ifndef BRAWLIX_HOMEPAGE
#define BRAWLIX_HOMEPAGE ""
#endif
#ifndef BRAWLIX_INSTALLED_README
#define BRAWLIX_INSTALLED_README ""
#endif
#ifndef BRAWLIX_SOURCE_README
#define BRAWLIX_SOURCE_README ""
#endif

namespace brawlix {

namespace {

// Places after start-up; the editor moves both 20 pixels down to make room for its tool bar.
constexpr QRect kBevelPlace(8, 8, 609, 258);
constexpr QRect kFrontBuffPlace(12, 12, kArenaWidth, kArenaHeight);
// Below the editor's scroll bars, so the strip never covers them.
constexpr QRect kKeyHintPlace(8, 286, 609, 54);

}  // namespace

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
  painter.drawImage(0, 0, *image);
  emit Painted();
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

TForm1::TForm1(std::unique_ptr<Clock> clock, SoundSetUp initSound, QWidget* parent)
    : QMainWindow(parent),
      HomePage(DefaultHomePage()),
      ResImg(MakeArenaBackground()),
      clock_(clock ? std::move(clock) : std::make_unique<RealClock>()) {
  setWindowTitle(QStringLiteral("Brawlix"));
  // A fixed border with the system menu and the close button, nothing to resize or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFocusPolicy(Qt::StrongFocus);
  BuildMenus();
  BuildClientArea();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(150, 101);
  // Watch the window's own events after the menu bar has started watching them, so this
  // filter sees Alt first and the menu bar never gets to act on it.
  installEventFilter(this);
  // The window itself takes the keys, also when the editor's controls could take the focus.
  setFocus();
  StartUp(initSound);
}

TForm1::~TForm1() {
  // Tear-down: no more passes, then the game with its fighters and droplets, the BackBuffer
  // and last the sound.
  idleTimer_.stop();
  // The editor refers to the game, so it goes first.
  delete Editor;
  Editor = nullptr;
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
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  Client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(Client);

  Bevel1 = new QFrame(Client);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(kBevelPlace);

  FrontBuff = new TPaintBox(Client);
  FrontBuff->setObjectName(QStringLiteral("FrontBuff"));
  FrontBuff->setGeometry(kFrontBuffPlace);
  FrontBuff->Source = [this]() -> const QImage* {
    return backBuffer_ ? &backBuffer_->BackBuffer() : nullptr;
  };

  KeyHint = new QLabel(Client);
  KeyHint->setObjectName(QStringLiteral("KeyHint"));
  KeyHint->setGeometry(kKeyHintPlace);
  KeyHint->setAlignment(Qt::AlignCenter);
  KeyHint->setWordWrap(true);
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
    return;
  }

  backBuffer_ = std::make_unique<QtCanvas>(ResImg);
  // TGame resets the BackBuffer, the state, the droplets, the phase library, the fighters
  // and PassTick, in that order.
  game_ = std::make_unique<TGame>(*clock_, *backBuffer_, *sound_, this);
  SetStartEnabled(game_->StartEnabled);

  Editor = new EditorControls(Client, *game_, FrontBuff, Bevel1, KeyHint);
  connect(Editor, &EditorControls::UnsavedChanged, this, &TForm1::ShowUnsaved);
  connect(EditItem, &QAction::triggered, this, &TForm1::EditItemClick);
  connect(GameItem, &QAction::triggered, this, &TForm1::GameItemClick);
  connect(FrontBuff, &TPaintBox::MouseDown, this, [this](QMouseEvent*) { Editor->MouseDown(); });
  connect(FrontBuff, &TPaintBox::MouseMove, this,
          [this](QMouseEvent* event) { Editor->MouseMove(event->position().toPoint()); });
  connect(FrontBuff, &TPaintBox::MouseUp, this, [this](QMouseEvent*) { Editor->MouseUp(); });

  // Passes run back to back: a zero-interval timer fires whenever no event is waiting.
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, &TForm1::IdlePass);
  idleTimer_.start();
}

void TForm1::IdlePass() {
  if (game_) game_->IdlePass();
}

void TForm1::PresentBackBuffer() {
  FrontBuff->update();
}

void TForm1::SetStartEnabled(bool enabled) {
  start->setEnabled(enabled);
}

void TForm1::startClick() {
  if (game_) game_->NewFight();
}

void TForm1::Options1Click() {
  // The dialog sets up the fighters and the KeyTable: without a game there is nothing to set.
  if (!game_) return;
  game_->Paused = 1;
  if (ShowOptionsDialog) ShowOptionsDialog();
  // Closing the dialog always resumes, also when the game had been paused before.
  game_->Paused = 0;
}

void TForm1::Visit1Click() {
  QDesktopServices::openUrl(HomePage);
}

void TForm1::RevealModeMenu() {
  ModeItem->menuAction()->setVisible(true);
}

void TForm1::EditItemClick() {
  EditItem->setChecked(true);
  if (Editor != nullptr) Editor->Open();
}

void TForm1::GameItemClick() {
  GameItem->setChecked(true);
  if (Editor != nullptr) Editor->Close();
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
  if (event.type() == QEvent::KeyPress) {
    game_->KeyDown(code);
  } else {
    game_->KeyUp(code);
  }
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
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The fighters take their colours from the options; without a game there are no fighters.
  if (game_ && Activated) Activated();
}

}  // namespace brawlix
