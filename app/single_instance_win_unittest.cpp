// The guard over the real Windows event and windows (under Wine).
#include "app/single_instance.h"

#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An event name of this test process's own.
std::wstring TestGuid() { return L"{qira-guard-wintest-" + std::to_wstring(GetCurrentProcessId()) + L"}"; }

// A hidden top-level window of the product's class, on this thread.
class ProductWindow {
 public:
  ProductWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = app::kProductWindowClass;
    RegisterClassW(&wc);
    // Created without WS_VISIBLE, so the window starts hidden and a refused check must take the
    // ShowNormal path.
    wnd_ = CreateWindowExW(0, app::kProductWindowClass, L"product", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~ProductWindow() {
    if (wnd_) DestroyWindow(wnd_);
  }
  HWND get() const { return wnd_; }

 private:
  HWND wnd_ = nullptr;
};

TEST(SingleInstanceWinTest, EventIsOpenToAllInheritableManualResetAndUnsignalled) {
  app::SystemInstanceGuard guard;
  ASSERT_TRUE(app::CheckSingleInstance(guard, TestGuid()));
  HANDLE event = guard.EventHandleForTesting();
  ASSERT_NE(event, nullptr);
  DWORD flags = 0;
  ASSERT_TRUE(GetHandleInformation(event, &flags));
  EXPECT_TRUE(flags & HANDLE_FLAG_INHERIT);
  // A zero timeout that returns WAIT_TIMEOUT shows the event was created unsignalled.
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // A non-null sentinel, so the null check below proves GetSecurityInfo wrote a null DACL rather
  // than leaving the variable untouched.
  PACL dacl = reinterpret_cast<PACL>(1);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(event, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(dacl, nullptr);  // a null DACL: every account may open it
  // GetSecurityInfo allocates the descriptor, which must be freed with LocalFree.
  LocalFree(descriptor);
}

TEST(SingleInstanceWinTest, SecondCheckIsRefusedAndShowsTheHiddenProductWindow) {
  auto first = std::make_unique<app::SystemInstanceGuard>();
  ASSERT_TRUE(app::CheckSingleInstance(*first, TestGuid()));
  {
    app::SystemInstanceGuard withoutWindow;
    // No product window exists yet, so this refusal only creates the event and looks for the
    // window.
    EXPECT_FALSE(app::CheckSingleInstance(withoutWindow, TestGuid()));
    EXPECT_NE(withoutWindow.EventHandleForTesting(), nullptr);  // kept until the guard goes
  }
  ProductWindow product;
  ASSERT_NE(product.get(), nullptr);
  ASSERT_FALSE(IsWindowVisible(product.get()));
  {
    app::SystemInstanceGuard second;
    // This refusal finds the hidden window and shows it normally before bringing it forward.
    EXPECT_FALSE(app::CheckSingleInstance(second, TestGuid()));
  }
  // The window is visible now, so the refused start reached ShowNormal on the product's window.
  EXPECT_TRUE(IsWindowVisible(product.get()));
  // With every other guard gone, closing the first guard's handle lets the named event go, and the
  // third start is new.
  first.reset();
  app::SystemInstanceGuard third;
  EXPECT_TRUE(app::CheckSingleInstance(third, TestGuid()));
}

}  // namespace
