// The strip below the arena as a widget: a single centred line, or one block per human player
// with its actions and keys in two columns of label pairs. Every entry is a label of its own,
// so an entry is never broken over two lines.
#pragma once

#include <QWidget>

#include "options/key_hint.h"

class QLabel;

namespace brawlix {

class TKeyStrip final : public QWidget {
  Q_OBJECT
 public:
  explicit TKeyStrip(QWidget* parent = nullptr);

  // Shows `content`; nothing is rebuilt when it is what the strip already shows.
  void SetContent(const KeyStripContent& content);
  const KeyStripContent& Content() const { return content_; }
  // The strip as plain text (see KeyStripText).
  QString Text() const { return QString::fromStdString(KeyStripText(content_)); }

 private:
  void Rebuild();

  KeyStripContent content_;
  QWidget* body_ = nullptr;
};

}  // namespace brawlix
