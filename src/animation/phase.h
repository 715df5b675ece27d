// Phases: named key-frame animations of the eleven-knot skeleton, and the library that holds them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brawlix {

// Offsets from the fighter's base point: X to the right, Y upwards, unscaled.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;

  friend bool operator==(const TPoint&, const TPoint&) = default;
};

inline constexpr int kKnotCount = 11;

// Knot numbers of the skeleton.
enum Knot : int {
  kHead = 0,
  kBodyTop = 1,
  kBodyBottom = 2,
  kElbow1 = 3,
  kElbow2 = 4,
  kHand1 = 5,
  kHand2 = 6,
  kKnee1 = 7,
  kKnee2 = 8,
  kFoot1 = 9,
  kFoot2 = 10,
};

// One pose and the time in milliseconds for which it is shown.
struct TPosition {
  int32_t Time = 0;
  std::array<TPoint, kKnotCount> Knots{};

  friend bool operator==(const TPosition&, const TPosition&) = default;
};

inline constexpr size_t kMaxPhaseName = 24;

struct TPhase {
  std::string Name;  // at most kMaxPhaseName characters
  int32_t PositionCount = 0;
  std::vector<TPosition> Positions;  // exactly PositionCount entries
};

// Puts `position` at `index` (0..PositionCount) of the phase; false, changing nothing, when the
// index lies outside.
bool InsertPosition(TPhase& phase, int32_t index, const TPosition& position);
// Takes out the position at `index` and hands it back in `removed` (may be null). A phase keeps
// at least one position: removing its last one is refused (false), as is an index outside.
bool RemovePosition(TPhase& phase, int32_t index, TPosition* removed = nullptr);

// The standing pose every position of a new phase starts with.
extern const std::array<TPoint, kKnotCount> DefaultPose;

// The one store of phases, in the order they were loaded or added. It owns them; everybody
// else holds plain pointers, which stay valid while the library only grows.
class TPhaseLib {
 public:
  TPhaseLib();  // loads the built-in library

  void LoadBuiltIn();
  void Clear();

  // Replaces the library with phases read from text (the phases.pos layout). Every name in
  // `required` must be present with at least one position. Throws PhaseTextError and leaves
  // the library as it was when the text is not usable. On success every earlier phase is
  // gone, so pointers handed out before (a fighter's current phase) must be looked up again.
  void LoadFromText(std::string_view text, std::span<const std::string_view> required = {});

  // The phase of that name, or null. A reader that only looks gets a phase it cannot change.
  TPhase* FindPhase(std::string_view name);
  const TPhase* FindPhase(std::string_view name) const;
  bool HasPhase(std::string_view name) const;

  // Appends a phase of `count` positions, each with `time` and DefaultPose; the name is cut
  // to 24 characters. Refuses (returns false, adds nothing) a count below 1.
  bool AddPhase(std::string_view name, int32_t count, int32_t time);

  // Writes the library to `path` (phases.pos by default) through ReplaceFile. Returns the empty
  // text on success, otherwise why it could not be written ("<path>: <reason>"), in which case
  // no existing file is touched.
  [[nodiscard]] std::string SaveToFile(const std::string& path = "phases.pos") const;

  // Takes the phase at `index` out of the library and hands it over (null for an index
  // outside). Pointers to it stay valid for whoever holds the phase now.
  std::unique_ptr<TPhase> TakePhase(int index);
  // Puts a phase back at `index` (clamped to 0..Count()).
  void InsertPhase(int index, std::unique_ptr<TPhase> phase);
  // Where the phase stands in the library, or -1 when the library does not hold it.
  int IndexOf(const TPhase* phase) const;

  int Count() const { return static_cast<int>(phases_.size()); }
  TPhase& operator[](int index) { return *phases_[static_cast<size_t>(index)]; }
  const TPhase& operator[](int index) const { return *phases_[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<TPhase>> phases_;
};

}  // namespace brawlix
