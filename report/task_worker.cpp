#include "report/task_worker.h"

#include <exception>

#include "common/base/thread_id.h"
#include "common/log/log.h"

TaskWorker::~TaskWorker() { Stop(); }

void TaskWorker::Start() {
  // The flag is raised here rather than by the new thread, so that a Stop that
  // comes before the thread has begun still finds it set and joins the thread.
  running_.exchange(true);
  thread_ = std::thread([this] { Run(); });
}

bool TaskWorker::Post(Task task, StopRule rule) {
  return queue_.enqueue(Entry{std::move(task), rule == StopRule::kRunBeforeEnd});
}

bool TaskWorker::PostWaitFor(std::shared_ptr<const base::OneShotEvent> event, std::chrono::milliseconds limit) {
  return Post([event = std::move(event), limit] { event->WaitFor(limit); });
}

void TaskWorker::Stop() {
  bool expected = true;
  if (!running_.compare_exchange_strong(expected, false)) return;
  queue_.enqueue(Entry{[] {}});
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread();
  threadId_.store(0, std::memory_order_release);
}

void TaskWorker::Run() {
  threadId_.store(base::CurrentThreadId(), std::memory_order_release);
  // Tasks are taken in batches (one wait for many, when the queue is busy),
  // and the running flag is looked at before every task after a batch's
  // first, so the stop rule holds as for single tasks: after Stop the thread
  // runs at most the one task it is in, or the first it takes, besides the
  // tasks marked to run before the end.
  constexpr size_t kBatch = 32;
  Entry batch[kBatch];
  while (running_.load()) {
    waiting_.store(true, std::memory_order_release);
    const size_t n = queue_.wait_dequeue_bulk(batch, kBatch);
    waiting_.store(false, std::memory_order_release);
    for (size_t i = 0; i < n; ++i) {
      if (i == 0 || batch[i].runBeforeEnd || running_.load()) RunTask(batch[i].task);
      batch[i] = Entry{};  // a discarded task is destroyed here, unrun
    }
  }
  // Empty the queue: marked tasks run in their order, the rest are destroyed
  // unrun. Draining (rather than swapping in a new queue) keeps producers that
  // post at this moment safe; the queue is left empty.
  Entry left;
  while (queue_.try_dequeue(left)) {
    if (left.runBeforeEnd) RunTask(left.task);
    left = Entry{};
  }
}

void TaskWorker::RunTask(Task& task) {
  try {
    task();
  } catch (const std::exception& e) {
    // A failing task ends; the worker carries on with the next one.
    PLOG_ERROR << "task failed: " << e.what();
  } catch (...) {
    PLOG_ERROR << "task failed";
  }
}
