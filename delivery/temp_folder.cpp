#include "delivery/temp_folder.h"

#include <utility>

#include <fmt/xchar.h>

#include "common/base/path.h"
#include "common/log/log.h"
#include "delivery/package_file.h"

namespace delivery {
namespace {

// Each fresh name carries 24 random bits: only a broken random source, or a
// user who pre-creates millions of folders, makes every try meet a taken name.
constexpr int kFreshNameTries = 16;

// `path` held, when it is trusted; otherwise not held, with the reason logged.
HeldFolder HoldIfTrusted(const std::wstring& path, IFolderTrustSource& trust) {
  uint32_t error = 0;
  HeldFolder held = HeldFolder::Open(path, error);
  if (!held.is_open()) {
    PLOG_WARNING << "tmp folder " << path << " cannot be opened, err:" << error;
    return {};
  }
  FolderFacts facts;
  if (!trust.ReadFacts(path, held, facts, error)) {
    PLOG_WARNING << "tmp folder " << path << ": its owner and DACL cannot be read, err:" << error;
    return {};
  }
  const TrustVerdict verdict = JudgeFolder(facts);
  if (!verdict.trusted) {
    PLOG_WARNING << "tmp folder " << path << " " << verdict.reason;
    return {};
  }
  return held;
}

// A folder of its own beside the untrusted `usualPath`.
TempFolder FreshFolder(const std::wstring& usualPath, IFolderTrustSource& trust,
                       const std::function<std::wstring()>& nextSuffix) {
  std::wstring path;
  for (int i = 0; i < kFreshNameTries; ++i) {
    path = usualPath + L"-" + nextSuffix();
    uint32_t error = 0;
    if (!CreateProtectedFolder(path, error)) {
      if (AlreadyExists(error)) continue;  // someone else's: never used
      PLOG_ERROR << "create tmp folder " << path << " failed, err:" << error;
      return TempFolder(std::move(path), {});
    }
    HeldFolder held = HoldIfTrusted(path, trust);
    if (!held.is_open()) continue;
    PLOG_WARNING << fmt::format(L"tmp folder not trusted, using {}", path);
    return TempFolder(std::move(path), std::move(held));
  }
  PLOG_ERROR << "no tmp folder of its own could be made beside " << usualPath;
  // 48 random bits: a name no one can have taken ahead, which does not exist,
  // so that the run's first file fails there.
  const std::wstring first = nextSuffix();
  return TempFolder(usualPath + L"-" + first + L"-" + nextSuffix(), {});
}

}  // namespace

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : file_(other.file_), open_(std::exchange(other.open_, false)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

std::wstring RandomSuffix() {
  uint32_t bits = RandomBits24();
  std::wstring digits(6, L'0');
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, bits >>= 4) *it = L"0123456789abcdef"[bits & 0xF];
  return digits;
}

TempFolder PrepareTempFolder(const std::wstring& usualPath, IFolderTrustSource& trust,
                             const std::function<std::wstring()>& nextSuffix) {
  std::wstring parent = usualPath;
  base::RemoveFileSpec(parent);
  CreateFolders(parent);  // a failure shows as the folder's own
  uint32_t error = 0;
  if (!CreateProtectedFolder(usualPath, error) && !AlreadyExists(error)) {
    PLOG_ERROR << "create tmp folder " << usualPath << " failed, err:" << error;
    return TempFolder(usualPath, {});
  }
  HeldFolder held = HoldIfTrusted(usualPath, trust);
  if (held.is_open()) return TempFolder(usualPath, std::move(held));
  return FreshFolder(usualPath, trust, nextSuffix);
}

}  // namespace delivery
