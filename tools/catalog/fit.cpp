/*
 * Runs the installer's own machine check offline on a variant list and a machine profile, and
 * returns its decision together with what it logged. A logger appender shared by the whole process
 * collects error records. Fit empties it before and after the check, so the result holds only this
 * run's records. The fitting indices, the memory need, the channel and, when something fits, the
 * configuration request are then read off the check's state.
 */
#include "tools/catalog/fit.h"

#include <mutex>
#include <utility>

#include "check/machine_check.h"
#include "check/matching.h"
#include "common/log/log.h"
#include "report/channel.h"
#include "report/client_info.h"

namespace catalog {
namespace {

// Keeps the installer's ERROR records, which carry the check's log texts.
class ErrorRecords : public plog::IAppender {
 public:
  void write(const plog::Record& r) override {
    // plog ranks the most severe records lowest, so fatal and error records are kept and warnings,
    // info and debug records are dropped.
    if (r.severity() > plog::error) return;
    std::lock_guard<std::mutex> g(lock_);
    lines_.push_back("[" + r.function() + "] " + r.message());
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> g(lock_);
    return std::exchange(lines_, {});
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// The process's logger feeds one collector, installed at the first use.
ErrorRecords& Records() {
  static ErrorRecords records;
  // A function-local static is initialised once, even with several threads, so plog::init
  // registers the collector only on the first call; later calls just return it.
  static const bool installed = (plog::init(plog::error, &records), true);
  (void)installed;
  return records;
}

}  // namespace

const char* CheckCodeName(int code) {
  switch (code) {
    case check::CHECK_OS_UNSUPPORTED: return "CHECK_OS_UNSUPPORTED";
    case check::CHECK_PROBE_FAILED: return "CHECK_PROBE_FAILED";
    case check::CHECK_REQUEST_FAILED: return "CHECK_REQUEST_FAILED";
    case check::CHECK_NO_MODEL: return "CHECK_NO_MODEL";
    case check::CHECK_MEMORY_SHORT: return "CHECK_MEMORY_SHORT";
    case check::CHECK_OK: return "CHECK_OK";
    default: return "?";
  }
}

FitResult Fit(const std::vector<ModelEvnConfig>& models, const MachineProfile& profile) {
  ErrorRecords& records = Records();
  // Discards records that earlier logging left behind.
  records.Take();
  FitResult r;
  for (const auto& n : profile.cpus) r.cpus.push_back(check::NormaliseName(n));
  for (const auto& n : profile.videos) r.videos.push_back(check::NormaliseName(n));

  check::CheckState state;
  state.vecModelEvn = models;
  r.code = check::DecideOnMachine(state, profile.cpus, profile.videos,
                                  [&profile] { return profile.memory; });
  r.codeName = CheckCodeName(r.code);
  r.log = records.Take();
  r.fitting = state.vecModelEvnIdx;
  r.memoryNeed = check::MemoryNeed(state);
  r.channel = identity::ChannelFromFileName(profile.exeName);
  if (!r.fitting.empty()) {
    const check::ConfigQuery query{ClientInfo::kAppId, r.channel, profile.versionText};
    // The fitting indices are ascending, so front() is the lowest-indexed fitting variant: index 2
    // in a list where variants 2 and 5 fit.
    r.configUrl = check::ConfigUrl(models[static_cast<size_t>(r.fitting.front())].download_config, query);
  }
  return r;
}

}  // namespace catalog
