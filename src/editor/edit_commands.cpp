/*
 * Each undo command stores where its change lies and calls TEditor's edit methods, which also move
 * fighters off removed phases or positions and show the result. Position commands hold a reference
 * to the phase, while phase commands hold an index in the library. When the editor refuses a redo,
 * the command marks itself obsolete, so QUndoStack discards it instead of keeping a step that did
 * nothing.
 */
#include "editor/edit_commands.h"

#include <utility>

namespace brawlix {

PositionEditCommand::PositionEditCommand(TEditor& editor, const TPositionChange& change,
                                         const QString& text)
    : QUndoCommand(text), editor_(editor), change_(change) {}

// Undo always writes Before back and clears applied_, so the next redo writes After.
void PositionEditCommand::undo() {
  editor_.PutPosition(*change_.Phase, change_.Index, change_.Before);
  applied_ = false;
}

void PositionEditCommand::redo() {
  // True only on the redo made when the command is pushed.
  if (applied_) return;
  editor_.PutPosition(*change_.Phase, change_.Index, change_.After);
  applied_ = true;
}

InsertPositionCommand::InsertPositionCommand(TEditor& editor, TPhase& phase, int32_t index,
                                             const TPosition& position)
    : QUndoCommand(QStringLiteral("insert position")),
      editor_(editor),
      phase_(phase),
      index_(index),
      position_(position) {}

void InsertPositionCommand::undo() {
  editor_.RemovePositionAt(phase_, index_);
}

void InsertPositionCommand::redo() {
  // A refused insert, for example into a phase already at kMaxPositions, makes the command
  // obsolete.
  if (!editor_.InsertPositionAt(phase_, index_, position_)) setObsolete(true);
}

DeletePositionCommand::DeletePositionCommand(TEditor& editor, TPhase& phase, int32_t index)
    : QUndoCommand(QStringLiteral("delete position")),
      editor_(editor),
      phase_(phase),
      index_(index) {}

void DeletePositionCommand::undo() {
  editor_.InsertPositionAt(phase_, index_, removed_);
}

void DeletePositionCommand::redo() {
  // removed_ receives the position that was taken out, so undo puts back exactly that position at
  // the same index.
  if (!editor_.RemovePositionAt(phase_, index_, &removed_)) setObsolete(true);
}

NewPhaseCommand::NewPhaseCommand(TEditor& editor, std::string name, int32_t count, int32_t time)
    : QUndoCommand(QStringLiteral("new phase")),
      editor_(editor),
      name_(std::move(name)),
      count_(count),
      time_(time) {}

void NewPhaseCommand::undo() {
  // The phase is taken out by the index recorded on the first redo and kept in taken_.
  taken_ = editor_.TakePhaseAt(index_);
}

void NewPhaseCommand::redo() {
  // A later redo puts back the kept phase at its old index instead of making a new one, so other
  // commands that refer to this phase still find the same object.
  if (taken_) {
    editor_.InsertPhaseAt(index_, std::move(taken_));
    return;
  }
  if (!editor_.AddNewPhase(name_, count_, time_)) {
    setObsolete(true);
    return;
  }
  // AddNewPhase appends, so the new phase is the library's last.
  index_ = editor_.Game().PhaseLib.Count() - 1;
}

DeletePhaseCommand::DeletePhaseCommand(TEditor& editor, int index)
    : QUndoCommand(QStringLiteral("delete phase")), editor_(editor), index_(index) {}

void DeletePhaseCommand::undo() {
  editor_.InsertPhaseAt(index_, std::move(taken_));
}

void DeletePhaseCommand::redo() {
  taken_ = editor_.TakePhaseAt(index_);
  if (!taken_) setObsolete(true);
}

}  // namespace brawlix
