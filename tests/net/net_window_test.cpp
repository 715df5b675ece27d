// A network fight in the real main window against a headless peer in the same process, over
// ENet on the loopback interface: the window's keys (and a key let go by the keyboard leaving
// the window) and its "New fight!" reach the other side, both sides see the same fights, both
// replays hold the same commands and each is reproduced by the built simulator; a peer that
// falls silent sends the window back to local play with a message.
#include <sys/wait.h>

#include <SDL_mixer.h>
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/enet_transport.h"
#include "net/net_play.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_gamepad.h"
#include "replay/replay.h"
#include "shell/main_window.h"
#include "sound/sound.h"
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

// The fight lines the simulator prints replaying `path`, and its exit status.
int ReplayInSim(const std::string& path, std::vector<std::string>& fights) {
  const std::string command =
      std::string("'") + BRAWLIX_SIM + "' --replay '" + path + "' >sim.out 2>sim.err";
  const int raw = std::system(command.c_str());
  std::istringstream out(ReadText("sim.out"));
  for (std::string line; std::getline(out, line);) {
    if (line.starts_with("{\"fight\"")) fights.push_back(line);
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A key of the window's player 1 at a virtual ms of the network game.
struct WindowKey {
  uint32_t Ms;
  Qt::Key Key;
  bool Down;
};

class NetWindowTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    LoopSettings loop;
    loop.RealMs = [this] { return now_; };
    loop.ReplayDir = "replays";
    form = std::make_unique<TForm1>(nullptr, nullptr, kOptionsFileName, nullptr, loop);
    form->UseGamepads(pads);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    pad.reset();
    form.reset();
    peer.reset();
    peerLink.reset();
    InTempDir::TearDown();
  }

  bool StartWindow(bool host, uint16_t port) {
    NetFightRequest request;
    request.Host = host;
    request.Port = port;
    return form->StartNetFight(request, [this] { return now_; });
  }
  void StartPeer(std::unique_ptr<net::EnetTransport> link, bool host) {
    peerLink = std::move(link);
    net::NetConfig config;
    config.Host = host;
    config.Seed = 77;
    config.Tick = 4294960000u;  // the tick count wraps during the fight
    peer = std::make_unique<net::NetPlay>(*peerLink, config, canvas, effects);
  }

  // Real time goes on a ms at a time; both sides run what is due. `each` runs after every ms.
  void Run(int64_t ms, const std::function<void()>& each = nullptr) {
    for (int64_t i = 0; i < ms; ++i) {
      ++now_;
      if (form->NetFightOn()) form->Net()->Wake();
      if (peer && peerPumped) {
        if (!peer->Over()) {
          peer->Pump(static_cast<uint32_t>(now_));
        } else {
          peerLink->Pump(static_cast<uint32_t>(now_));  // its last packets still go out
        }
      }
      if (each) each();
      if (i % 16 == 0) QCoreApplication::processEvents();
    }
  }
  uint32_t WindowNow() {
    const net::RollbackEngine* engine = form->Net()->Play().Engine();
    return engine != nullptr ? engine->Now() : 0;
  }

  int64_t now_ = 1000;
  SdlGamepads pads;  // outlives the window that reads it
  std::unique_ptr<VirtualPad> pad;
  std::unique_ptr<TForm1> form;
  NullCanvas canvas;
  SilentSound silent;
  net::PlainEffects effects{silent};
  std::unique_ptr<net::EnetTransport> peerLink;
  std::unique_ptr<net::NetPlay> peer;
  bool peerPumped = true;
};

TEST_F(NetWindowTest, HostingWindowAndPeerSeeTheSameFightAndBothReplaysReproduce) {
  ASSERT_TRUE(StartWindow(true, 0));
  EXPECT_FALSE(form->Options1->isEnabled());
  EXPECT_TRUE(form->Net()->Status().startsWith("Waiting for the other player on port"));
  StartPeer(net::EnetTransport::Join("127.0.0.1", form->Net()->Port()), false);
  // The peer (fighter 2) kicks now and then on its own player-1 key S.
  for (uint32_t t = 3150; t < 16000; t += 1100) {
    peer->ScheduleKey(t, 83, true);
    peer->ScheduleKey(t + 70, 83, false);
  }
  // The window (fighter 1): "New fight!", a step right whose key-up never comes because the
  // keyboard leaves the window, then punches.
  std::vector<WindowKey> keys = {{2600, Qt::Key_Right, true}};
  for (uint32_t t = 3000; t < 16000; t += 300) {
    keys.push_back({t, Qt::Key_A, true});
    keys.push_back({t + 80, Qt::Key_A, false});
  }
  size_t next = 0;
  bool started = false;
  bool otherWindowShown = false;
  bool lateRelease = false;
  QWidget other;
  Run(20000, [&] {
    if (!form->Net()->Playing()) return;
    const uint32_t t = WindowNow();
    if (!started) {
      EXPECT_TRUE(form->start->isEnabled());
      form->start->trigger();
      started = true;
    }
    if (!otherWindowShown && t >= 2900) {
      // Another window takes the keyboard while Right is held: the key goes up in both games.
      other.show();
      otherWindowShown = true;
    }
    if (!lateRelease && t >= 3400) {
      QTest::keyRelease(form.get(), Qt::Key_Right);  // comes late; let go before
      lateRelease = true;
    }
    for (; next < keys.size() && keys[next].Ms <= t; ++next) {
      if (keys[next].Down) {
        QTest::keyPress(form.get(), keys[next].Key);
      } else {
        QTest::keyRelease(form.get(), keys[next].Key);
      }
    }
    if (t >= 17000 && !peer->Over()) peer->Quit();
  });
  ASSERT_TRUE(peer->Over()) << WindowNow() << " " << peer->Engine()->Now();
  ASSERT_FALSE(form->NetFightOn()) << form->Net()->Status().toStdString();
  EXPECT_NE(form->Net()->Play().Message().find("the other player left"), std::string::npos);

  // Both sides saw the same fight, which ended.
  const auto& fights = form->Net()->Play().Fights();
  ASSERT_GE(fights.size(), 1u);
  EXPECT_NE(fights[0].Winner, 0);
  EXPECT_EQ(fights, peer->Fights());

  // Back to local play, told why.
  auto* box = form->findChild<QMessageBox*>("NetEndBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("the other player left"));
  EXPECT_TRUE(form->Options1->isEnabled());
  EXPECT_TRUE(form->IdleTimer().isActive());

  // The same commands at the same times in both replays, up to where both are confirmed.
  ASSERT_FALSE(form->Net()->ReplayPath().empty()) << form->Net()->ReplayError();
  const std::string hostText = ReadText(form->Net()->ReplayPath());
  const std::string peerText = peer->ReplayText();
  const Replay hostReplay = ParseReplay(hostText);
  const Replay peerReplay = ParseReplay(peerText);
  EXPECT_EQ(hostReplay.Tick, peerReplay.Tick);
  EXPECT_EQ(hostReplay.Options, peerReplay.Options);
  EXPECT_EQ(hostReplay.Results, peerReplay.Results);
  const int64_t both = std::min(hostReplay.EndMs, peerReplay.EndMs);
  EXPECT_GE(both, 16000);
  std::vector<std::pair<int64_t, std::string>> hostCommands;
  std::vector<std::pair<int64_t, std::string>> peerCommands;
  for (const auto& [replay, out] :
       {std::pair{&hostReplay, &hostCommands}, {&peerReplay, &peerCommands}}) {
    for (const ReplayCommand& c : replay->Commands) {
      if (c.Ms > both) continue;
      out->push_back(
          {c.Ms, std::to_string(static_cast<int>(c.Kind)) + " " + std::to_string(c.Value)});
    }
  }
  EXPECT_EQ(hostCommands, peerCommands);
  // The step right was let go when the other window showed, not when its key-up came: one
  // down and one up of fighter 1's Right, the up an input delay after 2900.
  std::vector<int64_t> right;
  for (const ReplayCommand& c : hostReplay.Commands) {
    if (c.Value == 39) right.push_back(c.Ms);
  }
  ASSERT_EQ(right.size(), 2u) << hostText;
  EXPECT_GE(right[1], 2900 + 16);
  EXPECT_LE(right[1], 2900 + 16 + 5);
  // The peer's S is written as fighter 2's key for the same action (L).
  EXPECT_NE(hostText.find(" down 76\n"), std::string::npos);

  // Each replay plays in the simulator, status 0, with the same fight lines.
  { std::ofstream("peer.replay", std::ios::binary) << peerText; }
  for (const std::string& path : {form->Net()->ReplayPath(), std::string("peer.replay")}) {
    SCOPED_TRACE(path);
    std::vector<std::string> simFights;
    EXPECT_EQ(ReplayInSim(path, simFights), 0) << ReadText("sim.err");
    ASSERT_EQ(simFights.size(), fights.size());
    for (size_t i = 0; i < fights.size(); ++i) EXPECT_EQ(simFights[i], net::FightLine(fights[i]));
  }
}

TEST_F(NetWindowTest, JoiningWindowWaitsForTheHostsNewFightAndGoesBackWhenTheHostFallsSilent) {
  StartPeer(net::EnetTransport::Host(0, "127.0.0.1"), true);
  const uint16_t port = peerLink->Port();
  ASSERT_TRUE(StartWindow(false, port));
  EXPECT_FALSE(form->start->isEnabled());
  peer->ScheduleNewFight(100);
  Run(1000);
  ASSERT_TRUE(form->Net()->Playing()) << form->Net()->Status().toStdString();
  EXPECT_TRUE(form->Net()->Status().startsWith("Connected"));
  // Only the host starts fights.
  EXPECT_FALSE(form->start->isEnabled());
  form->start->trigger();
  QTest::keyPress(form.get(), Qt::Key_Left);
  Run(500);
  QTest::keyRelease(form.get(), Qt::Key_Left);
  Run(500);
  EXPECT_EQ(peer->Engine()->Events(0).size(), 1u);  // the host's "New fight!" only
  EXPECT_EQ(peer->Engine()->Events(1).size(), 2u);  // the window's Left down and up
  // A pad on this side drives this side's fighter too.
  pad = std::make_unique<VirtualPad>("Pad one");
  Run(50);
  pad->SetButton(PadInput::DpadLeft, true);
  Run(300);
  pad->SetButton(PadInput::DpadLeft, false);
  Run(300);
  EXPECT_EQ(peer->Engine()->Events(1).size(), 4u);

  // The host falls silent: 3 s later the window gives up.
  peerPumped = false;
  Run(2990);
  EXPECT_TRUE(form->NetFightOn());
  Run(100);
  ASSERT_FALSE(form->NetFightOn());
  auto* box = form->findChild<QMessageBox*>("NetEndBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("sent nothing for 3 s"));
  EXPECT_TRUE(form->Options1->isEnabled());
  EXPECT_TRUE(form->IdleTimer().isActive());
  // Its replay is kept and plays in the simulator.
  ASSERT_FALSE(form->Net()->ReplayPath().empty());
  EXPECT_TRUE(fs::exists(form->Net()->ReplayPath()));
  std::vector<std::string> simFights;
  EXPECT_EQ(ReplayInSim(form->Net()->ReplayPath(), simFights), 0) << ReadText("sim.err");
  const std::string text = ReadText(form->Net()->ReplayPath());
  EXPECT_NE(text.find(" newfight\n"), std::string::npos);
  EXPECT_NE(text.find(" down 79\n"), std::string::npos) << text;  // fighter 2's Left
}

// A start that the corrected passes no longer ask for is cut off on the real mixer; another
// player's effect of the same name and the fight start play on.
TEST(DeviceEffectsTest, StopsTheEffectOnTheMixerAndNothingElse) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio;
  ASSERT_TRUE(audio.Available()) << audio.Why();
  const std::unique_ptr<SoundOutput> output = StartSound(audio);
  auto* sound = dynamic_cast<TSound*>(output.get());
  ASSERT_NE(sound, nullptr);
  DeviceEffects effects(*output);
  constexpr int kPunch = 5;  // "punch.wav" in the effect table
  const int punch1 = SdlAudio::ChannelOf(sound->Slot(1, kPunch));
  const int punch2 = SdlAudio::ChannelOf(sound->Slot(2, kPunch));
  const int start = SdlAudio::ChannelOf(sound->FightStart());
  ASSERT_GE(punch1, 0);

  effects.StartEffect(1, "punch");
  effects.StartEffect(2, "punch");
  effects.StartEffect(0, "start");
  EXPECT_NE(Mix_Playing(punch1), 0);
  EXPECT_NE(Mix_Playing(start), 0);

  effects.StopEffect(1, "punch");
  EXPECT_EQ(Mix_Playing(punch1), 0);
  EXPECT_NE(Mix_Playing(punch2), 0);
  EXPECT_NE(Mix_Playing(start), 0);
  effects.StopEffect(0, "start");
  EXPECT_EQ(Mix_Playing(start), 0);
  // Started again after a stop, it plays from the start.
  effects.StartEffect(1, "punch");
  EXPECT_NE(Mix_Playing(punch1), 0);
  EXPECT_EQ(Mix_Paused(punch1), 0);
}

}  // namespace
}  // namespace brawlix
