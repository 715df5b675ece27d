/*
 * Builds the second tool bar row as a fixed 609 by 25 widget whose children sit at absolute pixel
 * places: two symbol buttons for undo and redo, two wider word buttons, then a status label
 * filling the rest. The buttons are only created and named here.
 */
#include "editor/design_bar.h"

#include <QLabel>
#include <QToolButton>

namespace brawlix {

namespace {

constexpr int kBarWidth = 609;
constexpr int kBarHeight = 25;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kTop = 1;

// Every button is flat, kTop pixels below the bar's top and takes no keyboard focus, so a click
// leaves focus where it was.
QToolButton* MakeButton(QWidget* parent, int x, const QString& caption, const QString& hint,
                        bool checkable = false, int width = kButtonWidth) {
  auto* button = new QToolButton(parent);
  button->setGeometry(x, kTop, width, kButtonHeight);
  button->setAutoRaise(true);
  button->setText(caption);
  button->setToolTip(hint);
  button->setCheckable(checkable);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

DesignBar::DesignBar(QWidget* parent) : QWidget(parent) {
  setObjectName("DesignBar");
  setFixedSize(kBarWidth, kBarHeight);

  UndoBtn = MakeButton(this, 0, QStringLiteral("\u21B6"), "Undo (Ctrl+Z)");
  UndoBtn->setObjectName("UndoBtn");
  RedoBtn = MakeButton(this, 23, QStringLiteral("\u21B7"), "Redo (Ctrl+Shift+Z, Ctrl+Y)");
  RedoBtn->setObjectName("RedoBtn");
  // Words rather than letters: these buttons are not on the first row, where every place is
  // taken.
  OpenBtn = MakeButton(this, 55, QStringLiteral("Open"), "Open animations", false, 44);
  OpenBtn->setObjectName("OpenBtn");
  // Checkable, so the button stays down while onion skin is on.
  OnionBtn = MakeButton(this, 103, QStringLiteral("Onion"),
                        "Onion skin: previous position in red, next in blue", true, 48);
  OnionBtn->setObjectName("OnionBtn");

  StatusLine = new QLabel(this);
  StatusLine->setObjectName("StatusLine");
  // The label starts at x 162, past the Onion button (103 + 48 = 151) and a gap, and runs to the
  // right edge: 609 - 162 = 447 pixels wide.
  StatusLine->setGeometry(162, kTop, kBarWidth - 162, kButtonHeight);
  StatusLine->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

}  // namespace brawlix
