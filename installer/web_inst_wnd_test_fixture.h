#pragma once
// The installer window on the headless host, against the development server on
// loopback: the fixture that the window's tests share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "check/system_info.h"
#include "common/base/scratch_folder.h"
#include "installer/disks.h"
#include "installer/web_inst_wnd.h"
#include "skin/embedded_skin.h"
#include "tools/devserver/dev_server.h"
#include "ui/platform/headless_host.h"

namespace installer {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace SkinUI;

inline const char* kConfig = R"({"app":{"space_req":1073741824,"main_exe":"QIRA.exe","installer":
  {"name":"setup.exe","url":"http://127.0.0.1/setup.exe","size":10,"md5":"00112233445566778899aabbccddeeff"}}})";

class WebInstWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResourcePackage(skin::EmbeddedPackage());
    dir_ = VaroBase::scratch::CaseFolder("qira_wnd_");
    fs::create_directories(dir_ / "config");
    std::ofstream(dir_ / "config" / "std.json") << kConfig;
    devserver::Options o;
    o.catalog = dir_;
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
    SetOsVersionForTesting({});
    CGetSystemInfo::GetMutableInstance().SetFakeMachineForTesting({});
  }
  void TearDown() override {
    wnd_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }

  HeadlessHost& Host() { return static_cast<HeadlessHost&>(DefaultWindowHost()); }

  // A variant whose configuration is served from config/<config>.json.
  std::string Variant(const std::string& title, const std::string& cpu, uint64_t memory,
                      const std::string& config = "std") {
    return R"({"title":")" + title + R"(","cpu":[")" + cpu + R"("],"memory":)" +
           std::to_string(memory) + R"(,"download_config":")" + server_->BaseUrl() + "/config/" +
           config + R"("})";
  }
  void WriteConfig(const std::string& name, const std::string& body) {
    std::ofstream(dir_ / "config" / (name + ".json")) << body;
  }
  // The machine check's GETs the server has received.
  int RequirementsRequests() {
    int count = 0;
    for (const auto& r : server_->Requests()) count += r.path == "/api/int_qira_requires";
    return count;
  }
  // The GETs of config/<name> the server has received.
  int ConfigRequests(const std::string& name) {
    int count = 0;
    for (const auto& r : server_->Requests()) count += r.path == "/config/" + name;
    return count;
  }
  void WriteRequires(const std::vector<std::string>& variants) {
    std::string list;
    for (const auto& v : variants) list += (list.empty() ? "" : ",") + v;
    std::ofstream(dir_ / "requires.json") << R"({"requires":[)" + list + "]}";
  }

  // Creates and shows the window as start-up does; the machine check starts
  // once the first frame has been painted.
  void Open(std::string requireHost = "") {
    WindowSettings s{requireHost.empty() ? server_->BaseUrl() : requireHost, L"http://lic/",
                     L"http://contact/"};
    wnd_ = std::make_unique<CWebInstWnd>(s, std::make_unique<RecordingReporter>());
    if (beforeCreate_) beforeCreate_(*wnd_);
    wnd_->SetUrlOpenerForTesting([this](const std::wstring& url) {
      std::lock_guard<std::mutex> g(lock_);
      opened_.push_back(url);
    });
    CreateAndShow();
  }
  // Steps 9 to 11 of start-up for `wnd_`; only step 9 without `show`.
  void CreateAndShow(bool show = true) {
    ASSERT_NE(wnd_->Create(nullptr, L"QIRA 助手安装程序", kWsPopup | kWsSysMenu | kWsMinimizeBox, 0),
              nullptr);
    hwnd_ = wnd_->GetHWND();
    if (!show) return;
    wnd_->CenterWindow();
    wnd_->ShowWindow(true, true);
  }

  // Runs the UI thread's messages until `done` holds or 10 s pass.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      Message msg;
      while (Host().PeekMessage(msg)) {
        if (msg.message == kMsgQuit) {
          quit_ = true;
          continue;
        }
        Host().DispatchMessage(msg);
      }
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  // Runs the UI thread's messages for a while (for "nothing more happens").
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
  }

  CControlUI* Find(const wchar_t* name) { return wnd_->GetManager().FindByName(name); }
  int Page(const wchar_t* tab) { return SkinUI::ControlCast<CTabLayoutUI>(Find(tab))->GetCurrentPage(); }
  std::vector<int> Events() { return static_cast<RecordingReporter&>(wnd_->Reporter()).Events(); }
  void Click(const wchar_t* name) {
    const Rect r = Find(name)->GetPos();
    Host().PostClick(hwnd_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  bool Gone() { return !Host().IsWindow(hwnd_); }

  fs::path dir_;
  std::unique_ptr<devserver::DevServer> server_;
  std::unique_ptr<CWebInstWnd> wnd_;
  std::function<void(CWebInstWnd&)> beforeCreate_;  // called by Open before Create
  WindowHandle hwnd_ = nullptr;
  bool quit_ = false;
  std::mutex lock_;
  std::vector<std::wstring> opened_;
};

// The window on a machine with one fixed drive of 100 GB free (the options
// page's space line fits every package).
class WebInstWndOnOneDiskTest : public WebInstWndTest {
 protected:
  void SetUp() override {
    WebInstWndTest::SetUp();
    SetFakeDisksForTesting({{{L"/", true, 100ull << 30}}, L"/"});
  }
  void TearDown() override {
    WebInstWndTest::TearDown();
    SetFakeDisksForTesting({});
  }
};

}  // namespace installer
