// The options dialog on the offscreen platform, driven by real mouse and key events: key
// capture, the selection lock, duplicates, player types, colours, Apply and Cancel, and what
// reaches the game and options.dat; and its layout, with and without the Gamepad groups.
#include "options/options_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "common/key_names.h"
#include "game/game.h"
#include "gamepad/pad_control.h"
#include "options/gamepad_panel.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

namespace fs = std::filesystem;
using testing::FirstStartBytes;

OptionsData FileOptions() {
  OptionsData options;
  std::string error;
  EXPECT_TRUE(ReadOptionsFile("options.dat", options, error)) << error;
  return options;
}

OptionsData ControlsOf(const TForm3& form) {
  return form.ControlsData();
}

QString NameOf(uint16_t code) {
  return QString::fromStdString(std::string(KeyNames[code]));
}

class OptionsDialog : public testing::InTempDir {
 protected:
  void TearDown() override {
    form.reset();
    game.reset();
    InTempDir::TearDown();
  }

  // Start-up: the game first, then the dialog, which reads options.dat; with `withPads`, the
  // Gamepad groups as the main window adds them (gamepads.ini beside options.dat).
  void Open(bool withPads = false) {
    form.reset();
    padOptions = nullptr;
    game = std::make_unique<TGame>(clock, canvas, sound);
    form = std::make_unique<TForm3>(*game);
    if (withPads) padOptions = new TGamepadOptions(*form, *game, pads, "gamepads.ini");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  TKeyGrid& Grid(int player) {
    form->PageControl1->setCurrentIndex(player - 1);
    return *form->Grid(player);
  }
  QPoint CellPos(TKeyGrid& grid, int col, int row) {
    const QModelIndex index = grid.model()->index(row - 1, col);
    grid.scrollTo(index);
    return grid.visualRect(index).center();
  }
  void Click(int player, int col, int row) {
    TKeyGrid& grid = Grid(player);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellPos(grid, col, row));
  }
  void DoubleClick(int player, int col, int row) {
    TKeyGrid& grid = Grid(player);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellPos(grid, col, row));
  }
  void Key(int player, Qt::Key key) { QTest::keyClick(&Grid(player), key); }
  // Captures `key` for an action row by double click.
  void Capture(int player, int row, Qt::Key key) {
    DoubleClick(player, 1, row);
    ASSERT_EQ(form->Grid(player)->Cell(1, row), kPressAKey);
    Key(player, key);
  }
  QString KeyCell(int player, int row) { return form->Grid(player)->Cell(1, row); }
  uint16_t KeyCode(int player, int entry) { return game->KeysOf(player)[entry].KeyCode; }
  // A radio button takes clicks on its indicator and text only.
  void ClickType(TRadioGroup& group, int index) {
    QRadioButton* item = group.Item(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
    ASSERT_EQ(group.ItemIndex(), index);
  }
  void Apply() { QTest::mouseClick(form->Button1, Qt::LeftButton); }
  void Cancel() { QTest::mouseClick(form->Button2, Qt::LeftButton); }

  ManualClock clock;
  NullCanvas canvas;
  SilentSound sound;
  TPadPlayers pads;  // outlives the dialog, whose Gamepad groups show it
  std::unique_ptr<TGame> game;
  std::unique_ptr<TForm3> form;
  TGamepadOptions* padOptions = nullptr;  // owned by the dialog
};

TEST_F(OptionsDialog, LayoutAndTexts) {
  Open();
  EXPECT_EQ(form->windowTitle(), "Options");
  EXPECT_EQ(form->size(), QSize(415, 281));
  ASSERT_EQ(form->PageControl1->count(), 2);
  EXPECT_EQ(form->PageControl1->tabText(0), "Player 1");
  EXPECT_EQ(form->PageControl1->tabText(1), "Player 2");
  EXPECT_EQ(form->Button1->text(), "Apply");
  EXPECT_EQ(form->Button2->text(), "Cancel");
  for (QPushButton* button : {form->Button1, form->Button2}) {
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
  const char* actions[] = {"Move left",     "Move right", "Crouch",    "Jump",        "Punch left",
                           "Punch left up", "Block",      "Cick left", "Cick left up"};
  for (int p = 1; p <= 2; ++p) {
    TKeyGrid& grid = *form->Grid(p);
    EXPECT_EQ(grid.rowCount() + 1, 20);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.Cell(0, 0), "Action");
    EXPECT_EQ(grid.Cell(1, 0), "Key");
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(grid.Cell(0, r), actions[r - 1]);
    for (int r = 10; r <= 19; ++r) EXPECT_EQ(grid.Cell(0, r), "");
    EXPECT_EQ(grid.columnWidth(0), 148);
    EXPECT_EQ(grid.columnWidth(1), 67);
  }
  EXPECT_EQ(form->Player1_type->title(), "Player type");
  EXPECT_EQ(form->Player1_type->Item(0)->text(), "Human");
  EXPECT_EQ(form->Player1_type->Item(1)->text(), "Computer");
  EXPECT_EQ(form->SkillBar1->minimum(), 0);
  EXPECT_EQ(form->SkillBar1->maximum(), 3);
  EXPECT_EQ(form->SkillBar2->orientation(), Qt::Vertical);
  for (const char* text : {"MAX", "MIN", "Skill level", "Player color"}) {
    bool found = false;
    for (QLabel* label : form->findChildren<QLabel*>()) found = found || label->text() == text;
    EXPECT_TRUE(found) << text;
  }
}

// Widgets of `parent` (direct children) that are shown must lie inside it, apart from each
// other.
void ExpectApartAndInside(QWidget* parent, const char* what) {
  SCOPED_TRACE(what);
  QList<QWidget*> shown;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisibleTo(parent) && !child->isWindow()) shown.append(child);
  }
  ASSERT_GE(shown.size(), 2);
  for (int i = 0; i < shown.size(); ++i) {
    const QRect place = shown[i]->geometry();
    EXPECT_TRUE(parent->rect().contains(place)) << shown[i]->objectName().toStdString();
    for (int j = 0; j < i; ++j) {
      EXPECT_FALSE(place.intersects(shown[j]->geometry()))
          << shown[i]->metaObject()->className() << " " << shown[i]->objectName().toStdString()
          << " overlaps " << shown[j]->metaObject()->className() << " "
          << shown[j]->objectName().toStdString();
    }
  }
}

void ExpectSameFont(const QWidget& widget, const QFont& font) {
  const QFontInfo used(widget.font());
  EXPECT_EQ(used.family(), QFontInfo(font).family()) << widget.objectName().toStdString();
  EXPECT_EQ(used.pointSize(), QFontInfo(font).pointSize()) << widget.objectName().toStdString();
}

// A framed group: its caption inside the box, across the frame's top line (not above the
// frame); what it holds inside the frame, clear of the caption and of each other; the caption
// and the controls in the dialog's font.
void ExpectCaptionOnFrame(QGroupBox& box, const QFont& font) {
  SCOPED_TRACE(box.title().toStdString());
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const auto part = [&](QStyle::SubControl sc) {
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, sc, &box);
  };
  const QRect caption = part(QStyle::SC_GroupBoxLabel);
  const QRect frame = part(QStyle::SC_GroupBoxFrame);
  EXPECT_TRUE(box.rect().contains(caption));
  EXPECT_TRUE(caption.top() <= frame.top() && frame.top() <= caption.bottom())
      << "the frame's top line runs through the caption: caption " << caption.top() << ".."
      << caption.bottom() << ", frame from " << frame.top();
  ExpectSameFont(box, font);
  ExpectApartAndInside(&box, "group");
  for (QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisibleTo(&box)) continue;
    SCOPED_TRACE(child->objectName().toStdString());
    const QRect place = child->geometry();
    EXPECT_TRUE(box.contentsRect().contains(place));
    EXPECT_TRUE(frame.contains(place));
    EXPECT_FALSE(place.intersects(caption));
    ExpectSameFont(*child, font);
  }
}

// A table shows its header and exactly `rows` rows: all of them in view without a scroll bar,
// no empty room below the last, and every text within its column.
void ExpectRowsFit(QTableView& table, int rows) {
  SCOPED_TRACE(table.objectName().toStdString());
  EXPECT_FALSE(table.verticalScrollBar()->isVisible());
  EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
  QList<int> shown;
  for (int r = 0; r < table.model()->rowCount(); ++r) {
    if (!table.isRowHidden(r)) shown.append(r);
  }
  ASSERT_EQ(shown.size(), rows);
  EXPECT_EQ(table.rowViewportPosition(shown.front()), 0);
  EXPECT_EQ(table.rowViewportPosition(shown.back()) + table.rowHeight(shown.back()),
            table.viewport()->height());
  for (int r : shown) {
    for (int c = 0; c < table.model()->columnCount(); ++c) {
      const QString text = table.model()->index(r, c).data().toString();
      EXPECT_LT(table.fontMetrics().horizontalAdvance(text), table.columnWidth(c))
          << text.toStdString();
    }
  }
}

// At the dialog's size, in the project's font, with and without the Gamepad groups: every
// caption on its frame, no control on another or outside its parent, no text cut off, the
// nine action rows in the key grids and the ten pad rows in the pad tables, each table exactly
// as tall as its rows, and Apply and Cancel below the tabs.
TEST_F(OptionsDialog, NothingOverlapsOrIsCutOff) {
  for (const bool withPads : {false, true}) {
    SCOPED_TRACE(withPads ? "with the Gamepad groups" : "without the Gamepad groups");
    Open(withPads);
    if (withPads) {
      // A name that takes two lines.
      ASSERT_EQ(pads.Attach(7, "Wireless Gamepad Controller Two"), 1);
    }
    QApplication::processEvents();
    EXPECT_EQ(QFontInfo(form->font()).family(), "Liberation Sans");
    ExpectApartAndInside(form.get(), "dialog");
    for (QPushButton* button : {form->Button1, form->Button2})
      EXPECT_GT(button->y(), form->PageControl1->geometry().bottom());
    for (int player = 1; player <= 2; ++player) {
      SCOPED_TRACE(player);
      form->PageControl1->setCurrentIndex(player - 1);
      QApplication::processEvents();
      QWidget* page = form->PageControl1->widget(player - 1);
      QGroupBox* skill = player == 1 ? form->SkillBox1 : form->SkillBox2;
      ASSERT_TRUE(skill->isVisible()) << "a computer player shows its skill box";
      ExpectApartAndInside(page, "page");
      ExpectApartAndInside(skill, "skill box");

      TRadioGroup* type = player == 1 ? form->Player1_type : form->Player2_type;
      const QSize need = type->minimumSizeHint();
      EXPECT_LE(need.width(), type->width());
      EXPECT_LE(need.height(), type->height());
      ExpectCaptionOnFrame(*type, form->font());
      for (int i = 0; i < 2; ++i)
        EXPECT_GE(type->Item(i)->width(), type->Item(i)->sizeHint().width());

      for (QLabel* label : page->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        if (label->wordWrap()) {
          EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
          EXPECT_GE(label->width(), label->sizeHint().width());
        }
        EXPECT_GE(label->height(), label->fontMetrics().height());
      }

      // The nine action rows, all in view; the unused rows are kept but not shown.
      TKeyGrid& grid = *form->Grid(player);
      for (int r = 1; r <= 19; ++r) EXPECT_EQ(grid.isRowHidden(r - 1), r > 9) << r;
      ExpectRowsFit(grid, 9);

      if (!withPads) continue;
      TGamepadPanel& panel = *padOptions->Panel(player);
      ASSERT_EQ(panel.parentWidget(), page);
      ASSERT_TRUE(panel.isVisible());
      ExpectCaptionOnFrame(panel, form->font());
      EXPECT_EQ(panel.PadName->text(), player == 1 ? "Wireless Gamepad Controller Two" : "none");
      // Under the other controls, straight after the lowest of them, and across them.
      const QRect others = grid.geometry() | type->geometry() | skill->geometry();
      EXPECT_GT(panel.y(), others.bottom());
      EXPECT_LE(panel.y(), others.bottom() + 8);
      EXPECT_EQ(panel.x(), others.x());
      EXPECT_EQ(panel.geometry().right(), others.right());
      ExpectRowsFit(*panel.Buttons, 10);
      EXPECT_EQ(panel.Buttons->item(9, 0)->text(), "Pause");
      EXPECT_EQ(panel.Buttons->horizontalHeader()->length(), panel.Buttons->viewport()->width())
          << "the columns fill the table's width";
    }
  }
}

// The skill bar's fill grows towards MAX: full at MAX (value 0, at the top), empty at MIN.
TEST_F(OptionsDialog, SkillBarIsFilledFromMinUpToTheHandle) {
  Open();
  QSlider* bar = form->SkillBar1;
  const QColor fill = bar->palette().color(QPalette::Highlight);
  const auto filledRows = [&](int value, bool upper) {
    bar->setValue(value);
    const QImage image = bar->grab().toImage();
    int rows = 0;
    const int from = upper ? 0 : image.height() / 2;
    for (int y = from; y < from + image.height() / 2; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.hue() - fill.hue()) < 12 && c.saturation() > 60) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  const int maxUpper = filledRows(0, true);
  const int maxLower = filledRows(0, false);
  const int minUpper = filledRows(3, true);
  const int minLower = filledRows(3, false);
  EXPECT_GT(maxUpper, 10);
  EXPECT_GT(maxLower, 10);
  EXPECT_LT(minUpper, 3);
  EXPECT_LT(minLower, 3);
  EXPECT_EQ(filledRows(2, true), 0) << "at 2 only the lower part is filled";
  EXPECT_GT(filledRows(2, false), 5);
}

TEST_F(OptionsDialog, FirstStartShowsAndWritesTheDefaults) {
  Open();
  EXPECT_EQ(ReadBytes("options.dat"), FirstStartBytes());
  const std::array<const std::array<uint16_t, kOptionRows>*, 2> defaults = {&DefaultKeys1,
                                                                            &DefaultKeys2};
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    for (int r = 1; r <= kOptionRows; ++r) {
      EXPECT_EQ(KeyCell(p, r), NameOf((*defaults[p - 1])[r - 1]));
      EXPECT_EQ(KeyCode(p, r - 1), (*defaults[p - 1])[r - 1]);  // 0 in entries 9..18
    }
    EXPECT_EQ(KeyCode(p, 19), 0);
    EXPECT_TRUE(game->Fighter(p).IsComputer);
    // The level the bar shows and the file stores.
    EXPECT_EQ(game->Fighter(p).Skill, 0);
  }
  EXPECT_EQ(form->Player1_type->ItemIndex(), 1);
  EXPECT_EQ(form->Player2_type->ItemIndex(), 1);
  EXPECT_FALSE(form->SkillBox1->isHidden());
  EXPECT_FALSE(form->SkillBox2->isHidden());
  EXPECT_EQ(form->SkillBar1->value(), 0);
  EXPECT_EQ(form->p1_color->Color(), 0x008000u);
  EXPECT_EQ(form->p2_color->Color(), 0xFF0000u);
  EXPECT_FALSE(fs::exists("options.dat.bad"));

  // The second start reads the file back: the rows without a key now hold 1.
  Open();
  for (int p = 1; p <= 2; ++p) {
    for (int r = 10; r <= kOptionRows; ++r) {
      EXPECT_EQ(KeyCode(p, r - 1), 1);
      EXPECT_EQ(KeyCell(p, r), "");
    }
    EXPECT_EQ(KeyCode(p, 0), p == 1 ? 37 : 79);
  }
  EXPECT_EQ(ReadBytes("options.dat"), FirstStartBytes());
}

TEST_F(OptionsDialog, CaptureLocksTheSelectionUntilAKeyArrives) {
  Open();
  DoubleClick(1, 1, 4);  // "Jump"
  EXPECT_EQ(KeyCell(1, 4), kPressAKey);
  TKeyGrid& grid = Grid(1);
  const QModelIndex waiting = grid.currentIndex();
  EXPECT_EQ(waiting.row() + 1, 4);

  // Neither a click nor a double click elsewhere moves the selection or starts a second
  // capture.
  Click(1, 1, 2);
  DoubleClick(1, 1, 6);
  EXPECT_EQ(grid.currentIndex(), waiting);
  EXPECT_EQ(grid.CurRow, 4);
  EXPECT_EQ(KeyCell(1, 2), "Right arrow");
  EXPECT_EQ(KeyCell(1, 6), "S");

  Key(1, Qt::Key_Q);
  EXPECT_EQ(KeyCell(1, 4), "Q");
  // The binding is only shown: the game keeps the old key until Apply.
  EXPECT_EQ(KeyCode(1, KeyJump), 38);

  Click(1, 1, 2);
  EXPECT_EQ(grid.currentIndex().row() + 1, 2);
}

// Each grid keeps its own selection: working in the other player's grid neither steals nor
// frees a waiting cell.
TEST_F(OptionsDialog, WaitingCellSurvivesWorkInTheOtherGrid) {
  Open();
  DoubleClick(1, 1, 4);
  ASSERT_EQ(KeyCell(1, 4), kPressAKey);
  Click(2, 1, 2);
  EXPECT_EQ(form->KeyList2->CurRow, 2);
  Key(2, Qt::Key_Return);
  Key(2, Qt::Key_W);
  EXPECT_EQ(KeyCell(2, 2), "W");
  EXPECT_EQ(KeyCell(1, 4), kPressAKey);

  Click(1, 1, 6);
  EXPECT_EQ(form->KeyList1->CurRow, 4) << "still locked";
  Key(1, Qt::Key_Q);
  EXPECT_EQ(KeyCell(1, 4), "Q");
  EXPECT_EQ(KeyCell(1, 6), "S");
}

TEST_F(OptionsDialog, EnterStartsACaptureAndASecondEnterBindsEnter) {
  Open();
  Click(1, 1, 5);
  Key(1, Qt::Key_Return);
  EXPECT_EQ(KeyCell(1, 5), kPressAKey);
  Key(1, Qt::Key_Return);
  EXPECT_EQ(KeyCell(1, 5), "ENTER");
  EXPECT_TRUE(form->isVisible()) << "Enter never closes the dialog";
}

// Keys the dialog or the focus chain would otherwise take reach a waiting cell, and outside a
// capture they close nothing.
// Esc is the way out of a capture (the old key stays) and can no longer be bound; any other
// key, Tab included, binds as before. With no capture waiting, Esc closes the dialog as Cancel.
TEST_F(OptionsDialog, EscCancelsACaptureOrClosesTheDialogAsCancel) {
  Open();
  const OptionsData stored = ControlsOf(*form);
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE(player);
    const QString old = KeyCell(player, 7);
    Capture(player, 7, Qt::Key_Escape);
    EXPECT_EQ(KeyCell(player, 7), old);
    EXPECT_FALSE(form->Grid(player)->Waiting());
    EXPECT_TRUE(form->isVisible());
  }
  Capture(1, 7, Qt::Key_Tab);
  EXPECT_EQ(KeyCell(1, 7), "TAB");
  EXPECT_TRUE(form->isVisible());
  // After Esc has ended a capture the selection moves again.
  Capture(1, 3, Qt::Key_Escape);
  Click(1, 1, 4);
  EXPECT_EQ(form->KeyList1->CurRow, 4);

  // No capture waiting: Esc is Cancel.
  ClickType(*form->Player1_type, 0);
  ASSERT_NE(ControlsOf(*form), stored);
  Key(1, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_EQ(ControlsOf(*form), stored);
  EXPECT_TRUE(game->Fighter(1).IsComputer);

  // Wherever the focus is.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->Button1->setFocus();
  QTest::keyClick(form->Button1, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

// A captured key leaves every other cell that showed it, in either grid.
TEST_F(OptionsDialog, CapturedKeyIsDroppedFromEveryOtherCell) {
  struct Case {
    const char* what;
    int player;
    int row;
    Qt::Key key;
    int emptiedPlayer;
    int emptiedRow;
  };
  const Case cases[] = {
      {"player 2 takes Space from player 1's Block", 2, 7, Qt::Key_Space, 1, 7},
      {"player 1 takes A from its own Punch left", 1, 3, Qt::Key_A, 1, 5},
      {"player 1 takes O from player 2's Move left", 1, 1, Qt::Key_O, 2, 1},
      {"player 1 takes K from player 2's Punch left", 1, 4, Qt::Key_K, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("options.dat");
    Open();
    const OptionsData before = ControlsOf(*form);
    Capture(c.player, c.row, c.key);
    const QString name = KeyCell(c.player, c.row);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(KeyCell(c.emptiedPlayer, c.emptiedRow), "");
    // The dialog says where the key came from, also when that cell is on the other tab.
    EXPECT_EQ(form->CaptureNoteText(),
              QString("%1 was Player %2's %3; that cell is now empty.")
                  .arg(name)
                  .arg(c.emptiedPlayer)
                  .arg(form->Grid(c.emptiedPlayer)->Cell(0, c.emptiedRow)));
    EXPECT_TRUE(form->CaptureNote->isVisible());
    // Nothing else changed.
    OptionsData expected = before;
    expected.Keys[c.player - 1][c.row - 1] = KeyNameToCode(name.toStdString());
    expected.Keys[c.emptiedPlayer - 1][c.emptiedRow - 1] = 1;
    EXPECT_EQ(ControlsOf(*form), expected);
    // In force only after Apply.
    EXPECT_NE(KeyCode(c.emptiedPlayer, c.emptiedRow - 1), 1);
    Apply();
    EXPECT_EQ(KeyCode(c.emptiedPlayer, c.emptiedRow - 1), 1);
    EXPECT_EQ(KeyCode(c.player, c.row - 1), expected.Keys[c.player - 1][c.row - 1]);
    EXPECT_EQ(FileOptions(), expected);
    EXPECT_EQ(form->CaptureNoteText(), "") << "Apply starts afresh";
  }
  // A key that was nowhere else says nothing.
  fs::remove("options.dat");
  Open();
  Capture(1, 1, Qt::Key_Z);
  EXPECT_EQ(KeyCell(1, 1), "Z");
  EXPECT_EQ(form->CaptureNoteText(), "");
}

TEST_F(OptionsDialog, UnnamedKeyLeavesTheCellEmptyAndNoBindingAfterApply) {
  Open();
  // "=" is code 187, which has no name.
  Capture(1, 2, Qt::Key_Equal);
  EXPECT_EQ(KeyCell(1, 2), "");
  // The other empty cells are not touched, nor is any named cell.
  for (int r = 10; r <= 19; ++r) EXPECT_EQ(KeyCell(1, r), "");
  EXPECT_EQ(KeyCell(2, 1), "O");
  Apply();
  EXPECT_EQ(KeyCode(1, KeyMoveRight), 1);
  EXPECT_EQ(FileOptions().Keys[0][1], 1);
}

TEST_F(OptionsDialog, DoubleClickOutsideTheActionKeysDoesNothing) {
  Open();
  const OptionsData before = ControlsOf(*form);
  struct Case {
    int col;
    int row;
  };
  for (const Case c : {Case{0, 4}, Case{0, 1}, Case{0, 9}}) {
    SCOPED_TRACE(::testing::Message() << "col " << c.col << " row " << c.row);
    DoubleClick(2, c.col, c.row);
    EXPECT_EQ(form->KeyList2->CurRow, c.row) << "the cell is selected";
    EXPECT_EQ(ControlsOf(*form), before);
    EXPECT_FALSE(form->KeyList2->Waiting());
  }
}

TEST_F(OptionsDialog, ApplyWithAWaitingCellStoresNoKey) {
  Open();
  DoubleClick(2, 1, 3);
  ASSERT_EQ(KeyCell(2, 3), kPressAKey);
  Apply();
  EXPECT_EQ(FileOptions().Keys[1][2], 0);
  EXPECT_EQ(KeyCode(2, KeyCrouch), 0);
  EXPECT_EQ(KeyCell(2, 3), "");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(OptionsDialog, PlayerTypeShowsTheSkillBoxAndReachesTheFighterOnApply) {
  Open();
  ClickType(*form->Player1_type, 0);  // "Human"
  EXPECT_TRUE(form->SkillBox1->isHidden());
  EXPECT_FALSE(form->SkillBox2->isHidden());
  EXPECT_TRUE(game->Fighter(1).IsComputer) << "stays computer-played until Apply";

  form->PageControl1->setCurrentIndex(1);
  form->SkillBar2->setValue(2);
  Apply();
  EXPECT_FALSE(game->Fighter(1).IsComputer);
  EXPECT_TRUE(form->SkillBox1->isHidden());
  EXPECT_TRUE(game->Fighter(2).IsComputer);
  EXPECT_EQ(game->Fighter(2).Skill, 2);
  const OptionsData stored = FileOptions();
  EXPECT_EQ(stored.Types, (std::array<int32_t, 2>{0, 1}));
  EXPECT_EQ(stored.Skills, (std::array<int32_t, 2>{0, 2}));

  // And back to "Computer".
  form->show();
  form->PageControl1->setCurrentIndex(0);
  ClickType(*form->Player1_type, 1);
  EXPECT_FALSE(form->SkillBox1->isHidden());
  EXPECT_FALSE(game->Fighter(1).IsComputer);
}

TEST_F(OptionsDialog, ColourComesFromTheColourDialogAndReachesTheFighterOnApply) {
  Open();
  const QColor chosen(0x11, 0x22, 0x33);
  QColor startedAt;
  QTimer::singleShot(0, form.get(), [&] {
    startedAt = form->ColorDialog1->currentColor();
    form->ColorDialog1->setCurrentColor(chosen);
    form->ColorDialog1->accept();
  });
  QTest::mouseClick(form->p2_color, Qt::RightButton);
  EXPECT_EQ(form->p2_color->Color(), 0x332211u);
  EXPECT_EQ(startedAt, QColor(0, 0, 0xFF)) << "the picker starts at player 2's blue";
  EXPECT_EQ(form->p1_color->Color(), 0x008000u);

  // A colour dialog left with Cancel changes nothing.
  QTimer::singleShot(0, form.get(), [&] {
    startedAt = form->ColorDialog1->currentColor();
    form->ColorDialog1->setCurrentColor(Qt::white);
    form->ColorDialog1->reject();
  });
  QTest::mouseClick(form->p1_color, Qt::LeftButton);
  EXPECT_EQ(form->p1_color->Color(), 0x008000u);
  EXPECT_EQ(startedAt, QColor(0, 0x80, 0)) << "the picker starts at player 1's green";

  Apply();
  EXPECT_EQ(game->Fighter(2).Color, 0x332211u);
  EXPECT_EQ(game->Fighter(1).Color, 0x008000u);
  EXPECT_EQ(FileOptions().Colors, (std::array<uint32_t, 2>{0x008000, 0x332211}));
}

TEST_F(OptionsDialog, CancelRestoresWhatTheFileHolds) {
  Open();
  Apply();  // the fighters now carry the stored colours
  form->show();
  const auto fileBefore = ReadBytes("options.dat");
  const OptionsData shown = ControlsOf(*form);
  const KeyRow keys1 = game->KeysOf(1);

  Capture(1, 1, Qt::Key_Z);
  Capture(2, 9, Qt::Key_Left);  // also empties player 1's Move left
  ClickType(*form->Player2_type, 0);
  form->SkillBar1->setValue(3);
  form->p1_color->SetColor(0x0000FF);
  DoubleClick(1, 1, 8);  // and a capture left waiting
  ASSERT_NE(ControlsOf(*form), shown);

  Cancel();
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_EQ(ControlsOf(*form), shown);
  EXPECT_FALSE(form->SkillBox2->isHidden());
  EXPECT_FALSE(form->KeyList1->Waiting());
  EXPECT_EQ(ReadBytes("options.dat"), fileBefore);
  for (int i = 0; i < kKeyEntries; ++i) EXPECT_EQ(game->KeysOf(1)[i].KeyCode, keys1[i].KeyCode);
  EXPECT_TRUE(game->Fighter(2).IsComputer);
  EXPECT_EQ(game->Fighter(1).Skill, 0);
  EXPECT_EQ(game->Fighter(1).Color, 0x008000u);
}

TEST_F(OptionsDialog, StoredFileIsShownAndPutInForce) {
  OptionsData stored = AsStored(DefaultOptions());
  stored.Keys[0][3] = 187;  // bound, but without a name
  stored.Keys[1][0] = 81;   // "Q"
  stored.Types = {kTypeComputer, kTypeHuman};
  stored.Skills = {2, 3};
  stored.Colors = {0x0000FF, 0x00FFFF};
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", stored, error)) << error;
  Open();
  EXPECT_EQ(KeyCell(1, 4), "");
  EXPECT_EQ(KeyCode(1, KeyJump), 187);
  EXPECT_EQ(KeyCell(2, 1), "Q");
  EXPECT_EQ(KeyCode(2, KeyMoveLeft), 81);
  EXPECT_FALSE(game->Fighter(2).IsComputer);
  EXPECT_TRUE(form->SkillBox2->isHidden());
  EXPECT_EQ(game->Fighter(1).Skill, 2);
  EXPECT_EQ(form->SkillBar1->value(), 2);
  EXPECT_EQ(form->p2_color->Color(), 0x00FFFFu);

  // The unnamed binding works until the next Apply, which stores its empty cell as 1.
  game->KeyDown(187);
  EXPECT_EQ(game->KeysOf(1)[KeyJump].Held, 1);
  game->KeyUp(187);
  Apply();
  EXPECT_EQ(KeyCode(1, KeyJump), 1);
  EXPECT_EQ(FileOptions().Keys[0][3], 1);
}

TEST_F(OptionsDialog, UntrustedFileIsKeptAndTheDefaultsAreWritten) {
  std::vector<uint8_t> bytes = FirstStartBytes();
  bytes[92] = 9;  // player 1 skill 9
  bytes[0] = 81;  // and a "Q" that must not be used
  WriteBytes("options.dat", bytes);
  Open();
  EXPECT_EQ(ReadBytes("options.dat.bad"), bytes);
  EXPECT_EQ(ReadBytes("options.dat"), FirstStartBytes());
  EXPECT_EQ(KeyCell(1, 1), "Left arrow");
  EXPECT_EQ(game->Fighter(1).Skill, 0);
}

TEST_F(OptionsDialog, ReadOnlyFileIsUsedAndApplyStillTakesEffect) {
  OptionsData stored = AsStored(DefaultOptions());
  stored.Types = {kTypeHuman, kTypeHuman};
  stored.Keys[0][0] = 90;  // "Z"
  std::string error;
  ASSERT_TRUE(WriteOptionsFile("options.dat", stored, error)) << error;
  fs::permissions("options.dat",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto bytes = ReadBytes("options.dat");

  Open();
  EXPECT_EQ(KeyCell(1, 1), "Z");
  EXPECT_EQ(KeyCode(1, KeyMoveLeft), 90);
  EXPECT_FALSE(game->Fighter(1).IsComputer);
  EXPECT_EQ(ReadBytes("options.dat"), bytes);

  // The file cannot take the change, but the player's choice holds for this run, and the
  // player is told that it will not be kept.
  Capture(1, 1, Qt::Key_X);
  QString told;
  QTimer::singleShot(0, [&told] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  Apply();
  EXPECT_TRUE(told.startsWith("The options could not be saved")) << told.toStdString();
  EXPECT_EQ(ReadBytes("options.dat"), bytes);
  EXPECT_EQ(KeyCell(1, 1), "X");
  EXPECT_EQ(KeyCode(1, KeyMoveLeft), 88);
}

}  // namespace
}  // namespace brawlix
