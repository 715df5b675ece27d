// The editor's part of the main window: the tool bar, the scroll bars with their corner, the
// new-phase dialog, and the editor itself, wired together. The main window creates one, calls
// Open and Close from its "Editor" and "Game" items and hands it FrontBuff's mouse.
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>
#include <string>

#include "editor/editor.h"

class QAction;
class QScrollBar;
class QUndoStack;
class QWidget;

namespace brawlix {

class DesignBar;
class EditBar;
class TForm2;

class EditorControls : public QObject, public EditorWindow, public EditorView {
  Q_OBJECT

 signals:
  // The library has changes that are not saved (true), or has none any more.
  void UnsavedChanged(bool unsaved);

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
  void PhasesChanged() override;

  TEditor& Editor() { return editor_; }

  // Does the library hold changes that have not been saved?
  bool HasUnsavedChanges() const;
  // Asks whether unsaved changes may go (Save, Discard, Cancel) when there are any. True when
  // the caller may go on: nothing unsaved, saved now, or discarded.
  bool ConfirmDiscard();
  // Replaces the library with the phases of a phases.pos file. A file that cannot be read or
  // is refused leaves the library as it is and says why in a message box; `atStartUp` tells
  // the message to say the built-in animations are used.
  bool OpenLibraryFile(const QString& path, bool atStartUp);

  EditBar* Bar;
  QScrollBar* HorScrBar;
  QScrollBar* VertScrBar;
  QWidget* SmallRect;
  TForm2* Form2;
  // Every change to the library, for undo and redo; clean where the library was last saved
  // or loaded.
  QUndoStack* UndoStack;
  DesignBar* Bar2;
  QAction* UndoAction;
  QAction* RedoAction;
  // Where "Save animations" writes: phases.pos in the current directory.
  std::string SavePath = "phases.pos";

 private:
  void NewPhaseClick();
  bool SavePhasesClick();
  void DeletePhaseClick();
  void InsertPositionClick();
  void DeletePositionClick();
  void OpenClick();
  void TimeChanged(int time);
  void FinishDrag();
  void UndoRedo(bool redo);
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
