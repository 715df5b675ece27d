/*
 * Runs the phase editor's logic on one enlarged fighter, EditFighter, whose current position is
 * edited through one marker per knot plus a main marker for the whole figure. Mouse handlers find
 * the marker near the cursor, move knots in the fighter's CurPosition and copy it straight into
 * the phase, while EditorPass draws each frame, advances playback and keeps the position field in
 * step. Every library edit behind the undo commands ends in KeepFightersInLibrary or ShowPhase, so
 * no fighter is left on a phase or position that is gone. A drag records its starting position in
 * dragStart_, and TakeDragChange turns it into one change after MouseUp.
 */
#include "editor/editor.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "animation/phase_text.h"
#include "editor/editor_look.h"
#include "fighter/fighter_view.h"

namespace brawlix {

namespace {

// Indexed by knot number; a marker's name selects its entry in kChildren.
constexpr std::array<std::string_view, kKnotCount> kKnotNames = {
    "head", "top", "bottom", "lelbow", "relbow", "", "", "lknee", "rknee", "", ""};

// The knots a dragged knot takes along when LockChildren is on. Each child is listed
// directly: the hands follow "top" because they are here, not through the elbows.
struct ChildEntry {
  std::string_view Name;
  std::initializer_list<int> Children;
};
// A knot whose name has no entry here moves alone.
const std::array<ChildEntry, 6> kChildren = {{
    {"top", {kHead, kElbow1, kElbow2, kHand1, kHand2}},
    {"bottom", {kKnee1, kKnee2, kFoot1, kFoot2}},
    {"lelbow", {kHand1}},
    {"relbow", {kHand2}},
    {"lknee", {kFoot1}},
    {"rknee", {kFoot2}},
}};

// A point counts as under the cursor when it is less than 6 pixels away; squared distances are
// compared (6 * 6 = 36), so no root is needed.
constexpr int32_t kHitDistanceSquared = 36;

constexpr TColor kDraggedColor = kBlue;
constexpr TColor kHotColor = kYellow;
constexpr TColor kMarkerColor = kGreen;
constexpr TColor kMainMarkerColor = kRed;

// Does the position whose clock started at `start` end at `now`? The difference is taken in
// 32 bits so the test survives the tick count's wrap; a negative time ends at once.
bool PositionOver(uint32_t now, uint32_t start, int32_t time) {
  // Example: with now 5 and start 0xFFFFFFF0, now - start wraps to 21, so a time of 20 has ended.
  return static_cast<int64_t>(now - start) > static_cast<int64_t>(time);
}

}  // namespace

std::string NewPhaseProblem(const TPhaseLib& lib, std::string_view name, int32_t count,
                            int32_t time) {
  // The checks run in this order, and the first one that fails is the one reported.
  if (name.empty()) return "Enter a name for the new phase.";
  // Any byte at or below a space is refused, so tabs and line breaks are caught too; the unsigned
  // cast lets bytes above 127 through.
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    // phases.pos separates its fields with spaces, so such a name would not survive a save.
    return "A phase name cannot contain spaces.";
  }
  if (name.front() == '=') {
    // The reader of phases.pos skips the "=" after "name" however often it stands, so a
    // leading "=" would be lost in the next save.
    return "A phase name cannot begin with \"=\".";
  }
  // The length is counted in bytes, so a name of multi-byte characters reaches the limit sooner.
  if (name.size() > kMaxPhaseName) return "A phase name can have at most 24 characters.";
  if (count < kMinPositions || count > kMaxPositions) {
    return "The number of positions must lie between 1 and 500.";
  }
  if (time < kMinTime || time > kMaxTime) {
    return "The time delay must lie between 10 and 2000 ms.";
  }
  // Duplicates are tested last, so a badly formed name is reported for its form even if the name
  // is also taken.
  if (lib.HasPhase(name)) return std::string(kDuplicateNameMessage);
  return {};
}

std::string DeletePhaseProblem(const TPhaseLib& lib, const TPhase& phase) {
  // A later phase of the same name is never found by the fighters, so only the first one of
  // each of their names is held fast.
  if (lib.FindPhase(phase.Name) != &phase) return {};
  // A match with a name the fighters play holds the phase.
  for (std::string_view name : kStateNames) {
    if (name == phase.Name) {
      return "The fighters play \"" + phase.Name + "\": it cannot be deleted.";
    }
  }
  return {};
}

// Each marker gets its name once; knot indexes are bound only while a figure exists.
TEditor::TEditor(TGame& game, EditorWindow& window) : game_(game), window_(window) {
  for (int i = 0; i < kKnotCount; ++i)
    Markers[static_cast<size_t>(i)].KnotName = kKnotNames[static_cast<size_t>(i)];
}

TEditor::~TEditor() = default;

bool TEditor::Open() {
  if (game_.Mode == GameMode::Editor) return false;
  game_.Mode = GameMode::Editor;
  CreateEditFighter();
  return true;
}

bool TEditor::Close() {
  if (game_.Mode == GameMode::Game) return false;
  game_.Mode = GameMode::Game;
  FreeEditFighter();
  game_.ResetBackBuffer();
  return true;
}

void TEditor::CreateEditFighter() {
  // It is drawn at kEditScale, twice the size, which BindMarkers and the drag code multiply by.
  EditFighter = std::make_unique<TFighter>(game_, 0, kEditBaseX, kEditBaseY, +1);
  EditFighter->Scale = kEditScale;
  Playing = false;
  BindMarkers();
  // No drag carries over onto a new figure.
  DraggedMarker = -1;
}

void TEditor::FreeEditFighter() {
  // A drag cut short by leaving the editor still counts: its change stays for TakeDragChange.
  // Without a figure the markers have no knots.
  for (auto& marker : Markers) marker.Knot = -1;
  DraggedMarker = -1;
  MainMarker.Dragging = false;
  EditFighter.reset();
}

bool TEditor::Active() const {
  return game_.Mode == GameMode::Editor && EditFighter != nullptr;
}

// Each marker's Knot is just its own index. The main marker lies halfway from body top to bottom:
// with knots (0,40) and (0,0), base (300,226) and scale 2, it is at x 300 and y 226 - 20 * 2 =
// 186. Knot y is subtracted from BaseY, so it is measured upward.
void TEditor::BindMarkers() {
  if (!EditFighter) return;
  TFighter& f = *EditFighter;
  for (int i = 0; i < kKnotCount; ++i) {
    Markers[static_cast<size_t>(i)].Knot = i;
  }
  const TPoint k1 = f.CurPosition.Knots[kBodyTop];
  const TPoint k2 = f.CurPosition.Knots[kBodyBottom];
  MainMarker.X = f.BaseX + (k1.X + (k2.X - k1.X) / 2) * f.Scale;
  MainMarker.Y = f.BaseY - (k1.Y + (k2.Y - k1.Y) / 2) * f.Scale;
}

void TEditor::MoveMarker(const TMarker& marker, int32_t dx, int32_t dy) {
  // Knot -1 means there is no figure. The whole CurPosition is copied into the library at
  // PosIndex, so each move lands in the phase at once.
  if (!EditFighter || marker.Knot < 0) return;
  TFighter& f = *EditFighter;
  TPoint& knot = f.CurPosition.Knots[static_cast<size_t>(marker.Knot)];
  knot.X += dx;
  knot.Y += dy;
  f.CurPhase->Positions[static_cast<size_t>(f.PosIndex)] = f.CurPosition;
}

int32_t TEditor::WorldX(int32_t viewX) const {
  return viewX + HorPos;
}
int32_t TEditor::WorldY(int32_t viewY) const {
  return viewY + VertPos - kArenaHeight;
}

// It is the negation of what WorldX and WorldY add, so adding it to a world point gives the view
// point.
TPoint TEditor::ViewOffset() const {
  return {-HorPos, kArenaHeight - VertPos};
}

TPoint TEditor::MarkerPoint(const TMarker& marker) const {
  return FighterView(game_.BackBuffer, ViewOffset())
      .ViewPoint(*EditFighter, EditFighter->CurPosition.Knots[static_cast<size_t>(marker.Knot)]);
}

bool TEditor::UnderCursor(int32_t vx, int32_t vy) const {
  // Widened to 64 bits, so the squared sum cannot overflow even for a cursor far outside the view.
  const TPoint c = window_.CursorPos();
  const int64_t dx = int64_t{c.X} - vx;
  const int64_t dy = int64_t{c.Y} - vy;
  return dx * dx + dy * dy < kHitDistanceSquared;
}

bool TEditor::MarkerUnderCursor(const TMarker& marker) const {
  if (!EditFighter || marker.Knot < 0) return false;
  const TPoint p = MarkerPoint(marker);
  return UnderCursor(p.X, p.Y);
}

bool TEditor::MainMarkerUnderCursor() const {
  const TPoint offset = ViewOffset();
  return UnderCursor(MainMarker.X + offset.X, MainMarker.Y + offset.Y);
}

int TEditor::FindHotMarker() const {
  // When several markers lie under the cursor, the lowest index wins.
  for (int i = 0; i < kKnotCount; ++i) {
    if (MarkerUnderCursor(Markers[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void TEditor::DrawMarker(const TMarker& marker) {
  if (!EditFighter || marker.Knot < 0) return;
  Canvas& c = game_.BackBuffer;
  const TPoint p = MarkerPoint(marker);
  const int32_t vx = p.X;
  const int32_t vy = p.Y;
  TColor color = kMarkerColor;
  // The dragged colour wins over the hot colour.
  if (marker.Knot == DraggedMarker) {
    color = kDraggedColor;
  } else if (MarkerUnderCursor(marker)) {
    color = kHotColor;
  }
  DrawMarkerRing(c, vx, vy, color);
}

void TEditor::DrawMainMarker() {
  Canvas& c = game_.BackBuffer;
  const TPoint offset = ViewOffset();
  const int32_t vx = MainMarker.X + offset.X;
  const int32_t vy = MainMarker.Y + offset.Y;
  TColor color = kMainMarkerColor;
  if (MainMarker.Dragging) {
    color = kDraggedColor;
  } else if (MainMarkerUnderCursor()) {
    color = kHotColor;
  }
  DrawMainMarkerRing(c, vx, vy, color);
}

void TEditor::DrawMarkers() {
  for (const auto& marker : Markers) DrawMarker(marker);
  DrawMainMarker();
  const TPoint cursor = window_.CursorPos();
  // The cursor's coordinates are written only while the cursor is inside the arena rectangle.
  if (PointInRect(cursor.X, cursor.Y, {0, 0, kArenaWidth, kArenaHeight})) {
    Canvas& c = game_.BackBuffer;
    c.SetBrush(kWhite, BrushStyle::Clear);
    c.SetFont("Arial", 14, kBlack, false);
    c.TextOut(10, 10, std::to_string(cursor.X) + ":" + std::to_string(cursor.Y));
  }
}

void TEditor::EditorPass() {
  if (!Active()) return;
  TFighter& f = *EditFighter;
  game_.ClearForEditor();

  // Once the current position's Time has passed since PosStart, the figure steps to the next
  // position, wrapping to 0 after the last, and the clock restarts.
  if (Playing) {
    const int32_t time = f.CurPhase->Positions[static_cast<size_t>(f.PosIndex)].Time;
    if (PositionOver(game_.GameClock.TickCount(), f.PosStart, time)) {
      f.SetPos(f.PosIndex + 1 < f.CurPhase->PositionCount ? f.PosIndex + 1 : 0);
      f.PosStart = game_.GameClock.TickCount();
    }
  }

  // Compared as text on every pass, so any change of PosIndex, such as one made by playback,
  // updates the box, the time and the markers.
  if (window_.PhasePosText() != std::to_string(f.PosIndex)) ShowPosition();

  const FighterView view(game_.BackBuffer, ViewOffset());
  if (ShowTrajectory) view.DrawAllPositions(f);
  // Onion skin is drawn only while stopped; otherwise the plain figure is drawn only when the
  // trajectory is off.
  if (OnionSkin && !Playing) {
    view.DrawOnionSkin(f);
  } else if (!ShowTrajectory) {
    view.Draw(f);
  }

  // Markers and the point track show only while stopped, and HotKnot is refreshed only while the
  // point track is on.
  if (!Playing && ShowMarkers) {
    DrawMarkers();
    if (ShowPointTrajectory) {
      HotKnot = FindHotMarker();
      if (HotKnot != -1) view.DrawKnotTrack(f, HotKnot);
    }
  }
  game_.PresentBackBuffer();
}

void TEditor::ShowPosition() {
  TFighter& f = *EditFighter;
  window_.SetPhasePosText(std::to_string(f.PosIndex));
  window_.ShowTime(f.CurPhase->Positions[static_cast<size_t>(f.PosIndex)].Time);
  BindMarkers();
}

void TEditor::MouseDown() {
  if (!Active() || Playing || !ShowMarkers) return;
  const int i = FindHotMarker();
  // A knot marker wins; the main marker is grabbed only when no knot marker is.
  if (i != -1) {
    HotKnot = i;
    DraggedMarker = i;
  }
  if (DraggedMarker == -1 && MainMarkerUnderCursor()) MainMarker.Dragging = true;
  // It is set only when no change is pending, so a drag that has not yet been taken keeps its
  // first Before.
  if (!dragStart_ && (DraggedMarker != -1 || MainMarker.Dragging)) {
    TFighter& f = *EditFighter;
    const TPosition& stored = f.CurPhase->Positions[static_cast<size_t>(f.PosIndex)];
    dragStart_ = TPositionChange{f.CurPhase, f.PosIndex, stored, stored};
  }
}

void TEditor::MouseUp() {
  // The drag ends even when no figure exists, as long as the mode is still the editor; the change
  // stays in dragStart_ for TakeDragChange.
  if (game_.Mode != GameMode::Editor) return;
  MainMarker.Dragging = false;
  DraggedMarker = -1;
}

void TEditor::MoveChildren(const TMarker& marker, int32_t dx, int32_t dy) {
  // Only the first entry with the marker's name is used; every child gets the dragged knot's
  // offset.
  for (const auto& entry : kChildren) {
    if (entry.Name != marker.KnotName) continue;
    for (int child : entry.Children) MoveMarker(Markers[static_cast<size_t>(child)], dx, dy);
    return;
  }
}

void TEditor::MouseMove(int32_t x, int32_t y) {
  if (!Active() || Playing || !ShowMarkers) return;
  TFighter& f = *EditFighter;
  // The cursor is turned into knot coordinates and the knot moves by the difference, so it lands
  // under the cursor.
  if (DraggedMarker != -1 && Markers[static_cast<size_t>(DraggedMarker)].Knot >= 0) {
    const TMarker& dragged = Markers[static_cast<size_t>(DraggedMarker)];
    int32_t kx = WorldX(x);
    int32_t ky = WorldY(y);
    f.ScreenToKnot(kx, ky);
    const TPoint& knot = f.CurPosition.Knots[static_cast<size_t>(dragged.Knot)];
    const int32_t dx = kx - knot.X;
    const int32_t dy = ky - knot.Y;
    MoveMarker(dragged, dx, dy);
    if (LockChildren) MoveChildren(dragged, dx, dy);
    BindMarkers();
  }
  if (MainMarker.Dragging) {
    // On a later position the knots move through MoveKnots, with the y difference taken as my -
    // ky; on position 0 the base point moves instead, by the world-pixel distance from the main
    // marker.
    if (f.PosIndex != 0) {
      int32_t kx = WorldX(x);
      int32_t ky = WorldY(y);
      f.ScreenToKnot(kx, ky);
      int32_t mx = MainMarker.X;
      int32_t my = MainMarker.Y;
      f.ScreenToKnot(mx, my);
      f.MoveKnots(kx - mx, my - ky);
    } else {
      f.BaseX += WorldX(x) - MainMarker.X;
      f.BaseY += WorldY(y) - MainMarker.Y;
    }
    // Rebinding moves the main marker to the figure's new middle.
    BindMarkers();
  }
}

bool TEditor::SelectPhase(std::string_view name) {
  if (!Active() || !game_.PhaseLib.HasPhase(name)) return false;
  EditFighter->SetPhase(name);
  // Every chosen phase starts at the editor's base point.
  EditFighter->SetBase(kEditBaseX, kEditBaseY);
  ShowPosition();
  return true;
}

void TEditor::FirstPos() {
  if (!Active()) return;
  EditFighter->SetPos(0);
  ShowPosition();
}

void TEditor::PrevPos() {
  if (!Active()) return;
  EditFighter->PrevPos();
  ShowPosition();
}

void TEditor::NextPos() {
  if (!Active()) return;
  EditFighter->NextPos();
  ShowPosition();
}

void TEditor::LastPos() {
  if (!Active()) return;
  EditFighter->SetPos(EditFighter->CurPhase->PositionCount - 1);
  ShowPosition();
}

void TEditor::SetTime(int32_t time) {
  if (!Active()) return;
  TFighter& f = *EditFighter;
  f.CurPhase->Positions[static_cast<size_t>(f.PosIndex)].Time = time;
  // Kept in step so that a later knot drag, which copies CurPosition back, keeps this time.
  f.CurPosition.Time = time;
}

bool TEditor::AddNewPhase(std::string_view name, int32_t count, int32_t time) {
  // The values are checked again here, so a caller that skips NewPhaseProblem still cannot add a
  // bad phase.
  if (!Active() || !NewPhaseProblem(game_.PhaseLib, name, count, time).empty()) return false;
  if (!game_.PhaseLib.AddPhase(name, count, time)) return false;
  EditFighter->SetPhase(name);
  EditFighter->SetBase(kNewPhaseBaseX, kNewPhaseBaseY);
  // Shown at once: when the box already read "0" the pass would leave the old phase's time in
  // TimeCtrl, and the next change of the control would be based on it.
  ShowPosition();
  window_.PhasesChanged();
  return true;
}

void TEditor::PutPosition(TPhase& phase, int32_t index, const TPosition& position) {
  // An index outside the phase, for example after the phase was shortened, is ignored.
  if (index < 0 || index >= static_cast<int32_t>(phase.Positions.size())) return;
  phase.Positions[static_cast<size_t>(index)] = position;
  KeepFightersInLibrary();
  ShowPhase(phase, index);
}

bool TEditor::InsertPositionAt(TPhase& phase, int32_t index, const TPosition& position) {
  // Refused at kMaxPositions before InsertPosition is tried.
  if (phase.PositionCount >= kMaxPositions) return false;
  if (!InsertPosition(phase, index, position)) return false;
  KeepFightersInLibrary();
  ShowPhase(phase, index);
  return true;
}

bool TEditor::RemovePositionAt(TPhase& phase, int32_t index, TPosition* removed) {
  if (!RemovePosition(phase, index, removed)) return false;
  KeepFightersInLibrary();
  // Shows the position that took the removed one's place, or the last one when the end was
  // removed; ShowPhase clamps again.
  ShowPhase(phase, std::min(index, phase.PositionCount - 1));
  return true;
}

void TEditor::InsertPhaseAt(int index, std::unique_ptr<TPhase> phase) {
  // Taken before the move; a null phase is passed on to the library but not shown.
  TPhase* shown = phase.get();
  game_.PhaseLib.InsertPhase(index, std::move(phase));
  if (shown != nullptr) ShowPhase(*shown, 0);
  window_.PhasesChanged();
}

std::unique_ptr<TPhase> TEditor::TakePhaseAt(int index) {
  auto phase = game_.PhaseLib.TakePhase(index);
  if (!phase) return phase;
  // The figure moves only when it was on the taken phase: taking index 3 shows index 2, and taking
  // index 0 shows the new first phase.
  if (EditFighter && EditFighter->CurPhase == phase.get() && game_.PhaseLib.Count() > 0) {
    ShowPhase(game_.PhaseLib[std::max(0, index - 1)], 0);
  }
  KeepFightersInLibrary();
  window_.PhasesChanged();
  return phase;
}

void TEditor::ShowPhase(TPhase& phase, int32_t index) {
  // Phases without positions are not shown.
  if (!Active() || phase.Positions.empty()) return;
  TFighter& f = *EditFighter;
  if (f.CurPhase != &phase) {
    f.CurPhase = &phase;
    f.SetBase(kEditBaseX, kEditBaseY);
    // The window is told only when the phase itself changes.
    window_.PhasesChanged();
  }
  f.SetPos(std::clamp(index, 0, phase.PositionCount - 1));
  ShowPosition();
}

void TEditor::KeepFightersInLibrary() {
  // Game fighters fall back to the BasicPos state and the figure to the BasicPos phase at the
  // editor's base point; fighters on a phase still held are clamped to its last position.
  const auto keep = [this](TFighter& f, bool editFigure) {
    if (f.CurPhase == nullptr) return;
    if (game_.PhaseLib.IndexOf(f.CurPhase) < 0) {
      if (editFigure) {
        f.SetPhase(kStateNames[BasicPos]);
        f.SetBase(kEditBaseX, kEditBaseY);
      } else {
        f.SetState(BasicPos);
      }
      return;
    }
    const auto count = static_cast<int32_t>(f.CurPhase->Positions.size());
    // The position shown is reloaded, so nobody keeps showing a pose the phase no longer has.
    f.SetPos(std::min(f.PosIndex, count - 1));
  };
  if (game_.Fighter1) keep(*game_.Fighter1, false);
  if (game_.Fighter2) keep(*game_.Fighter2, false);
  if (EditFighter) {
    keep(*EditFighter, true);
    BindMarkers();
  }
}

std::string TEditor::LoadLibrary(std::string_view text) {
  try {
    game_.PhaseLib.LoadFromText(text, kStateNames);
  } catch (const PhaseTextError& error) {
    return error.what();
  }
  // Every phase the fighters held is gone.
  dragStart_.reset();
  // Drag state is reset too, since the figure is reloaded below.
  DraggedMarker = -1;
  MainMarker.Dragging = false;
  for (int player : {1, 2}) {
    TFighter& f = game_.Fighter(player);
    // Cleared first: the old pointer refers to a phase of the replaced library.
    f.CurPhase = nullptr;
    f.SetState(BasicPos);
  }
  if (EditFighter) {
    EditFighter->CurPhase = nullptr;
    EditFighter->SetPhase(kStateNames[BasicPos]);
    EditFighter->SetBase(kEditBaseX, kEditBaseY);
    ShowPosition();
  }
  window_.PhasesChanged();
  return {};
}

std::optional<TPositionChange> TEditor::TakeDragChange() {
  // Not while the drag goes on.
  if (DraggedMarker != -1 || MainMarker.Dragging) return std::nullopt;
  std::optional<TPositionChange> change;
  // The swap always empties dragStart_, so a second call returns nothing until the next drag.
  // Nothing is returned either when the phase has left the library, the index is past its end, or
  // the position did not change.
  change.swap(dragStart_);
  if (!change || game_.PhaseLib.IndexOf(change->Phase) < 0) return std::nullopt;
  const auto& positions = change->Phase->Positions;
  if (change->Index >= static_cast<int32_t>(positions.size())) return std::nullopt;
  change->After = positions[static_cast<size_t>(change->Index)];
  if (change->After == change->Before) return std::nullopt;
  return change;
}

std::string TEditor::SavePhases(const std::string& path) const {
  return game_.PhaseLib.SaveToFile(path);
}

}  // namespace brawlix
