#include "options/gamepad_panel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "game/game.h"
#include "gamepad/pad_hint.h"
#include "options/options_dialog.h"

namespace brawlix {

namespace {

constexpr int kRowHeight = 16;
// The panel sits below the key grid; the dialog grows by its height.
constexpr QRect kPanelPlace(4, 212, 381, 126);
constexpr int kGrowth = 132;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PadNameText(const TPadPlayers& pads, int player) {
  return pads.HasPad(player) ? QString::fromStdString(pads.NameOf(player)) : kNoPad;
}

}  // namespace

// --- TGamepadPanel ---

TGamepadPanel::TGamepadPanel(int player, QWidget* parent)
    : QGroupBox(QStringLiteral("Gamepad"), parent), Player(player) {
  setObjectName(player == 1 ? "GamepadPanel1" : "GamepadPanel2");
  PadName = new QLabel(this);
  PadName->setObjectName("PadName");
  PadName->setGeometry(8, 20, 96, 44);
  PadName->setWordWrap(true);
  PadName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SwapButton = new QPushButton(QStringLiteral("Swap pads"), this);
  SwapButton->setObjectName("SwapPads");
  SwapButton->setGeometry(8, 70, 90, 25);
  SwapButton->setAutoDefault(false);

  Buttons = new QTableWidget(kPadActions, 2, this);
  Buttons->setObjectName(player == 1 ? "PadButtons1" : "PadButtons2");
  Buttons->setGeometry(108, 14, 267, 106);
  Buttons->setHorizontalHeaderLabels({"Action", "Pad button"});
  Buttons->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Buttons->horizontalHeader()->setFixedHeight(kRowHeight);
  Buttons->horizontalHeader()->setHighlightSections(false);
  Buttons->horizontalHeader()->setSectionsClickable(false);
  Buttons->setColumnWidth(0, 90);
  Buttons->setColumnWidth(1, 158);
  Buttons->verticalHeader()->hide();
  Buttons->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Buttons->verticalHeader()->setMinimumSectionSize(kRowHeight);
  Buttons->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Buttons->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Buttons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Buttons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Buttons->setSelectionMode(QAbstractItemView::SingleSelection);
  Buttons->setTabKeyNavigation(false);
  for (int action = 0; action < kPadActions; ++action) {
    for (int col = 0; col < 2; ++col) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      Buttons->setItem(action, col, item);
    }
    Buttons->item(action, 0)->setText(Text(kPadActionNames[static_cast<size_t>(action)]));
  }
  Buttons->installEventFilter(this);
  Buttons->viewport()->installEventFilter(this);
}

QString TGamepadPanel::ButtonCell(int action) const {
  return Buttons->item(action, 1)->text();
}

void TGamepadPanel::SetButtonCell(int action, const QString& text) {
  Buttons->item(action, 1)->setText(text);
}

void TGamepadPanel::SetPadName(const std::string& name) {
  PadName->setText(QString::fromStdString(name));
}

bool TGamepadPanel::eventFilter(QObject* watched, QEvent* event) {
  const int row = Buttons->currentRow();
  if (watched == Buttons->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex index =
        Buttons->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (index.isValid()) emit CaptureAsked(index.row());
    return QGroupBox::eventFilter(watched, event);
  }
  if (watched != Buttons) return QGroupBox::eventFilter(watched, event);
  const bool esc =
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  // Esc ends a waiting capture; otherwise it goes on to the dialog as before.
  if (esc) {
    if (!Waiting) return QGroupBox::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) emit EscPressed();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (row >= 0) emit CaptureAsked(row);
      return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (row >= 0) emit ClearAsked(row);
      return true;
    default:
      return QGroupBox::eventFilter(watched, event);
  }
}

// --- TGamepadOptions ---

TGamepadOptions::TGamepadOptions(TForm3& form3, TGame& game, TPadPlayers& pads, std::string path)
    : QObject(&form3), form3_(form3), game_(game), pads_(pads), path_(std::move(path)) {
  // Room below each key grid for the player's pad, the dialog and its tabs growing to match.
  form3_.setFixedSize(form3_.width(), form3_.height() + kGrowth);
  QRect tabs = form3_.PageControl1->geometry();
  form3_.PageControl1->setGeometry(tabs.adjusted(0, 0, 0, kGrowth));
  for (QPushButton* button : {form3_.Button1, form3_.Button2})
    button->move(button->x(), button->y() + kGrowth);
  panel1_ = new TGamepadPanel(1, form3_.SetKeys);
  panel2_ = new TGamepadPanel(2, form3_.TabSheet1);
  for (TGamepadPanel* panel : {panel1_, panel2_}) {
    panel->setGeometry(kPanelPlace);
    const int player = panel->Player;
    connect(panel, &TGamepadPanel::CaptureAsked, this,
            [this, player](int action) { StartCapture(player, action); });
    connect(panel, &TGamepadPanel::ClearAsked, this, [this, player](int action) {
      CancelCapture();
      shown_[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)] = 0;
      ShowPanels();
    });
    connect(panel, &TGamepadPanel::EscPressed, this, &TGamepadOptions::CancelCapture);
    connect(panel->SwapButton, &QPushButton::clicked, this, &TGamepadOptions::SwapPads);
  }

  PadBindingSet bindings;
  LoadPadBindings(path_, bindings);
  pads_.SetBindings(game_, bindings);
  shown_ = bindings;
  ShowPanels();

  // The pads stay out of the game while the dialog is up, as the keyboard does.
  form3_.installEventFilter(this);
  connect(&form3_, &QDialog::accepted, this, &TGamepadOptions::Apply);
  connect(form3_.Button2, &QPushButton::clicked, this, &TGamepadOptions::Cancel);
  pads_.Changed = [this] {
    ShowPanels();
    emit PadsChanged();
  };
  // Whichever pad presses, the button is the waiting action's: a player may set up a pad that
  // is not in its slot yet.
  pads_.Capture = [this](int, PadInput input) {
    if (capturePlayer_ == 0) return false;
    Captured(input);
    return true;
  };
}

TGamepadOptions::~TGamepadOptions() {
  pads_.Changed = nullptr;
  pads_.Capture = nullptr;
}

void TGamepadOptions::StartCapture(int player, int action) {
  if (action < 0 || action >= kPadActions) return;
  CancelCapture();
  capturePlayer_ = player;
  captureAction_ = action;
  ShowPanels();
}

void TGamepadOptions::CancelCapture() {
  if (capturePlayer_ == 0) return;
  capturePlayer_ = 0;
  ShowPanels();
}

void TGamepadOptions::Captured(PadInput input) {
  if (capturePlayer_ == 0) return;
  PadBindings& bindings = shown_[static_cast<size_t>(capturePlayer_ - 1)];
  // A pad button belongs to one action of a player: the capture takes it from the others.
  for (PadInputs& inputs : bindings.Inputs) inputs &= ~Bit(input);
  bindings.Inputs[static_cast<size_t>(captureAction_)] = Bit(input);
  capturePlayer_ = 0;
  ShowPanels();
}

void TGamepadOptions::ShowPanels() {
  for (TGamepadPanel* panel : {panel1_, panel2_}) {
    const int player = panel->Player;
    panel->Waiting = capturePlayer_ == player;
    panel->PadName->setText(PadNameText(pads_, player));
    for (int action = 0; action < kPadActions; ++action) {
      const bool waiting = capturePlayer_ == player && captureAction_ == action;
      panel->SetButtonCell(
          action,
          waiting
              ? QString(kPressAButton)
              : QString::fromStdString(PadInputsLabel(
                    shown_[static_cast<size_t>(player - 1)].Inputs[static_cast<size_t>(action)])));
    }
  }
}

void TGamepadOptions::Apply() {
  CancelCapture();
  pads_.SetBindings(game_, shown_);
  std::string error;
  if (!WritePadBindings(path_, shown_, error)) {
    std::fprintf(stderr, "Brawlix: cannot save the pad buttons: %s\n", error.c_str());
  }
  emit PadsChanged();
}

void TGamepadOptions::Cancel() {
  CancelCapture();
  shown_ = pads_.Bindings;
  ShowPanels();
}

void TGamepadOptions::SwapPads() {
  pads_.Swap(game_);
}

bool TGamepadOptions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form3_) {
    if (event->type() == QEvent::Show) pads_.SetBlocked(game_, true);
    if (event->type() == QEvent::Hide) {
      CancelCapture();
      pads_.SetBlocked(game_, false);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brawlix
