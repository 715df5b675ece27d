// The phase text format: the reader, the writer and the built-in library text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "animation/phase.h"

namespace brawlix {

// A phase text that cannot be read. Line is 1-based; 0 when the fault lies with no one line
// (a required phase missing altogether).
class PhaseTextError : public std::runtime_error {
 public:
  PhaseTextError(int line, const std::string& what);
  int Line() const { return line_; }

 private:
  int line_;
};

inline constexpr size_t kPhaseTextLineCount = 292;

// The built-in library, one entry per line, without line ends.
extern const std::array<std::string_view, kPhaseTextLineCount> PhaseText;

// The column comment that closes every phase header.
inline constexpr std::string_view kColumnComment =
    ";             -- head --   ------ body ---------   ------- elbows ------   "
    "------- hands -------   -------- knees ------   -------- feet -------";

// How far a knot may lie from the fighter's base point, either way, in each direction.
inline constexpr int32_t kMaxKnotCoordinate = 100000;
// The largest phase text the program reads (a saved built-in library is about 30 KB).
inline constexpr std::size_t kMaxPhaseTextBytes = std::size_t{16} * 1024 * 1024;

// A decimal integer as phase texts hold it: optional leading spaces, an optional sign, digits,
// within 32 bits. Throws PhaseTextError ("'<text>' is not a valid integer value") otherwise.
int32_t ParsePhaseInteger(const std::string& text, int line);

// Reads every phase section of `lines` in text order. Each name in `required` must be there
// (the first phase of that name counts) with at least one position.
std::vector<std::unique_ptr<TPhase>> ReadPhaseText(std::span<const std::string_view> lines,
                                                   std::span<const std::string_view> required = {});

// Splits a text into lines at LF, CR LF or a lone CR; a final line end closes the last line.
std::vector<std::string_view> SplitPhaseLines(std::string_view text);

// The whole library in the phases.pos layout, CRLF line ends.
std::string WritePhaseText(const TPhaseLib& lib);

}  // namespace brawlix
