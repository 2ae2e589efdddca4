/*
 * Shows the shell's file-open dialog in folder mode over the request's owner. A failure in setting
 * it up gives kNotShown; a dismissal, or a choice whose path cannot be read, gives kCancelled;
 * only a file-system path gives kChosen.
 */
#include "installer/folder_dialog.h"

#include <windows.h>
#include <shobjidl.h>

#include "common/base/com_win.h"

namespace installer {

using VaroBase::ComRef;
using VaroBase::CoTaskString;

FolderDialogResult PickFolder(const FolderDialogRequest& request) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.Put()))))
    return {};
  // FOS_FORCEFILESYSTEM limits the choice to file-system items, which is what lets
  // SIGDN_FILESYSPATH below yield a path.
  dialog->SetOptions(FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
  if (request.hasStart) {
    dialog->SetFileName(request.fileName.c_str());
    ComRef<IShellItem> folder;
    // A start folder that cannot be parsed, such as one that does not exist, stops here, before
    // the dialog is shown.
    if (FAILED(SHCreateItemFromParsingName(request.startFolder.c_str(), nullptr,
                                           IID_PPV_ARGS(folder.Put()))))
      return {};
    if (FAILED(dialog->SetFolder(folder.get()))) return {};
  }
  dialog->SetTitle(request.title.c_str());
  // Any failure of Show, the user's cancel among them, is reported as cancelled.
  if (FAILED(dialog->Show(static_cast<HWND>(request.owner)))) return {FolderDialogResult::kCancelled, {}};
  ComRef<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Put()))) return {FolderDialogResult::kCancelled, {}};
  CoTaskString path;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, path.Put())) || !path.get())
    return {FolderDialogResult::kCancelled, {}};
  return {FolderDialogResult::kChosen, path.get()};
}

FakeFolderDialog& FolderDialogForTesting() {
  // This build never reads the queue.
  static FakeFolderDialog unused;  // the Windows build shows the real dialog
  return unused;
}

}  // namespace installer
