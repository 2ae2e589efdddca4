/*
 * Reads the raw SMBIOS table on Windows and returns its bytes, or nothing when every source fails.
 * The reader tries the firmware table API first. The API is used only when the system is Vista or
 * later and kernel32 exports the function, and the table's eight-byte header is then stripped.
 * Otherwise it queries the MSSMBios_RawSMBiosTables class in the ROOT\WMI namespace and copies its
 * SMBiosData byte array. The WMI path sets up its own COM multithreaded apartment for the length
 * of the call. MakeSystemSmbiosReader hands out this reader behind the ISmbiosReader interface.
 */
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include "common/base/com_win.h"
#include "report/os_version.h"
#include "report/smbios_reader_win.h"
#include "report/system_identity_sources.h"

namespace identity {
namespace {

using VaroBase::Bstr;
using VaroBase::ComRef;
using VaroBase::Variant;

constexpr DWORD kRawSmbiosProvider = 0x52534D42;  // 'RSMB'
constexpr size_t kRawSmbiosHeader = 8;            // method, major, minor, revision, length

using GetSystemFirmwareTableFn = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);

// COM in the multithreaded apartment for the life of the object, when it can be had.
class MtaSession {
 public:
  // S_FALSE, meaning COM was already set up on this thread, counts as success and still needs the
  // matching CoUninitialize. A thread already in a single-threaded apartment fails here, so ok()
  // is false.
  MtaSession() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~MtaSession() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  MtaSession(const MtaSession&) = delete;
  MtaSession& operator=(const MtaSession&) = delete;
  bool ok() const { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

// The function is looked up at run time, so a missing export gives a null pointer instead of a
// load failure.
GetSystemFirmwareTableFn FirmwareTableFunction() {
  return reinterpret_cast<GetSystemFirmwareTableFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemFirmwareTable")));
}

std::optional<std::vector<uint8_t>> CopyByteArray(VARIANT* value) {
  // Only a one-dimensional byte array is accepted; any other variant type gives no result.
  if (V_VT(value) != (VT_ARRAY | VT_UI1) || !V_ARRAY(value)) return std::nullopt;
  SAFEARRAY* array = V_ARRAY(value);
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return std::nullopt;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return std::nullopt;
  // An empty array has upper below lower, so the count is 0 and an empty vector is returned.
  const size_t count = upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0;
  // The bytes are copied while the array is locked by SafeArrayAccessData, then unlocked.
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + count);
  SafeArrayUnaccessData(array);
  return bytes;
}

class WindowsSmbiosReader : public ISmbiosReader {
 public:
  std::optional<std::vector<uint8_t>> ReadTable() override {
    // Windows versions up to 5.x would read the legacy BIOS area from physical
    // memory first; the installer runs on Windows 10 and 11 only, so WMI is the
    // only fallback.
    if (IsVistaOrLater() && FirmwareTableFunction()) return ReadSmbiosFromFirmwareTable();
    return ReadSmbiosFromWmi();
  }
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadSmbiosFromFirmwareTable() {
  const GetSystemFirmwareTableFn function = FirmwareTableFunction();
  if (!function) return std::nullopt;
  // The call with no buffer returns the size the table needs; 0 means the provider has no table.
  const UINT size = function(kRawSmbiosProvider, 0, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> raw(size);
  // Returning more than the buffer holds means the table grew between the two calls, so the read
  // fails.
  const UINT returned = function(kRawSmbiosProvider, 0, raw.data(), size);
  if (returned == 0 || returned > size || returned < kRawSmbiosHeader) return std::nullopt;
  // The eight header bytes are dropped, leaving only the table data.
  return std::vector<uint8_t>(raw.begin() + kRawSmbiosHeader, raw.begin() + returned);
}

std::optional<std::vector<uint8_t>> ReadSmbiosFromWmi() {
  // com is declared first, so it is destroyed last: every COM reference below is released before
  // CoUninitialize.
  MtaSession com;
  if (!com.ok()) return std::nullopt;
  ComRef<IWbemLocator> locator;
  if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                              locator.PutVoid())))
    return std::nullopt;
  ComRef<IWbemServices> services;
  Bstr ns(L"ROOT\\WMI");
  if (FAILED(locator->ConnectServer(ns.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    services.Put())))
    return std::nullopt;
  // The proxy is set to authenticate each call and impersonate the caller, or the calls on
  // services below may be refused.
  if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                               RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                               EOAC_NONE)))
    return std::nullopt;
  ComRef<IEnumWbemClassObject> objects;
  Bstr className(L"MSSMBios_RawSMBiosTables");
  if (FAILED(services->CreateInstanceEnum(className.get(), 0, nullptr, objects.Put())))
    return std::nullopt;
  ComRef<IWbemClassObject> object;
  ULONG count = 0;
  // Only the first instance is read; WBEM_INFINITE waits as long as WMI takes to return it.
  if (objects->Next(WBEM_INFINITE, 1, object.Put(), &count) != WBEM_S_NO_ERROR || count != 1)
    return std::nullopt;
  Variant major, minor, data;
  object->Get(L"SmbiosMajorVersion", 0, major.Put(), nullptr, nullptr);
  object->Get(L"SmbiosMinorVersion", 0, minor.Put(), nullptr, nullptr);
  // Only the data property has to be read; the two version reads' results are not checked.
  if (FAILED(object->Get(L"SMBiosData", 0, data.Put(), nullptr, nullptr))) return std::nullopt;
  return CopyByteArray(data.get());
}

std::unique_ptr<ISmbiosReader> MakeSystemSmbiosReader() {
  return std::make_unique<WindowsSmbiosReader>();
}

}  // namespace identity
