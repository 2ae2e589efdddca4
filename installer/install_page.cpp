// The installation page: the package installer run in its four stages, and
// the launch of the installed product.
#include <fmt/format.h>

#include <utility>
#include <vector>

#include "common/log/log.h"
#include "installer/web_inst_wnd.h"
#include "report/client_info.h"

using namespace SkinUI;
using namespace installer;

namespace {
// The installer's records carry the label of the stage that writes them.
constexpr const char* kStageLabel = "CWebInstWnd::StartInstall::lambda";
}  // namespace

void CWebInstWnd::SetInstallPlatformForTesting(std::unique_ptr<delivery::IProcessRunner> runner,
                                               std::unique_ptr<delivery::IShell> shell,
                                               std::function<std::vector<std::wstring>()> programArgs) {
  m_processRunner = std::move(runner);
  m_shell = std::move(shell);
  m_programArgs = std::move(programArgs);
}

void CWebInstWnd::StartInstall() {
  m_pReporter->ReportEvent(kEventInstallStart);
  RunOnUiThread([this] { ShowInstallStarting(); });
}

void CWebInstWnd::ShowInstallStarting() {
  // Without "btn_close" enabled a close goes through without the question:
  // the installer is not interrupted, the window only waits for it.
  if (auto* close = Find<CButtonUI>(L"btn_close")) close->SetEnabled(false);
  if (m_pTabBottom) m_pTabBottom->SelectPage(1);
  StartSequence(L"seq_inst");
  const uint32_t options = InstallOptionBits();
  m_worker.Post([this, options] { RunInstaller(options); });
}

void CWebInstWnd::RunInstaller(uint32_t options) {
  const std::wstring commandLine =
      delivery::InstallerCommandLine(m_plan, ClientInfo::Instance().unionid, options);
  PLOG_AS(plog::info, kStageLabel) << "run installer: " << commandLine;
  std::vector<delivery::PackageFile> verified;
  if (m_pDownload) verified = m_pDownload->TakeVerifiedFiles();
  delivery::RunPackageInstaller(m_plan, std::move(verified), commandLine, *m_processRunner, m_programArgs,
                                [this](const delivery::InstallerOutcome& outcome) {
                                  m_tempFolder.Release();  // before the clean-up removes it
                                  if (!outcome.started) {
                                    PLOG_AS(plog::error, kStageLabel)
                                        << fmt::format("create installer process failed, err:{}",
                                                       outcome.startError);
                                  }
                                  RunOnUiThread([this, outcome] { ShowInstallerEnded(outcome); });
                                });
}

void CWebInstWnd::ShowInstallerEnded(const delivery::InstallerOutcome& outcome) {
  if (outcome.started) {
    PLOG_AS(plog::info, kStageLabel) << "installer ended, exit code " << outcome.exitCode;
  }
  if (auto* close = Find<CButtonUI>(L"btn_close")) close->SetEnabled(true);
  StopSequence(L"seq_inst");
  if (outcome.Succeeded()) {
    m_pReporter->ReportEvent(kEventInstallSucceeded);
    if (m_pTabBottom) m_pTabBottom->SelectPage(2);
    return;
  }
  // A failed installer, or one that never started: the downloaded files stay
  // for the next run, and the page stays on "安装失败".
  if (outcome.started) {
    PLOG_AS(plog::error, kStageLabel) << fmt::format("Installer exitcode:{}", outcome.exitCode);
  }
  if (auto* status = Find<CLabelUI>(L"lbl_inst_stat")) status->SetAttribute(L"style", L"lbl_inst_stat_err");
  if (auto* bar = Find<CSequenceUI>(L"seq_inst")) bar->SetBkImage(ImageSpec{});  // solid red
  m_pReporter->ReportEvent(kEventInstallFailed);
}

void CWebInstWnd::OnLaunchClick(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventLaunchClicked);
  const delivery::LaunchTarget target{m_plan.installPath, m_check.stAppConfig.main_exe,
                                      m_check.stAppConfig.args};
  // The close below stops the worker, perhaps while the clean-up still runs:
  // the launch is marked to run before the worker ends all the same.
  m_worker.Post(
      [this, target] {
        const delivery::LaunchRoute route = delivery::LaunchProduct(target, *m_shell);
        PLOG_INFO << "product launched through "
                  << (route == delivery::LaunchRoute::kDesktopShell ? "the desktop shell" : "ShellExecuteW");
      },
      TaskWorker::StopRule::kRunBeforeEnd);
  PostClose(1);
}
