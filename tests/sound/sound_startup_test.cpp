// The sound set-up as the main window's start-up runs it: on the real mixer, on a machine with
// no audio output, and on a device that fails.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl_audio.h"
#include "scripted_audio.h"
#include "shell/main_window.h"
#include "sound/sound.h"

namespace brawlix {
namespace {

// Rewinds the file, since it was just written, and reads it in 256-byte pieces until fread returns
// nothing.
std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

TEST(SoundStartUp, WithAMixerTheGameRunsWithItsEffects) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio;
  ASSERT_TRUE(audio.Available()) << audio.Why();
  // The form runs the factory during its start-up, so any sound set-up error surfaces in
  // StartUpError.
  TForm1 form(nullptr, [&audio] { return StartSound(audio); });
  EXPECT_TRUE(form.StartUpError().isEmpty());
  ASSERT_NE(form.Game(), nullptr);
  auto* sound = dynamic_cast<TSound*>(&form.Game()->Sound);
  ASSERT_NE(sound, nullptr) << "the game plays on the real effects, not in silence";
  EXPECT_NE(sound->Slot(2, 5), nullptr);
  EXPECT_TRUE(form.Game()->NewFight());
  // NewFight must start the fight-start sound on its own mixer channel.
  EXPECT_NE(Mix_Playing(SdlAudio::ChannelOf(sound->FightStart())), 0);
}

// Without a device, StartSound still returns an output, and the game runs silently. The reason
// goes to the given log as exactly one line, even though StartSound is called a second time.
TEST(SoundStartUp, NoAudioOutputPlaysSilentlyAndSaysWhyOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudio audio;
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  TForm1 form(nullptr, [&audio, log] { return StartSound(audio, log); });
  EXPECT_TRUE(form.StartUpError().isEmpty());
  ASSERT_NE(form.Game(), nullptr) << "no sound is no reason to refuse the game";
  EXPECT_TRUE(form.Game()->NewFight());
  form.Game()->Sound.PlaySound(1, "punch");
  EXPECT_NE(StartSound(audio, log), nullptr);

  const std::string said = ReadAll(log);
  std::fclose(log);
  EXPECT_EQ(said.find("Brawlix: playing without sound (no audio output: "), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The factory throws during InitSound. The form keeps the SoundError text, makes no game, and
// shows the text in a box named StartUpErrorBox. The idle timer stays stopped.
TEST(SoundStartUp, AFailingDeviceShowsItsMessageAndLeavesNoGame) {
  struct Case {
    test::Script Fail;
    const char* Message;
  };
  const Case cases[] = {
      {{test::FailStep::CreateDevice}, "Can't create Direct sound object"},
      {{test::FailStep::Unlock, 9}, "Unable to UnLock Sound Buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    test::ScriptedSystem system(c.Fail);
    TForm1 form(nullptr, [&system]() -> std::unique_ptr<SoundOutput> {
      auto sound = std::make_unique<TSound>(system);
      sound->InitSound();
      return sound;
    });
    EXPECT_EQ(form.StartUpError().toStdString(), c.Message);
    EXPECT_EQ(form.Game(), nullptr);
    auto* box = form.findChild<QMessageBox*>(QStringLiteral("StartUpErrorBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), c.Message);
    // The window stays up without a BackBuffer; painting it must not touch the missing one.
    form.show();
    form.FrontBuff->repaint();
    QApplication::processEvents();
    EXPECT_FALSE(form.IdleTimer().isActive());
  }
}

}  // namespace
}  // namespace brawlix
