// The phase editor without its window: the enlarged figure EditFighter, the control-point
// markers and their mouse handling, the editor's pass, and the tool bar's commands as plain
// methods. The window gives it the cursor and the tool bar's shown values through EditorWindow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
};

// Where EditFighter stands when the editor opens or a phase is chosen, and where a new phase
// is shown.
inline constexpr int32_t kEditBaseX = 300;
inline constexpr int32_t kEditBaseY = 226;
inline constexpr int32_t kNewPhaseBaseX = 100;
inline constexpr int32_t kNewPhaseBaseY = 240;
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
};

}  // namespace brawlix
