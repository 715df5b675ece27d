// TForm3, the options dialog: per player the keys of the nine actions (captured from the
// keyboard), the player type, the skill of a computer player and the body colour. Its controls
// are the options' state between Apply and Cancel; options.dat keeps them between runs.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <functional>
#include <string>

#include "options/options_file.h"
#include "platform/canvas.h"

class QButtonGroup;
class QColorDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableView;

namespace brawlix {

class TCellSelection;
class TGame;

inline constexpr char kPressAKey[] = "Press a key";

// A key grid: the "Action" and "Key" columns over 19 rows, of which the nine that name an action
// are shown. Rows are counted as the dialog counts them, with the header as row 0, so grid row
// r is KeyTable entry r - 1.
class TKeyGrid : public QTableWidget {
  Q_OBJECT
 public:
  TKeyGrid(int player, QWidget* parent);
  ~TKeyGrid() override;

  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  // Whether the cell last accepted as selected waits for a key.
  bool Waiting() const;
  // Starts a capture in the current cell, remembering its key for Esc.
  void StartCapture();
  // Esc: the waiting cell gets its old key back.
  void CancelCapture();

  const int Player;
  // The cell this grid last accepted as selected (0, 0 before any). Each grid keeps its own:
  // with one pair for both grids, selecting in one grid would free the other grid's waiting
  // cell from its lock and leave it waiting for good.
  int CurCol = 0;
  int CurRow = 0;
  // What the waiting cell showed before its capture started.
  QString KeyBeforeCapture;

  // Asked before a cell becomes selected; false refuses.
  std::function<bool(int col, int row)> OnSelectCell;
  // A key went down while the grid had the focus, with its virtual-key code.
  std::function<void(int code)> OnKeyDown;
  std::function<void()> OnDblClick;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  TCellSelection* selection_;
};

// Lets the grid refuse a change of selection, which a plain table has no hook for.
class TCellSelection : public QItemSelectionModel {
  Q_OBJECT
 public:
  TCellSelection(TKeyGrid& grid, QAbstractItemModel* model);
  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;
  using QItemSelectionModel::select;
  void Detach() { grid_ = nullptr; }

 private:
  TKeyGrid* grid_;
};

// A group box of the dialog: its caption sits on the frame's top line, inside the box the frame
// draws, in the dialog's font. The style's own look would put the caption above the frame.
void PutCaptionOnFrame(QGroupBox& box);

// The height at which a table shows its header and `rows` rows, no more and no less.
int HeightForRows(const QTableView& table, int rows);

// "Player type": "Human" (index 0) and "Computer" (index 1).
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const;

 signals:
  void Clicked();

 private:
  QButtonGroup* group_;
};

// A rectangle filled with a player's colour; any mouse button on it asks for a new colour.
class TColorSwatch : public QFrame {
  Q_OBJECT
 public:
  explicit TColorSwatch(QWidget* parent);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

 signals:
  void MouseDown();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  TColor color_ = 0;
};

TColor FromQColor(const QColor& color);

// The skill track bar. Its value 0 ("MAX") is at the top, and the bar is filled from that end:
// the fuller the bar, the stronger the computer player.
class TSkillBar : public QSlider {
  Q_OBJECT
 public:
  explicit TSkillBar(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// "K was Player 2's Punch left; that cell is now empty."
QString TakenKeyNote(const QString& key, int player, int row);

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  // Created once, after the main window, so that the game's fighters exist: reads the options
  // file (in the current directory unless `path` says otherwise) and puts it in force.
  explicit TForm3(TGame& game, QWidget* parent = nullptr, std::string path = kOptionsFileName);

  void LoadDefaults();
  // Writes the controls to the file; false when the file could not be written.
  bool SaveOptions();
  void LoadOptions();
  void DropDuplicateKey(int player, int row, int code);
  // The line that says which cells a capture emptied; empty when it emptied none.
  QString CaptureNoteText() const;
  // The options as the controls show them, as SaveOptions writes them.
  OptionsData ControlsData() const;
  // The fighters take the swatches' colours.
  void ColorFighters();

  void Button1Click();
  void Button2Click();

  // Puts `group`, a child of the player's page, below the controls already on it and across
  // them, and makes the tabs and the dialog grow to fit it.
  void AddBelowControls(int player, QWidget& group);

  TKeyGrid* Grid(int player) const { return player == 1 ? KeyList1 : KeyList2; }
  QWidget* Page(int player) const { return player == 1 ? SetKeys : TabSheet1; }
  const std::string& Path() const { return path_; }

  QTabWidget* PageControl1;
  QWidget* SetKeys;
  QWidget* TabSheet1;
  TKeyGrid* KeyList1;
  TKeyGrid* KeyList2;
  TRadioGroup* Player1_type;
  TRadioGroup* Player2_type;
  TColorSwatch* p1_color;
  TColorSwatch* p2_color;
  QGroupBox* SkillBox1;
  QGroupBox* SkillBox2;
  QSlider* SkillBar1;
  QSlider* SkillBar2;
  QPushButton* Button1;
  QPushButton* Button2;
  QColorDialog* ColorDialog1;
  // Says which other cell lost the key just captured.
  QLabel* CaptureNote;

 signals:
  // The options in force changed (after Apply, Cancel or the first load).
  void OptionsApplied();

 protected:
  // Esc closes the dialog as Cancel does (a waiting capture takes Esc first); Enter belongs to
  // the focused control and never closes the dialog.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BuildPage(int player, QWidget* page);
  // Sizes the tabs to the controls on their pages (never below their first size), with Apply,
  // Cancel and the note below them, and the dialog around it all.
  void FitToPages();
  // Shows `data` in the controls and puts it in force in the game.
  void PutInForce(const OptionsData& options);
  void GridKeyDown(TKeyGrid& grid, int code);
  void GridDblClick(TKeyGrid& grid);
  void TypeClick(int player);
  void ColorMouseDown(int player);

  TRadioGroup* TypeGroup(int player) const { return player == 1 ? Player1_type : Player2_type; }
  TColorSwatch* Swatch(int player) const { return player == 1 ? p1_color : p2_color; }
  QGroupBox* SkillBox(int player) const { return player == 1 ? SkillBox1 : SkillBox2; }
  QSlider* SkillBar(int player) const { return player == 1 ? SkillBar1 : SkillBar2; }

  TGame& game_;
  std::string path_;
};

}  // namespace brawlix
