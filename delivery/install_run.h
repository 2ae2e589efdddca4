#pragma once
// Running the package installer: its command line, the wait for its exit
// code, and the removal of the downloaded files after a success.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "delivery/download_plan.h"
#include "delivery/package_file.h"
#include "delivery/process_runner.h"

namespace delivery {

// "{} p={} u={} f={}": the first item's path and the install path, each
// quoted only when it holds a space, then the channel number and the option
// bits in decimal. Nothing else is escaped.
std::wstring InstallerCommandLine(const DownloadPlan& plan, uint16_t unionid, uint32_t options);

// Whether one of the program's arguments (after its own name) is exactly "-k":
// keep the downloaded files after a successful installation.
bool HasKeepOption(const std::vector<std::wstring>& programArgs);

struct InstallerOutcome {
  bool started = false;
  uint32_t startError = 0;  // the platform's error when the installer could not start
  uint32_t exitCode = 0;    // when started; 0 when it could not be read
  // Only a started installer that exited with 0 has installed the product.
  bool Succeeded() const { return started && exitCode == 0; }
};

// Runs `commandLine` in the temporary folder (the package installer's own,
// which only administrators can write; never the folder the program was
// started from) and waits for it without time limit; hands the outcome to
// `onEnd`, which must return at once (it posts to the UI); then, after a
// success and without "-k" among `programArgs()`, deletes every item's file in
// item order and removes the temporary folder when that leaves it empty. A
// failed or unstarted installer leaves every file for the next run.
// `verified` are the package files held open since their verification: they
// stay held until the installer has ended and are closed before anything is
// deleted. The process handle is closed last. Runs on the window worker.
void RunPackageInstaller(const DownloadPlan& plan, std::vector<PackageFile> verified,
                         const std::wstring& commandLine, IProcessRunner& runner,
                         const std::function<std::vector<std::wstring>()>& programArgs,
                         const std::function<void(const InstallerOutcome&)>& onEnd);

// Deletes the items' files in order, then the temporary folder if empty.
// Failures are ignored: a file that is gone or held stays as it is.
void RemoveDownloadedFiles(const DownloadPlan& plan);

}  // namespace delivery
