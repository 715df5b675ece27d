// The game's state in a replay: what is written reads back as the same state, a game put into
// it runs on exactly as the recorded one, and a state line that cannot be trusted is refused
// with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "animation/phase_text.h"
#include "net/game_snapshot.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "replay/replay.h"
#include "replay/replay_recorder.h"
#include "replay/replay_state.h"

namespace brawlix {
namespace {

constexpr uint32_t kStartTick = 4294960000u;

// A game with a person holding keys as fighter 1 against a computer: after a while of the fight
// blood flies, the random numbers have moved and keys are held.
struct PlayedGame {
  PlayedGame() : game(clock, canvas, sound) {
    OptionsData options = DefaultOptions();
    options.Types = {kTypeHuman, kTypeComputer};
    options.Skills = {0, 2};
    ApplyOptions(options, game);
    game.NewFight();
    game.KeyDown(39);
    Run(2600);
    while (game.Droplets.Count() == 0 && t < 20000) Run(1);
  }
  // One line per pass of what can be seen of it.
  std::vector<std::string> Run(uint32_t n) {
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < n; ++i, ++t) {
      clock.Set(kStartTick + t);
      game.IdlePass();
      std::string line = std::to_string(game.FightState);
      for (int p = 1; p <= 2; ++p) {
        const TFighter& f = game.Fighter(p);
        line += " [" + std::to_string(f.State) + " " + std::to_string(f.PosIndex) + " " +
                std::to_string(f.BaseX) + " " + std::to_string(f.Health) + "]";
      }
      line += " drops" + std::to_string(game.Droplets.Count()) + " seed" +
              std::to_string(game.Random.Seed);
      lines.push_back(line);
    }
    return lines;
  }

  ManualClock clock{kStartTick, {18, 24, 7, 512}};
  NullCanvas canvas;
  SilentSound sound;
  TGame game;
  uint32_t t = 0;
};

net::GameSnapshot SnapshotOf(const TGame& game) {
  net::GameSnapshot s;
  net::SaveSnapshot(game, s);
  return s;
}

OptionsData OptionsOf(TGame& game) {
  OptionsData options;
  std::string why;
  EXPECT_TRUE(DecodeOptions(OptionsInForce(game), options, why)) << why;
  return options;
}

TEST(ReplayStateTest, AGamePutIntoTheReadStateRunsOnAsTheRecordedOne) {
  PlayedGame played;
  ASSERT_GT(played.game.Droplets.Count(), 0) << "no strike landed to test droplets with";
  const net::GameSnapshot saved = SnapshotOf(played.game);
  const auto bytes = EncodeGameState(saved, played.game.PhaseLib);
  ASSERT_TRUE(bytes.has_value());

  // A game built as a replay builds it: the header's options, then the state. Its clock shows
  // the times of day the recorded one showed (each burst of blood reseeds the random numbers
  // from it).
  ManualClock clock{kStartTick, {18, 24, 7, 512}};
  clock.Set(kStartTick + played.t);
  NullCanvas canvas;
  SilentSound sound;
  TGame replayed(clock, canvas, sound);
  ApplyOptionsBytes(OptionsInForce(played.game), replayed);
  const net::GameSnapshot read = DecodeGameState(*bytes, replayed.PhaseLib, OptionsOf(replayed));
  EXPECT_EQ(net::StateChecksum(read), net::StateChecksum(saved));
  EXPECT_EQ(EncodeGameState(read, replayed.PhaseLib), bytes);
  ASSERT_NE(read.Fighters[1].CurPhase, nullptr);
  EXPECT_EQ(replayed.PhaseLib.IndexOf(read.Fighters[1].CurPhase),
            played.game.PhaseLib.IndexOf(saved.Fighters[1].CurPhase));
  net::RestoreSnapshot(replayed, read);

  const uint32_t from = played.t;
  const auto recorded = played.Run(3000);
  std::vector<std::string> again;
  for (uint32_t t = from; t < from + 3000; ++t) {
    clock.Set(kStartTick + t);
    replayed.IdlePass();
    std::string line = std::to_string(replayed.FightState);
    for (int p = 1; p <= 2; ++p) {
      const TFighter& f = replayed.Fighter(p);
      line += " [" + std::to_string(f.State) + " " + std::to_string(f.PosIndex) + " " +
              std::to_string(f.BaseX) + " " + std::to_string(f.Health) + "]";
    }
    line += " drops" + std::to_string(replayed.Droplets.Count()) + " seed" +
            std::to_string(replayed.Random.Seed);
    again.push_back(line);
  }
  ASSERT_EQ(again.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(again[i], recorded[i]) << "pass " << i;
  EXPECT_NE(recorded.front(), recorded.back());
  EXPECT_EQ(net::StateChecksum(SnapshotOf(replayed)), net::StateChecksum(SnapshotOf(played.game)));
}

TEST(ReplayStateTest, AFighterOnAPhaseOutsideTheLibraryCannotBeWritten) {
  PlayedGame played;
  net::GameSnapshot s = SnapshotOf(played.game);
  TPhase stray;
  stray.Name = "Stray";
  s.Fighters[0].CurPhase = &stray;
  EXPECT_FALSE(EncodeGameState(s, played.game.PhaseLib).has_value());
}

// Replays whose state line is malformed or disagrees with the rest of the header: each is
// refused naming the state's line (or, out of place, its own).
TEST(ReplayStateTest, BadStateLinesAreRefusedNamingTheLine) {
  PlayedGame played;
  TGame& game = played.game;
  const net::GameSnapshot base = SnapshotOf(game);
  const std::string header = "# brawlix replay 1\n# tick 5\n# clock 01:00:00.000\n# options " +
                             HexOfBytes(OptionsInForce(game)) + "\n# phases builtin\n";
  const auto encoded = [&](const std::function<void(net::GameSnapshot&)>& change) {
    net::GameSnapshot s = base;
    change(s);
    const auto bytes = EncodeGameState(s, game.PhaseLib);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<uint8_t>{});
  };
  const std::string good = HexOfData(encoded([](net::GameSnapshot&) {}));
  // The good line reads, and the replay keeps its bytes.
  const Replay ok = ParseReplay(header + "# state " + good + "\n0 newfight\n# end 9\n");
  EXPECT_EQ(HexOfData(ok.State), good);

  // Fighter 1 on a phase past the end of the built-in library.
  TPhaseLib longer;
  longer.AddPhase("Extra", 2, 50);
  net::GameSnapshot beyond = base;
  beyond.Fighters[0].CurPhase = &longer[longer.Count() - 1];
  beyond.Fighters[1].CurPhase = longer.FindPhase(base.Fighters[1].CurPhase->Name);
  const std::vector<uint8_t> outside = EncodeGameState(beyond, longer).value();
  const auto stateWith = [&](const std::function<void(net::GameSnapshot&)>& change) {
    return "# state " + HexOfData(encoded(change)) + "\n# end 0\n";
  };
  struct Case {
    std::string Tail;  // what follows the header
    int32_t Line;
    std::string Part;
  };
  const Case cases[] = {
      {"# state " + good.substr(1) + "\n# end 0\n", 6, "hex digits"},
      {"# state " + good.substr(0, good.size() - 2) + "zz\n# end 0\n", 6, "hex digits"},
      {"# state 02" + good.substr(2) + "\n# end 0\n", 6, "layout 2"},
      {"# state " + good.substr(0, good.size() - 2) + "\n# end 0\n", 6, "ends early"},
      {"# state " + good + "00\n# end 0\n", 6, "1 bytes follow"},
      {"0 newfight\n# state " + good + "\n# end 0\n", 7, "outside the header"},
      {"# state " + HexOfData(outside) + "\n# end 0\n", 6, "fighter 1: phase"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[1].PosIndex = 200; }), 6,
       "fighter 2: position 200"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[1].PosIndex = -1; }), 6,
       "fighter 2: position -1"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[0].Direction = 0; }), 6, "direction 0"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[0].Scale = 0; }), 6, "scale 0"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[1].State = static_cast<FighterState>(27); }),
       6, "fighter state 27"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[1].Skill = 1; }), 6, "skill differs"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[0].Color ^= 1; }), 6, "colour differs"},
      {stateWith([](net::GameSnapshot& s) { s.Fighters[0].IsComputer = true; }), 6,
       "player type differs"},
      {stateWith([](net::GameSnapshot& s) { s.KeyTable[1][3].KeyCode = 200; }), 6,
       "player 2's key 3 is 200"},
      {stateWith([](net::GameSnapshot& s) { s.KeyTable[0][0].Held = 2; }), 6, "key's hold is 2"},
      {stateWith([](net::GameSnapshot& s) { s.Droplets.at(0).VY = std::nan(""); }), 6,
       "not a finite number"},
      {stateWith([](net::GameSnapshot& s) { s.Droplets.at(0).Dead = 3; }), 6, "droplet's end is 3"},
      {stateWith([](net::GameSnapshot& s) { s.FightState = static_cast<FightStateValue>(4); }), 6,
       "fight state 4"},
      {stateWith([](net::GameSnapshot& s) { s.Mode = GameMode::Editor; }), 6, "mode 1"},
      {stateWith([](net::GameSnapshot& s) { s.Paused = 2; }), 6, "pause is 2"},
      {stateWith([](net::GameSnapshot& s) { s.CountdownStage = 3; }), 6, "countdown stage 3"},
  };
  for (const Case& c : cases) {
    try {
      ParseReplay(header + c.Tail);
      ADD_FAILURE() << "accepted:\n" << c.Tail;
    } catch (const ReplayError& e) {
      EXPECT_EQ(e.Line, c.Line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Part), std::string::npos)
          << e.what() << "\nwanted: " << c.Part;
    }
  }
  // A droplet count larger than the bytes left is refused before anything is made of it.
  std::vector<uint8_t> bytes = encoded([](net::GameSnapshot& s) { s.Droplets.clear(); });
  const size_t countAt = 1 + 2 * 162;
  for (size_t i = 0; i < 4; ++i) bytes[countAt + i] = 0xFF;
  try {
    ParseReplay(header + "# state " + HexOfData(bytes) + "\n# end 0\n");
    ADD_FAILURE() << "a huge droplet count was accepted";
  } catch (const ReplayError& e) {
    EXPECT_EQ(e.Line, 6);
    EXPECT_NE(std::string(e.what()).find("4294967295 droplets"), std::string::npos) << e.what();
  }
}

// The state's phases are indices into the replay's own library: an embedded library with a
// phase more reads a state that points at it.
TEST(ReplayStateTest, PhasesAreIndicesIntoTheEmbeddedLibrary) {
  PlayedGame played;
  TGame& game = played.game;
  game.PhaseLib.AddPhase("Extra", 3, 40);
  net::GameSnapshot s = SnapshotOf(game);
  const int extra = game.PhaseLib.Count() - 1;
  s.Fighters[0].CurPhase = &game.PhaseLib[extra];
  s.Fighters[0].PosIndex = 2;
  const auto bytes = EncodeGameState(s, game.PhaseLib);
  ASSERT_TRUE(bytes.has_value());
  Replay replay;
  replay.Tick = 5;
  replay.Options = OptionsInForce(game);
  replay.PhaseText = WritePhaseText(game.PhaseLib);
  replay.State = *bytes;
  replay.EndMs = 0;
  const std::string text = FormatReplay(replay);
  const Replay back = ParseReplay(text);
  EXPECT_EQ(back.State, *bytes);
  EXPECT_EQ(FormatReplay(back), text);

  // Restored into a game built from that header, fighter 1 plays the extra phase.
  ManualClock clock{5, {0, 0, 0, 0}};
  NullCanvas canvas;
  SilentSound sound;
  TGame replayed(clock, canvas, sound, nullptr, back.PhaseText);
  ApplyOptionsBytes(back.Options, replayed);
  RestoreReplayState(back, replayed);
  ASSERT_NE(replayed.Fighter1->CurPhase, nullptr);
  EXPECT_EQ(replayed.Fighter1->CurPhase->Name, "Extra");
  EXPECT_EQ(replayed.Fighter1->PosIndex, 2);
  EXPECT_EQ(net::StateChecksum(SnapshotOf(replayed)), net::StateChecksum(s));
}

}  // namespace
}  // namespace brawlix
