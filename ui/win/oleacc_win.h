#pragma once
// oleacc.dll, loaded from the system folder when a screen reader first asks a
// window for its object. The program runs elevated and oleacc is not a
// KnownDLL, so it stays out of the import table (docs/security.md); the
// library stays loaded while this object lives. Windows code only.
#include <windows.h>
#include <oleacc.h>

#include <memory>

namespace SkinUI {

class OleaccLibrary {
 public:
  // Null (logged) when the DLL or one of the functions is not there.
  static std::unique_ptr<const OleaccLibrary> Load();
  ~OleaccLibrary();
  OleaccLibrary(const OleaccLibrary&) = delete;
  OleaccLibrary& operator=(const OleaccLibrary&) = delete;

  decltype(&::LresultFromObject) lresultFromObject = nullptr;
  decltype(&::AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;

 private:
  explicit OleaccLibrary(HMODULE module) : module_(module) {}
  HMODULE module_;
};

}  // namespace SkinUI
