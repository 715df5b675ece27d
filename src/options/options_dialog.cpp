#include "options/options_dialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "common/key_names.h"
#include "game/game.h"
#include "options/key_hint.h"
#include "options/key_strip.h"
#include "platform/qt_canvas.h"
#include "platform/qt_keys.h"

namespace brawlix {

namespace {

constexpr int kRowHeight = 16;

QString Name(uint16_t code) {
  if (code >= KeyNames.size()) return {};
  return QString::fromUtf8(KeyNames[code].data(), static_cast<qsizetype>(KeyNames[code].size()));
}

uint16_t Code(const QString& text) {
  return KeyNameToCode(text.toStdString());
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

// --- Shared by the dialog's boxes and tables ---

void PutCaptionOnFrame(QGroupBox& box) {
  // A style sheet stops the font of the box's parent from reaching the box and what it holds;
  // it names that font again.
  const QFont font = box.font();
  box.setStyleSheet(
      QStringLiteral(
          "QGroupBox, QGroupBox * { font-family: '%1'; font-size: %2pt; }"
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
          " left: 6px; padding: 0 2px; }")
          .arg(font.family())
          .arg(font.pointSizeF()));
}

int HeightForRows(const QTableView& table, int rows) {
  table.ensurePolished();
  // As the table sizes its header; then every row at the rows' height, inside the frame.
  const QHeaderView& header = *table.horizontalHeader();
  const int headerHeight =
      header.isHidden() ? 0
                        : std::min(std::max(header.minimumHeight(), header.sizeHint().height()),
                                   header.maximumHeight());
  return 2 * table.frameWidth() + headerHeight +
         rows * table.verticalHeader()->defaultSectionSize();
}

// --- TKeyGrid ---

TKeyGrid::TKeyGrid(int player, QWidget* parent)
    : QTableWidget(kOptionRows, 2, parent), Player(player) {
  setObjectName(player == 1 ? "KeyList1" : "KeyList2");
  selection_ = new TCellSelection(*this, model());
  setSelectionModel(selection_);
  setHorizontalHeaderLabels({"Action", "Key"});
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setFixedHeight(kRowHeight);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  setColumnWidth(0, 148);
  setColumnWidth(1, 67);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  for (int r = 0; r < kOptionRows; ++r) {
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      setItem(r, c, item);
    }
  }
}

TKeyGrid::~TKeyGrid() {
  // The table's own tear-down still selects; by then this grid is gone.
  selection_->Detach();
}

QString TKeyGrid::Cell(int col, int row) const {
  if (row == 0) return horizontalHeaderItem(col)->text();
  const QTableWidgetItem* cell = item(row - 1, col);
  return cell == nullptr ? QString() : cell->text();
}

void TKeyGrid::SetCell(int col, int row, const QString& text) {
  if (row == 0) {
    horizontalHeaderItem(col)->setText(text);
    return;
  }
  item(row - 1, col)->setText(text);
}

bool TKeyGrid::Waiting() const {
  return CurRow > 0 && Cell(CurCol, CurRow) == kPressAKey;
}

void TKeyGrid::StartCapture() {
  KeyBeforeCapture = Cell(CurCol, CurRow);
  SetCell(CurCol, CurRow, kPressAKey);
}

void TKeyGrid::CancelCapture() {
  if (Waiting()) SetCell(CurCol, CurRow, KeyBeforeCapture);
}

bool TKeyGrid::event(QEvent* e) {
  // A waiting cell takes every key, Tab and shortcut keys included.
  if (Waiting()) {
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();
      return true;
    }
    if (e->type() == QEvent::KeyPress) {
      keyPressEvent(static_cast<QKeyEvent*>(e));
      return true;
    }
  }
  return QTableWidget::event(e);
}

void TKeyGrid::keyPressEvent(QKeyEvent* e) {
  // Esc is the way out of a capture: the old key stays, and the dialog stays open.
  if (e->key() == Qt::Key_Escape && Waiting()) {
    CancelCapture();
    e->accept();
    return;
  }
  if (OnKeyDown) OnKeyDown(VirtualKeyCode(*e));
  // The key then goes on to the grid as usual: an arrow that ended a capture also moves.
  QTableWidget::keyPressEvent(e);
}

void TKeyGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableWidget::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick();
}

TCellSelection::TCellSelection(TKeyGrid& grid, QAbstractItemModel* model)
    : QItemSelectionModel(model, &grid), grid_(&grid) {}

void TCellSelection::setCurrentIndex(const QModelIndex& index,
                                     QItemSelectionModel::SelectionFlags command) {
  if (grid_ != nullptr && index.isValid() && index != currentIndex()) {
    const int col = index.column();
    const int row = index.row() + 1;
    if (grid_->OnSelectCell && !grid_->OnSelectCell(col, row)) return;
  }
  QItemSelectionModel::setCurrentIndex(index, command);
}

void TCellSelection::select(const QItemSelection& selection,
                            QItemSelectionModel::SelectionFlags command) {
  if (grid_ != nullptr && grid_->Waiting()) return;
  QItemSelectionModel::select(selection, command);
}

// --- TRadioGroup ---

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox("Player type", parent), group_(new QButtonGroup(this)) {
  PutCaptionOnFrame(*this);
  // The style says where the caption ends and the frame's inside begins; a layout keeps the
  // items there, whatever the font.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 2);
  column->setSpacing(0);
  const char* items[] = {"Human", "Computer"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(items[i], this);
    column->addWidget(button);
    group_->addButton(button, i);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int) { emit Clicked(); });
}

int TRadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = group_->button(index)) button->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const {
  return static_cast<QRadioButton*>(group_->button(index));
}

// --- TColorSwatch ---

TColor FromQColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
}

void TColorSwatch::SetColor(TColor color) {
  color_ = color;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent* e) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
  }
  QFrame::paintEvent(e);
}

void TColorSwatch::mousePressEvent(QMouseEvent* e) {
  e->accept();
  emit MouseDown();
}

// --- TSkillBar ---

TSkillBar::TSkillBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
  // 0 ("MAX") at the top.
  setInvertedAppearance(true);
}

void TSkillBar::paintEvent(QPaintEvent*) {
  // Styles fill the groove from the minimum's end, here the top. Drawn as the mirror image
  // of the opposite value in the opposite direction, the handle stays where it is and the
  // fill runs from the bottom ("MIN") up to it instead: full at MAX, empty at MIN.
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.upsideDown = !option.upsideDown;
  option.sliderPosition = option.maximum - (option.sliderPosition - option.minimum);
  option.sliderValue = option.maximum - (option.sliderValue - option.minimum);
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
  QStylePainter painter(this);
  painter.drawComplexControl(QStyle::CC_Slider, option);
}

QString TakenKeyNote(const QString& key, int player, int row) {
  const std::string_view action = kActionNames[static_cast<std::size_t>(row - 1)];
  return QStringLiteral("%1 was Player %2's %3; that cell is now empty.")
      .arg(key)
      .arg(player)
      .arg(QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size())));
}

// --- TForm3 ---

namespace {

// The tabs, which can tell the size of their pages before they are first shown (until then
// they lay nothing out).
class TPageControl : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  // A page's size when the tabs have `size`, as their layout will make it.
  QSize PageSize(QSize size) const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(), size);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
  }
};

// The controls on a page, hidden ones too (a skill box comes and goes with the player type,
// and the page does not change with it), less `except`.
QRect ControlsPlace(const QWidget& page, const QWidget* except = nullptr) {
  QRect place;
  for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != except) place |= child->geometry();
  }
  return place;
}

}  // namespace

TForm3::TForm3(TGame& game, QWidget* parent, std::string path)
    : QDialog(parent), game_(game), path_(std::move(path)) {
  setObjectName("Form3");
  setWindowTitle("Options");
  setFont(QFont("Liberation Sans", 8));
  move(294, 118);

  PageControl1 = new TPageControl(this);
  SetKeys = new QWidget;
  TabSheet1 = new QWidget;
  PageControl1->addTab(SetKeys, "Player 1");
  PageControl1->addTab(TabSheet1, "Player 2");
  BuildPage(1, SetKeys);
  BuildPage(2, TabSheet1);
  PageControl1->setCurrentIndex(0);

  Button1 = new QPushButton("Apply", this);
  Button2 = new QPushButton("Cancel", this);
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  CaptureNote = new QLabel(this);
  CaptureNote->setObjectName("CaptureNote");
  CaptureNote->setWordWrap(true);
  CaptureNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FitToPages();
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);

  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

  // The action names, then the stored options.
  for (TKeyGrid* grid : {KeyList1, KeyList2}) {
    for (int r = 1; r <= kActionCount; ++r) {
      grid->SetCell(0, r,
                    QString::fromUtf8(kActionNames[r - 1].data(),
                                      static_cast<qsizetype>(kActionNames[r - 1].size())));
    }
    grid->CurCol = 0;
    grid->CurRow = 0;
  }
  LoadOptions();
}

void TForm3::BuildPage(int player, QWidget* page) {
  auto* grid = new TKeyGrid(player, page);
  // Rows 10 to 19 name no action: their keys are kept and saved, but not shown. The grid is
  // as tall as the header and the nine rows it shows.
  for (int r = kActionCount + 1; r <= kOptionRows; ++r) grid->setRowHidden(r - 1, true);
  grid->setGeometry(4, 4, 237, HeightForRows(*grid, kActionCount));
  grid->OnSelectCell = [grid](int col, int row) {
    if (grid->Waiting()) return false;
    grid->CurCol = col;
    grid->CurRow = row;
    return true;
  };
  grid->OnKeyDown = [this, grid](int code) { GridKeyDown(*grid, code); };
  grid->OnDblClick = [this, grid] { GridDblClick(*grid); };

  auto* type = new TRadioGroup(page);
  type->setObjectName(player == 1 ? "Player1_type" : "Player2_type");
  // As tall as the style needs for the caption and both items; what lies below moves down.
  const int typeHeight = std::max(57, type->minimumSizeHint().height());
  type->setGeometry(248, 4, 137, typeHeight);
  const int swatchTop = std::max(68, 4 + typeHeight + 4);
  const int skillTop = std::max(100, swatchTop + 29 + 4);
  connect(type, &TRadioGroup::Clicked, this, [this, player] { TypeClick(player); });

  auto* swatch = new TColorSwatch(page);
  swatch->setObjectName(player == 1 ? "p1_color" : "p2_color");
  swatch->setGeometry(328, swatchTop, 57, 29);
  connect(swatch, &TColorSwatch::MouseDown, this, [this, player] { ColorMouseDown(player); });
  // Right-aligned before the swatch, with a gap, and centred on its height.
  QLabel* colorLabel = MakeLabel("Player color", page, 248, swatchTop);
  colorLabel->setGeometry(248, swatchTop, 72, 29);
  colorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* box = new QGroupBox(page);
  box->setObjectName(player == 1 ? "SkillBox1" : "SkillBox2");
  box->setGeometry(252, skillTop, 133, 109);
  auto* bar = new TSkillBar(box);
  bar->setObjectName(player == 1 ? "SkillBar1" : "SkillBar2");
  bar->setGeometry(8, 20, 29, 81);
  bar->setRange(0, kMaxSkill);
  bar->setSingleStep(1);
  bar->setPageStep(1);
  bar->setTickInterval(1);
  bar->setTickPosition(QSlider::TicksRight);
  MakeLabel("MAX", box, 38, 24);
  MakeLabel("MIN", box, 41, 80);
  QLabel* level = MakeLabel("Skill level", box, 50, 49);
  QFont levelFont = level->font();
  levelFont.setBold(true);
  levelFont.setPixelSize(16);
  level->setFont(levelFont);
  level->setStyleSheet("color: red");
  level->adjustSize();

  if (player == 1) {
    KeyList1 = grid;
    Player1_type = type;
    p1_color = swatch;
    SkillBox1 = box;
    SkillBar1 = bar;
  } else {
    KeyList2 = grid;
    Player2_type = type;
    p2_color = swatch;
    SkillBox2 = box;
    SkillBar2 = bar;
  }
}

void TForm3::FitToPages() {
  // The key grid's distance from the page's edge, kept all round.
  constexpr int kPageMargin = 4;
  QSize need;
  for (const QWidget* page : {SetKeys, TabSheet1}) {
    const QRect used = ControlsPlace(*page);
    need = need.expandedTo(QSize(used.right() + 1 + kPageMargin, used.bottom() + 1 + kPageMargin));
  }
  // What the tabs' frame and bar take of their size does not depend on it.
  const QSize first(401, 241);
  const QSize tabs =
      first.expandedTo(need + first - static_cast<TPageControl*>(PageControl1)->PageSize(first));
  PageControl1->setGeometry(8, 4, tabs.width(), tabs.height());
  const int below = PageControl1->geometry().bottom() + 1;
  Button1->setGeometry(8, below + 7, 75, 25);
  Button2->setGeometry(88, below + 7, 75, 25);
  CaptureNote->setGeometry(170, below + 3, tabs.width() - 162, 32);
  setFixedSize(PageControl1->geometry().right() + 1 + 6, below + 36);
}

void TForm3::AddBelowControls(int player, QWidget& group) {
  constexpr int kGap = 4;
  const QRect used = ControlsPlace(*Page(player), &group);
  group.ensurePolished();
  group.setGeometry(used.left(), used.bottom() + 1 + kGap, used.width(),
                    group.minimumSizeHint().height());
  FitToPages();
}

void TForm3::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // A waiting capture has taken its Esc already; this one means "Cancel".
      e->accept();
      Button2Click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TForm3::GridDblClick(TKeyGrid& grid) {
  if (grid.CurCol > 0 && grid.CurRow > 0 && !grid.Cell(0, grid.CurRow).isEmpty() &&
      !grid.Waiting()) {
    grid.StartCapture();
    CaptureNote->clear();
  }
}

void TForm3::GridKeyDown(TKeyGrid& grid, int code) {
  constexpr int kEnter = 13;
  if (code == kEnter && grid.CurCol > 0 && grid.CurRow > 0 &&
      !grid.Cell(0, grid.CurRow).isEmpty() && grid.Cell(1, grid.CurRow) != kPressAKey) {
    grid.StartCapture();
    CaptureNote->clear();
    return;
  }
  if (!grid.Waiting()) return;
  const QString name = Name(static_cast<uint16_t>(code));
  grid.SetCell(grid.CurCol, grid.CurRow, name);
  // An unnamed key shows as an empty cell, which must not empty the other empty cells.
  if (!name.isEmpty()) DropDuplicateKey(grid.Player, grid.CurRow, code);
}

void TForm3::DropDuplicateKey(int player, int row, int code) {
  QStringList notes;
  for (int p = 1; p <= 2; ++p) {
    TKeyGrid* grid = Grid(p);
    for (int r = 1; r <= kOptionRows; ++r) {
      if (p == player && r == row) continue;
      if (Code(grid->Cell(1, r)) != code) continue;
      // Rows without an action are not shown; their loss is not worth a line.
      if (r <= kActionCount) notes.append(TakenKeyNote(grid->Cell(1, r), p, r));
      grid->SetCell(1, r, QString());
    }
  }
  // Otherwise the other player's cell would change unseen, on the other tab.
  CaptureNote->setText(notes.join(' '));
}

QString TForm3::CaptureNoteText() const {
  return CaptureNote->text();
}

void TForm3::TypeClick(int player) {
  SkillBox(player)->setVisible(TypeGroup(player)->ItemIndex() != kTypeHuman);
}

void TForm3::ColorMouseDown(int player) {
  // The choice starts from the player's colour as it stands.
  ColorDialog1->setCurrentColor(ToQColor(Swatch(player)->Color()));
  if (ColorDialog1->exec() == QDialog::Accepted)
    Swatch(player)->SetColor(FromQColor(ColorDialog1->selectedColor()));
}

OptionsData TForm3::ControlsData() const {
  OptionsData options;
  for (int p = 1; p <= 2; ++p) {
    for (int r = 1; r <= kOptionRows; ++r) options.Keys[p - 1][r - 1] = Code(Grid(p)->Cell(1, r));
    options.Colors[p - 1] = Swatch(p)->Color();
    options.Types[p - 1] = TypeGroup(p)->ItemIndex();
    options.Skills[p - 1] = SkillBar(p)->value();
  }
  return options;
}

void TForm3::PutInForce(const OptionsData& options) {
  CaptureNote->clear();
  for (int p = 1; p <= 2; ++p) {
    for (int r = 1; r <= kOptionRows; ++r) Grid(p)->SetCell(1, r, Name(options.Keys[p - 1][r - 1]));
    Swatch(p)->SetColor(options.Colors[p - 1]);
    TypeGroup(p)->SetItemIndex(options.Types[p - 1]);
    SkillBar(p)->setValue(options.Skills[p - 1]);
  }
  ApplyOptions(options, game_);
  for (int p = 1; p <= 2; ++p) SkillBox(p)->setVisible(game_.Fighter(p).IsComputer);
  emit OptionsApplied();
}

void TForm3::LoadDefaults() {
  PutInForce(DefaultOptions());
}

bool TForm3::SaveOptions() {
  std::string error;
  if (WriteOptionsFile(path_, ControlsData(), error)) return true;
  // Nothing is lost (the old file stays whole), but the player should know why the options
  // will not be there next time.
  std::fprintf(stderr, "Brawlix: cannot save the options: %s\n", error.c_str());
  return false;
}

void TForm3::LoadOptions() {
  OptionsData options;
  switch (LoadOptionsFile(path_, options)) {
    case OptionsLoad::FromFile:
      PutInForce(options);
      break;
    case OptionsLoad::FirstStart:
    case OptionsLoad::Replaced:
      LoadDefaults();
      SaveOptions();
      break;
    case OptionsLoad::Refused:
      LoadDefaults();
      break;
  }
}

void TForm3::Button1Click() {
  const OptionsData options = ControlsData();
  std::string error;
  if (WriteOptionsFile(path_, options, error)) {
    LoadOptions();
  } else {
    // Not kept for the next run, but what the player chose is in force for this one; reading
    // the old file back would silently undo the choice.
    PutInForce(options);
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The options could not be saved (%1).\n"
                                        "They are in force until the game is closed.")
                             .arg(QString::fromStdString(error)));
  }
  ColorFighters();
  accept();
}

void TForm3::Button2Click() {
  LoadOptions();
  reject();
}

void TForm3::ColorFighters() {
  game_.Fighter(1).Color = p1_color->Color();
  game_.Fighter(2).Color = p2_color->Color();
}

}  // namespace brawlix
