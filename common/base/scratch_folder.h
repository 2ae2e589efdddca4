#pragma once
// Test helper: a temporary folder of the running test case's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace VaroBase::scratch {

// The temporary folder's "<prefix><test case name>", emptied. On Linux the
// cases run as parallel processes: each must keep its files to itself.
inline std::filesystem::path CaseFolder(const std::string& prefix) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace VaroBase::scratch
