#include "net/rollback_sound.h"

#include <algorithm>

namespace brawlix::net {

void RollbackSound::BeginPass(uint32_t t, bool rerun) {
  pass_ = t;
  rerun_ = rerun;
  inPass_ = true;
  asked_.clear();
  PassSounds& slot = history_[t % kSoundHistory];
  if (slot.Pass != t) {
    // Never run, or its slot went to a newer pass: nothing of it is known to be playing.
    slot.Pass = t;
    slot.Effects.clear();
  }
  for (Effect& e : slot.Effects) e.Matched = false;
}

void RollbackSound::PlaySound(int player, std::string_view name) {
  if (player < 0 || player > 2) return;
  PassSounds& slot = history_[pass_ % kSoundHistory];
  if (inPass_ && rerun_) {
    // Already started by an earlier run of this pass: it plays on.
    for (Effect& e : slot.Effects) {
      if (!e.Matched && e.Player == player && e.Name == name) {
        e.Matched = true;
        asked_.push_back({player, std::string(name), true});
        ++suppressed_;
        return;
      }
    }
  }
  asked_.push_back({player, std::string(name), true});
  Start(player, name, pass_);
}

void RollbackSound::Start(int player, std::string_view name, uint32_t pass) {
  device_.StartEffect(player, name);
  ++started_;
  for (LastStart& p : playing_) {
    if (p.Player == player && p.Name == name) {
      p.Pass = pass;
      return;
    }
  }
  playing_.push_back({player, std::string(name), pass});
}

void RollbackSound::EndPass() {
  PassSounds& slot = history_[pass_ % kSoundHistory];
  if (rerun_) {
    for (const Effect& e : slot.Effects) {
      if (!e.Matched) toStop_.push_back({e.Player, e.Name, pass_});
    }
  }
  slot.Effects = asked_;
  inPass_ = false;
}

void RollbackSound::EndRerun() {
  for (const LastStart& s : toStop_) {
    // Only if the buffer still plays that very start: a later start, kept or new, goes on.
    const auto it = std::find_if(playing_.begin(), playing_.end(), [&](const LastStart& p) {
      return p.Player == s.Player && p.Name == s.Name;
    });
    if (it == playing_.end() || it->Pass != s.Pass) continue;
    device_.StopEffect(s.Player, s.Name);
    ++stopped_;
    playing_.erase(it);
  }
  toStop_.clear();
}

}  // namespace brawlix::net
