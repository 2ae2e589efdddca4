/*
 * Fills the process-wide ClientInfo record once. The channel comes from the program's file name,
 * the version from its file version resource, and the machine identifier from an MD5 of a buffer
 * built from the adapters, CPUID and SMBIOS data. The no-argument Collect gathers the system
 * sources and passes them to the overload, which does the work.
 */
#include "report/client_info.h"

#include <algorithm>
#include <cstring>

#include "common/base/digest.h"
#include "common/base/path.h"
#include "common/base/win_exception.h"
#include "common/log/log.h"
#include "report/channel.h"
#include "report/client_version.h"
#include "report/identity_buffer.h"
#include "report/system_identity_sources.h"

ClientInfo& ClientInfo::Instance() {
  static ClientInfo instance;
  return instance;
}

bool ClientInfo::Collect() {
  if (initialized_) return true;
  identity::SystemIdentitySources system;
  identity::IdentitySources sources = system.get();
  return Collect(sources);
}

bool ClientInfo::Collect(identity::IdentitySources& sources) {
  if (initialized_) return true;
  appid = kAppId;
  // A name without a valid channel and check character gives the default channel.
  unionid = identity::ChannelFromFileName(base::FindFileName(sources.program.FilePath()));
  clientversion = identity::ClientVersionOf(sources.program.FileVersion());
  identity::FormatVersionText(clientversion, versionText);

  bool hashed = true;
  try {
    const std::vector<uint8_t> buffer =
        identity::BuildIdentityBuffer(sources.adapters, sources.cpuid, sources.smbios);
    const std::array<uint8_t, 16> digest = sources.digester.Md5(buffer);
    std::copy(digest.begin(), digest.end(), machineHash);
    const std::string hex = VaroBase::BytesToHex(VaroBase::Digest(digest.begin(), digest.end()));
    // Clearing first and copying at most sizeof pcid - 1 bytes keeps pcid NUL-terminated; 32 hex
    // characters fit in 40.
    std::memset(pcid, 0, sizeof pcid);
    std::memcpy(pcid, hex.data(), std::min(hex.size(), sizeof pcid - 1));
  } catch (const VaroBase::win_exception& e) {
    // Without a machine identifier the installer still runs; its reports carry an empty pcid.
    PLOG_ERROR << "machine identifier FAIL: " << e.what();
    // Both are cleared so that no partial digest is left behind.
    std::memset(machineHash, 0, sizeof machineHash);
    std::memset(pcid, 0, sizeof pcid);
    hashed = false;
  }
  // Set even after a failure, so later calls return true and never retry the hash.
  initialized_ = true;
  return hashed;
}
