/*
 * Runs the installer's main window from start to close. InitWindow starts the window worker and
 * the usage reporter, both held until HandleMessage sees the first paint, and posts the machine
 * check to the worker. The check's result returns through RunOnUiThread, whose heap callables
 * m_pending tracks, to OnCheckResult, which picks the page. Closing passes through PostClose with
 * CloseCode's code, then OnClose's question, then OnDestroy, which cancels and stops both workers
 * and drops unrun callables.
 */
#include "installer/web_inst_wnd.h"

#include <chrono>

#include "check/system_info.h"
#include "common/base/strings.h"
#include "common/log/log.h"
#include "installer/message_box.h"
#include "installer/shell_open.h"
#include "report/client_info.h"
#include "report/http_reporter.h"

using namespace SkinUI;
using namespace installer;

namespace {

// How long the workers wait for the window's first frame at the most.
constexpr std::chrono::milliseconds kFirstFrameWaitLimit{1000};

}  // namespace

// Both links are widened from UTF-8; the host stays narrow for check::RequirementsUrl.
installer::WindowSettings installer::WindowSettings::FromBuild() {
  return {QIRA_REQUIRE_HOST, base::Utf8ToWide(QIRA_LICENSE_URL), base::Utf8ToWide(QIRA_CONTACT_URL)};
}

// The rows in their fixed order; the pump calls the first that matches.
// "btn_go_step3", "btn_step1_cancel" and "btn_step2_cancel" act only with
// markup that has them.
SKINUI_BEGIN_NOTIFY_MAP(CWebInstWnd, CNotifyPump)
  SKINUI_ON_NOTIFY(L"click", L"btn_close", &CWebInstWnd::OnCloseClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_min", &CWebInstWnd::OnMinClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_go_step1", &CWebInstWnd::OnGoStep1Click)
  SKINUI_ON_NOTIFY(L"click", L"btn_go_step2", &CWebInstWnd::OnInstallClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_go_step3", &CWebInstWnd::OnGoStep3Click)
  SKINUI_ON_NOTIFY(L"click", L"btn_browser", &CWebInstWnd::OnBrowserClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_launch", &CWebInstWnd::OnLaunchClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_step1_cancel", &CWebInstWnd::OnCancelClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_step2_cancel", &CWebInstWnd::OnStep2CancelClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_dl_pause", &CWebInstWnd::OnPauseClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_dl_resume", &CWebInstWnd::OnResumeClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_dl_re-download", &CWebInstWnd::OnRedownloadClick)
  SKINUI_ON_NOTIFY(L"link", L"txt_lic", &CWebInstWnd::OnLicenseLink)
  SKINUI_ON_NOTIFY(L"selectchanged", L"chk_custom_install", &CWebInstWnd::OnCustomInstallSelect)
  SKINUI_ON_NOTIFY(L"selectchanged", L"chk_lic", &CWebInstWnd::OnLicenseSelect)
  SKINUI_ON_NOTIFY(L"tabselect", L"tab_main", &CWebInstWnd::OnMainTabSelect)
  SKINUI_ON_NOTIFY_TYPE(L"tabselect", &CWebInstWnd::OnTabSelect)
  SKINUI_ON_NOTIFY(L"textchanged", L"edit_install_path", &CWebInstWnd::OnInstallPathChanged)
  SKINUI_ON_NOTIFY(L"click", L"btn_recheck", &CWebInstWnd::OnRecheckClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_recheck2", &CWebInstWnd::OnRecheckClick)
  SKINUI_ON_NOTIFY(L"click", L"btn_contact", &CWebInstWnd::OnContactClick)
SKINUI_END_NOTIFY_MAP()

CWebInstWnd::CWebInstWnd(WindowSettings settings, std::unique_ptr<IEventReporter> reporter)
    : m_settings(std::move(settings)),
      m_pReporter(reporter ? std::move(reporter) : std::make_unique<CHttpAsyncReporter>()),
      m_openUrl(&OpenUrl) {}

// Setting the event first frees a worker held on the first frame, so Stop need not wait out the
// limit; after OnDestroy the pending set is already empty.
CWebInstWnd::~CWebInstWnd() {
  // The workers join here at the latest, before the members they use go.
  m_firstFrame->Set();
  m_worker.Stop();
  m_pReporter->Stop();
  std::lock_guard<std::mutex> guard(m_pendingLock);
  for (auto* task : m_pending) delete task;
  m_pending.clear();
}

void CWebInstWnd::SetUrlOpenerForTesting(std::function<void(const std::wstring&)> opener) {
  m_openUrl = std::move(opener);
}

// At an identity-scale DPI the six paths are returned as listed; otherwise each becomes its
// high-resolution path.
std::vector<std::wstring> CWebInstWnd::FirstPaintImages(uint32_t dpi) {
  std::vector<std::wstring> paths{L"img\\common\\bg.png",        L"img\\common\\logo.png",
                                  L"img\\common\\btn_min.png",   L"img\\common\\btn_close.png",
                                  L"img\\inst\\seq_introduce.png", L"img\\inst\\chip.png"};
  if (!SkinUI::DpiScale(dpi).IsIdentity()) {
    for (std::wstring& path : paths) path = SkinUI::SkinManager::HighResolutionPath(path);
  }
  return paths;
}

void CWebInstWnd::UseLanguage(installer::Language language) {
  m_pm.SetTextTable(installer::LoadLanguageTexts(language));
}

void CWebInstWnd::RunOnUiThread(std::function<void()> task) {
  // The task goes to the heap because only its address travels in the message.
  auto* copy = new std::function<void()>(std::move(task));
  std::lock_guard<std::mutex> guard(m_pendingLock);
  // Checked under the lock OnDestroy sets m_bDestroyed under, so nothing is queued once the set
  // was cleared.
  if (m_bDestroyed || !m_hWnd) {
    delete copy;
    return;
  }
  // Registered before the post, with the lock still held, so the handler can only look for it once
  // it is in the set.
  m_pending.insert(copy);
  // LParam 1 asks the handler to delete it after running; if the post fails nothing would run it,
  // so it is freed here.
  if (!Host().Post(m_hWnd, kMsgRunOnUiThread, reinterpret_cast<WParam>(copy), 1)) {
    m_pending.erase(copy);
    delete copy;
  }
}

LResult CWebInstWnd::HandleCustomMessage(MsgId msg, WParam wParam, LParam lParam, bool& bHandled) {
  if (msg != kMsgRunOnUiThread) {
    bHandled = false;
    return 0;
  }
  bHandled = true;
  auto* task = reinterpret_cast<std::function<void()>*>(wParam);
  {
    // Erasing claims the callable: once out of the set, OnDestroy and the destructor no longer
    // free it, so it runs outside the lock and may call RunOnUiThread itself.
    std::lock_guard<std::mutex> guard(m_pendingLock);
    if (m_pending.erase(task) == 0) return 0;  // not ours, or already freed
  }
  (*task)();
  if (lParam != 0) delete task;
  return 0;
}

// Set after the base has handled the paint, so held worker tasks start once the first frame is
// drawn.
LResult CWebInstWnd::HandleMessage(MsgId msg, WParam wParam, LParam lParam) {
  const LResult result = WindowImplBaseNew::HandleMessage(msg, wParam, lParam);
  if (msg == kMsgPaint) m_firstFrame->Set();
  return result;
}

// The code reaches OnClose in WParam; nothing is posted while the window does not exist.
void CWebInstWnd::PostClose(int code) {
  if (m_hWnd && Host().IsWindow(m_hWnd)) PostMessage(kMsgClose, static_cast<WParam>(code), 0);
}

// Finished means main page 3 with bottom panel 2: pages 3 and 2 give 1, a close without a
// question; page 3 with panel 1, or a missing tab, gives 2.
int CWebInstWnd::CloseCode() const {
  const bool finished = m_pTabMain && m_pTabBottom && m_pTabMain->GetCurrentPage() == 3 &&
                        m_pTabBottom->GetCurrentPage() == 2;
  return finished ? 1 : 2;
}

void CWebInstWnd::Notify(NotifyMsg& msg) { NotifyPump(msg); }

bool CWebInstWnd::ResponseDefaultKeyEvent(WParam) { return false; }

void CWebInstWnd::InitWindow() {
  // The worker's first task waits for the first frame or the limit, so the machine check posted
  // below queues behind it.
  m_worker.Start();
  m_worker.PostWaitFor(m_firstFrame, kFirstFrameWaitLimit);
  m_pReporter->Initialize(ClientInfo::Instance());
  m_pReporter->HoldUntil(m_firstFrame, kFirstFrameWaitLimit);

  m_pTabMain = Find<CTabLayoutUI>(L"tab_main");
  m_pEditInstallPath = Find<CRichEditUI>(L"edit_install_path");
  m_pTabBottom = Find<CTabLayoutUI>(L"tab_bottom");
  m_pLblDlPrecent = Find<CLabelUI>(L"lbl_dl_precent");
  m_pLblDlSpeed = Find<CLabelUI>(L"lbl_dl_speed");
  m_pLblDlStat = Find<CLabelUI>(L"lbl_dl_stat");
  m_pLblDlSize = Find<CLabelUI>(L"lbl_dl_size");
  m_pProgDownload = Find<CProgressUI>(L"prog_download");
  m_pLblInstPrecent = Find<CLabelUI>(L"lbl_inst_precent");
  m_pTabDlOp = Find<CTabLayoutUI>(L"tab_dl_op");
  m_pBtnGoStep1 = Find<CButtonUI>(L"btn_go_step1");
  m_pTabCheckBottom = Find<CTabLayoutUI>(L"tab_check_bottom");
  // Missing pages are only logged; the window still opens, each use below testing its pointer.
  if (!m_pTabMain || !m_pTabCheckBottom || !m_pBtnGoStep1) {
    PLOG_ERROR << "window markup lacks its pages: " << GetBuildError();
  }

  // Re-enabled only by BuildModelList once the version list is filled.
  if (m_pBtnGoStep1) m_pBtnGoStep1->SetEnabled(false);
  StartSequence(L"seq_introduce_check");
  // Panel 0 shows while a check runs; OnCheckResult moves to panel 1 on failure or 2 on
  // CHECK_NO_MODEL.
  if (m_pTabCheckBottom) m_pTabCheckBottom->SelectPage(0);
  PostMachineCheck();
  m_pReporter->ReportEvent(kEventWindowInit);
}

// The machine check and RequestConfig send this same query, rebuilt from ClientInfo each time.
check::ConfigQuery CWebInstWnd::MakeConfigQuery() const {
  const ClientInfo& info = ClientInfo::Instance();
  return {info.appid, info.unionid, info.versionText};
}

// Runs on the worker and writes m_check; the UI thread reads the result only in OnCheckResult,
// posted after it returns.
int CWebInstWnd::CheckSystemEnvCfgInfo() {
  check::CheckServices services;
  services.requirementsUrl = check::RequirementsUrl(m_settings.requireHost);
  services.query = MakeConfigQuery();
  services.cancel = &m_bCancel;  // a close ends the check's GETs at once
  return check::CheckSystemEnvCfgInfo(m_check, CGetSystemInfo::GetMutableInstance(), services);
}

bool CWebInstWnd::RequestConfig(int index) { return check::RequestConfig(m_check, index, MakeConfigQuery()); }

// If the window is gone when the check ends, RunOnUiThread drops the handler.
void CWebInstWnd::PostMachineCheck() {
  m_worker.Post([this] {
    m_check.nCheckResult = CheckSystemEnvCfgInfo();
    RunOnUiThread([this] { OnCheckResult(); });
  });
}

void CWebInstWnd::OnCheckResult() {
  PLOG_INFO << "check result " << m_check.nCheckResult;
  switch (m_check.nCheckResult) {
    case check::CHECK_OK:
      BuildModelList();
      StartSequence(L"seq_introduce0");
      if (m_pTabMain) m_pTabMain->SelectPage(1);
      break;
    case check::CHECK_NO_MODEL:
      m_pReporter->ReportEvent(kEventNoModel);
      if (m_pTabCheckBottom) m_pTabCheckBottom->SelectPage(2);
      break;
    default:
      m_pReporter->ReportEvent(kEventCheckFailed);
      if (m_pTabCheckBottom) m_pTabCheckBottom->SelectPage(1);
      break;
  }
}

// Both recheck buttons land here. BuildModelList returns at once when options already exist, so a
// second CHECK_OK does not duplicate the list.
void CWebInstWnd::OnRecheckClick(NotifyMsg&) {
  if (m_pTabCheckBottom) m_pTabCheckBottom->SelectPage(0);
  PostMachineCheck();
}

void CWebInstWnd::OnMainTabSelect(NotifyMsg& msg) {
  // WParam carries the new page; pages other than 2 and 3 only move the focus.
  switch (static_cast<int>(msg.wParam)) {
    case 2:
      StopSequence(L"seq_introduce0");
      StartSequence(L"seq_introduce1");
      break;
    case 3:
      // Entering page 3 folds an open custom panel back to the initial size.
      if (auto* custom = Find<CCheckBoxUI>(L"chk_custom_install"); custom && custom->IsSelected())
        CollapseCustomInstall();
      StopSequence(L"seq_introduce1");
      StartSequence(L"seq_introduce2");
      break;
    default:
      break;
  }
  // Called here too because the map stops at the tab_main row, so OnTabSelect never sees the main
  // tab's changes.
  FocusMainButton();
}

void CWebInstWnd::OnTabSelect(NotifyMsg&) { FocusMainButton(); }

void CWebInstWnd::FocusMainButton() {
  if (!m_pm.KeyboardCues()) return;
  // One page shows at a time: the first of these that can take the focus.
  for (const wchar_t* name : {L"btn_launch", L"btn_recheck", L"btn_recheck2", L"btn_go_step3", L"btn_go_step2",
                              L"btn_go_step1"}) {
    CControlUI* button = m_pm.FindByName(name);
    // Hidden or disabled buttons are skipped, e.g. btn_go_step1 before the list is built.
    if (button && button->IsVisibleInTree() && button->IsEnabled()) {
      m_pm.SetKeyboardFocus(button);
      return;
    }
  }
}

void CWebInstWnd::StartSequence(const wchar_t* name) {
  if (auto* seq = Find<CSequenceUI>(name)) seq->Start();
}

void CWebInstWnd::StopSequence(const wchar_t* name) {
  if (auto* seq = Find<CSequenceUI>(name)) seq->Stop(true);
}

void CWebInstWnd::OpenUrlOnWorker(std::wstring url) {
  m_worker.Post([this, url = std::move(url)] { m_openUrl(url); });
}

void CWebInstWnd::OnLicenseLink(NotifyMsg&) { OpenUrlOnWorker(m_settings.licenseUrl); }
void CWebInstWnd::OnContactClick(NotifyMsg&) { OpenUrlOnWorker(m_settings.contactUrl); }

void CWebInstWnd::OnCloseClick(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventCloseClicked);
  PostClose(CloseCode());
}

void CWebInstWnd::OnMinClick(NotifyMsg&) { SendMessage(kMsgSysCommand, kScMinimize, 0); }

void CWebInstWnd::OnCancelClick(NotifyMsg&) { PostClose(CloseCode()); }

void CWebInstWnd::OnStep2CancelClick(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventStep2Cancel);
  PostClose(CloseCode());
}

LResult CWebInstWnd::OnSysCommand(WParam wParam, LParam lParam, bool& bHandled) {
  // The system uses a system command's low four bits, so they are masked before comparing; the
  // base still handles the command.
  if ((wParam & 0xFFF0) == kScClose) PostClose(CloseCode());
  return WindowImplBaseNew::OnSysCommand(wParam, lParam, bHandled);
}

LResult CWebInstWnd::OnClose(WParam wParam, LParam, bool& bHandled) {
  bHandled = false;  // by default the close goes on and destroys the window
  // Code 1, the finished launch panel per CloseCode, closes without a question.
  if (wParam == 1) return 0;
  auto* closeButton = Find<CButtonUI>(L"btn_close");
  // While btn_close is disabled the close also goes on unasked.
  if (closeButton && !closeButton->IsEnabled()) return 0;
  if (ShowExitQuestion(m_hWnd) == kMsgBoxButton1) bHandled = true;  // "取消": stay
  return 0;
}

LResult CWebInstWnd::OnDestroy(WParam, LParam, bool& bHandled) {
  // Cancelling first ends a running check's GETs, so Stop's join does not wait on the network.
  m_bCancel.exchange(true);
  m_firstFrame->Set();  // a held worker would hold the close
  m_worker.Stop();  // joins a running task; nothing to do without a thread
  m_pReporter->ReportEvent(kEventWindowDestroyed);
  m_pReporter->Stop();
  {
    // Results the worker posted before it stopped die with the window, unrun.
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_bDestroyed = true;
    for (auto* task : m_pending) delete task;
    m_pending.clear();
  }
  bHandled = false;
  return 0;
}

void CWebInstWnd::OnFinalMessage(WindowHandle hwnd) {
  WindowImplBaseNew::OnFinalMessage(hwnd);
  // Ends the message loop once the window is fully gone.
  Host().PostQuitMessage(0);
}
