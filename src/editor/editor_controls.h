// The editor's part of the main window: the tool bar, the scroll bars with their corner, the
// new-phase dialog, and the editor itself, wired together. The main window creates one, calls
// Open and Close from its "Editor" and "Game" items and hands it FrontBuff's mouse.
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>
#include <string>

#include "editor/editor.h"

class QScrollBar;
class QWidget;

namespace brawlix {

class EditBar;
class TForm2;

class EditorControls : public QObject, public EditorWindow, public EditorView {
  Q_OBJECT

 public:
  // `window` is the main window the controls are placed on; FrontBuff and Bevel1 are moved
  // down while the editor is open, `banner` (may be null) is hidden meanwhile.
  EditorControls(QWidget* window, TGame& game, QWidget* frontBuff, QWidget* bevel,
                 QWidget* banner = nullptr);
  ~EditorControls() override;

  // EditItemClick and GameItemClick; false when the mode was already the one asked for.
  bool Open();
  bool Close();

  // FrontBuff's mouse handlers, with the event's point in FrontBuff's client coordinates.
  void MouseDown();
  void MouseMove(QPoint point);
  void MouseUp();

  // EditorView: the editor's pass, with the cursor asked for once for the whole pass.
  void EditorPass() override;

  // EditorWindow. Within a pass, the place read when the pass began.
  TPoint CursorPos() const override;
  std::string PhasePosText() const override;
  void SetPhasePosText(const std::string& text) override;
  void ShowTime(int32_t time) override;

  TEditor& Editor() { return editor_; }

  EditBar* Bar;
  QScrollBar* HorScrBar;
  QScrollBar* VertScrBar;
  QWidget* SmallRect;
  TForm2* Form2;
  // Where "Save animations" writes: phases.pos in the current directory.
  std::string SavePath = "phases.pos";

 private:
  void NewPhaseClick();
  void SavePhasesClick();
  void NotWorkingClick();
  void Message(std::string_view text);

  TGame& game_;
  QWidget* window_;
  QWidget* frontBuff_;
  QWidget* bevel_;
  QWidget* banner_;
  TEditor editor_;
  // The cursor as read at the start of the running pass; every hit test of a pass reads it
  // instead of asking the window system again.
  bool inPass_ = false;
  TPoint passCursor_{};
};

}  // namespace brawlix
