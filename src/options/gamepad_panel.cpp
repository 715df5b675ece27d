/*
 * Builds each player's pad group in the Options dialog and ties it to the pad bindings.
 * TGamepadPanel draws a table of actions and their pad buttons, shows which pad the player is on,
 * and turns double clicks and keys on the table into signals. TGamepadOptions holds the edited
 * copy of the bindings (shown_) and the one capture in progress (capturePlayer_, captureAction_),
 * and after every change repaints both panels from them through ShowPanels. A pad button reaches
 * the waiting cell through the pads' Capture hook; Apply puts shown_ in force and writes it to the
 * file, and Cancel copies back the bindings in force. While the dialog is shown, the pads are kept
 * out of the game.
 */
#include "options/gamepad_panel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "game/game.h"
#include "gamepad/pad_hint.h"
#include "options/options_dialog.h"

namespace brawlix {

namespace {

constexpr int kRowHeight = 16;

// Built from pointer and length, so the view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A player without a pad in its slot shows kNoPad rather than an empty label.
QString PadNameText(const TPadPlayers& pads, int player) {
  return pads.HasPad(player) ? QString::fromStdString(pads.NameOf(player)) : kNoPad;
}

}  // namespace

// --- TGamepadPanel ---

TGamepadPanel::TGamepadPanel(int player, QWidget* parent)
    : QGroupBox(QStringLiteral("Gamepad"), parent), Player(player) {
  setObjectName(player == 1 ? "GamepadPanel1" : "GamepadPanel2");
  PutCaptionOnFrame(*this);
  PadName = new QLabel(this);
  PadName->setObjectName("PadName");
  PadName->setFixedSize(96, 44);
  PadName->setWordWrap(true);
  PadName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SwapButton = new QPushButton(QStringLiteral("Swap pads"), this);
  SwapButton->setObjectName("SwapPads");
  SwapButton->setFixedSize(90, 25);
  SwapButton->setAutoDefault(false);

  // One row per pad action: column 0 holds the action's name, column 1 the text of its pad
  // buttons.
  Buttons = new QTableWidget(kPadActions, 2, this);
  Buttons->setObjectName(player == 1 ? "PadButtons1" : "PadButtons2");
  Buttons->setHorizontalHeaderLabels({"Action", "Pad button"});
  Buttons->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Buttons->horizontalHeader()->setFixedHeight(kRowHeight);
  Buttons->horizontalHeader()->setHighlightSections(false);
  Buttons->horizontalHeader()->setSectionsClickable(false);
  // The pad buttons take what the actions leave of the width.
  Buttons->horizontalHeader()->setStretchLastSection(true);
  Buttons->setColumnWidth(0, 90);
  Buttons->verticalHeader()->hide();
  Buttons->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Buttons->verticalHeader()->setMinimumSectionSize(kRowHeight);
  Buttons->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Buttons->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Buttons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Cells are never edited in place; column 1 changes only through SetButtonCell.
  Buttons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Buttons->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the table instead of moving from cell to cell.
  Buttons->setTabKeyNavigation(false);
  for (int action = 0; action < kPadActions; ++action) {
    for (int col = 0; col < 2; ++col) {
      // Every cell gets an item here, so item(action, 1) in ButtonCell and SetButtonCell is never
      // null for an action from 0 to kPadActions - 1.
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      Buttons->setItem(action, col, item);
    }
    Buttons->item(action, 0)->setText(Text(kPadActionNames[static_cast<size_t>(action)]));
  }
  // Every action in view at once.
  Buttons->setFixedHeight(HeightForRows(*Buttons, kPadActions));
  // Key events arrive at the table itself, mouse events at its viewport, so both are filtered.
  Buttons->installEventFilter(this);
  Buttons->viewport()->installEventFilter(this);

  // The pad's name over the swap button on the left, the table on the right; the layout keeps
  // them inside the frame. The caption sits across the frame's top line: its lower half, and a
  // gap, lie above them.
  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  left->addWidget(PadName);
  left->addWidget(SwapButton);
  left->addStretch();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, fontMetrics().height() / 2 + 2, 8, 6);
  row->setSpacing(8);
  row->addLayout(left);
  // Stretch factor 1: the table takes whatever width the left column leaves.
  row->addWidget(Buttons, 1);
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
  // Read before the branches; it is -1 when no cell is current, which the Enter and Delete cases
  // check.
  const int row = Buttons->currentRow();
  if (watched == Buttons->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex index =
        Buttons->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A double click on empty space gives an invalid index and asks for nothing; either way the
    // click still goes on to the table.
    if (index.isValid()) emit CaptureAsked(index.row());
    return QGroupBox::eventFilter(watched, event);
  }
  if (watched != Buttons) return QGroupBox::eventFilter(watched, event);
  // Both event types are checked: accepting the ShortcutOverride keeps Esc from being taken as a
  // shortcut, and the signal is sent only on the KeyPress, so one Esc sends it once.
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
  // Mouse, focus and other events are not handled here.
  if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (row >= 0) emit CaptureAsked(row);
      // Returning true keeps Return and Enter from the table and the dialog even when no row is
      // current.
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
  // Each player's pad below the other controls of its page; the tabs and the dialog grow to
  // fit.
  panel1_ = new TGamepadPanel(1, form3_.Page(1));
  panel2_ = new TGamepadPanel(2, form3_.Page(2));
  // The player is captured by value, so each panel's signals act on that panel's player.
  for (TGamepadPanel* panel : {panel1_, panel2_}) {
    const int player = panel->Player;
    form3_.AddBelowControls(player, *panel);
    connect(panel, &TGamepadPanel::CaptureAsked, this,
            [this, player](int action) { StartCapture(player, action); });
    connect(panel, &TGamepadPanel::ClearAsked, this, [this, player](int action) {
      // A waiting capture is dropped first. The cleared button lives only in shown_ and takes
      // effect on Apply.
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
  // The panels start from the bindings just put in force, so Cancel before any edit changes
  // nothing.
  shown_ = bindings;
  ShowPanels();

  // The pads stay out of the game while the dialog is up, as the keyboard does.
  form3_.installEventFilter(this);
  // Runs when the dialog accepts, which TForm3's Apply button does after saving its own options.
  connect(&form3_, &QDialog::accepted, this, &TGamepadOptions::Apply);
  connect(form3_.Button2, &QPushButton::clicked, this, &TGamepadOptions::Cancel);
  pads_.Changed = [this] {
    ShowPanels();
    emit PadsChanged();
  };
  // Whichever pad presses, the button is the waiting action's: a player may set up a pad that
  // is not in its slot yet.
  pads_.Capture = [this](int, PadInput input) {
    // False while nothing waits; after taking a button, true.
    if (capturePlayer_ == 0) return false;
    Captured(input);
    return true;
  };
}

TGamepadOptions::~TGamepadOptions() {
  // Both hooks capture this, and the pads outlive this object; cleared, they cannot reach it after
  // destruction.
  pads_.Changed = nullptr;
  pads_.Capture = nullptr;
}

void TGamepadOptions::StartCapture(int player, int action) {
  // An out-of-range action is ignored. Cancelling first means at most one cell in both panels
  // waits at a time.
  if (action < 0 || action >= kPadActions) return;
  CancelCapture();
  capturePlayer_ = player;
  captureAction_ = action;
  ShowPanels();
}

void TGamepadOptions::CancelCapture() {
  if (capturePlayer_ == 0) return;
  // captureAction_ keeps its value, but every reader checks capturePlayer_ first.
  capturePlayer_ = 0;
  ShowPanels();
}

void TGamepadOptions::Captured(PadInput input) {
  if (capturePlayer_ == 0) return;
  // capturePlayer_ is 1 or 2 here, giving index 0 or 1; the other player's bindings are untouched.
  PadBindings& bindings = shown_[static_cast<size_t>(capturePlayer_ - 1)];
  // A pad button belongs to one action of a player: the capture takes it from the others.
  for (PadInputs& inputs : bindings.Inputs) inputs &= ~Bit(input);
  // Assigned, not added: an action that held buttons A and B and captures X ends up holding X
  // alone, and X is gone from every other action of that player.
  bindings.Inputs[static_cast<size_t>(captureAction_)] = Bit(input);
  capturePlayer_ = 0;
  ShowPanels();
}

void TGamepadOptions::ShowPanels() {
  for (TGamepadPanel* panel : {panel1_, panel2_}) {
    const int player = panel->Player;
    // Lets the panel's filter know whether Esc belongs to a capture.
    panel->Waiting = capturePlayer_ == player;
    panel->PadName->setText(PadNameText(pads_, player));
    for (int action = 0; action < kPadActions; ++action) {
      // The waiting cell shows kPressAButton in place of its buttons; every other cell shows the
      // label of its bindings in shown_.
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
  // A capture still waiting at Apply is dropped, not completed.
  CancelCapture();
  // Put in force before writing, so a failed write still leaves the new buttons in force for this
  // run; the failure goes only to stderr.
  pads_.SetBindings(game_, shown_);
  std::string error;
  if (!WritePadBindings(path_, shown_, error)) {
    std::fprintf(stderr, "Brawlix: cannot save the pad buttons: %s\n", error.c_str());
  }
  emit PadsChanged();
}

void TGamepadOptions::Cancel() {
  CancelCapture();
  // Discards every edit since the last Apply by copying the bindings in force.
  shown_ = pads_.Bindings;
  ShowPanels();
}

void TGamepadOptions::SwapPads() {
  pads_.Swap(game_);
}

bool TGamepadOptions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form3_) {
    // Show and Hide of the dialog block and unblock the pads; Hide also ends a capture, so a later
    // pad press is not taken for a cell.
    if (event->type() == QEvent::Show) pads_.SetBlocked(game_, true);
    if (event->type() == QEvent::Hide) {
      CancelCapture();
      pads_.SetBlocked(game_, false);
    }
  }
  // Never consumes the dialog's events.
  return QObject::eventFilter(watched, event);
}

}  // namespace brawlix
