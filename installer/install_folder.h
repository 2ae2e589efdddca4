#pragma once
// Where the product goes: the folder proposed at first, and the folder a
// choice in the folder picker gives.
#include <optional>
#include <string>

namespace installer {

// "QIRA" on the fixed drive with the most bytes available to this user (ties
// keep the drive listed first). A machine without a fixed drive gets the drive
// that holds Windows.
std::wstring DefaultInstallFolder();

// The install folder for a folder the user picked: a drive root gains
// "VaroSoft\QIRA", any other folder is taken as it is; nothing for a path
// longer than 259 characters.
std::optional<std::wstring> FolderFromPicker(const std::wstring& chosen);

}  // namespace installer
