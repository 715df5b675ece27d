#include "shell/main_window.h"

#include <gtest/gtest.h>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "options/key_hint.h"
#include "options/key_strip.h"
#include "options/options_dialog.h"
#include "platform/qt_keys.h"
#include "support/temp_dir.h"

namespace brawlix {

// Catches what the window asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Opened;
 public slots:
  void Open(const QUrl& url) { Opened.append(url); }
};

namespace {

// A style under which the menu bar takes Alt alone to mean "go to the menus", as some desktop
// styles do; the window must keep Alt for the game even then.
class AltNavigatingStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// In a fresh folder: the window's options dialog reads and writes options.dat there.
class MainWindowTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    auto owned = std::make_unique<ManualClock>(1000);
    clock = owned.get();
    form = std::make_unique<TForm1>(std::move(owned));
  }
  void TearDown() override {
    form.reset();
    InTempDir::TearDown();
  }

  TGame& Game() { return *form->Game(); }

  // Moves the clock on and lets the idle timer run until a pass has seen the new time.
  void Pass(uint32_t ms = 10) {
    clock->Advance(ms);
    for (int i = 0; i < 1000 && Game().PassTick != clock->TickCount(); ++i) {
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(Game().PassTick, clock->TickCount()) << "the idle timer ran no pass";
  }

  // What the window shows in its arena right now.
  QImage Shown() { return form->FrontBuff->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(form.get(), &event);
  }

  ManualClock* clock = nullptr;
  std::unique_ptr<TForm1> form;
};

// Leftmost column of the arena, below the health bars, where the picture is not Background.
int LeftmostFigureColumn(const QImage& shown, const QImage& background) {
  for (int x = 1; x < kArenaWidth - 1; ++x) {
    for (int y = 60; y < kArenaHeight - 1; ++y) {
      if ((shown.pixel(x, y) & 0xFFFFFF) != (background.pixel(x, y) & 0xFFFFFF)) return x;
    }
  }
  return -1;
}

int PixelsOfColour(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    }
  }
  return count;
}

TEST_F(MainWindowTest, HasItsCaptionAndFixedClientArea) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Brawlix"));
  EXPECT_EQ(form->centralWidget()->size(), QSize(623, TForm1::kClientHeight));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form->Bevel1->geometry(), QRect(8, 8, 609, 258));
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 12, 600, 250));
  // The strip under the arena lies inside the client area and clear of the arena's frame.
  const QRect strip = form->KeyHint->geometry();
  EXPECT_GE(strip.top(), form->Bevel1->geometry().bottom());
  EXPECT_LE(strip.bottom(), TForm1::kClientHeight - 1);
  EXPECT_TRUE(form->KeyHint->isVisible());
}

// Every label of the strip shows its whole text inside the strip, and no two labels overlap:
// with two human players, with one, with none and while paused.
TEST_F(MainWindowTest, KeyStripShowsEveryEntryWholeAndApart) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (int player = 1; player <= 2; ++player) {
    KeyRow& keys = Game().KeysOf(player);
    for (int i = 0; i < 9; ++i) keys[i].KeyCode = 39;  // "Right arrow", the longest default
  }
  struct Case {
    const char* name;
    bool computer1, computer2, paused;
    int labels;
  };
  for (const Case c :
       {Case{"two humans", false, false, false, 2 * 21}, Case{"one human", true, false, false, 21},
        Case{"no human", true, true, false, 1}, Case{"paused", false, false, true, 1}}) {
    SCOPED_TRACE(c.name);
    Game().Fighter(1).IsComputer = c.computer1;
    Game().Fighter(2).IsComputer = c.computer2;
    Game().Paused = c.paused ? 1 : 0;
    form->UpdateKeyStrip();
    QApplication::processEvents();
    const QList<QLabel*> labels = form->KeyHint->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), c.labels);
    const QRect strip = form->KeyHint->rect();
    for (int i = 0; i < labels.size(); ++i) {
      QLabel* label = labels[i];
      const QRect place(label->mapTo(form->KeyHint, QPoint(0, 0)), label->size());
      EXPECT_TRUE(strip.contains(place)) << label->text().toStdString();
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_GE(label->height(), label->fontMetrics().height()) << label->text().toStdString();
      for (int j = 0; j < i; ++j) {
        const QRect other(labels[j]->mapTo(form->KeyHint, QPoint(0, 0)), labels[j]->size());
        EXPECT_FALSE(place.intersects(other))
            << label->text().toStdString() << " / " << labels[j]->text().toStdString();
      }
    }
  }
}

// On a scaled screen the arena is shown at a whole number of screen pixels per arena pixel:
// its box is sized for that, and every arena pixel becomes the same square.
TEST(ArenaScaleTest, WholeScreenPixelsPerArenaPixel) {
  struct Case {
    qreal dpr;
    int scale;
    QSize view;
  };
  for (const Case c : {Case{1, 1, {600, 250}}, Case{1.25, 1, {480, 200}}, Case{1.5, 2, {800, 334}},
                       Case{2, 2, {600, 250}}, Case{3, 3, {600, 250}}}) {
    SCOPED_TRACE(c.dpr);
    EXPECT_EQ(ArenaScale(c.dpr), c.scale);
    EXPECT_EQ(ArenaViewSize(c.dpr), c.view);
    // The box holds the arena in screen pixels, with less than one logical pixel to spare.
    EXPECT_GE(c.view.width() * c.dpr, 600 * c.scale - 1e-6);
    EXPECT_LT((c.view.width() - 1) * c.dpr, 600 * c.scale);
  }

  // Painted on a 1.5 device: each arena pixel is exactly a 2 x 2 square.
  QImage arena(kArenaWidth, kArenaHeight, QImage::Format_RGB32);
  for (int y = 0; y < kArenaHeight; ++y) {
    for (int x = 0; x < kArenaWidth; ++x) arena.setPixel(x, y, qRgb(x % 256, y, (x * 7 + y) % 256));
  }
  TPaintBox box;
  box.Source = [&arena] { return &arena; };
  box.resize(ArenaViewSize(1.5));
  QImage shown(QSize(1200, 501), QImage::Format_RGB32);
  shown.setDevicePixelRatio(1.5);
  box.render(&shown);
  int wrong = 0;
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 1200; ++x) {
      if ((shown.pixel(x, y) & 0xFFFFFF) != (arena.pixel(x / 2, y / 2) & 0xFFFFFF)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(box.ToArena(QPointF(400, 167)), QPoint(300, 125));
}

TEST_F(MainWindowTest, MenusAreInPlaceWithModeHidden) {
  const QList<QAction*> items = form->menuBar()->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0], form->start);
  EXPECT_EQ(items[0]->text(), QStringLiteral("New fight!"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("Options"));
  EXPECT_EQ(items[2], form->NetItem);
  EXPECT_EQ(items[2]->text(), QStringLiteral("Network fight..."));
  EXPECT_EQ(items[3], form->Visit1);
  EXPECT_EQ(items[4], form->ModeItem->menuAction());
  EXPECT_EQ(form->ModeItem->title(), QStringLiteral("Mode"));
  EXPECT_FALSE(form->ModeItem->menuAction()->isVisible());
  EXPECT_TRUE(form->start->isEnabled());

  const QList<QAction*> modes = form->ModeItem->actions();
  ASSERT_EQ(modes.size(), 2);
  EXPECT_EQ(modes[0]->text(), QStringLiteral("Game"));
  EXPECT_EQ(modes[1]->text(), QStringLiteral("Editor"));
  EXPECT_TRUE(form->GameItem->isChecked());
  EXPECT_FALSE(form->EditItem->isChecked());
  form->EditItem->setChecked(true);  // one radio group: the other one goes out
  EXPECT_FALSE(form->GameItem->isChecked());
}

TEST_F(MainWindowTest, CtrlShiftEShowsTheModeMenu) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_FALSE(form->ModeItem->menuAction()->isVisible());
  QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(form->ModeItem->menuAction()->isVisible());
}

TEST_F(MainWindowTest, OptionsPausesWhileTheDialogIsOpenAndResumesAfter) {
  for (uint8_t pausedBefore : {0, 1}) {
    Game().Paused = pausedBefore;
    int shown = 0;
    QTimer::singleShot(0, form->Options, [&] {
      ++shown;
      EXPECT_TRUE(form->Options->isVisible());
      EXPECT_EQ(Game().Paused, 1);
      form->Options->reject();
    });
    form->Options1->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Game().Paused, 0) << "paused before: " << int(pausedBefore);
  }
}

// "About Brawlix": a box with the name, version, licence, how to play and where the files are;
// its "Open README" opens the README, and says so when nothing can open it.
TEST_F(MainWindowTest, AboutBoxSaysWhatAndWhereAndOpensTheReadme) {
  if (form->HomePage.isLocalFile()) {
    EXPECT_TRUE(QFileInfo::exists(form->HomePage.toLocalFile()))
        << form->HomePage.toString().toStdString();
  }
  UrlCatcher catcher;
  const QString scheme = form->HomePage.scheme();
  QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  QString text;
  QString title;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text() + "\n" + box->informativeText();
    box->findChild<QPushButton*>(QStringLiteral("OpenReadme"))->click();
  });
  form->Visit1->trigger();
  QDesktopServices::unsetUrlHandler(scheme);
  EXPECT_EQ(title, QStringLiteral("About Brawlix"));
  for (const QString& part :
       {QStringLiteral("Brawlix 0."), QStringLiteral("Licence: "),
        QStringLiteral("Player type Human"), QStringLiteral("README: ") + form->ReadmePlace(),
        QDir::currentPath()}) {
    EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in:\n" << text.toStdString();
  }
  ASSERT_EQ(catcher.Opened.size(), 1);
  EXPECT_EQ(catcher.Opened[0], form->HomePage);

  // Nothing to open it with: a message says where the README is.
  form->HomePage = QUrl(QStringLiteral("brawlix-nowhere:README.md"));
  QString warning;
  QTimer::singleShot(0, form.get(), [&] {
    auto* about = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      warning = box->text();
      box->accept();
    });
    about->findChild<QPushButton*>(QStringLiteral("OpenReadme"))->click();
  });
  form->Visit1->trigger();
  EXPECT_TRUE(warning.contains(QStringLiteral("brawlix-nowhere:README.md")))
      << warning.toStdString();
}

TEST_F(MainWindowTest, NewFightWaitsForGameMode) {
  form->RevealModeMenu();
  form->EditItem->trigger();
  EXPECT_FALSE(form->start->isEnabled());
  form->startClick();
  EXPECT_EQ(Game().FightState, NoFight);
  form->GameItem->trigger();
  EXPECT_TRUE(form->start->isEnabled());
  form->start->trigger();
  EXPECT_EQ(Game().FightState, Countdown);
  // A fight running when the editor opens keeps the command off on the way back.
  form->EditItem->trigger();
  form->GameItem->trigger();
  EXPECT_FALSE(form->start->isEnabled());
}

// Keys let go while the window does not have the keyboard never reach it: every held key is
// let go when the window is left, when another window (dialog, message box, menu) shows, and
// when the mode changes.
TEST_F(MainWindowTest, HeldKeysAreLetGoWhenTheKeyboardGoesElsewhere) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Game().KeysOf(1)[KeyMoveLeft].KeyCode = 37;
  Game().KeysOf(2)[KeyJump].KeyCode = 37;
  Game().KeysOf(2)[12].KeyCode = 'Q';
  const auto hold = [&] {
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    SendKey(QEvent::KeyPress, Qt::Key_Q);
    ASSERT_EQ(Game().KeysOf(1)[KeyMoveLeft].Held, 1);
    ASSERT_EQ(Game().KeysOf(2)[KeyJump].Held, 1);
    ASSERT_EQ(Game().KeysOf(2)[12].Held, 1);
  };
  const auto allLetGo = [&] {
    for (int p = 1; p <= 2; ++p) {
      for (const KeyEntry& entry : Game().KeysOf(p)) {
        if (entry.Held != 0) return false;
      }
    }
    return true;
  };

  // Another window takes the keyboard.
  QWidget other;
  other.setWindowTitle(QStringLiteral("other"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  hold();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_TRUE(allLetGo()) << "window left";
  other.close();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  // The options dialog (as "Options" opens it) and a message box.
  bool heldInDialog = true;
  hold();
  QTimer::singleShot(0, form.get(), [&] {
    heldInDialog = !allLetGo();
    form->Options->reject();
  });
  form->Options1->trigger();
  EXPECT_FALSE(heldInDialog) << "options dialog";
  hold();
  QTimer::singleShot(0, form.get(), [&] {
    heldInDialog = !allLetGo();
    QApplication::activeModalWidget()->close();
  });
  QMessageBox::information(form.get(), QStringLiteral("Brawlix"), QStringLiteral("message"));
  EXPECT_FALSE(heldInDialog) << "message box";

  // A menu.
  form->RevealModeMenu();
  hold();
  form->ModeItem->popup(form->mapToGlobal(QPoint(20, 20)));
  EXPECT_TRUE(allLetGo()) << "menu";
  form->ModeItem->hide();

  // The mode changes, both ways. The editor takes no game keys, so the way back finds the
  // keys as they were held when the editor opened.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  hold();
  form->EditItem->trigger();
  EXPECT_TRUE(allLetGo()) << "to the editor";
  Game().KeysOf(1)[KeyMoveLeft].Held = 1;
  Game().KeysOf(2)[12].Held = 1;
  form->GameItem->trigger();
  EXPECT_TRUE(allLetGo()) << "back to the game";
}

// A key held for a fighter goes on repeating when a menu opens under the mouse: those repeats
// must not move through the menu. A fresh press still does.
TEST_F(MainWindowTest, MenuOpenedByTheMouseIgnoresRepeatsOfHeldKeys) {
  form->RevealModeMenu();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QMenuBar* bar = form->menuBar();
  const QPoint mode = bar->actionGeometry(form->ModeItem->menuAction()).center();
  QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, bar->mapTo(form.get(), mode));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ModeItem->isVisible(); }));
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, bar->mapTo(form.get(), mode));
  QAction* before = form->ModeItem->activeAction();
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(form->ModeItem, &repeat);
  }
  EXPECT_EQ(form->ModeItem->activeAction(), before);
  QKeyEvent fresh(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(form->ModeItem, &fresh);
  EXPECT_NE(form->ModeItem->activeAction(), before) << "a fresh press moves through the menu";
  form->ModeItem->hide();

  // Opened from the keyboard (no button down), repeats move through it as usual.
  form->ModeItem->popup(form->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ModeItem->isVisible(); }));
  before = form->ModeItem->activeAction();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(form->ModeItem, &repeat);
  EXPECT_NE(form->ModeItem->activeAction(), before);
  form->ModeItem->hide();
}

TEST_F(MainWindowTest, PassesRunBackToBackAndShowTheBackBuffer) {
  EXPECT_TRUE(form->IdleTimer().isActive());
  EXPECT_EQ(form->IdleTimer().interval(), 0);
  Pass();
  Pass();
  // A paint shows the BackBuffer as it stands, without a pass of its own.
  const uint32_t passTick = Game().PassTick;
  EXPECT_EQ(Shown(), form->BackBuffer()->BackBuffer().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(Game().PassTick, passTick);
  // Before any fight both fighters stand on the arena.
  const int left = LeftmostFigureColumn(Shown(), form->ResImg);
  EXPECT_GT(left, kFighter1X - 50);
  EXPECT_LT(left, kFighter1X);
}

TEST_F(MainWindowTest, NewFightCountsDownAndKeysMoveTheFighter) {
  // The default options make both players computers; here people play.
  Game().Fighter(1).IsComputer = false;
  Game().Fighter(2).IsComputer = false;
  Game().KeysOf(1)[KeyMoveLeft].KeyCode = 'A';
  const QRect textBox(200, 80, 200, 40);
  Pass();
  EXPECT_EQ(PixelsOfColour(Shown(), textBox, qRgb(255, 0, 0)), 0);
  // Keys do nothing before the fight.
  const int standing = LeftmostFigureColumn(Shown(), form->ResImg);
  SendKey(QEvent::KeyPress, Qt::Key_A);
  for (int i = 0; i < 20; ++i) Pass(50);
  EXPECT_EQ(LeftmostFigureColumn(Shown(), form->ResImg), standing);
  SendKey(QEvent::KeyRelease, Qt::Key_A);

  form->start->trigger();
  EXPECT_FALSE(form->start->isEnabled());
  EXPECT_EQ(Game().FightState, Countdown);
  Pass(100);
  Pass(10);
  EXPECT_GT(PixelsOfColour(Shown(), textBox, qRgb(255, 0, 0)), 100) << "no \"Ready\"";
  while (Game().FightState == Countdown) Pass(100);
  EXPECT_EQ(Game().FightState, Fighting);
  EXPECT_FALSE(form->start->isEnabled());
  Pass();
  EXPECT_EQ(PixelsOfColour(Shown(), textBox, qRgb(255, 0, 0)), 0);

  const int before = LeftmostFigureColumn(Shown(), form->ResImg);
  SendKey(QEvent::KeyPress, Qt::Key_A);
  for (int i = 0; i < 30; ++i) Pass(50);
  SendKey(QEvent::KeyRelease, Qt::Key_A);
  const int after = LeftmostFigureColumn(Shown(), form->ResImg);
  EXPECT_LT(after, before - 10) << "fighter 1 did not walk left";
  // Once the key is up the fighter stays where it got to.
  for (int i = 0; i < 30; ++i) Pass(50);
  EXPECT_LE(std::abs(LeftmostFigureColumn(Shown(), form->ResImg) - after), 12);
}

TEST_F(MainWindowTest, KeysReachTheTableWhateverShiftDid) {
  Game().KeysOf(1)[KeyJump].KeyCode = 186;  // ";" and ":" are one key
  Game().KeysOf(2)[KeyBlock].KeyCode = 186;
  Game().KeysOf(2)[KeyCickLeft].KeyCode = 101;  // keypad 5
  SendKey(QEvent::KeyPress, Qt::Key_Colon, Qt::ShiftModifier);
  EXPECT_EQ(Game().KeysOf(1)[KeyJump].Held, 1);
  EXPECT_EQ(Game().KeysOf(2)[KeyBlock].Held, 1);
  SendKey(QEvent::KeyRelease, Qt::Key_Semicolon);  // Shift let go first
  EXPECT_EQ(Game().KeysOf(1)[KeyJump].Held, 0);
  EXPECT_EQ(Game().KeysOf(2)[KeyBlock].Held, 0);

  SendKey(QEvent::KeyPress, Qt::Key_5);
  EXPECT_EQ(Game().KeysOf(2)[KeyCickLeft].Held, 0);
  SendKey(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(Game().KeysOf(2)[KeyCickLeft].Held, 1);
}

// Keys the toolkit would use for itself (Tab moves the focus) are the players' keys here.
TEST_F(MainWindowTest, TabIsAKeyLikeAnyOther) {
  // Something that could take the focus, as the editor's controls can.
  auto* button = new QPushButton(QStringLiteral("focus"), form->Client);
  button->setFocusPolicy(Qt::StrongFocus);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Game().KeysOf(2)[KeyPunchLeft].KeyCode = 9;
  for (auto modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    const Qt::Key key = modifiers == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
    QTest::keyPress(form.get(), key, modifiers);
    EXPECT_EQ(Game().KeysOf(2)[KeyPunchLeft].Held, 1) << key;
    QTest::keyRelease(form.get(), key, modifiers);
    EXPECT_EQ(Game().KeysOf(2)[KeyPunchLeft].Held, 0) << key;
  }
  EXPECT_FALSE(button->hasFocus());
}

TEST_F(MainWindowTest, HeldKeysRepeatPressesButNotReleases) {
  Game().KeysOf(1)[KeyMoveRight].KeyCode = 'D';
  SendKey(QEvent::KeyPress, Qt::Key_D);
  // X11's auto-repeat: release and press again, both marked as repeated.
  for (int i = 0; i < 3; ++i) {
    SendKey(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, true);
    EXPECT_EQ(Game().KeysOf(1)[KeyMoveRight].Held, 1);
    SendKey(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, true);
    EXPECT_EQ(Game().KeysOf(1)[KeyMoveRight].Held, 1);
  }
  SendKey(QEvent::KeyRelease, Qt::Key_D);
  EXPECT_EQ(Game().KeysOf(1)[KeyMoveRight].Held, 0);

  // A held Pause key toggles the pause on every repeated press.
  SendKey(QEvent::KeyPress, Qt::Key_Pause);
  EXPECT_EQ(Game().Paused, 1);
  SendKey(QEvent::KeyRelease, Qt::Key_Pause, Qt::NoModifier, true);
  SendKey(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier, true);
  EXPECT_EQ(Game().Paused, 0);
  SendKey(QEvent::KeyRelease, Qt::Key_Pause);
  EXPECT_EQ(Game().Paused, 0);
}

TEST_F(MainWindowTest, AltGoesToTheGameAndNeverToTheMenuBar) {
  AltNavigatingStyle style;
  form->menuBar()->setStyle(&style);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Game().KeysOf(1)[KeyPunchLeft].KeyCode = kAltKey;
  for (int round = 0; round < 2; ++round) {
    QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Game().KeysOf(1)[KeyPunchLeft].Held, 1);
    QTest::keyRelease(form.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(Game().KeysOf(1)[KeyPunchLeft].Held, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->menuBar()->activeAction(), nullptr) << "round " << round;
    EXPECT_FALSE(form->menuBar()->hasFocus()) << "round " << round;
  }
  form.reset();  // the menu bar uses the style until it is gone
}

TEST_F(MainWindowTest, ActivationGivesTheFightersTheOptionsColours) {
  ASSERT_NE(form->Options, nullptr);
  EXPECT_EQ(Game().Fighter(1).Color, form->Options->p1_color->Color());
  Game().Fighter(1).Color = 0x010203;
  Game().Fighter(2).Color = 0x040506;
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(Game().Fighter(1).Color, form->Options->p1_color->Color());
  EXPECT_EQ(Game().Fighter(2).Color, form->Options->p2_color->Color());
}

TEST_F(MainWindowTest, TheKeyStripShowsTheKeysAndHidesInEditorMode) {
  EXPECT_EQ(form->KeyHint->Text().toStdString(), KeyStripText(KeyStrip(Game())));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_TRUE(form->KeyHint->isVisible());
  form->EditItem->trigger();
  EXPECT_FALSE(form->KeyHint->isVisible());
  form->GameItem->trigger();
  EXPECT_TRUE(form->KeyHint->isVisible());
}

TEST(MainWindowWithoutSound, StaysUpWithoutAGame) {
  TForm1 form(std::make_unique<ManualClock>(5), []() -> std::unique_ptr<SoundOutput> {
    throw std::runtime_error("No sound device");
  });
  EXPECT_EQ(form.Game(), nullptr);
  EXPECT_EQ(form.BackBuffer(), nullptr);
  EXPECT_FALSE(form.IdleTimer().isActive());
  EXPECT_EQ(form.StartUpError(), QStringLiteral("No sound device"));
  auto* box = form.findChild<QMessageBox*>(QStringLiteral("StartUpErrorBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("No sound device"));
  EXPECT_TRUE(box->isVisible());
  box->close();

  // The commands that need a game are off, and nothing a player does reaches for the missing
  // game or BackBuffer.
  EXPECT_FALSE(form.start->isEnabled());
  EXPECT_FALSE(form.Options1->isEnabled());
  EXPECT_EQ(form.Options, nullptr);
  EXPECT_EQ(form.Editor, nullptr);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const QImage shown = form.FrontBuff->grab().toImage();
  EXPECT_EQ(shown.pixelColor(300, 125), form.palette().window().color());
  form.startClick();
  form.Options1Click();
  QTest::keyClick(&form, Qt::Key_A);
  QTest::keyClick(&form, Qt::Key_Pause);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Game(), nullptr);
}

}  // namespace
}  // namespace brawlix

#include "main_window_test.moc"
