// The editor's second tool bar row, below the view: undo and redo, "Open animations", the onion
// skin toggle, and the line that tells how the last save or open went. The first row holds the
// original commands at their places and has no room left beside them.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace brawlix {

class DesignBar : public QWidget {
  Q_OBJECT

 public:
  explicit DesignBar(QWidget* parent = nullptr);

  QToolButton* UndoBtn;
  QToolButton* RedoBtn;
  QToolButton* OpenBtn;
  QToolButton* OnionBtn;
  QLabel* StatusLine;
};

}  // namespace brawlix
