/*
 * Collects log records and writes them out. A Record takes its severity, time, thread id, function
 * label and line when constructed and gathers its UTF-8 message through operator<<. The single
 * Logger, created by the first init call with that call's maximum, passes each record to its
 * appenders in the order they were registered. FileAppender turns a record into one line ending in
 * CRLF and writes it to a file it opens on first use.
 */
#include "common/log/log.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "common/base/strings.h"

namespace plog {

const char* SeverityName(Severity severity) {
  switch (severity) {
    case none: return "NONE";
    case fatal: return "FATAL";
    case error: return "ERROR";
    case warning: return "WARN";
    case info: return "INFO";
    case debug: return "DEBUG";
    case verbose: return "VERB";
  }
  return "NONE";
}

// Example: "int ns::C<int>::f(std::string) const" stops at the '(' after f. It then drops "int "
// and gives "ns::C<int>::f".
std::string FunctionLabel(std::string_view pretty) {
  // The name ends at the parameter list: the first '(' outside template
  // brackets, except the one of "operator()".
  int depth = 0;
  size_t open = std::string_view::npos;
  for (size_t i = 0; i < pretty.size(); ++i) {
    const char c = pretty[i];
    // The parentheses of "(anonymous namespace)" would otherwise be taken for the parameter list.
    if (pretty.substr(i).starts_with("(anonymous namespace)")) {  // clang's spelling
      i += std::string_view("(anonymous namespace)").size() - 1;
      continue;
    }
    if (c == '<') ++depth;
    else if (c == '>' && depth > 0) --depth;
    else if (c == '(' && depth == 0) {
      // For "void X::operator()(int)", the "()" belonging to the operator is skipped, and the list
      // starts at the next '('.
      if (pretty.substr(0, i).ends_with("operator") && pretty.substr(i, 2) == "()") {
        ++i;
        continue;
      }
      open = i;
      break;
    }
  }
  std::string_view head = pretty.substr(0, open);
  // Drop the return type: everything up to the last space outside brackets.
  depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '<') ++depth;
    else if (c == '>' && depth > 0) --depth;
    else if (c == ' ' && depth == 0 && !head.substr(0, i).ends_with("operator")) start = i + 1;
  }
  std::string label(head.substr(start));
  // Lambdas: "Outer::f()::<lambda(int)>" names the enclosing function.
  if (open != std::string_view::npos && pretty.find("::<lambda", open) != std::string_view::npos)
    label += "::lambda";
  return label;
}

Record::Record(Severity severity, const char* prettyFunction, int line)
    : severity_(severity),
      time_(detail::Now()),
      threadId_(detail::CurrentThreadId()),
      function_(FunctionLabel(prettyFunction)),
      line_(line) {}

Record::Record(Severity severity, Label label, int line)
    : severity_(severity),
      time_(detail::Now()),
      threadId_(detail::CurrentThreadId()),
      function_(label.text),
      line_(line) {}

void Record::AppendSigned(long long value) { fmt::format_to(std::back_inserter(message_), "{}", value); }
void Record::AppendUnsigned(unsigned long long value) {
  fmt::format_to(std::back_inserter(message_), "{}", value);
}
void Record::AppendFloat(double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%g", value);
  // snprintf returns the length it wanted to write, so a truncated result is limited to what the
  // buffer holds.
  if (n > 0) message_.append(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}
void Record::AppendPointer(const void* value) {
  fmt::format_to(std::back_inserter(message_), "{}", fmt::ptr(value));
}

Record& Record::operator<<(const char* text) {
  // A null pointer is logged as "(null)" rather than being dereferenced.
  if (!text) return *this << std::string_view("(null)");
  return *this << std::string_view(text);
}

Record& Record::operator<<(std::string_view text) {
  // Narrow text goes through AnsiToWide and then WideToUtf8, so every message is stored as UTF-8.
  message_ += base::WideToUtf8(base::AnsiToWide(text));
  return *this;
}

Record& Record::operator<<(const wchar_t* text) {
  if (!text) return *this << std::string_view("(null)");
  return *this << std::wstring_view(text);
}

Record& Record::operator<<(std::wstring_view text) {
  message_ += base::WideToUtf8(text);
  return *this;
}

std::string FormatRecord(const Record& r) {
  const LocalTime& t = r.time();
  std::string line = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} {:<5} [{}] [{}@{}] {}\n",
                                 t.year, t.month, t.day, t.hour, t.minute, t.second,
                                 t.millisecond, SeverityName(r.severity()), r.threadId(),
                                 r.function(), r.line(), r.message());
  std::string out;
  out.reserve(line.size() + 8);
  for (char c : line) {
    // Every '\n' becomes "\r\n", including any inside the message.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

Logger& Logger::addAppender(IAppender* appender) {
  if (appender) appenders_.push_back(appender);
  return *this;
}

bool Logger::checkSeverity(Severity severity) const {
  // DEBUG and VERB are never written, whatever the logger's maximum.
  return severity <= maxSeverity_ && severity <= info;
}

void Logger::operator+=(const Record& record) {
  // Appenders are called in the order they were registered; no lock is taken here.
  for (IAppender* a : appenders_) a->write(record);
}

namespace {
std::unique_ptr<Logger>& Instance() {
  static std::unique_ptr<Logger> logger;
  return logger;
}
}  // namespace

Logger& init(Severity maxSeverity, IAppender* appender) {
  auto& logger = Instance();
  // Only the first call's maxSeverity takes effect; later calls only add appenders, and a null
  // appender is ignored.
  if (!logger) logger = std::make_unique<Logger>(maxSeverity);
  return logger->addAppender(appender);
}

Logger* get() { return Instance().get(); }

FileAppender::FileAppender(std::wstring path) : path_(std::move(path)) {}

FileAppender::~FileAppender() {
  if (file_ != -1) detail::CloseLogFile(file_);
}

bool FileAppender::OpenOnce() {
  // The file is opened at most once. After a failed open, every later write is dropped without
  // trying again.
  if (!openTried_) {
    openTried_ = true;
    file_ = detail::OpenLogFile(path_);
    // The UTF-8 byte-order mark is written only into an empty file, so appending to an existing
    // log does not insert a second one.
    if (file_ != -1 && detail::IsEmptyFile(file_)) detail::WriteLogFile(file_, "\xEF\xBB\xBF");
  }
  return file_ != -1;
}

void FileAppender::write(const Record& record) {
  // Formatting happens before the lock is taken, so only the open and the write run one thread at
  // a time.
  const std::string line = FormatRecord(record);
  std::lock_guard<std::mutex> guard(lock_);
  if (!OpenOnce()) return;
  detail::WriteLogFile(file_, line);  // a failed write is dropped, never retried
}

}  // namespace plog
