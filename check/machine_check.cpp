/*
 * Runs the machine check in a fixed order: Windows version, the requirements list, the probe's
 * processor, adapter and memory readings, the choice of fitting variants, then the first fitting
 * variant's configuration. Every step stores its result in the caller's CheckState, and a failing
 * step logs its text under the check's label and returns its own code. The probe's Init is
 * balanced by a scoped session, and the cancel flag is passed to both GETs.
 */
#include "check/machine_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "app/http_request.h"
#include "check/matching.h"
#include "check/system_info.h"
#include "common/base/strings.h"
#include "common/log/log.h"

namespace check {
namespace {

constexpr const char* kCheck = "CWebInstWnd::CheckSystemEnvCfgInfo";
constexpr const char* kRequires = "CWebInstWnd::RequestModelEvnConfig";
constexpr const char* kConfig = "CWebInstWnd::RequestConfig";

// Balances the probe's Init whatever way the check ends.
class ProbeSession {
 public:
  // Built before the version check and before Init, so Uninit runs on every return, including
  // those where Init was never called.
  explicit ProbeSession(CGetSystemInfo& probe) : probe_(probe) {}
  ~ProbeSession() { probe_.Uninit(); }
  ProbeSession(const ProbeSession&) = delete;
  ProbeSession& operator=(const ProbeSession&) = delete;

 private:
  CGetSystemInfo& probe_;
};

// Each failure record carries the check's label, whichever helper failed; the helpers have already
// logged their own detail under their own labels.
int Fail(const char* text, int code) {
  PLOG_AS(plog::error, kCheck) << text;
  return code;
}

}  // namespace

std::string RequirementsUrl(const std::string& host) { return host + "/api/int_qira_requires"; }

std::string ConfigUrl(const std::wstring& downloadConfig, const ConfigQuery& q) {
  return fmt::format("{}?a={}&u={}&v={}&t={}", base::WideToAnsi(downloadConfig), q.appid, q.unionid,
                     q.versionText, 0);
}

bool RequestModelEvnConfig(CheckState& state, const std::string& url,
                           const std::atomic<bool>* cancel) {
  const http::Response r = http::Get(url, http::kGetLimits, cancel);
  // Only a transport error fails here; an HTTP error status with a parseable body is accepted.
  if (r.error != 0) {
    PLOG_AS(plog::error, kRequires) << r.errorMessage;
    return false;
  }
  // Assigning only after a full parse means a rejected body leaves the earlier list in place.
  try {
    state.vecModelEvn = ParseRequirements(r.body);
  } catch (const std::exception& e) {
    PLOG_AS(plog::error, kRequires) << e.what();
    return false;
  }
  return true;
}

bool RequestConfig(CheckState& state, int index, const ConfigQuery& query,
                   const std::atomic<bool>* cancel) {
  // at() throws std::out_of_range on a bad index; the throw happens outside the try, so it reaches
  // the caller.
  const std::string url = ConfigUrl(state.vecModelEvn.at(static_cast<size_t>(index)).download_config,
                                    query);
  const http::Response r = http::Get(url, http::kGetLimits, cancel);
  if (r.error != 0) {
    PLOG_AS(plog::error, kConfig) << r.errorMessage;
    return false;
  }
  try {
    state.stAppConfig = ParseAppConfig(r.body);
  } catch (const std::exception& e) {
    PLOG_AS(plog::error, kConfig) << e.what();
    return false;
  }
  return true;
}

bool GetRequestModelEvnIdx(CheckState& state, std::vector<std::wstring> cpus,
                           std::vector<std::wstring> videos) {
  state.vecModelEvnIdx = FittingModels(state.vecModelEvn, cpus, videos);
  return !state.vecModelEvnIdx.empty();
}

uint64_t MemoryNeed(const CheckState& state) {
  uint64_t need = 0;
  for (int i : state.vecModelEvnIdx)
    need = std::max(need, state.vecModelEvn[static_cast<size_t>(i)].memory);
  return need;
}

int DecideOnMachine(CheckState& state, std::vector<std::wstring> cpus,
                    std::vector<std::wstring> videos, const std::function<uint64_t()>& memory) {
  if (!GetRequestModelEvnIdx(state, std::move(cpus), std::move(videos)))
    return Fail("GetRequestModelEvnIdx FAIL", CHECK_NO_MODEL);
  // The comparison is strict, so a machine with exactly the needed memory passes. Example: fitting
  // needs of 8 GiB and 32 GiB give a need of 32 GiB, which a 16 GiB machine fails.
  if (memory() < MemoryNeed(state)) return Fail("GetMemorySize FAIL", CHECK_MEMORY_SHORT);
  return CHECK_OK;
}

int CheckSystemEnvCfgInfo(CheckState& state, CGetSystemInfo& probe,
                          const CheckServices& services) {
  ProbeSession session(probe);
  const int os = Global_GetOSType();
  // Only these two OS types go on; any other type stops the check before any request is sent.
  if (os != kOsWin10x86 && os != kOsWin10x64) return Fail("Global_GetOSType FAIL", CHECK_OS_UNSUPPORTED);
  // The list is fetched before Init, so a failed request never reads the probe.
  if (!RequestModelEvnConfig(state, services.requirementsUrl, services.cancel))
    return Fail("RequestModelEvnConfig FAIL", CHECK_REQUEST_FAILED);
  if (!probe.Init())
    return Fail("CGetSystemInfo::GetMutableInstance().Init() FAIL", CHECK_PROBE_FAILED);

  // Both gathering calls come before CpuNames and VideoNames are read.
  probe.GetCPUName();
  probe.GetVideo_Controller();
  std::vector<std::wstring> cpus = probe.CpuNames();
  std::vector<std::wstring> videos = probe.VideoNames();
  for (const auto& name : cpus) PLOG_AS(plog::info, kCheck) << "CPU:" << name;
  for (const auto& name : videos) PLOG_AS(plog::info, kCheck) << "VIDEO:" << name;

  const int decision = DecideOnMachine(state, std::move(cpus), std::move(videos),
                                       [&probe] { return probe.GetMemorySize(); });
  if (decision != CHECK_OK) return decision;

  // front() cannot be empty here: CHECK_OK is returned only after GetRequestModelEvnIdx found a
  // fitting variant.
  if (!RequestConfig(state, state.vecModelEvnIdx.front(), services.query, services.cancel))
    return Fail("RequestConfig FAIL", CHECK_REQUEST_FAILED);
  return CHECK_OK;
}

}  // namespace check
