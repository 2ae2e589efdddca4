/*
 * Implements IAccessible for a skinned window's client area over an AccessibleWindow. Each
 * property call first checks IsConnected and then reads the item list fresh from the window.
 * Resolve maps the VARIANT child id to the object itself or to a 0-based item index, and the
 * answer comes from that item or from the window. Text and Number wrap this sequence for string
 * and integer properties. Ids sent back are the index plus one, written by SetChild. The object
 * deletes itself when its COM reference count, which starts at one, reaches zero.
 */
#include "ui/win/accessible_win.h"

#include <optional>
#include <string>
#include <vector>

#include "ui/core/accessible_window.h"
#include "ui/win/oleacc_win.h"

namespace SkinUI {
namespace {

// What a VARIANT child id names: the object itself, one of its children
// (index from 0), or nothing valid.
struct Target {
  bool valid = false;
  std::optional<size_t> child;
};

// Only VT_I4 ids count. CHILDID_SELF names the object, and ids 1..count name items 0..count-1.
// With 4 items, id 4 resolves to index 3, while 5 or -1 gives an invalid target.
Target Resolve(const VARIANT& id, size_t count) {
  if (V_VT(&id) != VT_I4) return {};
  const LONG value = V_I4(&id);
  if (value == CHILDID_SELF) return {true, std::nullopt};
  if (value < 1 || static_cast<size_t>(value) > count) return {};
  return {true, static_cast<size_t>(value - 1)};
}

void SetChild(VARIANT* out, std::optional<size_t> child) {
  V_VT(out) = VT_I4;
  // This is the inverse of Resolve: index 2 becomes child id 3, and no index becomes CHILDID_SELF.
  V_I4(out) = child ? static_cast<LONG>(*child + 1) : CHILDID_SELF;
}

// A BSTR copy for an out-parameter: S_FALSE and null for an empty text.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::wstring WindowTitle(HWND hwnd) {
  // The buffer has room for the terminator that GetWindowTextW writes. The string is then cut to
  // the count it returns, which excludes the terminator: a 5-character title gets 6 slots, then
  // size 5.
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(hwnd, title.data(), static_cast<int>(title.size()))));
  return title;
}

class ClientAccessible final : public IAccessible {
 public:
  ClientAccessible(std::shared_ptr<AccessibleWindow> window, const OleaccLibrary& oleacc)
      : window_(std::move(window)), oleacc_(oleacc) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // IUnknown and IDispatch resolve to this same pointer because IAccessible derives from
    // IDispatch. Each success adds a reference that the caller must release.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    // The count returned is taken from the decrement result rather than from refs_, because after
    // the delete the object is gone.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: readers use the IAccessible methods directly.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    // The parent is the window object that oleacc makes for this HWND. oleacc_ is reached only
    // after the connection check.
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    return oleacc_.accessibleObjectFromWindow(Hwnd(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                               reinterpret_cast<void**>(parent));
  }
  STDMETHODIMP get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<LONG>(window_->Items().size());
    return S_OK;
  }
  STDMETHODIMP get_accChild(VARIANT id, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const Target target = Resolve(id, window_->Items().size());
    if (!target.valid || !target.child) return E_INVALIDARG;
    // Valid item ids get S_FALSE and a null child, which is how IAccessible says the child is a
    // simple element answered through this object. The object itself or an out-of-range id gets
    // E_INVALIDARG.
    return S_FALSE;  // a simple element: the caller asks this object about it
  }
  STDMETHODIMP get_accName(VARIANT id, BSTR* name) override {
    return Text(id, name, [this](const AccessibleItem* item) -> std::optional<std::wstring> {
      if (item) return item->name;
      // The object's name falls back to the window title when the AccessibleWindow has none.
      return window_->Name().empty() ? WindowTitle(Hwnd()) : window_->Name();
    });
  }
  STDMETHODIMP get_accValue(VARIANT id, BSTR* value) override {
    return Text(id, value, [](const AccessibleItem* item) -> std::optional<std::wstring> {
      // Only text and progress-bar items have a value. Any other item, and the object itself,
      // reports DISP_E_MEMBERNOTFOUND through Text.
      if (item && (item->role == AccRole::kText || item->role == AccRole::kProgressBar)) return item->value;
      return std::nullopt;
    });
  }
  STDMETHODIMP get_accDescription(VARIANT id, BSTR* description) override {
    return Text(id, description, [](const AccessibleItem* item) -> std::optional<std::wstring> {
      return item ? item->description : std::wstring();
    });
  }
  STDMETHODIMP get_accRole(VARIANT id, VARIANT* role) override {
    return Number(id, role, [this](const AccessibleItem* item) {
      return static_cast<LONG>(item ? item->role : window_->Role());
    });
  }
  STDMETHODIMP get_accState(VARIANT id, VARIANT* state) override {
    return Number(id, state, [this](const AccessibleItem* item) {
      return static_cast<LONG>(item ? item->state : window_->State());
    });
  }
  STDMETHODIMP get_accHelp(VARIANT id, BSTR* help) override {
    // Help is always empty, so after the usual checks Text answers S_FALSE.
    return Text(id, help, [](const AccessibleItem*) -> std::optional<std::wstring> { return std::wstring(); });
  }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return window_->IsConnected() ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return Text(id, shortcut, [](const AccessibleItem*) -> std::optional<std::wstring> { return std::wstring(); });
  }
  STDMETHODIMP get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    // Focus inside the client area counts only while this HWND has keyboard focus. Otherwise the
    // answer is S_FALSE with an empty VARIANT.
    if (GetFocus() != Hwnd()) return S_FALSE;
    const std::vector<AccessibleItem> items = window_->Items();
    std::optional<size_t> focused;
    for (size_t i = 0; i < items.size(); ++i) {
      // There is no break, so if several items carry the focused flag the last one wins. If none
      // does, focused stays empty and SetChild reports CHILDID_SELF.
      if (items[i].state & kAccFocused) focused = i;
    }
    SetChild(focus, focused);
    return S_OK;
  }
  STDMETHODIMP get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    return window_->IsConnected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }
  STDMETHODIMP get_accDefaultAction(VARIANT id, BSTR* action) override {
    return Text(id, action, [](const AccessibleItem* item) -> std::optional<std::wstring> {
      return item ? item->defaultAction : std::wstring();
    });
  }
  STDMETHODIMP accSelect(LONG flags, VARIANT id) override {
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const Target target = Resolve(id, window_->Items().size());
    if (!target.valid) return E_INVALIDARG;
    // Only SELFLAG_TAKEFOCUS is acted on. Any other flags report DISP_E_MEMBERNOTFOUND, but only
    // once the id has been validated.
    if (!(flags & SELFLAG_TAKEFOCUS)) return DISP_E_MEMBERNOTFOUND;
    if (!target.child) {
      SetFocus(Hwnd());
      return S_OK;
    }
    return window_->Focus(*target.child) ? S_OK : S_FALSE;
  }
  STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const std::vector<AccessibleItem> items = window_->Items();
    const Target target = Resolve(id, items.size());
    if (!target.valid) return E_INVALIDARG;
    // The rectangles are in client coordinates, and only the top-left corner is moved to the
    // screen. For example, a child at client (10,20)-(60,40), with the client origin at screen
    // (200,150), gives left 210, top 170, width 50 and height 20.
    const Rect r = target.child ? items[*target.child].rect : window_->ClientRect();
    POINT origin{r.left, r.top};
    ClientToScreen(Hwnd(), &origin);
    *left = origin.x;
    *top = origin.y;
    *width = r.Width();
    *height = r.Height();
    return S_OK;
  }
  STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) return E_INVALIDARG;
    const std::vector<AccessibleItem> items = window_->Items();
    const Target target = Resolve(start, items.size());
    if (!target.valid) return E_INVALIDARG;
    const auto reached = AccessibleNavigate(items, target.child, static_cast<AccNavigation>(direction));
    // If no item lies in that direction, the answer is S_FALSE and end stays VT_EMPTY.
    if (!reached) return S_FALSE;
    SetChild(end, reached);
    return S_OK;
  }
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    POINT pt{x, y};
    // A point outside the client rectangle gives S_FALSE. A point inside gives the hit item's id,
    // or CHILDID_SELF when AccessibleHitTest gives no item.
    ScreenToClient(Hwnd(), &pt);
    if (!window_->ClientRect().Contains({pt.x, pt.y})) return S_FALSE;
    SetChild(hit, AccessibleHitTest(window_->Items(), {pt.x, pt.y}));
    return S_OK;
  }
  STDMETHODIMP accDoDefaultAction(VARIANT id) override {
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const Target target = Resolve(id, window_->Items().size());
    if (!target.valid) return E_INVALIDARG;
    // The object itself has no default action, and an item whose DoDefaultAction returns false
    // also reports DISP_E_MEMBERNOTFOUND.
    if (!target.child || !window_->DoDefaultAction(*target.child)) return DISP_E_MEMBERNOTFOUND;
    return S_OK;
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // The destructor is private, so the object can end only through Release.
  ~ClientAccessible() = default;

  HWND Hwnd() const { return static_cast<HWND>(window_->Handle()); }

  // A text property of the object (null item) or one child; `read` gives
  // nothing when the object has no such property (DISP_E_MEMBERNOTFOUND).
  template <typename Read>
  HRESULT Text(const VARIANT& id, BSTR* out, Read read) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const std::vector<AccessibleItem> items = window_->Items();
    const Target target = Resolve(id, items.size());
    if (!target.valid) return E_INVALIDARG;
    // read receives null for the object itself, or a pointer into the local copy items, which
    // lives until ReturnText has copied the text.
    const std::optional<std::wstring> text = read(target.child ? &items[*target.child] : nullptr);
    if (!text) return DISP_E_MEMBERNOTFOUND;
    // An empty string becomes S_FALSE with a null BSTR. Other text becomes a new BSTR that the
    // caller frees.
    return ReturnText(*text, out);
  }
  template <typename Read>
  HRESULT Number(const VARIANT& id, VARIANT* out, Read read) {
    if (!out) return E_POINTER;
    VariantInit(out);
    if (!window_->IsConnected()) return CO_E_OBJNOTCONNECTED;
    const std::vector<AccessibleItem> items = window_->Items();
    const Target target = Resolve(id, items.size());
    if (!target.valid) return E_INVALIDARG;
    V_VT(out) = VT_I4;
    // Unlike Text, Number gives every valid id a value, so it never answers S_FALSE or
    // DISP_E_MEMBERNOTFOUND.
    V_I4(out) = read(target.child ? &items[*target.child] : nullptr);
    return S_OK;
  }

  // The count starts at one for the reference that MakeClientAccessible hands to its caller.
  LONG refs_ = 1;
  // Shared ownership keeps the AccessibleWindow alive after its window has gone, so IsConnected
  // can still answer.
  std::shared_ptr<AccessibleWindow> window_;
  const OleaccLibrary& oleacc_;  // used only while connected
};

}  // namespace

VaroBase::ComRef<IAccessible> MakeClientAccessible(std::shared_ptr<AccessibleWindow> window,
                                                   const OleaccLibrary& oleacc) {
  return VaroBase::ComRef<IAccessible>(new ClientAccessible(std::move(window), oleacc));
}

}  // namespace SkinUI
