// The simulator's run: sets up a game on a manual clock as the program does at start-up, then
// plays automatic fights or a script pass by pass and writes the JSON lines.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "sim_args.h"
#include "sim_script.h"

namespace brawlix::sim {

// Where --frames pictures go: a BackBuffer to draw into and a way to save it.
class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  virtual Canvas& BackBuffer() = 0;
  // Saves the BackBuffer as picture `number` (1-based); throws SimError when it cannot.
  virtual void WriteFrame(int64_t number) = 0;
};

// Makes the frame output for --frames DIR (the directory exists by then). The simulator's
// main() supplies the Qt one; without a maker, --frames is refused.
using FrameOutputMaker = std::function<std::unique_ptr<FrameOutput>(const std::string& dir)>;

// The largest script the simulator reads.
inline constexpr size_t kMaxScriptBytes = size_t{256} * 1024 * 1024;
// The most passes a scripted run may take; a longer one is refused before it starts.
inline constexpr int64_t kMaxScriptedPasses = 10'000'000'000;
// How long a script runs on after its last command when --until-ms does not say.
inline constexpr int64_t kDefaultTail = 2000;

// Reads a whole regular file of at most `maxBytes`; throws SimError naming the file when it
// cannot (not there, not a regular file, too large, a read error).
std::string ReadWholeFile(const std::string& path, size_t maxBytes);

// How many passes a script with these commands runs under these arguments.
int64_t ScriptedPasses(const std::vector<ScriptCommand>& commands, const SimArgs& args);

// A replay whose fights did not end as the game recorded them: main() exits with status 3.
class ReplayMismatch : public SimError {
 public:
  explicit ReplayMismatch(const std::string& message) : SimError(message) {}
};

// Runs the simulator. Lines go to `out`; throws SimError for a bad input file or a failed
// write. Returns normally after the summary line (or after --save-phases wrote its file).
void RunSimulator(const SimArgs& args, std::ostream& out,
                  const FrameOutputMaker& makeFrames = nullptr);

}  // namespace brawlix::sim
