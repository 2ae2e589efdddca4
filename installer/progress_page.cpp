// The install action and the progress page: the download run started on the
// window worker, its state changes turned into the page's UI actions, the
// pause, resume and re-download buttons, and the progress timer.
#include "common/base/byte_size.h"
#include "common/base/thread_id.h"
#include "common/base/win_exception.h"
#include "common/log/log.h"
#include "delivery/local_file.h"
#include "delivery/progress_texts.h"
#include "delivery/temp_folder.h"
#include "installer/web_inst_wnd.h"

using namespace SkinUI;
using namespace installer;

namespace {
constexpr uintptr_t kProgressTimer = 1024;
constexpr uint32_t kProgressPeriodMs = 1000;
}  // namespace

// Called on the worker; every control change is posted to the UI thread, where
// posted actions run in posting order.
class CWebInstWnd::DownloadObserver : public delivery::IDownloadObserver {
 public:
  explicit DownloadObserver(CWebInstWnd& wnd) : wnd_(wnd) {}

  // The figures are refreshed at each state change too, not only by the
  // timer: a file that fails within its first second must not leave the
  // page's starting figures beside "下载失败".
  void OnFileStart(size_t) override {
    wnd_.RunOnUiThread([w = &wnd_] {
      if (w->m_pLblDlStat) w->m_pLblDlStat->SetAttribute(L"style", L"lbl_dl_stat");
      if (w->m_pTabDlOp) w->m_pTabDlOp->SelectPage(0);
      w->RefreshProgress();
      w->SetProgressTimer(true);
    });
  }
  void OnTransferEnd() override {
    wnd_.RunOnUiThread([w = &wnd_] { w->SetProgressTimer(false); });
  }
  void OnPaused() override {
    wnd_.RunOnUiThread([w = &wnd_] {
      w->SetProgressTimer(false);
      if (w->m_pLblDlSpeed) w->m_pLblDlSpeed->SetText(L"");
    });
  }
  void OnResumed() override {
    wnd_.RunOnUiThread([w = &wnd_] { w->SetProgressTimer(true); });
  }
  void OnAttemptFailed(size_t, delivery::FetchOutcome) override {
    wnd_.m_pReporter->ReportEvent(kEventDownloadAttemptFailed);
  }
  void OnDownloadFailed(size_t) override {
    wnd_.RunOnUiThread([w = &wnd_] {
      w->m_bDownloadFailed = true;
      w->RefreshProgress();
      if (w->m_pLblDlStat) w->m_pLblDlStat->SetAttribute(L"style", L"lbl_dl_stat_err");
      if (w->m_pTabDlOp) w->m_pTabDlOp->SelectPage(2);
    });
  }
  void OnDownloadDone() override { wnd_.StartInstall(); }

 private:
  CWebInstWnd& wnd_;
};

void CWebInstWnd::OnInstallClick(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventNextStep);
  if (m_pTabMain) m_pTabMain->SelectPage(3);
  BeginDownload();
}

void CWebInstWnd::OnGoStep3Click(NotifyMsg&) { BeginDownload(); }

void CWebInstWnd::BeginDownload() {
  if (m_pDownload) return;  // one run per window; re-download restarts it
  try {
    m_hashProv.AcquireContext();
  } catch (const VaroBase::win_exception& e) {
    // Every attempt then fails at its hash and the page offers re-download.
    PLOG_ERROR << e.what();
  }
  // Without a folder of its own the run's first file fails to be created.
  if (!m_folderTrust) m_folderTrust = delivery::MakeFolderTrustSource();
  m_tempFolder = delivery::PrepareTempFolder(delivery::UsualTempFolder(strInstallPath), *m_folderTrust);
  m_plan = delivery::MakeDownloadPlan(strInstallPath, m_tempFolder.path(), m_check.stAppConfig);
  PLOG_INFO << "download of " << m_plan.items.size() << " files, " << m_plan.totalSize
            << " bytes, into " << m_plan.tempFolder;
  m_pDownloadObserver = std::make_unique<DownloadObserver>(*this);
  m_pDownload = std::make_unique<delivery::DownloadRun>(m_plan, m_hashProv, m_bCancel,
                                                        *m_pDownloadObserver);
  StartDownload();
  m_pReporter->ReportEvent(kEventDownloadBegin);
}

void CWebInstWnd::StartDownload() {
  if (base::CurrentThreadId() != m_worker.ThreadId()) {
    m_worker.Post([this] { StartDownload(); });
    return;
  }
  if (m_pDownload) m_pDownload->Run();
}

bool CWebInstWnd::HasLocalFile(const std::wstring& path, uint32_t size, const VaroBase::Digest& md5) {
  try {
    delivery::PackageFile verified;  // the download run holds what it reuses; this only asks
    return delivery::HasLocalFile(path, size, md5, m_hashProv, verified);
  } catch (const VaroBase::win_exception& e) {
    PLOG_ERROR << e.what();
    return false;
  }
}

void CWebInstWnd::OnPauseClick(NotifyMsg&) {
  if (m_pDownload && m_pDownload->RequestPause() && m_pTabDlOp) m_pTabDlOp->SelectPage(1);
}

void CWebInstWnd::OnResumeClick(NotifyMsg&) {
  if (m_pDownload && m_pDownload->RequestResume() && m_pTabDlOp) m_pTabDlOp->SelectPage(0);
}

void CWebInstWnd::OnRedownloadClick(NotifyMsg&) {
  // Only a run that failed starts again: a second click before the page has
  // changed must not queue a second run behind the first.
  if (!m_pDownload || !m_bDownloadFailed) return;
  m_bDownloadFailed = false;
  m_pReporter->ReportEvent(kEventRedownload);
  m_pDownload->ResetRetries();
  StartDownload();
}

void CWebInstWnd::SetProgressTimer(bool running) {
  if (!m_hWnd) return;
  if (running) Host().SetTimer(m_hWnd, kProgressTimer, kProgressPeriodMs);
  else Host().KillTimer(m_hWnd, kProgressTimer);
}

LResult CWebInstWnd::OnTimer(WParam wParam, LParam lParam, bool& bHandled) {
  if (wParam != kProgressTimer) return WindowImplBaseNew::OnTimer(wParam, lParam, bHandled);
  RefreshProgress();
  bHandled = true;
  return 0;
}

void CWebInstWnd::RefreshProgress() {
  const delivery::ProgressFigures figures =
      m_pDownload ? m_pDownload->Figures() : delivery::ProgressFigures{0, m_plan.totalSize, 0, 0};
  const delivery::ProgressTexts t =
      delivery::MakeProgressTexts(figures, base::FormatByteSize, m_pm.Translate(delivery::kDoneOfTotal));
  if (m_pLblDlSpeed) m_pLblDlSpeed->SetText(t.speed);
  if (m_pProgDownload) m_pProgDownload->SetValue(t.value);
  if (m_pLblDlSize) m_pLblDlSize->SetText(t.size);
  if (m_pLblDlPrecent) m_pLblDlPrecent->SetText(t.percent);
}
