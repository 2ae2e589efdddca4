/*
 * Implements the shell on Windows. WinShell enters a single-threaded COM apartment, walks from the
 * shell-windows collection down to the desktop's IShellDispatch2, and wraps that in
 * WinDesktopShell, whose Execute passes the path, arguments and folder to the shell as BSTR and
 * VARIANT values. Every interface is held in a ComRef, so each one obtained along the way is
 * released when the function returns, whether it succeeds or bails out early. The direct fallback
 * calls ShellExecuteW and ignores its result.
 */
#include "delivery/shell_launch.h"

#include <windows.h>
#include <exdisp.h>
#include <objbase.h>
#include <oleauto.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "common/base/com_win.h"

namespace delivery {
namespace {

using VaroBase::Bstr;
using VaroBase::ComRef;
using VaroBase::Variant;

class WinDesktopShell : public IDesktopShell {
 public:
  explicit WinDesktopShell(ComRef<IShellDispatch2> dispatch) : dispatch_(std::move(dispatch)) {}

  bool Execute(const std::wstring& file, const std::wstring* args, const std::wstring& folder) override {
    Bstr bstrFile(file);
    // A null BSTR means the copy could not be allocated; returning false sends LaunchProduct to
    // the fallback.
    if (!bstrFile.get()) return false;
    // vOperation is never set, so no operation is passed; vArgs stays empty when args is null.
    Variant vArgs, vDir, vOperation, vShow;
    if (args) vArgs.SetString(*args);
    vDir.SetString(folder);
    vShow.SetInt(SW_SHOWNORMAL);
    return SUCCEEDED(dispatch_->ShellExecute(bstrFile.get(), vArgs.value(), vDir.value(), vOperation.value(),
                                             vShow.value()));
  }

 private:
  ComRef<IShellDispatch2> dispatch_;
};

class WinShell : public IShell {
 public:
  bool EnterApartment() override {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // CoInitializeEx also returns the success code S_FALSE when the thread already has COM, and
    // that call still needs its matching CoUninitialize.
    return SUCCEEDED(hr);
  }
  void LeaveApartment() override { CoUninitialize(); }

  // The desktop window of the shell-windows collection, its top-level
  // browser's active view, the view's background object as
  // IShellFolderViewDual, its Application, and that as IShellDispatch2.
  std::unique_ptr<IDesktopShell> FindDesktopShell() override {
    ComRef<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                windows.PutVoid())))
      return nullptr;
    Variant location, root;
    // CSIDL_DESKTOP as the location, together with SWC_DESKTOP, selects the desktop window itself.
    location.SetInt(CSIDL_DESKTOP);
    long hwnd = 0;
    ComRef<IDispatch> desktop;
    // Only S_OK counts here, because FindWindowSW can return a success code without finding a
    // window; the null check covers a missing dispatch as well.
    if (windows->FindWindowSW(location.get(), root.get(), SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH,
                              desktop.Put()) != S_OK ||
        !desktop)
      return nullptr;
    ComRef<IServiceProvider> provider;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, provider.PutVoid()))) return nullptr;
    ComRef<IShellBrowser> browser;
    if (FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.PutVoid())))
      return nullptr;
    ComRef<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.Put())) || !view) return nullptr;
    ComRef<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.PutVoid())))
      return nullptr;
    ComRef<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.PutVoid())))
      return nullptr;
    ComRef<IDispatch> application;
    if (FAILED(folderView->get_Application(application.Put())) || !application) return nullptr;
    ComRef<IShellDispatch> dispatch;
    if (FAILED(application->QueryInterface(IID_IShellDispatch, dispatch.PutVoid()))) return nullptr;
    ComRef<IShellDispatch2> dispatch2;
    if (FAILED(dispatch->QueryInterface(IID_IShellDispatch2, dispatch2.PutVoid()))) return nullptr;
    return std::make_unique<WinDesktopShell>(std::move(dispatch2));
  }

  void Execute(const std::wstring& file, const std::wstring* params,
                    const std::wstring& folder) override {
    ShellExecuteW(nullptr, nullptr, file.c_str(), params ? params->c_str() : nullptr,
                  folder.c_str(), SW_SHOWNORMAL);
  }
};

}  // namespace

std::unique_ptr<IShell> MakeShell() { return std::make_unique<WinShell>(); }

}  // namespace delivery
