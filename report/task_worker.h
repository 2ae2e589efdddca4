#pragma once
// One background thread that runs posted tasks one at a time, in the order the
// queue hands them out.
//
// Stop rule: once Stop has cleared the running flag the thread runs at most one
// more task (the one it is running, or the first it takes from the queue: a task
// posted just before Stop, or Stop's own wake-up task) and ends; every other
// queued task is destroyed unrun, on the worker thread. The exception is a task
// posted with StopRule::kRunBeforeEnd: it still runs, in its queue position,
// before the thread ends (the product launch queued just before the window
// closes must not be lost behind a long clean-up).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include <concurrentqueue/blockingconcurrentqueue.h>

#include "common/base/one_shot_event.h"

class TaskWorker {
 public:
  using Task = std::function<void()>;
  enum class StopRule {
    kDiscardOnStop,  // dropped unrun when the worker stops before reaching it
    kRunBeforeEnd,   // run before the thread ends, even when queued behind a Stop
  };

  TaskWorker() = default;
  ~TaskWorker();  // Stop, then destroys the tasks still queued, unrun
  TaskWorker(const TaskWorker&) = delete;
  TaskWorker& operator=(const TaskWorker&) = delete;

  // Launches the thread. Only on a worker without a thread.
  void Start();
  // Queues a task and wakes the thread; never waits. Any thread may call it,
  // including a task of this worker. False only when memory runs out.
  // kRunBeforeEnd only reaches a started worker's thread: a task still queued
  // when the worker is destroyed without having been started is dropped.
  bool Post(Task task, StopRule rule = StopRule::kDiscardOnStop);
  // Queues a task that waits until `event` is set or `limit` has passed: the
  // tasks queued after it wait with it. Stop waits for it too, so set `event`
  // before stopping.
  bool PostWaitFor(std::shared_ptr<const base::OneShotEvent> event, std::chrono::milliseconds limit);
  // Returns when the thread has ended. A second Stop, or Stop on a worker that
  // never started, does nothing. Never call it from a task of this worker.
  void Stop();
  // The worker thread's id (base::CurrentThreadId), 0 while it has no thread.
  uint32_t ThreadId() const { return threadId_.load(std::memory_order_acquire); }
  // Whether the thread is waiting for a task (past the running-flag check).
  bool IsWaitingForTesting() const { return waiting_.load(std::memory_order_acquire); }

 private:
  struct Entry {
    Task task;
    bool runBeforeEnd = false;
  };

  void Run();
  static void RunTask(Task& task);

  moodycamel::BlockingConcurrentQueue<Entry> queue_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::atomic<uint32_t> threadId_{0};
  std::atomic<bool> waiting_{false};
};
