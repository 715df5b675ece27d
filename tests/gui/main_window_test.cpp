#include "shell/main_window.h"

#include <gtest/gtest.h>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "options/key_hint.h"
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
  EXPECT_EQ(form->centralWidget()->size(), QSize(623, 348));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form->Bevel1->geometry(), QRect(8, 8, 609, 258));
  EXPECT_EQ(form->FrontBuff->geometry(), QRect(12, 12, 600, 250));
  // The strip under the arena lies inside the client area and clear of the arena's frame.
  const QRect strip = form->KeyHint->geometry();
  EXPECT_GE(strip.top(), form->Bevel1->geometry().bottom());
  EXPECT_LE(strip.bottom(), 347);
  EXPECT_TRUE(form->KeyHint->isVisible());
  EXPECT_TRUE(form->KeyHint->text().isEmpty());
}

TEST_F(MainWindowTest, MenusAreInPlaceWithModeHidden) {
  const QList<QAction*> items = form->menuBar()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], form->start);
  EXPECT_EQ(items[0]->text(), QStringLiteral("New fight!"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("Options"));
  EXPECT_EQ(items[2], form->Visit1);
  EXPECT_EQ(items[3], form->ModeItem->menuAction());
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

TEST_F(MainWindowTest, Visit1OpensTheHomePage) {
  UrlCatcher catcher;
  const QString scheme = form->HomePage.scheme();
  QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  form->Visit1->trigger();
  QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(catcher.Opened.size(), 1);
  EXPECT_EQ(catcher.Opened[0], form->HomePage);
  if (form->HomePage.isLocalFile()) {
    EXPECT_TRUE(QFileInfo::exists(form->HomePage.toLocalFile()))
        << form->HomePage.toString().toStdString();
  }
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
  EXPECT_EQ(form->KeyHint->text().toStdString(), KeyHints(Game()));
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
