#include "common/base/com_win.h"

#include <gtest/gtest.h>

#include <utility>

namespace VaroBase {
namespace {

// An object that counts its references and records when the last one goes.
class Counted : public IUnknown {
 public:
  explicit Counted(int& released) : released_(released) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) ++released_;
    return left;
  }

 private:
  int& released_;
  ULONG refs_ = 1;
};

TEST(ComWinTest, EachReferenceIsReleasedExactlyOnce) {
  int firstGone = 0;
  int secondGone = 0;
  Counted first(firstGone);
  Counted second(secondGone);
  {
    ComRef<IUnknown> ref(&first);
    ComRef<IUnknown> moved(std::move(ref));
    EXPECT_FALSE(ref);
    EXPECT_EQ(firstGone, 0);
    // An out-parameter's slot lets go of what it held before the callee fills it.
    *moved.Put() = &second;
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(moved.get(), &second);
    IUnknown* handed = moved.Detach();
    EXPECT_FALSE(moved);
    moved.Reset();  // nothing held: nothing released
    EXPECT_EQ(secondGone, 0);
    ComRef<IUnknown> adopted(handed);
  }
  EXPECT_EQ(firstGone, 1);
  EXPECT_EQ(secondGone, 1);
}

TEST(ComWinTest, VariantsTakeTheWholeTextAndStartEmptyForOutParameters) {
  Variant v;
  EXPECT_EQ(V_VT(v.get()), VT_EMPTY);
  v.SetString(std::wstring(L"a\0b", 3));
  ASSERT_EQ(V_VT(v.get()), VT_BSTR);
  EXPECT_EQ(SysStringLen(V_BSTR(v.get())), 3u);
  v.SetInt(7);
  EXPECT_EQ(V_VT(v.get()), VT_I4);
  EXPECT_EQ(V_I4(v.get()), 7);
  EXPECT_EQ(V_VT(v.Put()), VT_EMPTY);
  EXPECT_EQ(SysStringLen(Bstr(std::wstring(L"a\0b", 3)).get()), 3u);
}

}  // namespace
}  // namespace VaroBase
