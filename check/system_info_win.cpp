/*
 * Runs the machine probe on Windows. Init joins the multithreaded apartment, sets COM security for
 * the process and connects a WMI locator to ROOT\CIMV2, keeping both interfaces as untyped
 * pointers. GetCPUName and GetVideo_Controller then run WQL queries through those services and
 * append the names they find. Uninit releases the interfaces in reverse order and balances the COM
 * initialisation, so Init must come before the queries on the same thread and Uninit after them.
 * GetMemorySize and Global_GetOSType use no COM, and the OS class is computed once and cached in
 * g_osType.
 */
#include "check/system_info.h"

#include <windows.h>
#include <objbase.h>
#include <wbemidl.h>

#include "common/base/com_win.h"
#include "common/log/log.h"

namespace {

// The process-wide cache of the Windows class; written only by the checking thread.
int g_osType = 0;

// The first call happens during static start-up, so the instance exists before
// the entry function runs.
CGetSystemInfo& g_systemInfo = CGetSystemInfo::GetMutableInstance();

// These casts turn the untyped members back into interfaces, so the header need not include
// wbemidl.h.
IWbemLocator* Locator(void* p) { return static_cast<IWbemLocator*>(p); }
IWbemServices* Services(void* p) { return static_cast<IWbemServices*>(p); }

// Runs one WQL query and appends every instance's string "Name".
bool QueryNames(IWbemServices* services, const wchar_t* query, std::vector<std::wstring>& out,
                const char* prefix, const char* label) {
  if (!services) return false;
  VaroBase::ComRef<IEnumWbemClassObject> items;
  const VaroBase::Bstr language(L"WQL");
  const VaroBase::Bstr text(query);
  const HRESULT hr = services->ExecQuery(language.get(), text.get(),
                                         WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, items.Put());
  // A failed ExecQuery, or one that gives no enumerator, returns false. A query that matches no
  // instances still returns true and appends nothing.
  if (FAILED(hr) || !items) return false;
  for (;;) {
    VaroBase::ComRef<IWbemClassObject> object;
    ULONG returned = 0;
    // Next's HRESULT is not checked. The loop stops when nothing is returned or the object is
    // null, which covers both the end of the rows and a failed call.
    items->Next(WBEM_INFINITE, 1, object.Put(), &returned);
    if (returned == 0 || !object) break;
    VaroBase::Variant value;
    // Only string Names are kept; a Name of any other variant type, such as VT_NULL, is skipped
    // without a log line.
    if (SUCCEEDED(object->Get(L"Name", 0, value.Put(), nullptr, nullptr)) && value.value().vt == VT_BSTR) {
      const BSTR name = value.value().bstrVal;
      // The length comes from SysStringLen, so embedded zeros are kept, and a null BSTR becomes an
      // empty entry. Calling the query again appends the names a second time.
      out.emplace_back(name ? name : L"", name ? SysStringLen(name) : 0);
      PLOG_AS(plog::info, label) << prefix << out.back();
    }
  }
  return true;
}

}  // namespace

// The instance is a function-local static, built on the first call, which g_systemInfo's
// initialiser forces during static start-up.
CGetSystemInfo& CGetSystemInfo::GetMutableInstance() {
  static CGetSystemInfo instance;
  return instance;
}

bool CGetSystemInfo::Init() {
  // The counter rises on every attempt, including failed ones.
  ++initCount_;
  const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // On failure bComInit stays false, so Uninit will not call CoUninitialize. S_FALSE, meaning the
  // thread was already initialised, counts as success and is balanced as well.
  if (FAILED(init)) return false;
  bComInit = true;
  const HRESULT security =
      CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
  // RPC_E_TOO_LATE means the process's security was already set, and the connection goes ahead
  // under that setting.
  if (FAILED(security) && security != RPC_E_TOO_LATE) return false;
  IWbemLocator* locator = nullptr;
  CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                   reinterpret_cast<void**>(&locator));
  // The pointer is stored before the null check, so Uninit releases whatever an early false return
  // leaves behind.
  pLocator = locator;
  if (!locator) return false;
  IWbemServices* services = nullptr;
  BSTR ns = SysAllocString(L"ROOT\\CIMV2");
  locator->ConnectServer(ns, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services);
  SysFreeString(ns);
  pServices = services;
  if (!services) return false;
  // A false result here still leaves pServices set, and the queries check only that the pointer is
  // not null.
  return SUCCEEDED(CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                     RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                     EOAC_NONE));
}

bool CGetSystemInfo::GetCPUName() {
  return QueryNames(Services(pServices), L"SELECT * FROM Win32_Processor", vecCPUName, "CPU:",
                    "CGetSystemInfo::GetCPUName");
}

bool CGetSystemInfo::GetVideo_Controller() {
  return QueryNames(Services(pServices), L"SELECT * FROM Win32_VideoController",
                    vecVideoController, "video:", "CGetSystemInfo::GetVideo_Controller");
}

uint64_t CGetSystemInfo::GetMemorySize() {
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx requires dwLength to be set before the call.
  status.dwLength = sizeof status;  // 64
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

void CGetSystemInfo::Uninit() {
  if (pServices) {
    Services(pServices)->Release();
    pServices = nullptr;
  }
  if (pLocator) {
    Locator(pLocator)->Release();
    pLocator = nullptr;
  }
  if (bComInit) CoUninitialize();
  bComInit = false;
}

void CGetSystemInfo::SetFakeMachineForTesting(const FakeMachine&) {}

int Global_GetOSType() {
  // A zero result is not cached, so an unrecognised version or a failed lookup is worked out again
  // on every call.
  if (g_osType) return g_osType;
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  bool is64 = false;
  if (HMODULE kernel = GetModuleHandleW(L"kernel32")) {
    auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow = FALSE;
    // wow is true only when this 32-bit process runs under WOW64, that is, on 64-bit Windows. If
    // IsWow64Process cannot be found, is64 stays false.
    if (isWow64 && isWow64(GetCurrentProcess(), &wow) && wow) is64 = true;
  }
  HMODULE ntdll = LoadLibraryW(L"ntdll.dll");
  // g_osType is still 0 at this point.
  if (!ntdll) return g_osType;
  using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  auto getVersion = reinterpret_cast<RtlGetNtVersionNumbersFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
  if (!getVersion) {
    FreeLibrary(ntdll);
    return 0;
  }
  DWORD major = 0, minor = 0, build = 0;
  getVersion(&major, &minor, &build);
  FreeLibrary(ntdll);
  unsigned productType = 0;
  // The product type is read only for 6.0, the one version where OsTypeFor tells servers apart.
  if (major == 6 && minor == 0) {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;  // 284
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) productType = info.wProductType;
  }
  g_osType = OsTypeFor(major, minor, productType, is64);
  return g_osType;
}
