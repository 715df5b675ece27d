/*
 * Shows the strip's content as widgets. SetContent compares the new content with the old, and on a
 * change Rebuild throws away the whole body and builds a new one: either a bold centred label for
 * the single line, or one grid of label pairs per block. Stretches on both sides of the row keep
 * the blocks centred.
 */
#include "options/key_strip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brawlix {

namespace {

// Entries per column of a player's block: ten entries in two columns.
constexpr int kRowsPerColumn = 5;

// Plain text, so a key name holding '<' or '&' shows as written; no wrapping, so each label keeps
// to one line.
QLabel* StripLabel(const std::string& text, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setWordWrap(false);
  label->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QWidget* BlockWidget(const HintBlock& block, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromStdString(block.Title));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  // The title spans all four grid columns of row 0.
  grid->addWidget(StripLabel(block.Title, box, true), 0, 0, 1, 4);
  for (std::size_t i = 0; i < block.Entries.size(); ++i) {
    // Entries 0 to 4 fill rows 1 to 5 of columns 0 and 1, and entries 5 to 9 those of columns 2
    // and 3; entry 7, for example, goes to row 1 + 7 % 5 = 3, column 2 * (7 / 5) = 2.
    const int row = 1 + static_cast<int>(i) % kRowsPerColumn;
    const int col = 2 * (static_cast<int>(i) / kRowsPerColumn);
    grid->addWidget(StripLabel(block.Entries[i].first + ":", box), row, col);
    grid->addWidget(StripLabel(block.Entries[i].second, box, true), row, col + 1);
  }
  // Room between the two columns of pairs.
  grid->setColumnMinimumWidth(1, 70);
  return box;
}

}  // namespace

TKeyStrip::TKeyStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("KeyHint"));
  // The dialogs' font: Liberation Sans keeps the same measures wherever the game runs.
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Built at once, so with empty content the strip shows an empty line label.
  Rebuild();
}

void TKeyStrip::SetContent(const KeyStripContent& content) {
  // The defaulted comparison covers the line and every block's title and entries.
  if (content == content_) return;
  content_ = content;
  Rebuild();
}

void TKeyStrip::Rebuild() {
  // Null on the first call; deleting the old body also takes it out of the layout.
  delete body_;
  body_ = new QWidget(this);
  // Close under the arena, where the player looks.
  static_cast<QVBoxLayout*>(layout())->addWidget(body_, 0, Qt::AlignTop);
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(4, 4, 4, 2);
  row->setSpacing(24);
  row->addStretch(1);
  if (content_.Blocks.empty()) {
    QLabel* line = StripLabel(content_.Line, body_, true);
    line->setObjectName(QStringLiteral("KeyHintLine"));
    line->setAlignment(Qt::AlignCenter);
    row->addWidget(line);
  } else {
    for (const HintBlock& block : content_.Blocks) row->addWidget(BlockWidget(block, body_));
  }
  row->addStretch(1);
  // A widget added to a parent that is already shown stays hidden until shown.
  body_->show();
}

}  // namespace brawlix
