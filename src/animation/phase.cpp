/*
 * Holds the phase library as a list of owned phases. The built-in text is loaded on construction
 * and by LoadBuiltIn. LoadFromText replaces the list only after the new text has been read.
 * Lookups search by name from the front. TakePhase and InsertPhase move ownership out of and back
 * into the list by index. The free position helpers keep PositionCount equal to the size of
 * Positions.
 */
#include "animation/phase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "animation/phase_text.h"
#include "common/file_write.h"

namespace brawlix {

// Knot points that every position created by AddPhase starts from.
const std::array<TPoint, kKnotCount> DefaultPose = {{
    {-1, 77},
    {1, 64},
    {2, 33},
    {-5, 42},
    {12, 48},
    {-16, 45},
    {5, 39},
    {-7, 18},
    {6, 17},
    {-13, 0},
    {12, 1},
}};

TPhaseLib::TPhaseLib() {
  LoadBuiltIn();
}

void TPhaseLib::LoadBuiltIn() {
  Clear();
  phases_ = ReadPhaseText(PhaseText);
}

void TPhaseLib::Clear() {
  // In index order, each phase's positions before the phase itself.
  for (auto& phase : phases_) {
    phase->Positions.clear();
    phase.reset();
  }
  phases_.clear();
}

void TPhaseLib::LoadFromText(std::string_view text, std::span<const std::string_view> required) {
  const std::vector<std::string_view> lines = SplitPhaseLines(text);
  // Read into a new set first, so a refused text leaves the library untouched.
  auto phases = ReadPhaseText(lines, required);
  Clear();
  phases_ = std::move(phases);
}

// This is a linear scan, so when two phases share a name the one with the lower index is found; a
// missing name gives nullptr.
TPhase* TPhaseLib::FindPhase(std::string_view name) {
  for (const auto& phase : phases_) {
    if (phase->Name == name) return phase.get();
  }
  return nullptr;
}

const TPhase* TPhaseLib::FindPhase(std::string_view name) const {
  for (const auto& phase : phases_) {
    if (phase->Name == name) return phase.get();
  }
  return nullptr;
}

bool TPhaseLib::HasPhase(std::string_view name) const {
  return FindPhase(name) != nullptr;
}

bool TPhaseLib::AddPhase(std::string_view name, int32_t count, int32_t time) {
  // A phase without positions could never be shown: playback always starts at position 0.
  if (count < 1) return false;
  auto phase = std::make_unique<TPhase>();
  // Names longer than kMaxPhaseName are cut to that length rather than refused.
  phase->Name = std::string(name.substr(0, kMaxPhaseName));
  phase->PositionCount = count;
  phase->Positions.resize(static_cast<size_t>(count));
  for (TPosition& position : phase->Positions) {
    position.Knots = DefaultPose;
    position.Time = time;
  }
  phases_.push_back(std::move(phase));
  return true;
}

std::unique_ptr<TPhase> TPhaseLib::TakePhase(int index) {
  // An out-of-range index returns null and leaves the list unchanged. Otherwise the caller now
  // owns the phase, and later phases shift down by one.
  if (index < 0 || index >= Count()) return nullptr;
  auto phase = std::move(phases_[static_cast<size_t>(index)]);
  phases_.erase(phases_.begin() + index);
  return phase;
}

void TPhaseLib::InsertPhase(int index, std::unique_ptr<TPhase> phase) {
  if (!phase) return;
  // The index is clamped, so -3 inserts at the front and Count()+5 appends; a null phase is
  // ignored.
  index = std::clamp(index, 0, Count());
  phases_.insert(phases_.begin() + index, std::move(phase));
}

int TPhaseLib::IndexOf(const TPhase* phase) const {
  for (int i = 0; i < Count(); ++i) {
    if (phases_[static_cast<size_t>(i)].get() == phase) return i;
  }
  return -1;
}

bool InsertPosition(TPhase& phase, int32_t index, const TPosition& position) {
  // An index equal to the size is allowed and appends the position.
  if (index < 0 || index > static_cast<int32_t>(phase.Positions.size())) return false;
  phase.Positions.insert(phase.Positions.begin() + index, position);
  phase.PositionCount = static_cast<int32_t>(phase.Positions.size());
  return true;
}

bool RemovePosition(TPhase& phase, int32_t index, TPosition* removed) {
  // Every phase keeps at least one position, the same rule AddPhase enforces. The removed position
  // is copied out before it is erased.
  if (phase.Positions.size() <= 1) return false;
  if (index < 0 || index >= static_cast<int32_t>(phase.Positions.size())) return false;
  if (removed != nullptr) *removed = phase.Positions[static_cast<size_t>(index)];
  phase.Positions.erase(phase.Positions.begin() + index);
  phase.PositionCount = static_cast<int32_t>(phase.Positions.size());
  return true;
}

std::string TPhaseLib::SaveToFile(const std::string& path) const {
  return ReplaceFile(path, WritePhaseText(*this));
}

}  // namespace brawlix
