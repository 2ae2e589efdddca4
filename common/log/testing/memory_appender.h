#pragma once
// Tests' appender: keeps every record as "SEVERITY [Class::Function] message"
// in memory. Any thread may write; Take hands the lines over and clears them.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/log/log.h"

namespace plog {

class MemoryAppender : public IAppender {
 public:
  void write(const Record& r) override {
    std::lock_guard<std::mutex> g(lock_);
    lines_.push_back(std::string(SeverityName(r.severity())) + " [" + r.function() + "] " + r.message());
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> g(lock_);
    return std::exchange(lines_, {});
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// The tests' one memory appender, made the logger's (at INFO) by the first
// call; later calls return the same appender. Make the first call before any
// thread logs (a fixture's SetUpTestSuite), as `init` requires.
inline MemoryAppender& TestLog() {
  static MemoryAppender appender;
  static const bool installed = (init(info, &appender), true);
  (void)installed;
  return appender;
}

}  // namespace plog
