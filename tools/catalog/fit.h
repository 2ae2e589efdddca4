#pragma once
// `qira-catalog fit`: the machine check's decision for a machine profile,
// offline, from a requirements list already read.
#include <cstdint>
#include <string>
#include <vector>

#include "check/documents.h"

namespace catalog {

struct MachineProfile {
  std::vector<std::wstring> cpus;    // processor names as Windows reports them
  std::vector<std::wstring> videos;  // display adapter names as Windows reports them
  uint64_t memory = 0;               // bytes
  std::wstring exeName = L"QIRASetup.exe";  // the installer's file name: its channel
  std::string versionText;           // the installer's file version
};

struct FitResult {
  int code = 0;                        // the check's result code (4, 5 or 6)
  std::string codeName;                // "CHECK_OK", ...
  std::vector<std::string> log;        // the check's ERROR records, as logged
  std::vector<std::wstring> cpus;      // the names as the matcher sees them
  std::vector<std::wstring> videos;
  std::vector<int> fitting;            // indices of the fitting variants, ascending
  uint64_t memoryNeed = 0;             // the largest need among them
  uint16_t channel = 0;                // from the file name
  std::string configUrl;               // the request for the first fitting variant; empty when none fits
};

// Runs the installer's own decision (matching, then memory) on `profile`.
FitResult Fit(const std::vector<ModelEvnConfig>& models, const MachineProfile& profile);

const char* CheckCodeName(int code);

}  // namespace catalog
