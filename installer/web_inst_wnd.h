#pragma once
// CWebInstWnd: the installer's one main window. It is built from
// "Xml\inst\wnd.xml", turns notifications into actions through its map, runs
// blocking work on its window worker, takes results back through
// RunOnUiThread, and decides how the window may be closed.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "check/machine_check.h"
#include "common/base/hash_algorithm.h"
#include "common/base/one_shot_event.h"
#include "delivery/download_plan.h"
#include "delivery/download_run.h"
#include "delivery/install_run.h"
#include "delivery/process_runner.h"
#include "delivery/program_args.h"
#include "delivery/shell_launch.h"
#include "delivery/temp_folder.h"
#include "installer/language.h"
#include "report/event_reporter.h"
#include "report/task_worker.h"
#include "ui/skin_ui.h"

namespace installer {

// Addresses the window uses; the defaults are the build's settings.
struct WindowSettings {
  std::string requireHost;  // base URL of the requirements service
  std::wstring licenseUrl;
  std::wstring contactUrl;
  static WindowSettings FromBuild();
};

// Usage event ids reported by the window.
enum UsageEvent : int {
  kEventWindowInit = 900001,
  kEventCloseClicked = 900002,
  kEventWindowDestroyed = 900003,
  kEventNextStep = 901001,
  kEventCustomInstall = 901002,
  kEventBrowse = 901003,
  kEventStep2Cancel = 901101,
  kEventCheckFailed = 901104,
  kEventNoModel = 901105,
  kEventDownloadBegin = 901200,
  kEventDownloadAttemptFailed = 901201,
  kEventRedownload = 901202,
  kEventInstallStart = 901300,
  kEventInstallFailed = 901301,
  kEventInstallSucceeded = 901400,
  kEventLaunchClicked = 901401,
};

}  // namespace installer

// Not in a namespace: its records carry the label "CWebInstWnd::Function".
class CWebInstWnd : public SkinUI::WindowImplBaseNew, public SkinUI::CNotifyPump {
 public:
  // The private message that runs a callable posted by RunOnUiThread.
  static constexpr SkinUI::MsgId kMsgRunOnUiThread = 0x8400;
  // The skin images of the first paint (the check page as the window opens),
  // in the order it draws them, for start-up to decode ahead
  // (SkinUI::ImagePrefetch): their 2x versions above 96 DPI, which a window
  // on a screen of that DPI draws.
  static std::vector<std::wstring> FirstPaintImages(uint32_t dpi);

  explicit CWebInstWnd(installer::WindowSettings settings = installer::WindowSettings::FromBuild(),
                       std::unique_ptr<IEventReporter> reporter = nullptr);
  ~CWebInstWnd() override;

  // The language of the window's texts and of its message boxes; call before
  // Create, once the skin package is registered. Without it the window shows
  // the skin's own texts (Simplified Chinese).
  void UseLanguage(installer::Language language);
  // `text`, as the program is written, in the window's language.
  std::wstring_view Text(std::wstring_view text) const { return m_pm.Translate(text); }

  // Hands `task` to the UI thread; returns at once, from any thread. The task
  // runs in posting order, or never when the window is gone by then.
  void RunOnUiThread(std::function<void()> task);
  // Posts WM_CLOSE with `code` when the window exists. Code 1 closes without
  // asking; any other code asks first while "btn_close" is enabled.
  void PostClose(int code);
  // 1 on the launch panel (page 3, panel 2), otherwise 2.
  int CloseCode() const;

  // The machine check, run by the check task on the window worker.
  int CheckSystemEnvCfgInfo();
  // Loads variant `index`'s configuration into stAppConfig; false (logged) when
  // it cannot, leaving the previous one.
  bool RequestConfig(int index);
  // The options page's three boxes as bits: 1 desktop shortcut, 2 start-menu
  // shortcut, 4 start with Windows. UI thread.
  uint32_t InstallOptionBits() const;

  // Download (progress_page.cpp). BeginDownload: UI thread, once, after the
  // progress page is shown; fills m_plan and starts the run on the worker.
  void BeginDownload();
  // Any thread: runs the download from the current item on the window worker
  // (posting itself there when called elsewhere).
  void StartDownload();
  // Worker: a verified copy of the file is already at `path`.
  bool HasLocalFile(const std::wstring& path, uint32_t size, const VaroBase::Digest& md5);
  // Worker, when every package file is in place: runs the package installer
  // of m_plan and shows its outcome (install_page.cpp).
  void StartInstall();
  // The progress timer's refresh (UI thread).
  void RefreshProgress();
  const delivery::DownloadRun* DownloadForTesting() const { return m_pDownload.get(); }

  const check::CheckState& CheckStateForTesting() const { return m_check; }
  const std::vector<SkinUI::COptionUI*>& ModelOptions() const { return vecModelOption; }
  IEventReporter& Reporter() { return *m_pReporter; }
  // Replaces how links are opened (on the worker); for tests.
  void SetUrlOpenerForTesting(std::function<void(const std::wstring&)> opener);
  // The installer run without a download: the plan as BeginDownload leaves it,
  // and the platform parts the run and the launch use.
  void SetDownloadPlanForTesting(delivery::DownloadPlan plan) { m_plan = std::move(plan); }
  void SetInstallPlatformForTesting(std::unique_ptr<delivery::IProcessRunner> runner,
                                    std::unique_ptr<delivery::IShell> shell,
                                    std::function<std::vector<std::wstring>()> programArgs);
  TaskWorker& WorkerForTesting() { return m_worker; }
  // Replaces where BeginDownload reads the facts of the temporary folder.
  void SetFolderTrustForTesting(std::unique_ptr<delivery::IFolderTrustSource> trust) {
    m_folderTrust = std::move(trust);
  }

 protected:
  std::wstring_view GetWindowClassName() const override { return L"QIRAWebInstWndCls"; }
  void OnFinalMessage(SkinUI::WindowHandle hwnd) override;
  void InitWindow() override;
  SkinUI::LResult OnClose(SkinUI::WParam wParam, SkinUI::LParam lParam, bool& bHandled) override;
  SkinUI::LResult OnDestroy(SkinUI::WParam wParam, SkinUI::LParam lParam, bool& bHandled) override;
  SkinUI::LResult OnSysCommand(SkinUI::WParam wParam, SkinUI::LParam lParam, bool& bHandled) override;
  SkinUI::LResult OnTimer(SkinUI::WParam wParam, SkinUI::LParam lParam, bool& bHandled) override;
  SkinUI::LResult HandleCustomMessage(SkinUI::MsgId msg, SkinUI::WParam wParam, SkinUI::LParam lParam,
                                      bool& bHandled) override;
  SkinUI::LResult HandleMessage(SkinUI::MsgId msg, SkinUI::WParam wParam, SkinUI::LParam lParam) override;
  std::wstring GetSkinFile() override { return L"Xml\\inst\\wnd.xml"; }
  bool ResponseDefaultKeyEvent(SkinUI::WParam key) override;
  void Notify(SkinUI::NotifyMsg& msg) override;

 private:
  SKINUI_DECLARE_NOTIFY_MAP()

  // Map actions.
  void OnCloseClick(SkinUI::NotifyMsg& msg);
  void OnMinClick(SkinUI::NotifyMsg& msg);
  void OnLaunchClick(SkinUI::NotifyMsg& msg);
  void OnLicenseLink(SkinUI::NotifyMsg& msg);
  void OnMainTabSelect(SkinUI::NotifyMsg& msg);
  // Any page change: once the keyboard is in use, the page's main button
  // takes the focus.
  void OnTabSelect(SkinUI::NotifyMsg& msg);
  void FocusMainButton();
  void OnRecheckClick(SkinUI::NotifyMsg& msg);
  void OnContactClick(SkinUI::NotifyMsg& msg);
  void OnCancelClick(SkinUI::NotifyMsg& msg);
  void OnStep2CancelClick(SkinUI::NotifyMsg& msg);
  // Version page: confirm the chosen variant (version_page.cpp).
  void OnGoStep1Click(SkinUI::NotifyMsg& msg);
  // Options page (options_page.cpp).
  void OnBrowserClick(SkinUI::NotifyMsg& msg);
  void OnCustomInstallSelect(SkinUI::NotifyMsg& msg);
  void OnLicenseSelect(SkinUI::NotifyMsg& msg);
  void OnInstallPathChanged(SkinUI::NotifyMsg& msg);
  // Install and the progress page (progress_page.cpp).
  void OnInstallClick(SkinUI::NotifyMsg& msg);
  void OnGoStep3Click(SkinUI::NotifyMsg& msg);  // only with markup that has "btn_go_step3"
  void OnPauseClick(SkinUI::NotifyMsg& msg);
  void OnResumeClick(SkinUI::NotifyMsg& msg);
  void OnRedownloadClick(SkinUI::NotifyMsg& msg);
  void SetProgressTimer(bool running);
  // The run's observer: turns each state change into the page's UI action.
  class DownloadObserver;

  // The check task and its result handler (UI thread).
  void PostMachineCheck();
  void OnCheckResult();
  // Version page: one option per fitting variant.
  void BuildModelList();
  // Options page: the folder proposed on entry, and the free-space line, the
  // flag and the install button for the folder in "edit_install_path".
  void EnterOptionsPage();
  void RefreshSpace();
  void UpdateInstallButton();
  // The custom panel shown with the window at its maximum size and the
  // "bg_dropdown" background, or folded away at the initial size with "bg".
  void ExpandCustomInstall();
  void CollapseCustomInstall();
  check::ConfigQuery MakeConfigQuery() const;
  void OpenUrlOnWorker(std::wstring url);
  // The installation's stages after StartInstall (install_page.cpp).
  void ShowInstallStarting();                                      // UI thread
  void RunInstaller(uint32_t options);                             // window worker
  void ShowInstallerEnded(const delivery::InstallerOutcome& outcome);  // UI thread
  void StartSequence(const wchar_t* name);
  void StopSequence(const wchar_t* name);

  template <typename T>
  T* Find(const wchar_t* name) const {
    return SkinUI::ControlCast<T>(m_pm.FindByName(name));
  }

  installer::WindowSettings m_settings;
  TaskWorker m_worker;
  std::unique_ptr<IEventReporter> m_pReporter;
  std::function<void(const std::wstring&)> m_openUrl;

  // Control references, looked up once at initialisation.
  SkinUI::CTabLayoutUI* m_pTabMain = nullptr;
  SkinUI::CRichEditUI* m_pEditInstallPath = nullptr;
  SkinUI::CTabLayoutUI* m_pTabBottom = nullptr;
  SkinUI::CLabelUI* m_pLblDlPrecent = nullptr;
  SkinUI::CLabelUI* m_pLblDlSpeed = nullptr;
  SkinUI::CLabelUI* m_pLblDlStat = nullptr;
  SkinUI::CLabelUI* m_pLblDlSize = nullptr;
  SkinUI::CProgressUI* m_pProgDownload = nullptr;
  SkinUI::CLabelUI* m_pLblInstPrecent = nullptr;
  SkinUI::CTabLayoutUI* m_pTabDlOp = nullptr;
  SkinUI::CButtonUI* m_pBtnGoStep1 = nullptr;
  SkinUI::CTabLayoutUI* m_pTabCheckBottom = nullptr;

  // Machine-check state: vecModelEvn, vecModelEvnIdx, nCheckResult, stAppConfig.
  check::CheckState m_check;
  std::vector<SkinUI::COptionUI*> vecModelOption;  // owned by "vl_models"
  std::wstring strInstallPath;
  bool bSpaceEnough = false;
  bool bLicenseAgreed = true;
  std::atomic<bool> m_bCancel{false};

  // What the installer run and the launch use of the platform.
  std::unique_ptr<delivery::IProcessRunner> m_processRunner = delivery::MakeProcessRunner();
  std::unique_ptr<delivery::IShell> m_shell = delivery::MakeShell();
  std::function<std::vector<std::wstring>()> m_programArgs = &delivery::ProgramArguments;

  // Download state: the plan (read by the installer step on the worker), the
  // hash provider, and the run, which reads the three before it.
  delivery::DownloadPlan m_plan;
  // The plan's temporary folder, held from BeginDownload (UI thread) until the
  // package installer has ended (worker), so that the folder cannot be swapped
  // under the run; let go before the clean-up removes it.
  delivery::TempFolder m_tempFolder;
  std::unique_ptr<delivery::IFolderTrustSource> m_folderTrust;  // the platform's unless a test set one
  VaroBase::HashProv m_hashProv;
  std::unique_ptr<delivery::IDownloadObserver> m_pDownloadObserver;
  std::unique_ptr<delivery::DownloadRun> m_pDownload;
  bool m_bDownloadFailed = false;  // UI thread: re-download may start the run again

  // Callables posted to the UI thread and not yet run; freed unrun when the
  // window is destroyed first.
  std::mutex m_pendingLock;
  std::set<std::function<void()>*> m_pending;
  bool m_bDestroyed = false;  // guarded by m_pendingLock

  // Both workers hold their first tasks (the machine check, the first usage
  // report) until the window's first frame is on screen: run beside the
  // window's start, their network and COM set-up slows the window's first
  // appearance. Set after the first paint, or when the window goes first.
  std::shared_ptr<base::OneShotEvent> m_firstFrame = std::make_shared<base::OneShotEvent>();
};
