/*
 * Loads oleacc.dll from the system folder only and resolves its two entry points into typed
 * function pointers. An object is returned only when both resolve, and its destructor frees the
 * module.
 */
#include "ui/win/oleacc_win.h"

#include "common/log/log.h"

namespace SkinUI {
namespace {

template <typename Function>
Function Proc(HMODULE module, const char* name) {
  // Casting through void* turns the FARPROC into the typed pointer; a missing export gives null.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::unique_ptr<const OleaccLibrary> OleaccLibrary::Load() {
  HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) {
    PLOG_ERROR << "oleacc.dll not loaded from the system folder, error " << GetLastError();
    return nullptr;
  }
  std::unique_ptr<OleaccLibrary> library(new OleaccLibrary(module));
  library->lresultFromObject = Proc<decltype(&::LresultFromObject)>(module, "LresultFromObject");
  library->accessibleObjectFromWindow =
      Proc<decltype(&::AccessibleObjectFromWindow)>(module, "AccessibleObjectFromWindow");
  // Returning null here destroys the object, whose destructor frees the module again.
  if (!library->lresultFromObject || !library->accessibleObjectFromWindow) {
    PLOG_ERROR << "oleacc.dll lacks LresultFromObject or AccessibleObjectFromWindow";
    return nullptr;
  }
  return library;
}

OleaccLibrary::~OleaccLibrary() { FreeLibrary(module_); }

}  // namespace SkinUI
