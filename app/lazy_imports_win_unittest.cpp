// The system functions resolved on first use: each DLL comes from the system
// folder, the import pointer then holds the function itself, and the call
// works as a direct import would.
#include <windows.h>
#include <bcrypt.h>
#include <iphlpapi.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dll_search_win.h"

// The import pointers that calls jump through, as the program links them.
extern void* ImportOfBCryptGenRandom asm("__imp__BCryptGenRandom@16");
extern void* ImportOfCertOpenStore asm("__imp__CertOpenStore@20");
extern void* ImportOfGetAdaptersInfo asm("__imp__GetAdaptersInfo@8");
extern void* ImportOfGetFileVersionInfoSizeW asm("__imp__GetFileVersionInfoSizeW@8");

namespace app {
namespace {

bool InOwnImage(const void* address) {
  const auto base = reinterpret_cast<const char*>(GetModuleHandleW(nullptr));
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const auto* p = static_cast<const char*>(address);
  return p >= base && p < base + headers->OptionalHeader.SizeOfImage;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH] = {};
  GetSystemDirectoryW(path, MAX_PATH);
  return path;
}

TEST(LazyImportsTest, FirstCallLoadsTheDllFromTheSystemFolderAndKeepsTheFunction) {
  RestrictDllSearch();
  struct Case {
    const wchar_t* dll;
    const char* function;
    void** pointer;
    std::function<bool()> call;  // true when the call did its work
  };
  const Case cases[] = {
      {L"version.dll", "GetFileVersionInfoSizeW", &ImportOfGetFileVersionInfoSizeW,
       [] {
         DWORD handle = 0;
         return GetFileVersionInfoSizeW((SystemFolder() + L"\\kernel32.dll").c_str(), &handle) > 0;
       }},
      {L"bcrypt.dll", "BCryptGenRandom", &ImportOfBCryptGenRandom,
       [] {
         unsigned char bytes[16] = {};
         return BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
       }},
      {L"crypt32.dll", "CertOpenStore", &ImportOfCertOpenStore,
       [] {
         HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
         return store && CertCloseStore(store, 0);
       }},
      {L"iphlpapi.dll", "GetAdaptersInfo", &ImportOfGetAdaptersInfo,
       [] {
         ULONG size = 0;
         const DWORD result = GetAdaptersInfo(nullptr, &size);
         return result == ERROR_BUFFER_OVERFLOW || result == ERROR_NO_DATA;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.function);
    // Nothing loaded the DLL at start-up: it is not in the import table.
    EXPECT_EQ(GetModuleHandleW(c.dll), nullptr);
    EXPECT_TRUE(InOwnImage(*c.pointer));
    EXPECT_TRUE(c.call());
    const HMODULE module = GetModuleHandleW(c.dll);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(CompareStringOrdinal(ModulePath(module).c_str(), static_cast<int>(SystemFolder().size()),
                                   SystemFolder().c_str(), -1, TRUE),
              CSTR_EQUAL)
        << ModulePath(module).c_str();
    EXPECT_EQ(*c.pointer, reinterpret_cast<void*>(GetProcAddress(module, c.function)));
    EXPECT_TRUE(c.call());  // straight through the pointer now
  }
}

}  // namespace
}  // namespace app
