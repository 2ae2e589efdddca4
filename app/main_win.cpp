// Process entry point of the installer: start-up steps strictly in order, the
// message loop, and tear-down in reverse. Always returns 0.
#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>

#include "app/dll_search_win.h"
#include "app/log_setup.h"
#include "app/single_instance.h"
#include "common/log/log.h"
#include "delivery/program_args.h"
#include "installer/language.h"
#include "installer/ui_language.h"
#include "installer/web_inst_wnd.h"
#include "report/client_info.h"
#include "skin/embedded_skin.h"
#include "ui/core/image_prefetch.h"
#include "ui/skin_ui.h"
#include "ui/win/gdiplus_image.h"
#include "ui/win/win_host.h"
#include "ui/win/win_host_scope.h"

namespace {

// Owns the GDI+ start-up token for the length of the run.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// COM on the UI thread; uninitialised only when the initialisation succeeded.
class ComSession {
 public:
  ComSession() : hr_(CoInitialize(nullptr)) {}
  ~ComSession() {
    if (hr_ == S_OK || hr_ == S_FALSE) CoUninitialize();
  }
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;

 private:
  HRESULT hr_;
};

// Steps 3 to 13, each owner released in reverse order of creation.
int RunInstaller(HINSTANCE instance) {
  // The first page's images decode on a thread of their own while COM waits
  // for the desktop and the window is made; the first paint takes them ready.
  // Above 96 DPI they are the 2x images, shrunk here to the scale of the
  // screen the window most likely opens on.
  const uint32_t dpi = SkinUI::ScreenDpi();
  SkinUI::ImagePrefetch images(skin::EmbeddedPackage(), CWebInstWnd::FirstPaintImages(dpi),
                               [dpi](std::span<const uint8_t> bytes, std::wstring_view name) {
                                 return dpi > 96 ? SkinUI::DecodeSharpPngImage(bytes, name, dpi)
                                                 : SkinUI::DecodePngImage(bytes, name);
                               });
  ComSession com;                    // 3
  GdiplusSession gdiplus;            // 4
  ClientInfo::Instance().Collect();  // 5
  SkinUI::SetResourceInstance(instance);  // 6
  SkinUI::WinHostScope host(instance);    // the user32 host, while GDI+ runs
  CWebInstWnd window;          // 7
  window.GetManager().SetImagePrefetch(&images);
  SkinUI::RegisterResourcePackage(skin::EmbeddedPackage());  // 8
  window.UseLanguage(installer::ChooseLanguage(installer::UserUiLanguage(), delivery::ProgramArguments()));
  // 9: creation builds the control tree and starts the machine check.
  const std::wstring title(window.Text(L"QIRA 助手安装程序"));
  if (window.Create(nullptr, title.c_str(), WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0)) {
    window.CenterWindow();        // 10
    window.ShowWindow(true, true);  // 11
    SkinUI::SkinManager::MessageLoop(SkinUI::DefaultWindowHost());  // 12
  } else {
    PLOG_ERROR << "the installer window could not be created";
  }
  SkinUI::ReleaseResourcePackage();  // 13, then the window, host, GDI+ and COM
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  app::RestrictDllSearch();        // before anything can load a DLL
  app::InitLogging();              // 1
  app::SystemInstanceGuard guard;  // holds the event handle; 14 closes it as it goes
  if (!app::CheckSingleInstance(guard)) {  // 2
    PLOG_WARNING << "App instance exist";
    return 0;
  }
  RunInstaller(instance);
  return 0;  // 15; 16 "Log uninit" is written as statics are destroyed
}
