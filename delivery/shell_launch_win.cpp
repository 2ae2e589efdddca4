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

namespace delivery {
namespace {

// Owns one interface reference.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { Reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held first.
  T** put() {
    Reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  T* detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// A VARIANT cleared on destruction.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  static void String(Variant& out, const std::wstring& text) {
    V_VT(&out.v_) = VT_BSTR;
    V_BSTR(&out.v_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  static void Int(Variant& out, LONG value) {
    V_VT(&out.v_) = VT_I4;
    V_I4(&out.v_) = value;
  }
  VARIANT* get() { return &v_; }
  const VARIANT& value() const { return v_; }

 private:
  VARIANT v_;
};

class WinDesktopShell : public IDesktopShell {
 public:
  explicit WinDesktopShell(IShellDispatch2* dispatch) : dispatch_(dispatch) {}
  ~WinDesktopShell() override { dispatch_->Release(); }
  WinDesktopShell(const WinDesktopShell&) = delete;
  WinDesktopShell& operator=(const WinDesktopShell&) = delete;

  bool Execute(const std::wstring& file, const std::wstring* args,
                    const std::wstring& folder) override {
    BSTR bstrFile = SysAllocStringLen(file.data(), static_cast<UINT>(file.size()));
    if (!bstrFile) return false;
    Variant vArgs, vDir, vOperation, vShow;
    if (args) Variant::String(vArgs, *args);
    Variant::String(vDir, folder);
    Variant::Int(vShow, SW_SHOWNORMAL);
    const HRESULT hr = dispatch_->ShellExecute(bstrFile, vArgs.value(), vDir.value(),
                                               vOperation.value(), vShow.value());
    SysFreeString(bstrFile);
    return SUCCEEDED(hr);
  }

 private:
  IShellDispatch2* dispatch_;
};

class WinShell : public IShell {
 public:
  bool EnterApartment() override {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(hr);
  }
  void LeaveApartment() override { CoUninitialize(); }

  // The desktop window of the shell-windows collection, its top-level
  // browser's active view, the view's background object as
  // IShellFolderViewDual, its Application, and that as IShellDispatch2.
  std::unique_ptr<IDesktopShell> FindDesktopShell() override {
    ComRef<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                windows.put_void())))
      return nullptr;
    Variant location, root;
    Variant::Int(location, CSIDL_DESKTOP);
    long hwnd = 0;
    ComRef<IDispatch> desktop;
    if (windows->FindWindowSW(location.get(), root.get(), SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH,
                              desktop.put()) != S_OK ||
        !desktop)
      return nullptr;
    ComRef<IServiceProvider> provider;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, provider.put_void()))) return nullptr;
    ComRef<IShellBrowser> browser;
    if (FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void())))
      return nullptr;
    ComRef<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(view.put())) || !view) return nullptr;
    ComRef<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())))
      return nullptr;
    ComRef<IShellFolderViewDual> folderView;
    if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.put_void())))
      return nullptr;
    ComRef<IDispatch> application;
    if (FAILED(folderView->get_Application(application.put())) || !application) return nullptr;
    ComRef<IShellDispatch> dispatch;
    if (FAILED(application->QueryInterface(IID_IShellDispatch, dispatch.put_void()))) return nullptr;
    ComRef<IShellDispatch2> dispatch2;
    if (FAILED(dispatch->QueryInterface(IID_IShellDispatch2, dispatch2.put_void()))) return nullptr;
    return std::make_unique<WinDesktopShell>(dispatch2.detach());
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
