// The editor's undo steps: one command per change to the phase library. Each holds what it
// needs to go both ways and works through the editor, which shows the change.
#pragma once

#include <QUndoCommand>
#include <memory>
#include <string>

#include "editor/editor.h"

namespace brawlix {

// A position edited in place: a marker drag from press to release, or a new time. The change is
// already in the library when the command is pushed, so its first redo does nothing.
class PositionEditCommand final : public QUndoCommand {
 public:
  PositionEditCommand(TEditor& editor, const TPositionChange& change, const QString& text);
  void undo() override;
  void redo() override;

 private:
  TEditor& editor_;
  TPositionChange change_;
  bool applied_ = true;
};

// A copy of a position put in after it.
class InsertPositionCommand final : public QUndoCommand {
 public:
  InsertPositionCommand(TEditor& editor, TPhase& phase, int32_t index, const TPosition& position);
  void undo() override;
  void redo() override;

 private:
  TEditor& editor_;
  TPhase& phase_;
  int32_t index_;
  TPosition position_;
};

// A position taken out of its phase.
class DeletePositionCommand final : public QUndoCommand {
 public:
  DeletePositionCommand(TEditor& editor, TPhase& phase, int32_t index);
  void undo() override;
  void redo() override;

 private:
  TEditor& editor_;
  TPhase& phase_;
  int32_t index_;
  TPosition removed_;
};

// A new phase from the new-phase dialog, appended to the library. While undone the command
// keeps the phase, so a redo brings back the very same one.
class NewPhaseCommand final : public QUndoCommand {
 public:
  NewPhaseCommand(TEditor& editor, std::string name, int32_t count, int32_t time);
  void undo() override;
  void redo() override;

 private:
  TEditor& editor_;
  std::string name_;
  int32_t count_;
  int32_t time_;
  int index_ = -1;
  std::unique_ptr<TPhase> taken_;
};

// A phase deleted from the library; the command keeps it until it is undone.
class DeletePhaseCommand final : public QUndoCommand {
 public:
  DeletePhaseCommand(TEditor& editor, int index);
  void undo() override;
  void redo() override;

 private:
  TEditor& editor_;
  int index_;
  std::unique_ptr<TPhase> taken_;
};

}  // namespace brawlix
