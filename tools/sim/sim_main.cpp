// brawlix-sim: runs the game without a window on a manual clock and prints JSON lines.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "sim_args.h"
#include "sim_run.h"

int main(int argc, char** argv) {
  using namespace brawlix::sim;
  std::ios::sync_with_stdio(false);
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const SimArgs parsed = ParseArgs(args);
    RunSimulator(parsed, std::cout);
    std::cout.flush();
    if (!std::cout) throw SimError("cannot write the output");
  } catch (const SimError& e) {
    std::cerr << "brawlix-sim: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "brawlix-sim: internal error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
