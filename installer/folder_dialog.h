#pragma once
// The system's folder picker (the common item dialog in folder mode), modal
// over its owner. UI thread only: it runs its own message loop.
#include <deque>
#include <string>
#include <vector>

#include "ui/base/messages.h"

namespace installer {

struct FolderDialogRequest {
  SkinUI::WindowHandle owner = nullptr;
  std::wstring title;
  bool hasStart = false;     // false: the dialog's own file name and folder
  std::wstring fileName;     // proposed name
  std::wstring startFolder;  // the folder it opens in; not shown when it cannot be opened
};

struct FolderDialogResult {
  enum Outcome {
    kNotShown,   // no dialog object, or the start folder could not be set
    kCancelled,
    kChosen,
  } outcome = kNotShown;
  std::wstring path;  // kChosen: the folder's file-system path
};

FolderDialogResult PickFolder(const FolderDialogRequest& request);

// The Linux build has no dialogs: tests queue the answers and read what was
// asked. A start folder that is neither a listed folder nor a drive root of
// the fake disks does not exist, and then no dialog is shown, as on Windows.
struct FakeFolderDialog {
  std::vector<std::wstring> existingFolders;
  std::deque<FolderDialogResult> answers;  // taken in order; none left: cancelled
  std::vector<FolderDialogRequest> shown;  // every dialog that was shown
};
FakeFolderDialog& FolderDialogForTesting();

}  // namespace installer
