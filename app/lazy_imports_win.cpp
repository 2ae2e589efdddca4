// The system functions the program (libcurl included) takes from DLLs that are
// not KnownDLLs, resolved from the system folder on their first call instead
// of through the import table. The loader resolves static imports before the
// program's first statement, searching the program's own folder first; these
// DLLs are therefore loaded only by name from the system folder.
//
// Every function gets the two symbols an import library would give it, so
// that callers link here unchanged: the import pointer `__imp__Name@N`, which
// dllimport calls jump through, and the stub `_Name@N`, which plain calls
// reach. The pointer starts at a thunk that resolves the function, stores its
// address in the pointer and jumps to it with the caller's stack untouched:
// the thunk needs no knowledge of the function's arguments.
//
// The GNU toolchain's delay-load import libraries are no use here: on 32-bit
// x86, GNU ld drops a delay-import thunk that only a dllimport call refers to.
//
// This file is linked as an object (not from an archive) into every program
// that uses it, so these definitions come before the import libraries.
#include <windows.h>

#include <atomic>

#include "app/dll_search_win.h"
#include "common/log/log.h"

namespace app {

// A DLL whose functions are resolved on first use.
struct LazyDll {
  const wchar_t* name;
  std::atomic<HMODULE> module;
};

}  // namespace app

extern "C" {

__attribute__((used)) app::LazyDll qira_lazy_dll_bcrypt{L"bcrypt.dll", {}};
__attribute__((used)) app::LazyDll qira_lazy_dll_crypt32{L"crypt32.dll", {}};
__attribute__((used)) app::LazyDll qira_lazy_dll_iphlpapi{L"iphlpapi.dll", {}};
__attribute__((used)) app::LazyDll qira_lazy_dll_version{L"version.dll", {}};

// Called by a function's first-call thunk, on whichever thread calls first:
// returns the function's address and stores it in `slot`. Two threads may
// both resolve; they store the same address. A system function that cannot be
// found ends the process: the call cannot be completed or failed in its place.
__attribute__((used)) void* qira_lazy_resolve(app::LazyDll* dll, const char* function, void** slot) {
  HMODULE module = dll->module.load(std::memory_order_acquire);
  if (!module) {
    module = app::LoadSystemDll(dll->name);
    if (module) dll->module.store(module, std::memory_order_release);
  }
  void* address = module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
  if (!address) {
    PLOG_ERROR << "system function " << function << " of " << dll->name << " not found, err:"
               << GetLastError();
    TerminateProcess(GetCurrentProcess(), ERROR_PROC_NOT_FOUND);
  }
  __atomic_store_n(slot, address, __ATOMIC_RELEASE);
  return address;
}

}  // extern "C"

// The import pointer, the stub and the first-call thunk of one stdcall
// function of `bytes` argument bytes, each in its own section so that the
// linker drops those of functions no caller uses.
#define QIRA_LAZY_IMPORT(dll, function, bytes)                                   \
  asm(".section .data$qira_lazy_" #function ",\"w\"\n"                           \
      "\t.balign 4\n"                                                            \
      "\t.globl __imp__" #function "@" #bytes "\n"                               \
      "__imp__" #function "@" #bytes ":\n"                                       \
      "\t.long qira_lazy_thunk_" #function "\n"                                  \
      ".section .rdata$qira_lazy_" #function ",\"dr\"\n"                         \
      "qira_lazy_name_" #function ":\n"                                          \
      "\t.asciz \"" #function "\"\n"                                             \
      ".section .text$qira_lazy_" #function ",\"xr\"\n"                          \
      "\t.globl _" #function "@" #bytes "\n"                                     \
      "_" #function "@" #bytes ":\n"                                             \
      "\tjmp *__imp__" #function "@" #bytes "\n"                                 \
      "qira_lazy_thunk_" #function ":\n"                                         \
      "\tpushl $__imp__" #function "@" #bytes "\n"                               \
      "\tpushl $qira_lazy_name_" #function "\n"                                  \
      "\tpushl $_qira_lazy_dll_" #dll "\n"                                       \
      "\tcall _qira_lazy_resolve\n"                                              \
      "\taddl $12, %esp\n"                                                       \
      "\tjmp *%eax\n"                                                            \
      ".text\n");

// bcrypt: libcurl's random numbers.
QIRA_LAZY_IMPORT(bcrypt, BCryptGenRandom, 16)

// crypt32: libcurl's certificate handling over Schannel.
QIRA_LAZY_IMPORT(crypt32, CertAddCertificateContextToStore, 16)
QIRA_LAZY_IMPORT(crypt32, CertCloseStore, 8)
QIRA_LAZY_IMPORT(crypt32, CertCreateCertificateChainEngine, 8)
QIRA_LAZY_IMPORT(crypt32, CertEnumCertificatesInStore, 8)
QIRA_LAZY_IMPORT(crypt32, CertFindCertificateInStore, 24)
QIRA_LAZY_IMPORT(crypt32, CertFindExtension, 12)
QIRA_LAZY_IMPORT(crypt32, CertFreeCertificateChain, 4)
QIRA_LAZY_IMPORT(crypt32, CertFreeCertificateChainEngine, 4)
QIRA_LAZY_IMPORT(crypt32, CertFreeCertificateContext, 4)
QIRA_LAZY_IMPORT(crypt32, CertGetCertificateChain, 32)
QIRA_LAZY_IMPORT(crypt32, CertGetNameStringA, 24)
QIRA_LAZY_IMPORT(crypt32, CertOpenStore, 20)
QIRA_LAZY_IMPORT(crypt32, CryptDecodeObjectEx, 32)
QIRA_LAZY_IMPORT(crypt32, CryptQueryObject, 44)
QIRA_LAZY_IMPORT(crypt32, CryptStringToBinaryA, 28)
QIRA_LAZY_IMPORT(crypt32, PFXImportCertStore, 12)

// iphlpapi: the network adapters' addresses of the machine identity.
QIRA_LAZY_IMPORT(iphlpapi, GetAdaptersInfo, 8)

// version: the program's own file version and ntdll's.
QIRA_LAZY_IMPORT(version, GetFileVersionInfoSizeW, 8)
QIRA_LAZY_IMPORT(version, GetFileVersionInfoW, 16)
QIRA_LAZY_IMPORT(version, VerQueryValueW, 16)
