// Computer against computer in-process, with the invariants checked inside every pass: health
// within 0..100 and each figure inside the arena right after its own update, and FightState
// moving only along NoFight -> Countdown -> Fighting -> FightOver -> NoFight. The fights are
// started the way the simulator starts them: "New fight!" as soon as the game enables it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix {
namespace {

// Multiplies every case's fight count, so the same cases run longer or shorter depending on the
// build.
constexpr int kScale = BRAWLIX_SOAK_SCALE;
// Caps the recorded problems at 20. An invariant broken in every pass would otherwise add one
// entry per pass; entries past the cap are dropped.
constexpr size_t kMaxReported = 20;

// Skill of each computer fighter, fights to play, the tick the manual clock starts from, and its
// time of day.
struct SoakCase {
  int Skill1, Skill2;
  int Fights;  // in the sanitizer build; times kScale otherwise
  uint32_t StartTick;
  TimeOfDay Clock;
};

// Fights counts both finished and given-up fights, and Unfinished only the given-up ones. Wins[0]
// is fighter 1's. FighterChecks counts FighterUpdated calls.
struct SoakResult {
  int Fights = 0;
  int Unfinished = 0;
  std::array<int, 2> Wins{};
  int64_t FighterChecks = 0;
  std::vector<std::string> Problems;
};

// Acts as the game's observer and host while owning its clock, canvas and sound. game_ is declared
// after those three, so they are built before the game receives references to them.
class SoakRun final : public PassObserver, public GameHost {
 public:
  explicit SoakRun(const SoakCase& c)
      : case_(c), clock_(c.StartTick, c.Clock), game_(clock_, canvas_, sound_, this) {
    game_.Observer = this;
    // Both fighters are played by the computer, so no key input is needed for the whole run.
    for (int p = 1; p <= 2; ++p) {
      game_.Fighter(p).IsComputer = true;
      game_.Fighter(p).Skill = p == 1 ? c.Skill1 : c.Skill2;
    }
  }

  // One pass per simulated millisecond: t counts ms since the run began.
  SoakResult Run() {
    constexpr uint32_t kGiveUpMs = 600'000;
    const int fights = case_.Fights * kScale;
    uint32_t t = 0;
    uint32_t fightStart = 0;
    bool active = false;
    bool startNext = true;
    while (result_.Fights < fights) {
      // StartTick + t wraps in uint32_t. With StartTick 0xFFFFFF00 the clock reads 0 after 256
      // passes, so the game is driven across the wrap.
      clock_.Set(case_.StartTick + t);
      if (startNext) {
        startNext = false;
        // The fight is started before the pass. FlowTo then checks the change NewFight itself made
        // to FightState.
        if (!game_.NewFight()) Problem(t, "\"New fight!\" refused once the game enabled it");
        FlowTo(t, "New fight!");
        active = true;
        fightStart = t;
      }
      now_ = t;
      // Reset before IdlePass because FighterUpdated and SetStartEnabled are called from inside
      // it.
      enabledThisPass_ = false;
      updatesThisPass_ = 0;
      game_.IdlePass();
      // Every pass must update each fighter exactly once.
      if (updatesThisPass_ != 2) Problem(t, "a pass without both fighters' updates");
      FlowTo(t, "the pass");
      if (active && game_.FightState == NoFight) {
        EndFight(t);
        active = false;
      } else if (active && t - fightStart >= kGiveUpMs) {
        ++result_.Fights;
        ++result_.Unfinished;
        active = false;
        // Restarted at once, as the simulator does with a fight given up; that jump of
        // FightState is the harness's, not the game's.
        game_.StartEnabled = true;
        // The restart jumps FightState back outside the game's own flow, so lastFlow_ is reset to
        // keep FlowTo from reporting it.
        lastFlow_ = NoFight;
        startNext = true;
      }
      // The next fight starts on the pass after the one in which the game enabled "New fight!".
      if (!active && enabledThisPass_) startNext = true;
      ++t;
    }
    return std::move(result_);
  }

 private:
  // Right after a fighter's own update: before the other fighter can move it or hit it.
  void FighterUpdated(const TFighter& f) override {
    ++updatesThisPass_;
    ++result_.FighterChecks;
    if (f.Health < 0 || f.Health > 100) {
      Problem(now_, "fighter " + std::to_string(f.Player) + " health " + std::to_string(f.Health));
    }
    // Checked before the other fighter's update can push this one, so each figure is judged on its
    // own move.
    const TRect r = f.Bounds();
    if (r.Left < 0 || r.Right > kArenaWidth) {
      Problem(now_, "fighter " + std::to_string(f.Player) + " in state " + std::to_string(f.State) +
                        " spans x " + std::to_string(r.Left) + ".." + std::to_string(r.Right));
    }
  }

  void PresentBackBuffer() override {}
  // OR-ed so that any enabling call during the pass is remembered, even if a later call in the
  // same pass disables it.
  void SetStartEnabled(bool enabled) override { enabledThisPass_ |= enabled; }

  void FlowTo(uint32_t t, const char* after) {
    const uint8_t to = game_.FightState;
    // FightState may stay or advance by one, wrapping FightOver back to NoFight through % 4; the
    // uint8_t is promoted to int before + 1.
    if (to != lastFlow_ && to != (lastFlow_ + 1) % 4) {
      Problem(t, std::string(after) + " moved FightState from " + std::to_string(lastFlow_) +
                     " to " + std::to_string(to));
    }
    lastFlow_ = to;
  }

  // The winner is the fighter in WinnerPhaseEnd. The loser must lie in LooserLie at 0 health, and
  // a fight with no winner or two winners counts no win.
  void EndFight(uint32_t t) {
    ++result_.Fights;
    const TFighter& f1 = *game_.Fighter1;
    const TFighter& f2 = *game_.Fighter2;
    const bool w1 = f1.State == WinnerPhaseEnd;
    const bool w2 = f2.State == WinnerPhaseEnd;
    if (w1 == w2) {
      Problem(t, "a fight ended without exactly one celebrating fighter");
      return;
    }
    const TFighter& loser = w1 ? f2 : f1;
    if (loser.Health != 0 || loser.State != LooserLie) {
      Problem(t, "the loser has health " + std::to_string(loser.Health) + " in state " +
                     std::to_string(loser.State));
    }
    ++result_.Wins[w1 ? 0 : 1];
  }

  void Problem(uint32_t t, const std::string& text) {
    if (result_.Problems.size() < kMaxReported) {
      result_.Problems.push_back("t=" + std::to_string(t) + ": " + text);
    }
  }

  SoakCase case_;
  ManualClock clock_;
  NullCanvas canvas_;
  SilentSound sound_;
  TGame game_;
  SoakResult result_;
  uint8_t lastFlow_ = NoFight;
  uint32_t now_ = 0;
  bool enabledThisPass_ = false;
  int updatesThisPass_ = 0;
};

// Start ticks such as 0xFFFF0000 wrap after 65536 ms, so several fights in a case cross the wrap.
TEST(PassSoak, InvariantsHoldInsideEveryPassOfManyFights) {
  const SoakCase cases[] = {
      {0, 3, 4, 0, {10, 0, 0, 0}},       {3, 0, 4, 0xFFFF0000u, {23, 59, 58, 0}},
      {1, 1, 4, 12345, {7, 30, 0, 250}}, {2, 2, 4, 0xFFFFFF00u, {0, 0, 0, 0}},
      {0, 0, 3, 99, {16, 20, 5, 5}},     {3, 3, 3, 4'000'000, {21, 0, 0, 999}},
  };
  int fights = 0;
  for (const SoakCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "skills " << c.Skill1 << " against " << c.Skill2
                                    << ", start tick " << c.StartTick);
    const SoakResult r = SoakRun(c).Run();
    for (const std::string& p : r.Problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.Fights, c.Fights * kScale);
    EXPECT_EQ(r.Unfinished, 0);
    EXPECT_EQ(r.Wins[0] + r.Wins[1], r.Fights);
    // Each fight must run over 2500 passes with two updates each. Four fights, for example, need
    // more than 20000 checks.
    EXPECT_GT(r.FighterChecks, int64_t{2} * 2500 * r.Fights) << "checked in every pass";
    fights += r.Fights;
  }
  // Puts the total number of fights played into the test report.
  RecordProperty("fights", fights);
}

}  // namespace
}  // namespace brawlix
