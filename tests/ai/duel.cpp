#include "duel.h"

#include <cstdio>

#include "game/game.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "sound/sound_output.h"

namespace brawlix::test {

namespace {

constexpr size_t kMaxViolations = 40;

// The fight flow only ever moves NoFight -> Countdown -> Fighting -> FightOver -> NoFight.
bool IsFightStep(uint8_t from, uint8_t to) {
  return to == from || to == (from + 1) % 4;
}

class DuelRun {
 public:
  explicit DuelRun(const DuelSettings& s)
      : settings_(s), clock_(s.StartTick), game_(clock_, canvas_, sound_) {
    game_.Random.Seed = s.Seed;
    for (int p = 1; p <= 2; ++p) {
      TFighter& f = game_.Fighter(p);
      f.IsComputer = true;
      f.Skill = p == 1 ? s.Skill1 : s.Skill2;
    }
  }

  DuelResult Run() {
    uint32_t now = settings_.StartTick;
    bool running = false;
    uint32_t fightStart = 0;
    uint64_t fightPasses = 0;
    uint8_t lastState = game_.FightState;

    while (static_cast<int>(result_.Fights.size()) < settings_.Fights) {
      clock_.Set(now);
      if (!running) {
        if (!game_.NewFight()) {
          Violation(now, "\"New fight!\" refused while the game had no fight");
          break;
        }
        Observe(now, lastState, "New fight!");
        running = true;
        fightStart = now;
        fightPasses = 0;
      }

      const int32_t health1 = game_.Fighter1->Health;
      game_.IdlePass();
      ++fightPasses;
      ++result_.Passes;
      CheckPass(now, health1);
      const uint8_t before = lastState;
      Observe(now, lastState, "pass");

      if (before == FightOver && game_.FightState == NoFight) {
        result_.Fights.push_back(Record(WinnerNow(now), now - fightStart, fightPasses));
        running = false;
        // The pass after this one enables "New fight!"; the command follows that pass.
        now += settings_.StepMs;
        clock_.Set(now);
        const int32_t healthBefore = game_.Fighter1->Health;
        game_.IdlePass();
        ++result_.Passes;
        CheckPass(now, healthBefore);
        Observe(now, lastState, "pass");
        if (!game_.StartEnabled) Violation(now, "\"New fight!\" not enabled after the fight");
      } else if (now - fightStart >= settings_.MaxMs) {
        result_.Fights.push_back(Record(0, now - fightStart, fightPasses));
        running = false;
        // A given-up fight is restarted at once, as if the command were enabled.
        game_.StartEnabled = true;
        game_.FightState = NoFight;
        lastState = NoFight;
      }
      now += settings_.StepMs;
    }
    return std::move(result_);
  }

 private:
  void Observe(uint32_t now, uint8_t& lastState, const char* what) {
    if (!IsFightStep(lastState, game_.FightState)) {
      char text[96];
      std::snprintf(text, sizeof text, "%s moved FightState from %d to %d", what, lastState,
                    game_.FightState);
      Violation(now, text);
    }
    lastState = game_.FightState;
  }

  // Fighter 2 updates last, so after the pass its figure is as its own update left it. Fighter 1
  // may have been hit by fighter 2 since its own update: a damage phase begun in this pass is
  // first pulled inside the arena by fighter 1's next update, so it is counted, not failed.
  void CheckPass(uint32_t now, int32_t health1Before) {
    for (int p = 1; p <= 2; ++p) {
      const TFighter& f = game_.Fighter(p);
      char text[128];
      if (f.Health < 0 || f.Health > 100) {
        std::snprintf(text, sizeof text, "fighter %d health %d", p, f.Health);
        Violation(now, text);
      }
      const TRect r = f.Bounds();
      if (r.Left < 0 || r.Right > kArenaWidth) {
        if (p == 1 && HitThisPass(f, health1Before)) {
          ++result_.HitOutside;
          continue;
        }
        std::snprintf(text, sizeof text, "fighter %d state %d bounds x %d..%d", p, f.State, r.Left,
                      r.Right);
        Violation(now, text);
      }
    }
  }

  bool HitThisPass(const TFighter& f, int32_t healthBefore) const {
    const bool damageState = f.State >= CickHeadDamage && f.State <= CickBodyDrop1;
    // A hit that lands costs health (down to 0); a blocking defender never enters a damage phase.
    return damageState && f.Health < healthBefore;
  }

  int WinnerNow(uint32_t now) {
    const bool w1 = game_.Fighter1->State == WinnerPhaseEnd;
    const bool w2 = game_.Fighter2->State == WinnerPhaseEnd;
    if (w1 == w2) {
      Violation(now, "fight ended without exactly one celebrating fighter");
      return 0;
    }
    return w1 ? 1 : 2;
  }

  FightRecord Record(int winner, uint32_t ms, uint64_t passes) const {
    return {winner, ms, passes, game_.Fighter1->Health, game_.Fighter2->Health};
  }

  void Violation(uint32_t now, const std::string& text) {
    if (result_.Violations.size() < kMaxViolations) {
      result_.Violations.push_back("t=" + std::to_string(now) + ": " + text);
    }
  }

  DuelSettings settings_;
  ManualClock clock_;
  NullCanvas canvas_;
  SilentSound sound_;
  TGame game_;
  DuelResult result_;
};

}  // namespace

DuelResult RunDuel(const DuelSettings& settings) {
  return DuelRun(settings).Run();
}

}  // namespace brawlix::test
