#pragma once
// Where the installer window sends its usage reports. CHttpAsyncReporter
// (http_reporter.h) sends them to the reporting service; RecordingReporter
// keeps them in memory for tests of the window.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "common/base/one_shot_event.h"

class ClientInfo;

class IEventReporter {
 public:
  virtual ~IEventReporter() = default;
  // Takes the application record (which must outlive the reporter) and starts
  // the reporter's own worker. Called once, before any report.
  virtual void Initialize(const ClientInfo& info) = 0;
  // The reports queued after this call are sent once `event` is set or
  // `limit` has passed, whichever comes first.
  virtual bool HoldUntil(std::shared_ptr<const base::OneShotEvent> event, std::chrono::milliseconds limit) = 0;
  // The reports. Each only queues its work and returns whether it was queued;
  // never blocks the caller. Any thread.
  virtual bool ReportEvent(int32_t code) = 0;          // numbered usage event
  virtual bool ReportActive() = 0;                     // activation (code 1)
  virtual bool ReportNothing() = 0;                    // an empty task
  virtual bool ReportInstall(int32_t code) = 0;        // install report
  virtual bool ReportInstallCount(int32_t kind) = 0;   // install counter (1 install, else uninstall)
  // Stops the reporter's worker: it sends at most one more queued report (the
  // one it is sending, or the next if it was idle) and discards the rest.
  virtual void Stop() = 0;
};

// Keeps the numbered events in memory and logs each one at INFO.
class RecordingReporter : public IEventReporter {
 public:
  void Initialize(const ClientInfo& info) override;
  bool HoldUntil(std::shared_ptr<const base::OneShotEvent>, std::chrono::milliseconds) override { return true; }
  bool ReportEvent(int32_t code) override;
  bool ReportActive() override { return true; }
  bool ReportNothing() override { return true; }
  bool ReportInstall(int32_t) override { return true; }
  bool ReportInstallCount(int32_t) override { return true; }
  void Stop() override;

  std::vector<int> Events() const;
  bool Initialized() const;
  bool Stopped() const;

 private:
  mutable std::mutex lock_;
  std::vector<int> events_;
  bool initialized_ = false;
  bool stopped_ = false;
};
