/*
 * RecordingReporter's members each take the one mutex, so a test can read the events and flags
 * from its own thread while the window reports from another. Only ReportEvent keeps anything
 * beyond the two flags.
 */
#include "report/event_reporter.h"

#include "common/log/log.h"

void RecordingReporter::Initialize(const ClientInfo&) {
  std::lock_guard<std::mutex> g(lock_);
  initialized_ = true;
}

bool RecordingReporter::ReportEvent(int32_t code) {
  PLOG_INFO << "event " << code;
  std::lock_guard<std::mutex> g(lock_);
  events_.push_back(code);
  return true;
}

void RecordingReporter::Stop() {
  std::lock_guard<std::mutex> g(lock_);
  stopped_ = true;
}

std::vector<int> RecordingReporter::Events() const {
  std::lock_guard<std::mutex> g(lock_);
  return events_;
}

bool RecordingReporter::Initialized() const {
  std::lock_guard<std::mutex> g(lock_);
  return initialized_;
}

bool RecordingReporter::Stopped() const {
  std::lock_guard<std::mutex> g(lock_);
  return stopped_;
}
