#pragma once
// The usage reporters. CHttpReporter builds the report bodies from the
// application record and sends one synchronously; CHttpAsyncReporter queues
// each report on its own worker, which sends them one after another. Nothing is
// retried, logged or read back: a report that cannot be sent is lost.
#include <cstdint>
#include <string>

#include "report/event_reporter.h"
#include "report/task_worker.h"

namespace report {

// Base URLs ("http://host[:port]") of the two services.
struct ReporterHosts {
  std::string reportHost;   // events, activation, install reports
  std::string counterHost;  // install counter
  static ReporterHosts FromBuild();
};

inline constexpr char kEventPath[] = "/api/clientevent";
inline constexpr char kActivePath[] = "/api/clientact";
inline constexpr char kInstallPath[] = "/api/clientinstall";
inline constexpr char kCountInstallPath[] = "/install";
inline constexpr char kCountUninstallPath[] = "/uninstall";
inline constexpr char kJsonContentType[] = "application/json;";

}  // namespace report

class CHttpReporter {
 public:
  explicit CHttpReporter(report::ReporterHosts hosts = report::ReporterHosts::FromBuild());
  virtual ~CHttpReporter() = default;
  CHttpReporter(const CHttpReporter&) = delete;
  CHttpReporter& operator=(const CHttpReporter&) = delete;

  // The record the bodies are built from; it must outlive the reporter.
  void SetClientInfo(const ClientInfo* info) { m_pInfo = info; }

  // {"a":appid,"k":signature,"m":code,"p":pcid,"u":unionid,"v":version},
  // compact, keys sorted; the signature is the MD5 text of appid, pcid,
  // version and code written one after another. Empty without a record.
  std::string BuildEventBody(int32_t code) const;
  // The install counter's JSON, signed, scrambled and base64-encoded, with the
  // random digits seeded by the tick count and this system's version value.
  std::string BuildCounterBody() const;
  // The same from a given version value and generator seed.
  std::string BuildCounterBody(uint64_t osValue, uint32_t seed) const;

 protected:
  // One POST each, on the calling thread; true when the transport succeeded.
  // False without sending when there is no record.
  bool SendEvent(const char* path, int32_t code) const;
  bool SendInstallCount(int32_t kind) const;

 private:
  const ClientInfo* m_pInfo = nullptr;
  report::ReporterHosts m_hosts;
};

class CHttpAsyncReporter : public CHttpReporter, public IEventReporter {
 public:
  using CHttpReporter::CHttpReporter;
  ~CHttpAsyncReporter() override;  // stops the worker; queued reports are dropped

  void Initialize(const ClientInfo& info) override;
  bool HoldUntil(std::shared_ptr<const base::OneShotEvent> event, std::chrono::milliseconds limit) override;
  bool ReportEvent(int32_t code) override;
  bool ReportActive() override;
  bool ReportNothing() override;
  bool ReportInstall(int32_t code) override;
  bool ReportInstallCount(int32_t kind) override;
  void Stop() override;

  // The worker is waiting for a report (not sending one).
  bool IsIdleForTesting() const { return m_worker.IsWaitingForTesting(); }

 private:
  TaskWorker m_worker;
};
