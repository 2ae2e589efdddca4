/*
 * Keeps every shell call as a step name in one ordered list, and each execute call also as a
 * Request that says whether it came through the desktop object, all under one mutex. The Behaviour
 * flags decide whether entering the apartment succeeds, whether a desktop object is found, and
 * what that object's Execute returns. The Desktop object records "release" when it is destroyed,
 * so Steps shows how find, execute, release and leave interleave.
 */
#include "delivery/fake_shell.h"

namespace delivery {

class FakeShell::Desktop : public IDesktopShell {
 public:
  Desktop(FakeShell& shell, bool succeeds) : shell_(shell), succeeds_(succeeds) {}
  // The object holds a reference to its FakeShell, so it must be destroyed before the shell that
  // made it.
  ~Desktop() override { shell_.Record("release"); }

  bool Execute(const std::wstring& file, const std::wstring* args,
                    const std::wstring& folder) override {
    Request e{true, file, args ? std::optional<std::wstring>(*args) : std::nullopt, folder};
    shell_.Record("execute", &e);
    return succeeds_;
  }

 private:
  FakeShell& shell_;
  bool succeeds_;
};

void FakeShell::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard<std::mutex> g(lock_);
  behaviour_ = behaviour;
}

std::vector<FakeShell::Request> FakeShell::Requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

std::vector<std::string> FakeShell::Steps() const {
  std::lock_guard<std::mutex> g(lock_);
  return steps_;
}

void FakeShell::Record(const std::string& step, const Request* request) {
  std::lock_guard<std::mutex> g(lock_);
  steps_.push_back(step);
  if (request) requests_.push_back(*request);
}

bool FakeShell::EnterApartment() {
  // Record takes the lock itself, so the lock is taken again only after it returns; holding a
  // std::mutex across the call would deadlock.
  Record("enter");
  std::lock_guard<std::mutex> g(lock_);
  return !behaviour_.apartmentFails;
}

void FakeShell::LeaveApartment() { Record("leave"); }

std::unique_ptr<IDesktopShell> FakeShell::FindDesktopShell() {
  Record("find");
  std::lock_guard<std::mutex> g(lock_);
  if (!behaviour_.desktopPresent) return nullptr;
  // The success flag is copied when the object is made, so a later SetBehaviour does not change an
  // object already handed out.
  return std::make_unique<Desktop>(*this, behaviour_.desktopSucceeds);
}

void FakeShell::Execute(const std::wstring& file, const std::wstring* params,
                             const std::wstring& folder) {
  Request e{false, file, params ? std::optional<std::wstring>(*params) : std::nullopt, folder};
  Record("execute", &e);
}

}  // namespace delivery
