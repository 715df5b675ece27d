// A run of play in the real main window on its paced loop, recorded as a replay and checked by
// the built simulator: keys, "New fight!", the Pause key and the options dialog's Apply go in
// through the window's own handlers; real time is the test's, so the passes run when it says.
#include <sys/wait.h>

#include <QAction>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animation/phase_text.h"
#include "editor/edit_bar.h"
#include "editor/editor_controls.h"
#include "game/game.h"
#include "options/options_dialog.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"

namespace brawlix {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct SimResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

SimResult RunSim(const std::string& replay, const std::string& extra = "") {
  const std::string command = std::string("'") + BRAWLIX_SIM + "' --replay '" + replay + "' " +
                              extra + " >sim.out 2>sim.err";
  const int raw = std::system(command.c_str());
  SimResult result;
  result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.Out = ReadText("sim.out");
  result.Err = ReadText("sim.err");
  return result;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The commands of a replay with this verb.
size_t CountCommands(const std::string& text, const std::string& verb) {
  size_t count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream tokens(line);
    std::string ms, word;
    tokens >> ms >> word;
    if (!ms.empty() && ms[0] != '#' && word == verb) ++count;
  }
  return count;
}

class ReplayWindowTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    LoopSettings loop;
    loop.RealMs = [this] { return now_; };
    loop.ReplayDir = "replays";
    form = std::make_unique<TForm1>(nullptr, nullptr, kOptionsFileName, nullptr, loop);
    ASSERT_NE(form->Loop(), nullptr);
    form3 = form->Options;
    ASSERT_NE(form3, nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    game = form->Game();
    // The start-up pass, at virtual ms 0, whether or not the timer has fired yet.
    form->Loop()->Wake();
  }
  void TearDown() override {
    form.reset();
    InTempDir::TearDown();
  }

  // Real time goes on by `ms`; the loop runs what is due, a screen refresh at a time.
  void Advance(int64_t ms) {
    while (ms > 0) {
      const int64_t step = std::min<int64_t>(ms, 16);
      now_ += step;
      ms -= step;
      form->Loop()->Wake();
    }
  }
  void Key(Qt::Key key, int64_t holdMs) {
    QTest::keyPress(form.get(), key);
    Advance(holdMs);
    QTest::keyRelease(form.get(), key);
  }
  void SetPlayers(bool computer1, int skill1, bool computer2, int skill2) {
    form3->Player1_type->SetItemIndex(computer1 ? kTypeComputer : kTypeHuman);
    form3->Player2_type->SetItemIndex(computer2 ? kTypeComputer : kTypeHuman);
    form3->SkillBar1->setValue(skill1);
    form3->SkillBar2->setValue(skill2);
  }
  // "Options", a while with the dialog open, then Apply with what `change` set.
  void ApplyInDialog(const std::function<void()>& change) {
    QTimer::singleShot(0, form3, [this, change] {
      Advance(300);
      change();
      form3->Button1Click();
    });
    form->Options1->trigger();
  }
  // Waits (in real time of the test) until the fight that runs has ended.
  void UntilFightEnds(int64_t limitMs) {
    for (int64_t waited = 0; waited < limitMs && !form->start->isEnabled(); waited += 100) {
      Advance(100);
    }
  }
  // Closes the window, which ends the run, and returns the one replay written.
  std::string FinishRun() {
    form.reset();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator("replays")) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files[0].string();
  }

  int64_t now_ = 1000;
  std::unique_ptr<TForm1> form;
  TForm3* form3 = nullptr;
  TGame* game = nullptr;
};

// Player 1 played from the keyboard against the weakest computer player, with a pause and an
// Apply of the options dialog in the middle of the fight.
TEST_F(ReplayWindowTest, KeyboardFightReplaysExactly) {
  ApplyInDialog([this] { SetPlayers(false, 0, true, 3); });
  Advance(500);
  form->start->trigger();
  Advance(2600);  // the countdown
  ASSERT_EQ(game->FightState, Fighting);
  const Qt::Key moves[] = {Qt::Key_Right, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F};
  for (int i = 0; i < 400 && !form->start->isEnabled(); ++i) {
    Key(moves[i % 5], 40 + (i * 37) % 90);
    Advance(10 + (i * 53) % 120);
    // Early in the fight: the computer's choices follow the time of day at the start, so how
    // long the fight lasts differs from run to run.
    if (i == 10) {
      Key(Qt::Key_Pause, 20);
      Advance(700);
      Key(Qt::Key_Pause, 20);
    }
    if (i == 20) ApplyInDialog([this] { SetPlayers(false, 0, true, 2); });
  }
  UntilFightEnds(120000);
  ASSERT_TRUE(form->start->isEnabled()) << "the fight did not end";
  Advance(1000);

  const std::string path = FinishRun();
  const std::string text = ReadText(path);
  const Replay replay = ParseReplay(text);
  ASSERT_EQ(replay.Results.size(), 1u) << text;
  EXPECT_FALSE(LinesWith(text, " down 65").empty());
  EXPECT_EQ(LinesWith(text, " paused 1").size(), 3u);  // two dialogs, one Pause key
  EXPECT_EQ(CountCommands(text, "options"), 2u) << text;
  EXPECT_EQ(CountCommands(text, "newfight"), 1u);

  const SimResult sim = RunSim(path);
  EXPECT_EQ(sim.Status, 0) << sim.Err;
  EXPECT_EQ(sim.Err, "");
  const auto fights = LinesWith(sim.Out, "{\"fight\":");
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(fights[0], replay.Results[0]);
}

// Two computer players, two fights; then the recorded results are tampered with and the file
// cut short: the simulator must notice each.
TEST_F(ReplayWindowTest, ComputerFightsReplayAndTamperingIsCaught) {
  ApplyInDialog([this] { SetPlayers(true, 0, true, 1); });
  for (int fight = 0; fight < 2; ++fight) {
    Advance(200 + 333 * fight);
    form->start->trigger();
    Advance(3000);
    UntilFightEnds(300000);
    ASSERT_TRUE(form->start->isEnabled()) << "fight " << fight + 1 << " did not end";
  }
  Advance(250);
  const std::string path = FinishRun();
  const std::string text = ReadText(path);
  const Replay replay = ParseReplay(text);
  ASSERT_EQ(replay.Results.size(), 2u);

  SimResult sim = RunSim(path);
  EXPECT_EQ(sim.Status, 0) << sim.Err;
  EXPECT_EQ(LinesWith(sim.Out, "{\"fight\":").size(), 2u);

  // The second fight recorded as lasting one millisecond longer.
  Replay tampered = replay;
  const std::string ms = "\"ms\":";
  std::string& result = tampered.Results[1];
  const size_t at = result.find(ms) + ms.size();
  const size_t end = result.find(',', at);
  result.replace(at, end - at, std::to_string(std::stoll(result.substr(at, end - at)) + 1));
  { std::ofstream("tampered.replay", std::ios::binary) << FormatReplay(tampered); }
  sim = RunSim("tampered.replay");
  EXPECT_EQ(sim.Status, 3);
  EXPECT_NE(sim.Err.find("fight 2"), std::string::npos) << sim.Err;
  EXPECT_EQ(LinesWith(sim.Err, "").size(), 1u) << sim.Err;

  // A result with no fight to match.
  tampered = replay;
  tampered.Results.push_back(replay.Results[0]);
  { std::ofstream("extra.replay", std::ios::binary) << FormatReplay(tampered); }
  sim = RunSim("extra.replay");
  EXPECT_EQ(sim.Status, 3);
  EXPECT_NE(sim.Err.find("fight 3"), std::string::npos) << sim.Err;

  // Cut before its end line.
  { std::ofstream("cut.replay", std::ios::binary) << text.substr(0, text.rfind("# end")); }
  sim = RunSim("cut.replay");
  EXPECT_EQ(sim.Status, 2);
  EXPECT_NE(sim.Err.find("truncated"), std::string::npos) << sim.Err;
}

// A recorded run played back in the window: the replay's options win over options.dat, the
// players' keys do nothing, Pause holds the playback, and the fight ends as recorded.
TEST_F(ReplayWindowTest, PlaybackInTheWindowShowsTheRecordedFight) {
  ApplyInDialog([this] { SetPlayers(true, 0, true, 2); });
  Advance(150);
  form->start->trigger();
  Advance(3000);
  UntilFightEnds(300000);
  ASSERT_TRUE(form->start->isEnabled());
  Advance(100);
  const std::string path = FinishRun();
  auto replay = std::make_shared<Replay>(ParseReplay(ReadText(path)));
  ASSERT_EQ(replay->Results.size(), 1u);
  // Started now, the game would read the defaults: both computers at skill 0.
  fs::remove("options.dat");

  LoopSettings loop;
  loop.RealMs = [this] { return now_; };
  loop.Playback = replay;
  loop.ReplayName = path;
  loop.ReplayDir = "not-recorded";
  form = std::make_unique<TForm1>(nullptr, nullptr, kOptionsFileName, nullptr, loop);
  ASSERT_NE(form->Options, nullptr);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->Loop()->Wake();
  game = form->Game();
  EXPECT_TRUE(form->windowTitle().startsWith("Replay ")) << form->windowTitle().toStdString();
  EXPECT_FALSE(form->start->isEnabled());
  EXPECT_FALSE(form->Options1->isEnabled());

  Advance(1000);
  EXPECT_EQ(game->FightState, Countdown);
  QTest::keyPress(form.get(), Qt::Key_Right);
  EXPECT_EQ(game->KeysOf(1)[1].Held, 0);
  QTest::keyRelease(form.get(), Qt::Key_Right);
  // Held by Pause: real time goes by, the game does not.
  QTest::keyPress(form.get(), Qt::Key_Pause);
  QTest::keyRelease(form.get(), Qt::Key_Pause);
  EXPECT_EQ(game->Paused, 0);
  const uint32_t heldAt = game->PassTick;
  Advance(5000);
  EXPECT_EQ(game->PassTick, heldAt);
  EXPECT_TRUE(form->windowTitle().contains("paused"));
  QTest::keyPress(form.get(), Qt::Key_Pause);
  Advance(100);
  // Resumed: the next pass is due at once, then one a millisecond.
  EXPECT_EQ(game->PassTick, heldAt + 101);

  // A millisecond at a time up to the pass that ends the fight: a computer winner goes on
  // healing after it, so the health is compared there.
  for (int64_t waited = 0; waited < 300000 && game->FightState != NoFight; ++waited) Advance(1);
  ASSERT_EQ(game->FightState, NoFight);
  EXPECT_EQ(game->Fighter(2).Skill, 2);
  const std::string health = "\"health\":[" + std::to_string(game->Fighter(1).Health) + "," +
                             std::to_string(game->Fighter(2).Health) + "]";
  EXPECT_NE(replay->Results[0].find(health), std::string::npos) << replay->Results[0];
  for (int64_t waited = 0; waited < 300000 && !form->Loop()->PlaybackEnded(); waited += 100) {
    Advance(100);
  }
  ASSERT_TRUE(form->Loop()->PlaybackEnded());
  EXPECT_EQ(game->PassTick, replay->Tick + static_cast<uint32_t>(replay->EndMs));
  EXPECT_TRUE(form->windowTitle().contains("ended"));
  EXPECT_FALSE(form->start->isEnabled());
  form.reset();
  EXPECT_FALSE(fs::exists("not-recorded"));
}

// The editor opened in the middle of a fight ends the run; back in the game a second run starts
// from the state the editor left (the fighters mid-phase, the random numbers, the fight going
// on) with the library as changed there. Both replays run as recorded, in the simulator and in
// the window, and the second one depends on its state line.
TEST_F(ReplayWindowTest, RunAfterTheEditorStartsFromTheStateItLeft) {
  ApplyInDialog([this] { SetPlayers(true, 0, true, 1); });
  Advance(120);
  form->start->trigger();
  Advance(3000);
  UntilFightEnds(300000);
  ASSERT_TRUE(form->start->isEnabled());
  Advance(230);
  form->start->trigger();
  Advance(4100);
  ASSERT_EQ(game->FightState, Fighting);

  form->EditItem->trigger();
  Advance(300);
  // A phase a fighter plays right now gets a position more and a longer time.
  const std::string builtin = WritePhaseText(game->PhaseLib);
  const TPhase* played = game->Fighter(1).CurPhase;
  ASSERT_NE(played, nullptr);
  const int32_t positions = played->PositionCount;
  EditBar& bar = *form->Editor->Bar;
  bar.PhaseBox->setCurrentText(QString::fromStdString(played->Name));
  Advance(50);
  bar.SpeedButton6->click();
  Advance(50);
  bar.TimeCtrl->setValue(bar.TimeCtrl->value() + 35);
  Advance(200);
  ASSERT_EQ(played->PositionCount, positions + 1);
  ASSERT_NE(WritePhaseText(game->PhaseLib), builtin);
  ASSERT_EQ(std::distance(fs::directory_iterator("replays"), fs::directory_iterator()), 1);

  form->GameItem->trigger();
  ASSERT_EQ(game->FightState, Fighting);
  // The fight the editor interrupted goes on to its end, then one more from its start.
  UntilFightEnds(300000);
  ASSERT_TRUE(form->start->isEnabled());
  Advance(170);
  form->start->trigger();
  Advance(3000);
  UntilFightEnds(300000);
  ASSERT_TRUE(form->start->isEnabled());
  Advance(90);
  form.reset();

  std::vector<std::string> before, after;
  for (const auto& entry : fs::directory_iterator("replays")) {
    const std::string path = entry.path().string();
    (ReadText(path).find("\n# state ") == std::string::npos ? before : after).push_back(path);
  }
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  const std::string afterText = ReadText(after[0]);
  const Replay first = ParseReplay(ReadText(before[0]));
  auto second = std::make_shared<Replay>(ParseReplay(afterText));
  EXPECT_TRUE(first.State.empty());
  EXPECT_TRUE(first.PhaseText.empty());
  EXPECT_EQ(first.Results.size(), 1u);
  // The second run plays with the changed library and starts in the fight, so only the fight
  // begun in it has a result.
  EXPECT_NE(second->PhaseText, "");
  EXPECT_FALSE(second->State.empty());
  EXPECT_NE(afterText.find("\n# phases embedded\n"), std::string::npos);
  ASSERT_EQ(second->Results.size(), 1u) << afterText.substr(afterText.find("# state"));
  EXPECT_EQ(CountCommands(afterText, "newfight"), 1u);

  for (const std::string& path : {before[0], after[0]}) {
    const SimResult sim = RunSim(path);
    EXPECT_EQ(sim.Status, 0) << path << ": " << sim.Err;
    EXPECT_EQ(sim.Err, "");
    const Replay replay = ParseReplay(ReadText(path));
    EXPECT_EQ(LinesWith(sim.Out, "{\"fight\":"), replay.Results) << path;
  }

  // A state that runs on past its end: the simulator names its line and refuses the file.
  const size_t stateAt = afterText.find("\n# state ") + 1;
  const auto stateLine = 1 + std::count(afterText.begin(), afterText.begin() + stateAt, '\n');
  std::string runOn = afterText;
  runOn.insert(afterText.find('\n', stateAt), "00");
  { std::ofstream("runon.replay", std::ios::binary) << runOn; }
  const SimResult refused = RunSim("runon.replay");
  EXPECT_EQ(refused.Status, 2);
  EXPECT_NE(refused.Err.find("line " + std::to_string(stateLine) + ": bad state"),
            std::string::npos)
      << refused.Err;
  EXPECT_EQ(LinesWith(refused.Err, "").size(), 1u) << refused.Err;

  // Without its state the second run starts from a fresh game: at its first pass no fight goes
  // on, where the recorded run is in the middle of the fight the editor interrupted. (How its
  // later fight ends may come out the same: blood re-seeds the random numbers from the time of
  // day, which both runs share.)
  Replay stateless = *second;
  stateless.State.clear();
  { std::ofstream("stateless.replay", std::ios::binary) << FormatReplay(stateless); }
  const auto firstTrace = [](const SimResult& run) {
    const std::vector<std::string> lines = LinesWith(run.Out, "{\"t\":");
    return lines.empty() ? std::string() : lines.front();
  };
  const std::string withState = firstTrace(RunSim(after[0], "--trace"));
  const std::string fresh = firstTrace(RunSim("stateless.replay", "--trace"));
  EXPECT_NE(withState.find("\"fs\":2"), std::string::npos) << withState;
  EXPECT_NE(fresh.find("\"fs\":0"), std::string::npos) << fresh;

  // Watched in the window: the state is restored before the first pass, the fight in progress
  // ends, and the next one ends with the health recorded, a millisecond at a time from its
  // start up to the pass that ends it.
  LoopSettings loop;
  loop.RealMs = [this] { return now_; };
  loop.Playback = second;
  loop.ReplayName = after[0];
  form = std::make_unique<TForm1>(nullptr, nullptr, kOptionsFileName, nullptr, loop);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->Loop()->Wake();
  game = form->Game();
  EXPECT_EQ(game->FightState, Fighting);
  int64_t newFightMs = -1;
  for (const ReplayCommand& cmd : second->Commands) {
    if (cmd.Kind == ReplayCommandKind::NewFight) newFightMs = cmd.Ms;
  }
  ASSERT_GE(newFightMs, 0);
  const uint32_t newFightTick = second->Tick + static_cast<uint32_t>(newFightMs);
  while (game->PassTick < newFightTick && !form->Loop()->PlaybackEnded()) Advance(1);
  ASSERT_EQ(game->FightState, Countdown);
  for (int64_t waited = 0; waited < 300000 && game->FightState != NoFight; ++waited) Advance(1);
  ASSERT_EQ(game->FightState, NoFight);
  const std::string health = "\"health\":[" + std::to_string(game->Fighter(1).Health) + "," +
                             std::to_string(game->Fighter(2).Health) + "]";
  EXPECT_NE(second->Results[0].find(health), std::string::npos) << second->Results[0];
  for (int64_t waited = 0; waited < 300000 && !form->Loop()->PlaybackEnded(); waited += 100) {
    Advance(100);
  }
  ASSERT_TRUE(form->Loop()->PlaybackEnded());
  EXPECT_EQ(game->PassTick, second->Tick + static_cast<uint32_t>(second->EndMs));
}

// The editor opened and closed between two passes, with a change made there: the run before
// still ends at it, and the next starts with the changed library.
TEST_F(ReplayWindowTest, EditorVisitWithoutAPassStillSplitsTheRun) {
  ApplyInDialog([this] { SetPlayers(true, 2, true, 3); });
  Advance(300);
  form->EditItem->trigger();
  EditBar& bar = *form->Editor->Bar;
  bar.PhaseBox->setCurrentText(QStringLiteral("BasicPos"));
  bar.TimeCtrl->setValue(bar.TimeCtrl->value() + 60);
  form->GameItem->trigger();
  form->start->trigger();
  Advance(3000);
  UntilFightEnds(300000);
  ASSERT_TRUE(form->start->isEnabled());
  Advance(60);
  form.reset();

  std::vector<std::string> texts;
  for (const auto& entry : fs::directory_iterator("replays")) {
    texts.push_back(ReadText(entry.path().string()));
  }
  ASSERT_EQ(texts.size(), 2u);
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return a.find("\n# state ") < b.find("\n# state ");
  });
  const Replay after = ParseReplay(texts[0]);
  const Replay before = ParseReplay(texts[1]);
  EXPECT_TRUE(before.State.empty());
  EXPECT_TRUE(before.PhaseText.empty());
  EXPECT_TRUE(before.Commands.empty() ||
              before.Commands.back().Kind != ReplayCommandKind::NewFight);
  EXPECT_FALSE(after.State.empty());
  EXPECT_NE(after.PhaseText, "");
  ASSERT_EQ(after.Results.size(), 1u);
  ASSERT_FALSE(after.Commands.empty());
  EXPECT_EQ(after.Commands.front().Kind, ReplayCommandKind::NewFight);
  EXPECT_EQ(after.Commands.front().Ms, 0);
  { std::ofstream("after.replay", std::ios::binary) << texts[0]; }
  const SimResult sim = RunSim("after.replay");
  EXPECT_EQ(sim.Status, 0) << sim.Err;
  EXPECT_EQ(LinesWith(sim.Out, "{\"fight\":"), after.Results);
}

}  // namespace
}  // namespace brawlix
