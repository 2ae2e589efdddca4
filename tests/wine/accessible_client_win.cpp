// A screen reader's view of a window, for the Wine tests: finds a top-level
// window by class, takes its client area's IAccessible through
// AccessibleObjectFromWindow, as Narrator or NVDA do, and runs the commands
// of its command line in order, printing UTF-8 lines:
//   window CLASS  the window of that class (waits up to 20 s) becomes current
//   tree          "self ROLE STATE NAME" and one line per child:
//                 "child ID ROLE STATE NAME\tVALUE\tACTION" (role and state in hex)
//   do ID         accDoDefaultAction on child ID: "do ID HRESULT"
//   select ID     accSelect(SELFLAG_TAKEFOCUS) on child ID: "select ID HRESULT"
//   where ID      accLocation of child ID: "where ID HRESULT LEFT TOP WIDTH HEIGHT"
//                 (screen pixels)
//   hit X Y       accHitTest at screen point X,Y: "hit X Y HRESULT CHILD" (0:
//                 the client area itself, -1: none)
//   gone          waits (up to 20 s) for the current window to go, then asks
//                 the object it still holds: "gone COUNT_HRESULT NAME_HRESULT"
// Exit code 0, or 2 when a window or its object could not be had. Per-monitor
// DPI aware, as readers are: it sees screen pixels as they are.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, UINT length) {
  if (!text || !length) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
  return out;
}

// A BSTR property as UTF-8; tabs and line breaks would break the line format.
template <typename Get>
std::string Text(Get get) {
  BSTR value = nullptr;
  if (FAILED(get(&value)) || !value) return {};
  std::string out = Utf8(value, SysStringLen(value));
  SysFreeString(value);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

long Number(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), VARIANT id) {
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = (object->*get)(id, &out);
  const long value = SUCCEEDED(hr) && V_VT(&out) == VT_I4 ? V_I4(&out) : -1;
  VariantClear(&out);
  return value;
}

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = id;
  return v;
}

void PrintTree(IAccessible* object) {
  const VARIANT self = Child(CHILDID_SELF);
  std::printf("self %lx %lx %s\n", Number(object, &IAccessible::get_accRole, self),
              Number(object, &IAccessible::get_accState, self),
              Text([&](BSTR* b) { return object->get_accName(self, b); }).c_str());
  long count = 0;
  object->get_accChildCount(&count);
  for (long id = 1; id <= count; ++id) {
    const VARIANT child = Child(id);
    std::printf("child %ld %lx %lx %s\t%s\t%s\n", id, Number(object, &IAccessible::get_accRole, child),
                Number(object, &IAccessible::get_accState, child),
                Text([&](BSTR* b) { return object->get_accName(child, b); }).c_str(),
                Text([&](BSTR* b) { return object->get_accValue(child, b); }).c_str(),
                Text([&](BSTR* b) { return object->get_accDefaultAction(child, b); }).c_str());
  }
  std::fflush(stdout);
}

template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    Sleep(100);
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using SetAwarenessFn = BOOL(WINAPI*)(HANDLE);
  if (const auto setAwareness = reinterpret_cast<SetAwarenessFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))) {
    setAwareness(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));  // per monitor, v2
  }
  if (FAILED(CoInitialize(nullptr))) return 2;
  HWND hwnd = nullptr;
  IAccessible* object = nullptr;
  int code = 0;
  for (int i = 1; i < argc && code == 0; ++i) {
    const std::wstring command = argv[i];
    if (command == L"window" && i + 1 < argc) {
      const wchar_t* cls = argv[++i];
      if (!WaitFor([&] { return (hwnd = FindWindowW(cls, nullptr)) != nullptr; })) {
        std::printf("no window of class %s\n", Utf8(cls, static_cast<UINT>(wcslen(cls))).c_str());
        code = 2;
        break;
      }
      if (object) object->Release();
      object = nullptr;
      const HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                    reinterpret_cast<void**>(&object));
      if (FAILED(hr) || !object) {
        std::printf("no accessible object: %lx\n", static_cast<unsigned long>(hr));
        code = 2;
      }
    } else if (command == L"tree" && object) {
      PrintTree(object);
    } else if (command == L"do" && object && i + 1 < argc) {
      const long id = _wtol(argv[++i]);
      std::printf("do %ld %lx\n", id, static_cast<unsigned long>(object->accDoDefaultAction(Child(id))));
      std::fflush(stdout);
    } else if (command == L"select" && object && i + 1 < argc) {
      const long id = _wtol(argv[++i]);
      std::printf("select %ld %lx\n", id,
                  static_cast<unsigned long>(object->accSelect(SELFLAG_TAKEFOCUS, Child(id))));
      std::fflush(stdout);
    } else if (command == L"where" && object && i + 1 < argc) {
      const long id = _wtol(argv[++i]);
      long left = 0, top = 0, width = 0, height = 0;
      const HRESULT hr = object->accLocation(&left, &top, &width, &height, Child(id));
      std::printf("where %ld %lx %ld %ld %ld %ld\n", id, static_cast<unsigned long>(hr), left, top, width, height);
      std::fflush(stdout);
    } else if (command == L"hit" && object && i + 2 < argc) {
      const long x = _wtol(argv[++i]), y = _wtol(argv[++i]);
      VARIANT at;
      VariantInit(&at);
      const HRESULT hr = object->accHitTest(x, y, &at);
      const long child = hr == S_OK && V_VT(&at) == VT_I4 ? V_I4(&at) : -1;
      VariantClear(&at);
      std::printf("hit %ld %ld %lx %ld\n", x, y, static_cast<unsigned long>(hr), child);
      std::fflush(stdout);
    } else if (command == L"gone" && object) {
      const bool gone = WaitFor([&] { return !IsWindow(hwnd); });
      long count = 0;
      BSTR name = nullptr;
      const HRESULT countResult = object->get_accChildCount(&count);
      const HRESULT nameResult = object->get_accName(Child(CHILDID_SELF), &name);
      SysFreeString(name);
      std::printf("gone %d %lx %lx\n", gone ? 1 : 0, static_cast<unsigned long>(countResult),
                  static_cast<unsigned long>(nameResult));
      std::fflush(stdout);
    } else {
      std::printf("bad command %s\n", Utf8(command.c_str(), static_cast<UINT>(command.size())).c_str());
      code = 2;
    }
  }
  if (object) object->Release();
  CoUninitialize();
  return code;
}
