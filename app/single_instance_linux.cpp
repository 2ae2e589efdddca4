/*
 * Implements the guard on Linux with an exclusive, non-blocking flock on a file in the temporary
 * folder. The lock lasts as long as the Handle's descriptor stays open. Every window operation
 * does nothing, so a refused start never finds a window.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/base/strings.h"

namespace app {

struct SystemInstanceGuard::Handle {
  int fd = -1;
  ~Handle() {
    if (fd >= 0) close(fd);  // releases the lock
  }
};

SystemInstanceGuard::SystemInstanceGuard() : handle_(std::make_unique<Handle>()) {}
SystemInstanceGuard::~SystemInstanceGuard() = default;

uint32_t SystemInstanceGuard::CreateGuardEvent(const std::wstring& name) {
  // Backslashes and slashes become underscores, so "Global\{x}" gives the single file name
  // qira-Global_{x}.lock and not a subfolder.
  std::string file = "qira-" + base::WideToUtf8(name) + ".lock";
  for (char& c : file)
    if (c == '\\' || c == '/') c = '_';
  const std::filesystem::path path = std::filesystem::temp_directory_path() / file;
  handle_->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // An open failure returns errno, which the check takes as a refusal without looking for a
  // window.
  if (handle_->fd < 0) return static_cast<uint32_t>(errno);
  // Taking the lock returns 0, the same answer as a new event.
  if (flock(handle_->fd, LOCK_EX | LOCK_NB) == 0) return 0;
  // The "event" exists as long as another holder keeps its lock; the handle
  // stays open like the event handle of a refused start.
  return errno == EWOULDBLOCK ? kErrorAlreadyExists : static_cast<uint32_t>(errno);
}

IInstanceSystem::Window SystemInstanceGuard::FindProductWindow(const std::wstring&) { return nullptr; }
bool SystemInstanceGuard::IsVisible(Window) { return false; }
IInstanceSystem::ShowResult SystemInstanceGuard::ShowNormal(Window) { return {true, 0}; }
void SystemInstanceGuard::SendRestore(Window) {}
void SystemInstanceGuard::BringForward(Window) {}
void* SystemInstanceGuard::EventHandleForTesting() const { return nullptr; }

}  // namespace app
