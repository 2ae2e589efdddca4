#include "app/single_instance.h"

#include <windows.h>

namespace app {

struct SystemInstanceGuard::Handle {
  HANDLE event = nullptr;
  ~Handle() {
    if (event && event != INVALID_HANDLE_VALUE) CloseHandle(event);
  }
};

SystemInstanceGuard::SystemInstanceGuard() : handle_(std::make_unique<Handle>()) {}
SystemInstanceGuard::~SystemInstanceGuard() = default;

uint32_t SystemInstanceGuard::CreateGuardEvent(const std::wstring& name) {
  // A null DACL: any account may open the event, so every logged-on user's
  // start sees it.
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, TRUE};
  handle_->event = CreateEventW(&attributes, TRUE, FALSE, name.c_str());
  const DWORD error = GetLastError();
  if (!handle_->event && error == 0) return ERROR_INVALID_HANDLE;  // never "new" without a handle
  return error;
}

IInstanceSystem::Window SystemInstanceGuard::FindProductWindow(const std::wstring& className) {
  HWND window = FindWindowW(className.c_str(), nullptr);
  return IsWindow(window) ? window : nullptr;
}

bool SystemInstanceGuard::IsVisible(Window window) {
  return IsWindowVisible(static_cast<HWND>(window)) != FALSE;
}

IInstanceSystem::ShowResult SystemInstanceGuard::ShowNormal(Window window) {
  // ShowWindow leaves the last error alone when it succeeds; cleared first, the
  // error read afterwards is its own.
  SetLastError(0);
  const BOOL result = ShowWindow(static_cast<HWND>(window), SW_SHOWNORMAL);
  return {result == 0, GetLastError()};
}

void SystemInstanceGuard::SendRestore(Window window) {
  SendMessageW(static_cast<HWND>(window), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void* SystemInstanceGuard::EventHandleForTesting() const { return handle_->event; }

void SystemInstanceGuard::BringForward(Window window) {
  SwitchToThisWindow(static_cast<HWND>(window), TRUE);
  SetForegroundWindow(static_cast<HWND>(window));
}

}  // namespace app
