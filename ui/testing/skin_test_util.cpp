/*
 * Test helpers. UsePackage swaps in a zipped fixture package. TestWindow records each notification
 * and each default-key request before passing it on, and it counts final messages. RecordsOf and
 * TextRecords filter a painted frame's draw records. CreateOn sets the headless host before it
 * calls Create.
 */
#include "ui/testing/skin_test_util.h"

#include "common/base/strings.h"
#include "ui/control/control.h"
#include "ui/package/resource_package.h"
#include "ui/testing/zip_writer.h"

namespace SkinUI::testing {

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "{" << base::WideToUtf8(seen.type) << ", " << base::WideToUtf8(seen.sender) << ", " << seen.wParam << ", "
       << seen.lParam << "}";
}

void UsePackage(const std::vector<std::pair<std::string, std::string>>& files) {
  ReleaseResourcePackage();
  RegisterResourcePackage(MakeZip(files));
}

bool TestWindow::CreateOn(HeadlessHost& host, WindowHandle owner) {
  SetHost(&host);
  return Create(owner, L"test", kWsPopup | kWsSysMenu | kWsMinimizeBox | kWsVisible, 0, {100, 100, 400, 300}) !=
         nullptr;
}

Point TestWindow::CentreOf(std::wstring_view name) {
  // Layout runs first so the control's position is current. A missing name gives {-1, -1}. The
  // position is scaled to device pixels before the midpoint is taken, so left 10 and right 50 give
  // x 30.
  m_pm.UpdateLayout();
  CControlUI* control = Find(name);
  if (!control) return {-1, -1};
  const Rect r = m_pm.GetScale().ToDevice(control->GetPos());
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void TestWindow::Notify(NotifyMsg& msg) {
  // The sender's name is copied now, so a later rename does not change a recorded entry. A null
  // sender records an empty name.
  seen.push_back({msg.strType, msg.pSender ? msg.pSender->GetName() : L"", msg.wParam, msg.lParam});
  WindowImplBaseNew::Notify(msg);
  NotifyPump(msg);
}

bool TestWindow::ResponseDefaultKeyEvent(WParam key) {
  defaultKeys.push_back(key);
  // The answer is whatever the test put in takeDefaultKeys, so each test chooses what the window
  // reports for a default key.
  return takeDefaultKeys;
}

void TestWindow::OnFinalMessage(WindowHandle hwnd) {
  ++finalCalls;
  // The count goes up before the base class runs, so a test can see the call even if the base
  // class ends the window.
  WindowImplBaseNew::OnFinalMessage(hwnd);
}

std::vector<DrawRecord> RecordsOf(const std::vector<DrawRecord>& frame, DrawRecord::Kind kind) {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : frame) {
    // Keeps the order of the frame, so tests can rely on draw order among the matching records.
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

std::vector<DrawRecord> TextRecords(const std::vector<DrawRecord>& frame, std::wstring_view text) {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : frame) {
    if (r.kind == DrawRecord::Kind::kText && r.text == text) out.push_back(r);
  }
  return out;
}

}  // namespace SkinUI::testing
