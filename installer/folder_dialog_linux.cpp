/*
 * Plays the folder picker from test state. A start folder must be a listed folder or a fake drive
 * root, else nothing is shown or recorded; each shown request is kept and answered from the queue.
 */
#include "installer/folder_dialog.h"

#include <algorithm>

#include "installer/disks.h"

namespace installer {

FakeFolderDialog& FolderDialogForTesting() {
  static FakeFolderDialog dialog;
  return dialog;
}

FolderDialogResult PickFolder(const FolderDialogRequest& request) {
  FakeFolderDialog& fake = FolderDialogForTesting();
  if (request.hasStart) {
    const auto& roots = LogicalDriveRoots();
    const bool exists =
        std::count(fake.existingFolders.begin(), fake.existingFolders.end(), request.startFolder) ||
        std::count(roots.begin(), roots.end(), request.startFolder);
    // Matching is exact and case-sensitive here.
    if (!exists) return {};
  }
  fake.shown.push_back(request);
  if (fake.answers.empty()) return {FolderDialogResult::kCancelled, {}};
  FolderDialogResult answer = fake.answers.front();
  fake.answers.pop_front();
  return answer;
}

}  // namespace installer
