// An audio device for the tests that need one to fail on purpose or to tell what was asked of
// it: buffers are plain memory, every call is written to a shared log, and any step can be told
// to fail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/audio_device.h"

namespace brawlix::test {

struct ScriptedLog {
  std::vector<std::string> Calls;
  std::vector<BufferDesc> Created;  // secondary buffers, in creation order
  int Buffers = 0;                  // buffers made so far, primary included
};

// Which step fails. For CreateBuffer, Lock and Unlock the failure hits the secondary buffer
// with index FailAt (0 is the first one after the primary).
enum class FailStep {
  None,
  CreateDevice,
  CooperativeLevel,
  PrimaryBuffer,
  CreateBuffer,
  Lock,
  Unlock
};

struct Script {
  FailStep Fail = FailStep::None;
  int FailAt = 0;
  int LostLocks = 0;  // the first this many Locks of every buffer answer "buffer lost"
};

class ScriptedBuffer final : public AudioBuffer {
 public:
  ScriptedBuffer(std::shared_ptr<ScriptedLog> log, const Script& script, std::string name,
                 uint32_t bytes, bool failLock, bool failUnlock)
      : Memory(bytes, 0xAA),
        log_(std::move(log)),
        script_(script),
        name_(std::move(name)),
        failLock_(failLock),
        failUnlock_(failUnlock) {}
  ~ScriptedBuffer() override { log_->Calls.push_back(name_ + ".Release"); }

  AudioResult SetFormat(const WaveFormat&) override { return Note("SetFormat"); }
  AudioResult Lock(uint32_t offset, uint32_t bytes, LockedRegion& region) override {
    Note("Lock");
    ++locks_;
    if (locks_ <= script_.LostLocks) return AudioResult::BufferLost;
    if (failLock_) return AudioResult::Failed;
    if (offset > Memory.size() || bytes > Memory.size() - offset) return AudioResult::Failed;
    // Hand the range out in two pieces when the test asks for it, as a ring buffer would.
    const uint32_t first = SplitAt > 0 && SplitAt < bytes ? SplitAt : bytes;
    region = {Memory.data() + offset, first, nullptr, 0};
    if (first < bytes)
      region = {Memory.data() + offset, first, Memory.data() + offset + first, bytes - first};
    return AudioResult::Ok;
  }
  AudioResult Restore() override { return Note("Restore"); }
  AudioResult Unlock(const LockedRegion&) override {
    Note("Unlock");
    return failUnlock_ ? AudioResult::Failed : AudioResult::Ok;
  }
  AudioResult Stop() override { return Note("Stop"); }
  AudioResult SetCurrentPosition(uint32_t position) override {
    return Note("SetCurrentPosition(" + std::to_string(position) + ")");
  }
  AudioResult Play() override { return Note("Play"); }

  std::vector<uint8_t> Memory;
  uint32_t SplitAt = 0;

 private:
  AudioResult Note(const std::string& call) {
    log_->Calls.push_back(name_ + "." + call);
    return AudioResult::Ok;
  }

  std::shared_ptr<ScriptedLog> log_;
  Script script_;
  std::string name_;
  bool failLock_;
  bool failUnlock_;
  int locks_ = 0;
};

class ScriptedDevice final : public AudioDevice {
 public:
  ScriptedDevice(std::shared_ptr<ScriptedLog> log, const Script& script)
      : log_(std::move(log)), script_(script) {}
  ~ScriptedDevice() override { log_->Calls.push_back("device.Release"); }

  AudioResult SetCooperativeLevel(int level) override {
    log_->Calls.push_back("device.SetCooperativeLevel(" + std::to_string(level) + ")");
    return script_.Fail == FailStep::CooperativeLevel ? AudioResult::Failed : AudioResult::Ok;
  }
  AudioResult CreateSoundBuffer(const BufferDesc& desc,
                                std::unique_ptr<AudioBuffer>& buffer) override {
    if ((desc.Flags & kPrimaryBufferFlag) != 0) {
      log_->Calls.push_back("device.CreatePrimary");
      if (script_.Fail == FailStep::PrimaryBuffer) return AudioResult::Failed;
      buffer = std::make_unique<ScriptedBuffer>(log_, script_, "primary", 0, false, false);
      return AudioResult::Ok;
    }
    const int index = static_cast<int>(log_->Created.size());
    log_->Calls.push_back("device.CreateBuffer");
    log_->Created.push_back(desc);
    const bool hit = index == script_.FailAt;
    if (hit && script_.Fail == FailStep::CreateBuffer) return AudioResult::Failed;
    buffer = std::make_unique<ScriptedBuffer>(
        log_, script_, "buffer" + std::to_string(index), desc.BufferBytes,
        hit && script_.Fail == FailStep::Lock, hit && script_.Fail == FailStep::Unlock);
    return AudioResult::Ok;
  }

 private:
  std::shared_ptr<ScriptedLog> log_;
  Script script_;
};

class ScriptedSystem final : public AudioSystem {
 public:
  explicit ScriptedSystem(Script script = {}) : Script_(script) {}
  AudioResult CreateDevice(std::unique_ptr<AudioDevice>& device) override {
    Log->Calls.push_back("CreateDevice");
    if (Script_.Fail == FailStep::CreateDevice) return AudioResult::Failed;
    device = std::make_unique<ScriptedDevice>(Log, Script_);
    return AudioResult::Ok;
  }

  std::shared_ptr<ScriptedLog> Log = std::make_shared<ScriptedLog>();
  Script Script_;
};

}  // namespace brawlix::test
