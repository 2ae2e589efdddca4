#pragma once
// Owners of COM's resources for the Windows-only code: interface references,
// BSTRs, VARIANTs and strings the callee allocated with CoTaskMemAlloc. Each
// releases what it holds exactly once, on destruction or when it takes
// something new. Include only from *_win.cpp files.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <utility>

namespace VaroBase {

// One counted reference to an interface.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller owns (no AddRef).
  explicit ComRef(T* owned) : p_(owned) {}
  ~ComRef() { Reset(); }
  ComRef(ComRef&& other) noexcept : p_(other.Detach()) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.Detach();
    }
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: what was held is released first.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Hands the reference to the caller, who then releases it.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = Detach()) p->Release();
  }

 private:
  T* p_ = nullptr;
};

// A BSTR, freed on destruction; null when the allocation failed.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(s_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return s_; }

 private:
  BSTR s_;
};

// A VARIANT, empty until set, cleared on destruction.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  // A BSTR copy of `text`; the variant stays empty when the allocation fails.
  void SetString(const std::wstring& text) {
    VariantClear(&v_);
    if (BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
      V_VT(&v_) = VT_BSTR;
      V_BSTR(&v_) = s;
    }
  }
  void SetInt(LONG value) {
    VariantClear(&v_);
    V_VT(&v_) = VT_I4;
    V_I4(&v_) = value;
  }
  // For out-parameters, which expect an empty variant.
  VARIANT* Put() {
    VariantClear(&v_);
    return &v_;
  }
  VARIANT* get() { return &v_; }
  const VARIANT& value() const { return v_; }

 private:
  VARIANT v_;
};

// A wide string the callee allocated with CoTaskMemAlloc.
class CoTaskString {
 public:
  CoTaskString() = default;
  ~CoTaskString() { CoTaskMemFree(p_); }
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  // For out-parameters: what was held is freed first.
  wchar_t** Put() {
    CoTaskMemFree(std::exchange(p_, nullptr));
    return &p_;
  }
  const wchar_t* get() const { return p_; }

 private:
  wchar_t* p_ = nullptr;
};

}  // namespace VaroBase
