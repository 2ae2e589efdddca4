#pragma once
// The single-instance guard: a named event in the global kernel namespace whose
// existence means that an installer runs. A start that finds it taken does not
// run; it brings the product's main window forward instead, if one is open.
#include <cstdint>
#include <memory>
#include <string>

namespace app {

inline constexpr wchar_t kInstanceGuid[] = L"{5DF6EEF4-E0BA-4A49-9DFF-090819B903D2}";
inline constexpr wchar_t kProductWindowClass[] = L"QIRAMainWndCls";
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorAlreadyExists = 183;

// What the check asks of the system: the real one below, fakes in tests.
class IInstanceSystem {
 public:
  using Window = void*;
  struct ShowResult {
    bool returnedZero;   // ShowWindow's result was zero
    uint32_t lastError;  // the thread's last error right after it
  };
  virtual ~IInstanceSystem() = default;
  // Creates the event (manual reset, not signalled, open to every account,
  // inheritable handle), keeps its handle, and returns the thread's last error
  // read right after the call: 0 when the event is new.
  virtual uint32_t CreateGuardEvent(const std::wstring& name) = 0;
  // The top-level window of the class, any title; null when there is none.
  virtual Window FindProductWindow(const std::wstring& className) = 0;
  virtual bool IsVisible(Window window) = 0;
  virtual ShowResult ShowNormal(Window window) = 0;
  virtual void SendRestore(Window window) = 0;  // WM_SYSCOMMAND SC_RESTORE
  virtual void BringForward(Window window) = 0;  // SwitchToThisWindow (alt-tab), SetForegroundWindow
};

// True when this process may run: the event "Global\<guid>" was new. When it
// was there already, shows the product's window (normally, if hidden) and
// brings it forward, then returns false; any other failure returns false
// without looking for a window. The event handle stays with `system`.
bool CheckSingleInstance(IInstanceSystem& system, const std::wstring& guid = kInstanceGuid);

// The system's own guard. Windows: the named event and user32. Linux (for the
// headless tests): an exclusive lock on a file named after the event in the
// temporary folder, and no windows. The handle or lock is released when the
// object goes.
class SystemInstanceGuard : public IInstanceSystem {
 public:
  SystemInstanceGuard();
  ~SystemInstanceGuard() override;
  SystemInstanceGuard(const SystemInstanceGuard&) = delete;
  SystemInstanceGuard& operator=(const SystemInstanceGuard&) = delete;

  uint32_t CreateGuardEvent(const std::wstring& name) override;
  Window FindProductWindow(const std::wstring& className) override;
  bool IsVisible(Window window) override;
  ShowResult ShowNormal(Window window) override;
  void SendRestore(Window window) override;
  void BringForward(Window window) override;

  // The event handle (Windows) once CreateGuardEvent has run; null before.
  void* EventHandleForTesting() const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace app
