#pragma once
// The IAccessible of a skinned window's client area, over the portable
// SkinUI::AccessibleWindow: the window's visible controls are its simple
// elements, child ids 1..n in markup order, read afresh from the live tree at
// each call. It holds the AccessibleWindow, not the window: once the window
// has gone every call but IUnknown's answers CO_E_OBJNOTCONNECTED. Called on
// the window's thread (an STA; COM brings other processes' calls there).
// Windows code only.
#include <windows.h>
#include <oleacc.h>

#include <memory>

#include "common/base/com_win.h"

namespace SkinUI {

class AccessibleWindow;
class OleaccLibrary;

// IID_IAccessible, without oleacc's import library.
inline constexpr IID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A new object with one reference, the caller's. `oleacc` is used only while
// the window is connected, so it need only outlive the window: the object
// never unloads the DLL itself, which COM's own release of the object (at
// CoUninitialize, say) could do with the DLL's proxy code on the stack.
VaroBase::ComRef<IAccessible> MakeClientAccessible(std::shared_ptr<AccessibleWindow> window,
                                                   const OleaccLibrary& oleacc);

}  // namespace SkinUI
