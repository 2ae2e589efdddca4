// The Linux build's analogue of the Windows folder security, so that the same
// decision runs in its tests. The process stands for the elevated installer:
// its own uid plays Administrators and root plays SYSTEM; any other owner is
// another principal. The mode bits become allow ACEs: the owner's for the
// owner, the group's for Users and the others' for Everyone, where "w" is the
// right to add files and subfolders and to delete children. A symbolic link is
// the reparse point. A protected folder is one made with mode 0755. Linux has
// no share modes: the held descriptor does not stop a rename.
#include "delivery/temp_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/base/file_util.h"
#include "common/base/strings.h"

namespace delivery {
namespace {

std::string Native(const std::wstring& path) { return base::WideToUtf8(base::NativePath(path)); }

// Windows access bits for one "rwx" triple.
uint32_t AccessOf(mode_t bits, mode_t r, mode_t w, mode_t x) {
  uint32_t mask = 0;
  if (bits & r) mask |= 0x120089;           // generic read
  if (bits & w) mask |= 0x2 | 0x4 | 0x40;   // add file, add subfolder, delete child
  if (bits & x) mask |= 0x20;               // traverse
  return mask;
}

Principal OwnerOf(uid_t uid) {
  if (uid == geteuid()) return Principal::kAdministrators;
  if (uid == 0) return Principal::kSystem;
  return Principal::kOther;
}

class PosixFolderTrust : public IFolderTrustSource {
 public:
  bool ReadFacts(const std::wstring&, const HeldFolder& folder, FolderFacts& facts,
                 uint32_t& error) override {
    struct stat st {};
    if (fstat(folder.native(), &st) != 0) {
      error = static_cast<uint32_t>(errno);
      return false;
    }
    facts.reparsePoint = S_ISLNK(st.st_mode);
    facts.directory = S_ISDIR(st.st_mode);
    facts.owner = OwnerOf(st.st_uid);
    facts.hasDacl = true;
    facts.aces = {
        {AceKind::kAllow, facts.owner, AccessOf(st.st_mode, S_IRUSR, S_IWUSR, S_IXUSR), false, false},
        {AceKind::kAllow, Principal::kUsers, AccessOf(st.st_mode, S_IRGRP, S_IWGRP, S_IXGRP), false, false},
        {AceKind::kAllow, Principal::kEveryone, AccessOf(st.st_mode, S_IROTH, S_IWOTH, S_IXOTH), false, false},
    };
    return true;
  }
};

}  // namespace

HeldFolder HeldFolder::Open(const std::wstring& path, uint32_t& error) {
  // O_PATH with O_NOFOLLOW opens a symbolic link itself, for fstat to see.
  const int fd = open(Native(path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = static_cast<uint32_t>(errno);
    return {};
  }
  HeldFolder f;
  f.file_ = fd;
  f.open_ = true;
  return f;
}

void HeldFolder::Close() {
  if (open_) close(file_);
  open_ = false;
}

std::unique_ptr<IFolderTrustSource> MakeFolderTrustSource() { return std::make_unique<PosixFolderTrust>(); }

bool CreateProtectedFolder(const std::wstring& path, uint32_t& error) {
  if (mkdir(Native(path).c_str(), 0755) == 0) return true;
  error = static_cast<uint32_t>(errno);
  return false;
}

bool AlreadyExists(uint32_t error) { return error == EEXIST; }

uint32_t RandomBits24() {
  unsigned char bytes[3] = {};
  if (getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) return 0;
  return (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
}

}  // namespace delivery
