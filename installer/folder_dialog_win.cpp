#include "installer/folder_dialog.h"

#include <windows.h>
#include <shobjidl.h>

namespace installer {
namespace {

// Owns one COM interface reference.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T** Out() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Owns a string the shell allocated with CoTaskMemAlloc.
class CoString {
 public:
  ~CoString() { CoTaskMemFree(p_); }
  wchar_t** Out() { return &p_; }
  const wchar_t* get() const { return p_; }

 private:
  wchar_t* p_ = nullptr;
};

}  // namespace

FolderDialogResult PickFolder(const FolderDialogRequest& request) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.Out()))))
    return {};
  dialog->SetOptions(FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
  if (request.hasStart) {
    dialog->SetFileName(request.fileName.c_str());
    ComRef<IShellItem> folder;
    if (FAILED(SHCreateItemFromParsingName(request.startFolder.c_str(), nullptr,
                                           IID_PPV_ARGS(folder.Out()))))
      return {};
    if (FAILED(dialog->SetFolder(folder.operator->()))) return {};
  }
  dialog->SetTitle(request.title.c_str());
  if (FAILED(dialog->Show(static_cast<HWND>(request.owner)))) return {FolderDialogResult::kCancelled, {}};
  ComRef<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Out()))) return {FolderDialogResult::kCancelled, {}};
  CoString path;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, path.Out())) || !path.get())
    return {FolderDialogResult::kCancelled, {}};
  return {FolderDialogResult::kChosen, path.get()};
}

FakeFolderDialog& FolderDialogForTesting() {
  static FakeFolderDialog unused;  // the Windows build shows the real dialog
  return unused;
}

}  // namespace installer
