#pragma once
// An event that is set once and stays set; any number of threads may wait for
// it, each with a limit of its own. Every member may be called from any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace base {

class OneShotEvent {
 public:
  // Later calls do nothing.
  void Set() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      set_ = true;
    }
    changed_.notify_all();
  }
  // Returns once the event is set or `limit` has passed; true when it is set.
  bool WaitFor(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [this] { return set_; });
  }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool set_ = false;
};

}  // namespace base
