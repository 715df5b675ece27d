// The phase editor without its window: the enlarged figure EditFighter, the control-point
// markers and their mouse handling, the editor's pass, and the tool bar's commands as plain
// methods. The window gives it the cursor and the tool bar's shown values through EditorWindow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "animation/phase.h"
#include "fighter/fighter.h"
#include "game/game.h"

namespace brawlix {

// What the editor asks of the window it is shown in.
class EditorWindow {
 public:
  virtual ~EditorWindow() = default;
  // Where the mouse cursor is now, in FrontBuff's client coordinates (it may lie outside).
  virtual TPoint CursorPos() const = 0;
  // The position box PhasePos.
  virtual std::string PhasePosText() const = 0;
  virtual void SetPhasePosText(const std::string& text) = 0;
  // Shows a position's time in TimeCtrl. Showing a time never stores it back.
  virtual void ShowTime(int32_t time) = 0;
  // The library's list of phases or the phase shown has changed (the phase box follows).
  virtual void PhasesChanged() {}
};

// Where EditFighter stands when the editor opens or a phase is chosen, and where a new phase
// is shown.
inline constexpr int32_t kEditBaseX = 300;
inline constexpr int32_t kEditBaseY = 226;
// A new phase stands far enough above the view's lower edge (which the horizontal scroll bar
// covers) that its feet and their markers can be grabbed.
inline constexpr int32_t kNewPhaseBaseX = 100;
inline constexpr int32_t kNewPhaseBaseY = 220;
inline constexpr int32_t kEditScale = 2;

// Ranges of the tool bar's time control and of the new-phase dialog's fields.
inline constexpr int32_t kMinTime = 10;
inline constexpr int32_t kMaxTime = 2000;
inline constexpr int32_t kMinPositions = 1;
inline constexpr int32_t kMaxPositions = 500;

// The editor's scroll bars: HorPos 0..300 starting at 0, VertPos 0..250 starting at 250.
inline constexpr int32_t kHorScrollMax = 300;
inline constexpr int32_t kVertScrollMax = 250;

inline constexpr std::string_view kDuplicateNameMessage =
    "There is a phase with the same name. Choose another name.";
inline constexpr std::string_view kNotWorkingMessage = "Sorry, not working yet.";
inline constexpr std::string_view kSaveFailedMessage =
    "The animations could not be saved to phases.pos. Nothing was written.";

inline constexpr std::string_view kLastPositionMessage =
    "A phase keeps at least one position: this is the only one left.";
inline constexpr std::string_view kTooManyPositionsMessage =
    "A phase can have at most 500 positions.";

// One position of a phase as it was and as it is after an edit (a drag, a time).
struct TPositionChange {
  TPhase* Phase = nullptr;
  int32_t Index = 0;
  TPosition Before;
  TPosition After;
};

// Why the phase may not be deleted from the library, or an empty text when it may: the phases
// the fighters play must stay.
std::string DeletePhaseProblem(const TPhaseLib& lib, const TPhase& phase);

// The control point of one knot of EditFighter's current position.
struct TMarker {
  std::string KnotName;  // at most 24 characters; the children table is keyed by it
  int Knot = -1;         // the knot's index in the position; -1 while there is no figure
};

// The control point of the whole figure, halfway along the body, in world pixels.
struct TMainMarker {
  int32_t X = 0;
  int32_t Y = 0;
  bool Dragging = false;
};

// Why a new phase with these values cannot be made, or an empty text when it can.
std::string NewPhaseProblem(const TPhaseLib& lib, std::string_view name, int32_t count,
                            int32_t time);

class TEditor final : public EditorView {
 public:
  TEditor(TGame& game, EditorWindow& window);
  ~TEditor() override;
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  // The logic halves of the mode switch; each does nothing when the mode is already there.
  // Open: Mode 1 and a new EditFighter. Close: Mode 0, EditFighter gone, arena restored.
  bool Open();
  bool Close();

  void CreateEditFighter();
  void FreeEditFighter();
  void BindMarkers();
  void MoveMarker(const TMarker& marker, int32_t dx, int32_t dy);

  // Hit tests at the cursor's present place.
  bool MarkerUnderCursor(const TMarker& marker) const;
  bool MainMarkerUnderCursor() const;
  int FindHotMarker() const;

  void DrawMarker(const TMarker& marker);
  void DrawMainMarker();
  void DrawMarkers();

  void EditorPass() override;

  // FrontBuff's mouse, with the view point of the event for the move.
  void MouseDown();
  void MouseMove(int32_t x, int32_t y);
  void MouseUp();

  // Tool bar commands.
  bool SelectPhase(std::string_view name);  // PhaseBoxChange; false when the name is unknown
  void FirstPos();
  void PrevPos();
  void NextPos();
  void LastPos();
  void SetTime(int32_t time);  // TimeCtrlChange
  // Adds the phase (values checked with NewPhaseProblem first) and shows it.
  bool AddNewPhase(std::string_view name, int32_t count, int32_t time);
  // The empty text when saved, otherwise why not.
  [[nodiscard]] std::string SavePhases(const std::string& path = "phases.pos") const;
  void Play() { Playing = true; }
  void Stop() { Playing = false; }

  // The edits the tool bar's commands and their undo and redo are made of. Each acts on the
  // library, keeps every fighter on a phase and a position that exist, and shows the phase and
  // position it changed.
  // Writes `position` into the phase at `index`.
  void PutPosition(TPhase& phase, int32_t index, const TPosition& position);
  // Inserts `position` at `index` of the phase; false when it cannot go there.
  bool InsertPositionAt(TPhase& phase, int32_t index, const TPosition& position);
  // Removes the position at `index` (never a phase's last one); false when refused.
  bool RemovePositionAt(TPhase& phase, int32_t index, TPosition* removed = nullptr);
  // Puts a phase into the library at `index`.
  void InsertPhaseAt(int index, std::unique_ptr<TPhase> phase);
  // Takes the phase at `index` out of the library; the figure shows the phase before it.
  std::unique_ptr<TPhase> TakePhaseAt(int index);
  // Shows that phase at that position (the base point is reset when the phase changes).
  void ShowPhase(TPhase& phase, int32_t index);
  // Fighters on a phase the library no longer holds go back to "BasicPos"; fighters past the
  // end of a shortened phase go on at its last position.
  void KeepFightersInLibrary();

  // Replaces the library with the phases of a phases.pos text; both fighters start again in
  // "BasicPos" and the figure shows it. On a refused text the library stays as it was and the
  // reason (with its line) comes back; an empty text means success.
  std::string LoadLibrary(std::string_view text);

  // A marker drag that has changed a position of the library, taken once when the drag is
  // over (after MouseUp, or when the editor closes during a drag).
  std::optional<TPositionChange> TakeDragChange();

  // View to world pixels, with the scroll offsets.
  int32_t WorldX(int32_t viewX) const;
  int32_t WorldY(int32_t viewY) const;
  // What the editor's view adds to world pixels: the scroll offsets turned around.
  TPoint ViewOffset() const;
  // Where a knot of EditFighter's current position shows in the view.
  TPoint MarkerPoint(const TMarker& marker) const;

  TGame& Game() const { return game_; }

  std::unique_ptr<TFighter> EditFighter;
  std::array<TMarker, kKnotCount> Markers;
  TMainMarker MainMarker;
  int DraggedMarker = -1;  // index of the marker being dragged, -1 for none
  int32_t HotKnot = -1;

  bool Playing = false;
  bool ShowTrajectory = true;
  bool ShowMarkers = true;
  bool ShowPointTrajectory = true;
  bool LockChildren = false;
  // Previous position in light red and next in light blue under the current one.
  bool OnionSkin = false;

  // The scroll bars' offsets of the view.
  int32_t HorPos = 0;
  int32_t VertPos = kVertScrollMax;

 private:
  bool Active() const;
  void ShowPosition();
  void MoveChildren(const TMarker& marker, int32_t dx, int32_t dy);
  bool UnderCursor(int32_t vx, int32_t vy) const;

  TGame& game_;
  EditorWindow& window_;
  // The position a drag started on, to tell what the drag changed.
  std::optional<TPositionChange> dragStart_;
};

}  // namespace brawlix
