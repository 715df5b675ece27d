// What a rolled-back game shows: the passes run on a wrong guess drew their figures on the
// BackBuffer; after the correction the picture must be the one the right inputs draw.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "game/game.h"
#include "net/game_snapshot.h"
#include "net/rollback.h"
#include "options/options_file.h"
#include "platform/qt_canvas.h"
#include "shell/arena_background.h"
#include "sound/sound_output.h"

namespace brawlix::net {
namespace {

// One side of a fight between two human fighters, the host's view (fighter 1 local).
struct Side {
  explicit Side(const QImage& arena) : canvas(arena), game(clock, canvas, sound) {
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeHuman};
    ApplyOptions(options, game);
    for (int side = 0; side < 2; ++side) {
      for (int e = 0; e < kEntryCount; ++e) {
        codes[static_cast<size_t>(side)][static_cast<size_t>(e)] =
            game.KeysOf(side + 1)[static_cast<size_t>(e)].KeyCode;
      }
    }
    engine = std::make_unique<RollbackEngine>(game, clock, nullptr, codes, 0, 16);
  }
  VirtualClock clock{5000, 0};
  QtCanvas canvas;
  SilentSound sound;
  TGame game;
  EntryCodes codes{};
  std::unique_ptr<RollbackEngine> engine;
};

TEST(RollbackPictureTest, ACorrectedGameShowsWhatTheRightInputsShow) {
  const QImage arena = MakeArenaBackground();
  // The joiner's fighter walks right (away) from 3000 and stops at 3400. One side hears of the stop
  // 200 ms late and has its fighter walk on meanwhile; the other hears of everything in time.
  const std::vector<InputEvent> walk = {{3000, EventKind::KeyDown, KeyMoveRight},
                                        {3400, EventKind::KeyUp, KeyMoveRight}};
  Side late(arena);
  Side timely(arena);
  for (Side* side : {&late, &timely}) {
    ASSERT_TRUE(side->engine->StampLocal(EventKind::NewFight, 0).has_value());
  }
  for (uint32_t t = 0; t < 3900; ++t) {
    // The timely side knows the joiner's inputs 10 ms ahead; the late one hears of them 200 ms
    // behind, except the walk's start, which it hears of before it is due.
    const uint32_t timelyBefore = t + 10;
    const uint32_t lateBefore = t > 200 ? t - 200 : 0;
    std::vector<InputEvent> toTimely;
    std::vector<InputEvent> toLate;
    for (const InputEvent& e : walk) {
      if (e.Ms < timelyBefore) toTimely.push_back(e);
      if (e.Ms < lateBefore || (e.Kind == EventKind::KeyDown && e.Ms < t + 10)) toLate.push_back(e);
    }
    // Up to the walk's start the late side knows the joiner's inputs as the timely one does.
    const uint32_t lateKnown = t + 10 <= 3000 ? timelyBefore : std::max(lateBefore, 3001u);
    ASSERT_TRUE(timely.engine->AddRemote(toTimely, timelyBefore)) << t;
    ASSERT_TRUE(late.engine->AddRemote(toLate, lateKnown)) << t;
    for (Side* side : {&timely, &late}) {
      side->engine->Advance(t + 1);
      side->engine->TakeConfirmed([](const ConfirmedPass&) {});
    }
  }
  ASSERT_EQ(late.engine->Now(), timely.engine->Now());
  EXPECT_EQ(timely.engine->Stats().Rollbacks, 0u);
  EXPECT_GT(late.engine->Stats().Rollbacks, 0u);
  // The same game on both sides, and the fighter did walk.
  GameSnapshot a;
  GameSnapshot b;
  SaveSnapshot(late.game, a);
  SaveSnapshot(timely.game, b);
  EXPECT_EQ(StateChecksum(a), StateChecksum(b));
  EXPECT_GT(timely.game.Fighter(2).BaseX, kFighter2X);
  // And the same picture, pixel for pixel: nothing of the wrong guess is left on it.
  EXPECT_TRUE(late.canvas.BackBuffer() == timely.canvas.BackBuffer());
}

}  // namespace
}  // namespace brawlix::net
