// The client area's IAccessible on the user32 host, taken as a screen reader
// takes it (AccessibleObjectFromWindow), over the shipped message box markup:
// its children, places in screen coordinates, hit test, navigation, focus,
// the default action arriving as a click, the events a hook hears, and every method answering
// CO_E_OBJNOTCONNECTED once the window has gone.
#include "ui/win/accessible_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control/control.h"
#include "ui/core/window_impl_base.h"
#include "ui/package/resource_package.h"
#include "ui/win/test_images.h"
#include "ui/win/win_host.h"

namespace SkinUI {
namespace {

using VaroBase::ComRef;

// The message box markup with its text and two buttons shown.
class BoxWindow : public WindowImplBaseNew {
 public:
  // Holds the sender names of the OnClick calls, in order, so a test can see when a click arrived.
  std::vector<std::wstring> clicked;
  // Gives the centre of a control in client pixels, after a layout pass. The control must exist in
  // the markup, because the lookup result is used unchecked.
  Point CentreOf(const wchar_t* name) {
    m_pm.UpdateLayout();
    const Rect& r = m_pm.FindByName(name)->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

 protected:
  std::wstring_view GetWindowClassName() const override { return L"QIRAAccessibleTestWndCls"; }
  std::wstring GetSkinFile() override { return L"xml\\msgbox.xml"; }
  // Gives text to the label and both buttons and shows them. The accessible tree then holds four
  // children, with the close button first.
  void InitWindow() override {
    const std::pair<const wchar_t*, const wchar_t*> shown[] = {
        {L"lbl_text", L"继续吗？"}, {L"btn0", L"确认"}, {L"btn1", L"取消"}};
    for (const auto& [name, text] : shown) {
      m_pm.FindByName(name)->SetText(text);
      m_pm.FindByName(name)->SetVisible(true);
    }
  }
  void OnClick(NotifyMsg& msg) override { clicked.push_back(msg.pSender->GetName()); }
};

// Builds the VT_I4 child-id VARIANT that the IAccessible methods take. An integer VARIANT needs no
// clearing.
VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = id;
  return v;
}

// Returns an empty string on failure or when S_FALSE leaves the BSTR null. It frees the BSTR it
// received.
std::wstring Name(IAccessible* object, LONG id) {
  BSTR name = nullptr;
  if (FAILED(object->get_accName(Child(id), &name)) || !name) return {};
  std::wstring out(name, SysStringLen(name));
  SysFreeString(name);
  return out;
}

class AccessibleWinTest : public ::testing::Test {
 protected:
  // Every test reads the shipped message box markup, so the skin is loaded once for the whole
  // suite.
  static void SetUpTestSuite() { ASSERT_TRUE(testing::UseShippedSkin()); }
  void SetUp() override {
    wnd_.SetHost(&host_);
    ASSERT_NE(wnd_.Create(nullptr, L"继续", kWsPopup | kWsVisible, 0, {200, 150, 533, 353}), nullptr);
    hwnd_ = static_cast<HWND>(wnd_.GetHWND());
    // Gets the object the way a screen reader does, through oleacc, rather than by calling
    // MakeClientAccessible.
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                     object_.PutVoid())));
    ASSERT_TRUE(object_);
  }
  void TearDown() override {
    // The reference is dropped before the window is destroyed. IsWindow skips the destroy for a
    // test that has already destroyed the window.
    object_.Reset();
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  void Pump() {
    // Drains this thread's queue so that posted work runs, such as the click that
    // accDoDefaultAction queues.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The child id of the child named `name`, 0 when there is none.
  LONG Id(const std::wstring& name) {
    // Searches by accessible name, so tests need not know the order of the children. Ids are
    // 1-based.
    LONG count = 0;
    object_->get_accChildCount(&count);
    for (LONG id = 1; id <= count; ++id) {
      if (Name(object_.get(), id) == name) return id;
    }
    return 0;
  }

  WinHost host_;
  BoxWindow wnd_;
  HWND hwnd_ = nullptr;
  ComRef<IAccessible> object_;
};

TEST_F(AccessibleWinTest, ChildrenWithRolesNamesAndScreenPlaces) {
  LONG count = 0;
  ASSERT_EQ(object_->get_accChildCount(&count), S_OK);
  // The four visible controls are the close button, the label and the two buttons.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(Name(object_.get(), CHILDID_SELF), L"继续");  // the window's title
  const wchar_t* names[] = {L"关闭", L"继续吗？", L"确认", L"取消"};
  const LONG roles[] = {ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_STATICTEXT, ROLE_SYSTEM_PUSHBUTTON,
                        ROLE_SYSTEM_PUSHBUTTON};
  for (LONG id = 1; id <= count; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Name(object_.get(), id), names[id - 1]);
    VARIANT role;
    ASSERT_EQ(object_->get_accRole(Child(id), &role), S_OK);
    EXPECT_EQ(V_I4(&role), roles[id - 1]);
    // A non-null sentinel shows that get_accChild really clears its out-parameter.
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(object_->get_accChild(Child(id), &child), S_FALSE);  // a simple element
    EXPECT_EQ(child, nullptr);
  }
  // As readers enumerate: AccessibleChildren gives the simple elements' ids.
  VARIANT listed[8];
  LONG obtained = 0;
  ASSERT_EQ(AccessibleChildren(object_.get(), 0, count, listed, &obtained), S_OK);
  ASSERT_EQ(obtained, count);
  for (LONG i = 0; i < obtained; ++i) {
    EXPECT_EQ(V_VT(&listed[i]), VT_I4);
    EXPECT_EQ(V_I4(&listed[i]), i + 1);
  }
  VARIANT state;
  ASSERT_EQ(object_->get_accState(Child(1), &state), S_OK);
  EXPECT_EQ(V_I4(&state), STATE_SYSTEM_UNAVAILABLE);  // the close button is off: not focusable either
  ASSERT_EQ(object_->get_accRole(Child(CHILDID_SELF), &state), S_OK);
  EXPECT_EQ(V_I4(&state), ROLE_SYSTEM_CLIENT);
  BSTR name = nullptr;
  // count + 1 is one past the last child id, so Resolve rejects it.
  EXPECT_EQ(object_->get_accName(Child(count + 1), &name), E_INVALIDARG);
  // Child 3 is a push button, which has no value.
  EXPECT_EQ(object_->get_accValue(Child(3), &name), DISP_E_MEMBERNOTFOUND);
  ComRef<IDispatch> parent;
  EXPECT_EQ(object_->get_accParent(parent.Put()), S_OK);
  EXPECT_TRUE(parent);

  // Places: the control's client rectangle moved to the window's place.
  const LONG ok = Id(L"确认");
  const Point centre = wnd_.CentreOf(L"btn0");
  LONG left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(object_->accLocation(&left, &top, &width, &height, Child(ok)), S_OK);
  const Rect r = wnd_.GetManager().FindByName(L"btn0")->GetPos();
  // The window sits at screen (200,150), and the test expects its client origin there, so a
  // control at client (x,y) lands at (200+x,150+y).
  EXPECT_EQ(left, 200 + r.left);
  EXPECT_EQ(top, 150 + r.top);
  EXPECT_EQ(width, r.Width());
  EXPECT_EQ(height, r.Height());
  ASSERT_EQ(object_->accLocation(&left, &top, &width, &height, Child(CHILDID_SELF)), S_OK);
  // The client area fills the whole 333 by 203 window rectangle.
  EXPECT_EQ((Rect{left, top, left + width, top + height}), (Rect{200, 150, 533, 353}));

  VARIANT hit;
  // The centre of btn0, moved to screen coordinates, must hit btn0's child id.
  ASSERT_EQ(object_->accHitTest(200 + centre.x, 150 + centre.y, &hit), S_OK);
  EXPECT_EQ(V_VT(&hit), VT_I4);
  EXPECT_EQ(V_I4(&hit), ok);
  // This point is two pixels in from the left and one up from the bottom. It lies inside the
  // client area but on no control.
  ASSERT_EQ(object_->accHitTest(202, 352, &hit), S_OK);  // the card's corner: the client area
  EXPECT_EQ(V_I4(&hit), CHILDID_SELF);
  // (100,100) lies above and to the left of the window at (200,150), so accHitTest answers S_FALSE
  // with VT_EMPTY.
  EXPECT_EQ(object_->accHitTest(100, 100, &hit), S_FALSE);  // outside the window
  EXPECT_EQ(V_VT(&hit), VT_EMPTY);

  VARIANT reached;
  ASSERT_EQ(object_->accNavigate(NAVDIR_NEXT, Child(ok), &reached), S_OK);
  EXPECT_EQ(V_I4(&reached), Id(L"取消"));
  ASSERT_EQ(object_->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &reached), S_OK);
  EXPECT_EQ(V_I4(&reached), 1);
  ASSERT_EQ(object_->accNavigate(NAVDIR_RIGHT, Child(ok), &reached), S_OK);
  EXPECT_EQ(V_I4(&reached), Id(L"取消"));
  // Nothing comes after the last child, so the answer is S_FALSE.
  EXPECT_EQ(object_->accNavigate(NAVDIR_NEXT, Child(count), &reached), S_FALSE);
}

TEST_F(AccessibleWinTest, FocusAndTheDefaultActionAsAClick) {
  const LONG cancel = Id(L"取消");
  // Focusing an item also gives the window keyboard focus, which get_accFocus requires before it
  // reports an item.
  ASSERT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(cancel)), S_OK);
  EXPECT_EQ(GetFocus(), hwnd_);
  VARIANT focus;
  ASSERT_EQ(object_->get_accFocus(&focus), S_OK);
  EXPECT_EQ(V_VT(&focus), VT_I4);
  EXPECT_EQ(V_I4(&focus), cancel);
  VARIANT state;
  ASSERT_EQ(object_->get_accState(Child(cancel), &state), S_OK);
  EXPECT_EQ(V_I4(&state), STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE);
  // The label cannot take focus, so accSelect answers S_FALSE.
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(Id(L"继续吗？"))), S_FALSE);
  EXPECT_EQ(object_->accDoDefaultAction(Child(Id(L"继续吗？"))), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object_->accDoDefaultAction(Child(Id(L"关闭"))), DISP_E_MEMBERNOTFOUND);  // disabled

  ASSERT_EQ(object_->accDoDefaultAction(Child(Id(L"确认"))), S_OK);
  // accDoDefaultAction returns before the click notification is delivered, and Pump then delivers
  // it.
  EXPECT_TRUE(wnd_.clicked.empty());  // the caller has its answer before the window acts
  Pump();
  EXPECT_EQ(wnd_.clicked, std::vector<std::wstring>{L"btn0"});
}

// What a WinEvent hook of this thread heard of the client areas, in order.
std::vector<std::pair<DWORD, LONG>>& Heard() {
  // A function-local static, so the free callback below can reach it. The test clears it before
  // hooking.
  static std::vector<std::pair<DWORD, LONG>> heard;
  return heard;
}

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
  // Only client-area events are kept, and the hook hears events from the whole process.
  if (object == OBJID_CLIENT) Heard().emplace_back(event, child);
}

TEST_F(AccessibleWinTest, ReadersHearOfTheFocusAndOfChangedTexts) {
  Heard().clear();
  // Hooks the events from EVENT_OBJECT_REORDER to EVENT_OBJECT_VALUECHANGE for this process.
  // Out-of-context callbacks arrive through this thread's message loop, which is why the loop
  // below pumps.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_VALUECHANGE, nullptr, OnWinEvent,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const LONG cancel = Id(L"取消"), text = Id(L"继续吗？");
  ASSERT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(cancel)), S_OK);
  wnd_.GetManager().FindByName(L"lbl_text")->SetText(L"真的继续吗？");
  // Pumps and sleeps 10 ms for up to 20 rounds, about 200 ms in all, and stops once two events are
  // heard.
  for (int i = 0; i < 20 && Heard().size() < 2; ++i) {
    Pump();
    Sleep(10);
  }
  UnhookWinEvent(hook);
  // The focus event names the cancel child, and the label's new text arrives as a name change of
  // its child.
  EXPECT_EQ(Heard(), (std::vector<std::pair<DWORD, LONG>>{{EVENT_OBJECT_FOCUS, cancel},
                                                          {EVENT_OBJECT_NAMECHANGE, text}}));
}

TEST_F(AccessibleWinTest, EveryCallAfterTheWindowHasGoneIsNotConnected) {
  // Destroys the window while object_ still holds a reference, so every call below finds the
  // AccessibleWindow disconnected.
  ASSERT_TRUE(DestroyWindow(hwnd_));
  IAccessible* o = object_.get();
  const VARIANT self = Child(CHILDID_SELF), first = Child(1);
  BSTR text = nullptr;
  VARIANT v;
  LONG n = 0;
  IDispatch* dispatch = nullptr;
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
      {"get_accParent", [&] { return o->get_accParent(&dispatch); }},
      {"get_accChildCount", [&] { return o->get_accChildCount(&n); }},
      {"get_accChild", [&] { return o->get_accChild(first, &dispatch); }},
      {"get_accName", [&] { return o->get_accName(self, &text); }},
      {"get_accValue", [&] { return o->get_accValue(first, &text); }},
      {"get_accDescription", [&] { return o->get_accDescription(first, &text); }},
      {"get_accRole", [&] { return o->get_accRole(first, &v); }},
      {"get_accState", [&] { return o->get_accState(self, &v); }},
      {"get_accHelp", [&] { return o->get_accHelp(self, &text); }},
      {"get_accHelpTopic", [&] { return o->get_accHelpTopic(&text, self, &n); }},
      {"get_accKeyboardShortcut", [&] { return o->get_accKeyboardShortcut(first, &text); }},
      {"get_accFocus", [&] { return o->get_accFocus(&v); }},
      {"get_accSelection", [&] { return o->get_accSelection(&v); }},
      {"get_accDefaultAction", [&] { return o->get_accDefaultAction(first, &text); }},
      {"accSelect", [&] { return o->accSelect(SELFLAG_TAKEFOCUS, first); }},
      {"accLocation", [&] { return o->accLocation(&n, &n, &n, &n, first); }},
      {"accNavigate", [&] { return o->accNavigate(NAVDIR_FIRSTCHILD, self, &v); }},
      {"accHitTest", [&] { return o->accHitTest(210, 160, &v); }},
      {"accDoDefaultAction", [&] { return o->accDoDefaultAction(first); }},
  };
  for (const auto& [method, call] : calls) {
    // SCOPED_TRACE adds the method's name to any failure message.
    SCOPED_TRACE(method);
    EXPECT_EQ(call(), CO_E_OBJNOTCONNECTED);
  }
  // No out-parameter was filled in on the not-connected path.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(dispatch, nullptr);
}

}  // namespace
}  // namespace SkinUI
