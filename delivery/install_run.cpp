/*
 * Builds the installer's command line from the plan, runs the installer and cleans up after it.
 * RunPackageInstaller fixes the order of the steps. It starts the installer and waits for it,
 * releases the held package files, and reports through onEnd. It removes the files only after a
 * success without "-k". The process handle is released when the function returns.
 */
#include "delivery/install_run.h"

#include <algorithm>
#include <memory>

#include <fmt/xchar.h>

#include "common/base/path.h"
#include "delivery/package_files.h"

namespace delivery {

std::wstring InstallerCommandLine(const DownloadPlan& plan, uint16_t unionid, uint32_t options) {
  // An empty plan gives an empty installer path, so the command line then starts with a space.
  std::wstring installer = plan.items.empty() ? std::wstring() : plan.items.front().path;
  std::wstring installPath = plan.installPath;
  base::QuoteSpaces(installer);
  base::QuoteSpaces(installPath);
  return fmt::format(L"{} p={} u={} f={}", installer, installPath, unionid, options);
}

bool HasKeepOption(const std::vector<std::wstring>& programArgs) {
  // Index 0 is the program's own name, so the search starts at begin()+1; fewer than two arguments
  // cannot hold the option.
  return programArgs.size() > 1 &&
         std::find(programArgs.begin() + 1, programArgs.end(), L"-k") != programArgs.end();
}

void RunPackageInstaller(const DownloadPlan& plan, std::vector<PackageFile> verified,
                         const std::wstring& commandLine, IProcessRunner& runner,
                         const std::function<std::vector<std::wstring>()>& programArgs,
                         const std::function<void(const InstallerOutcome&)>& onEnd) {
  InstallerOutcome outcome;
  std::unique_ptr<IProcess> process = runner.Start(commandLine, plan.tempFolder, outcome.startError);
  outcome.started = process != nullptr;
  if (process) outcome.exitCode = process->Wait();
  // Releases the held files after the installer has exited and before onEnd and the deletion run.
  verified.clear();
  onEnd(outcome);
  // Because of short-circuit evaluation, programArgs is called only after a success.
  if (outcome.Succeeded() && !HasKeepOption(programArgs())) RemoveDownloadedFiles(plan);
  // `process` goes here: its handle is closed after the clean-up.
}

void RemoveDownloadedFiles(const DownloadPlan& plan) {
  for (const DownloadItem& item : plan.items) DeletePackageFile(item.path);
  RemoveEmptyFolder(plan.tempFolder);
}

}  // namespace delivery
