#pragma once
// Test helper: the platform's folder facts, except that the folders it names
// are reported owned by another user, as if an ordinary user had made them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "delivery/temp_folder.h"

namespace delivery {

class DistrustingFolderTrust : public IFolderTrustSource {
 public:
  explicit DistrustingFolderTrust(std::vector<std::wstring> distrusted) : distrusted_(std::move(distrusted)) {}

  bool ReadFacts(const std::wstring& path, const HeldFolder& folder, FolderFacts& facts,
                 uint32_t& error) override {
    if (!platform_->ReadFacts(path, folder, facts, error)) return false;
    for (const auto& d : distrusted_)
      if (d == path) facts.owner = Principal::kOther;
    return true;
  }

 private:
  std::unique_ptr<IFolderTrustSource> platform_ = MakeFolderTrustSource();
  std::vector<std::wstring> distrusted_;
};

}  // namespace delivery
