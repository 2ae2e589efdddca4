/*
 * Stands in for the platform's process runner. Start records each command line and folder, then
 * either reports the scripted start error or returns a Process that carries a copy of the current
 * Script. All counters live in one State shared by the runner and its processes, so a process may
 * outlive the runner. Wait blocks held processes until Release, and the destructor counts the
 * close and fires the close callback.
 */
#include "delivery/scripted_process_runner.h"

namespace delivery {

struct ScriptedProcessRunner::State {
  mutable std::mutex lock;
  std::condition_variable released;
  Script script;
  bool isReleased = false;
  int running = 0;
  int closed = 0;
  std::vector<std::wstring> commandLines;
  std::vector<std::wstring> folders;
  std::function<void()> onClose;
};

class ScriptedProcessRunner::Process : public IProcess {
 public:
  Process(std::shared_ptr<State> state, Script script)
      : state_(std::move(state)), script_(script) {}
  // A process that was never waited on still counts as running, so closing it ends it here. One
  // that was waited on was already subtracted in Wait.
  ~Process() override {
    std::function<void()> onClose;
    {
      std::lock_guard<std::mutex> g(state_->lock);
      ++state_->closed;
      if (!waited_) --state_->running;
      onClose = state_->onClose;
    }
    // The callback is copied under the lock and called after the lock is dropped, so it may call
    // the runner's locked getters without deadlocking.
    if (onClose) onClose();
  }

  uint32_t Wait() override {
    std::unique_lock<std::mutex> g(state_->lock);
    // If Release came before this Wait, the predicate is already true and Wait returns at once.
    if (script_.hold) state_->released.wait(g, [&] { return state_->isReleased; });
    if (!waited_) --state_->running;
    waited_ = true;
    return script_.exitCode;
  }

 private:
  std::shared_ptr<State> state_;
  Script script_;
  bool waited_ = false;
};

ScriptedProcessRunner::ScriptedProcessRunner() : state_(std::make_shared<State>()) {}

void ScriptedProcessRunner::SetScript(const Script& script) {
  std::lock_guard<std::mutex> g(state_->lock);
  // Clearing isReleased makes held processes wait again until the next Release.
  state_->script = script;
  state_->isReleased = false;
}

void ScriptedProcessRunner::Release() {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->isReleased = true;
  state_->released.notify_all();
}

void ScriptedProcessRunner::SetOnClose(std::function<void()> onClose) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->onClose = std::move(onClose);
}

std::vector<std::wstring> ScriptedProcessRunner::CommandLines() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->commandLines;
}

std::vector<std::wstring> ScriptedProcessRunner::Folders() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->folders;
}

bool ScriptedProcessRunner::IsRunning() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->running > 0;
}

int ScriptedProcessRunner::ClosedCount() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->closed;
}

std::unique_ptr<IProcess> ScriptedProcessRunner::Start(const std::wstring& commandLine,
                                                       const std::wstring& folder, uint32_t& error) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->commandLines.push_back(commandLine);
  state_->folders.push_back(folder);
  if (state_->script.startFails) {
    error = state_->script.startError;
    return nullptr;
  }
  error = 0;
  ++state_->running;
  return std::make_unique<Process>(state_, state_->script);
}

}  // namespace delivery
