/*
 * Builds the two kinds of report body from the client record and posts them, and runs each post as
 * a queued task on the asynchronous reporter's worker. An event body is compact JSON signed with
 * the digest of appid, pcid, version and code. The counter body is compact JSON signed with an
 * underscore-joined text, then XOR-scrambled and base64-encoded in lines. The record must be set,
 * by SetClientInfo or Initialize, before bodies can be built; without it the builders return empty
 * and the senders return false. Queued tasks capture this, so the destructor stops the worker
 * first.
 */
#include "report/http_reporter.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/http_request.h"
#include "common/base/digest.h"
#include "common/base/strings.h"
#include "report/client_info.h"
#include "report/counter_body.h"
#include "report/reporter_platform.h"

namespace report {

// Both hosts are compile-time macros, so the default hosts are fixed for a build.
ReporterHosts ReporterHosts::FromBuild() { return {QIRA_REPORT_HOST, QIRA_COUNTER_HOST}; }

}  // namespace report

namespace {

// The record's strings are converted from the ANSI code page through UTF-16 to UTF-8, the encoding
// the JSON output is written in.
std::string AnsiToUtf8(std::string_view ansi) { return base::WideToUtf8(base::AnsiToWide(ansi)); }

// Compact, keys in ascending order (the object type keeps them sorted); text
// that is not UTF-8 is replaced rather than thrown on the worker.
std::string Compact(const nlohmann::json& object) {
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CHttpReporter::CHttpReporter(report::ReporterHosts hosts) : m_hosts(std::move(hosts)) {}

std::string CHttpReporter::BuildEventBody(int32_t code) const {
  if (!m_pInfo) return {};
  const ClientInfo& info = *m_pInfo;
  const std::string signed_ = AnsiToUtf8(
      fmt::format("{}{}{}{}", static_cast<unsigned>(info.appid), info.pcid, info.versionText, code));
  nlohmann::json body;
  body["a"] = static_cast<unsigned>(info.appid);
  body["k"] = VaroBase::DigestText(signed_);
  body["m"] = code;
  body["p"] = AnsiToUtf8(info.pcid);
  body["u"] = static_cast<unsigned>(info.unionid);
  body["v"] = AnsiToUtf8(info.versionText);
  return Compact(body);
}

std::string CHttpReporter::BuildCounterBody() const {
  // The tick count changes from call to call, so each counter body carries different random digits
  // and a different key.
  const uint32_t seed = report::TickCount();
  return BuildCounterBody(report::CurrentOsVersionValue(), seed);
}

std::string CHttpReporter::BuildCounterBody(uint64_t osValue, uint32_t seed) const {
  if (!m_pInfo) return {};
  const ClientInfo& info = *m_pInfo;
  const std::string rand = report::RandDigits(seed);
  const std::string signed_ =
      fmt::format("{}_{}_{}_{}_{}_{}", static_cast<unsigned>(info.appid),
                  static_cast<unsigned>(info.unionid), info.versionText, info.pcid, osValue, rand);
  nlohmann::json body;
  body["appid"] = static_cast<unsigned>(info.appid);
  body["clientversion"] = info.clientversion;
  body["key"] = VaroBase::DigestText(signed_);
  body["os"] = osValue;
  body["pcid"] = AnsiToUtf8(info.pcid);
  body["rand"] = rand;
  body["unionid"] = static_cast<unsigned>(info.unionid);
  // The order matters: compact JSON, then the XOR, then base64; a reader undoes them in reverse.
  return report::Base64Lines(report::ScrambleCounterText(Compact(body)));
}

bool CHttpReporter::SendEvent(const char* path, int32_t code) const {
  if (!m_pInfo) return false;
  // Event posts carry the JSON content type; the counter post passes no content type, and the
  // tests expect no Content-Type header on it at all.
  return http::PostText(m_hosts.reportHost + path, std::string(report::kJsonContentType),
                        BuildEventBody(code));
}

bool CHttpReporter::SendInstallCount(int32_t kind) const {
  if (!m_pInfo) return false;
  // Only kind 1 counts as an install; 0, 2 and every other value go to the uninstall path.
  const char* path = kind == 1 ? report::kCountInstallPath : report::kCountUninstallPath;
  return http::PostText(m_hosts.counterHost + path, std::nullopt, BuildCounterBody());
}

// Queued tasks use this object's base members; stopping in the body joins the thread before the
// worker member and the CHttpReporter part are destroyed.
CHttpAsyncReporter::~CHttpAsyncReporter() { m_worker.Stop(); }

void CHttpAsyncReporter::Initialize(const ClientInfo& info) {
  SetClientInfo(&info);
  // The record is set before the thread starts, so every task it runs sees it.
  m_worker.Start();
}

bool CHttpAsyncReporter::HoldUntil(std::shared_ptr<const base::OneShotEvent> event, std::chrono::milliseconds limit) {
  return m_worker.PostWaitFor(std::move(event), limit);
}

bool CHttpAsyncReporter::ReportEvent(int32_t code) {
  // The task runs later on the worker thread, reading the record through the captured this.
  return m_worker.Post([this, code] { SendEvent(report::kEventPath, code); });
}

bool CHttpAsyncReporter::ReportActive() {
  return m_worker.Post([this] { SendEvent(report::kActivePath, 1); });
}

bool CHttpAsyncReporter::ReportNothing() {
  // The empty task takes its turn in the queue like any report but sends nothing.
  return m_worker.Post([] {});
}

bool CHttpAsyncReporter::ReportInstall(int32_t code) {
  return m_worker.Post([this, code] { SendEvent(report::kInstallPath, code); });
}

bool CHttpAsyncReporter::ReportInstallCount(int32_t kind) {
  return m_worker.Post([this, kind] { SendInstallCount(kind); });
}

void CHttpAsyncReporter::Stop() { m_worker.Stop(); }
