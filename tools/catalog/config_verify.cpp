/*
 * Runs the installer's parser over a package configuration and then checks each package file it
 * names. VerifyConfig parses with ParseAppConfig, and Rejection turns any thrown rejection into a
 * single finding. The installer followed by each dep then becomes a FileCheck entry, whose text is
 * checked before any network use: digest format, address, case-folded name clashes, and space_req
 * against the total size. When a fetcher is given, each file is fetched in the same order, and
 * Judge compares what arrived with the configured size and MD5, storing sizeOk and md5Ok on the
 * entry. Element numbers in findings are -1 for the installer and the dep index for deps.
 */
#include "tools/catalog/config_verify.h"

#include <fmt/format.h>

#include <cctype>
#include <cwctype>
#include <set>

#include "common/base/digest.h"
#include "common/base/strings.h"
#include "tools/catalog/requires_check.h"

namespace catalog {
namespace {

Finding Make(Severity severity, std::string code, std::string where, long element,
             std::string key, std::string message) {
  Finding f;
  f.severity = severity;
  f.code = std::move(code);
  f.where = std::move(where);
  f.element = element;
  f.key = std::move(key);
  f.message = std::move(message);
  return f;
}

// A rejection naming one of these keys with no element is attributed to app.installer.
const std::set<std::string> kFileKeys = {"name", "url", "size", "md5"};

// Maps the parser's error to a place. Key "document" gives an empty `where` and "app" gives "app".
// With element 1, key "name" gives "app.deps[1].name" and key "deps" gives "app.deps[1]". With no
// element, "md5" gives "app.installer.md5" and "main_exe" gives "app.main_exe". An exception that
// is not a DocumentError becomes "not-json" with an empty `where`.
Finding Rejection(const std::exception& e) {
  const std::string why = std::string("the installer rejects the configuration (") + e.what() +
                          "): the check ends with code 3, \"RequestConfig FAIL\", or the variant "
                          "cannot be chosen";
  const auto* d = dynamic_cast<const DocumentError*>(&e);
  if (!d) return Make(Severity::kError, "not-json", "", -1, "", why);
  const std::string& key = d->key();
  std::string where;
  if (key == "document") {
    return Make(Severity::kError, "rejected", "", -1, "", why);
  } else if (key == "app") {
    where = "app";
  } else if (d->element() >= 0) {
    where = Where("app.deps", d->element(), key == "deps" ? "" : key);
  } else if (kFileKeys.count(key)) {
    where = "app.installer." + key;
  } else {
    where = "app." + key;
  }
  return Make(Severity::kError, "rejected", where, d->element(), key, why);
}

// Accepts exactly 32 hex digits in either case.
bool IsHexDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (unsigned char c : text)
    if (!std::isxdigit(c)) return false;
  return true;
}

// Windows file names compare without regard to case.
std::wstring FoldCase(std::wstring name) {
  // Lowers each wide character with towlower, so "S.EXE" and "s.exe" fold to the same key.
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name;
}

// These checks look only at the configured text and need no fetch.
void CheckFileText(const FileCheck& file, long element, std::vector<Finding>& out) {
  if (!IsHexDigest(file.configured.md5))
    out.push_back(Make(Severity::kError, "md5-malformed", file.where + ".md5", element, "md5",
                       fmt::format("md5 \"{}\" is not 32 hexadecimal digits: it never equals a "
                                   "file's digest, so this download always fails with \"md5 verify "
                                   "failed\"",
                                   file.configured.md5)));
  for (Finding& f : CheckAddress(file.configured.url, file.where + ".url", element, "url",
                                 "the download fails with a transport error"))
    out.push_back(std::move(f));
}

// A transport error ends the judgement, leaving sizeOk and md5Ok false.
void Judge(FileCheck& file, long element, std::vector<Finding>& out) {
  const FetchedFile& got = file.found;
  if (got.transportError != 0) {
    out.push_back(Make(Severity::kError, "unreachable", file.where + ".url", element, "url",
                       fmt::format("download error: {}: the installer retries, then shows "
                                   "\"下载失败\"",
                                   got.transportMessage)));
    return;
  }
  // This suffix is appended to both the size message and the MD5 message when the server answered
  // 400 or above.
  const std::string status =
      got.status >= 400 ? fmt::format(" (the server answered status {}, which the installer "
                                      "stores like any body)",
                                      got.status)
                        : "";
  file.sizeOk = got.size == file.configured.size;
  if (!file.sizeOk)
    out.push_back(Make(Severity::kError, "size-mismatch", file.where + ".size", element, "size",
                       fmt::format("the server sent {} bytes, the configuration says {}{}: the "
                                   "installer fails with \"size verify failed\"",
                                   got.size, file.configured.size, status)));
  // When no digest could be computed, md5Ok stays false and no mismatch is reported.
  if (!got.hashError.empty()) {
    out.push_back(Make(Severity::kError, "md5-unavailable", file.where + ".md5", element, "md5",
                       "the MD5 service failed: " + got.hashError));
    return;
  }
  // The digests are compared as bytes, so upper- or lower-case hex in the configuration both
  // match.
  file.md5Ok = VaroBase::DigestEqual(got.md5, VaroBase::HexToBytes(file.configured.md5));
  // A mismatch is reported only when the size matched, so a wrong size yields one finding rather
  // than two.
  if (!file.md5Ok && file.sizeOk)
    out.push_back(Make(Severity::kError, "md5-mismatch", file.where + ".md5", element, "md5",
                       fmt::format("the file's MD5 is {}, the configuration says {}{}: the "
                                   "installer fails with \"md5 verify failed\"",
                                   VaroBase::BytesToHex(got.md5), file.configured.md5, status)));
}

}  // namespace

ConfigVerify VerifyConfig(std::string_view body, const Fetcher& fetch,
                          const VerifyProgress& progress) {
  ConfigVerify v;
  try {
    v.config = ParseAppConfig(body);
    v.accepted = true;
  } catch (const std::exception& e) {
    v.findings.push_back(Rejection(e));
    // On rejection `files` stays empty and `accepted` stays false.
    return v;
  }
  auto add = [&v](std::string where, const PackageFile& file) {
    FileCheck f;
    f.where = std::move(where);
    f.configured = file;
    v.files.push_back(std::move(f));
  };
  add("app.installer", v.config.installer);
  if (v.config.deps)
    for (size_t i = 0; i < v.config.deps->size(); ++i)
      add(Where("app.deps", static_cast<long>(i), ""), (*v.config.deps)[i]);

  std::set<std::wstring> names;
  for (size_t i = 0; i < v.files.size(); ++i) {
    const FileCheck& f = v.files[i];
    // Index 0 is the installer, which has no element (-1); index 1 is deps[0], which gets element
    // 0.
    const long element = i == 0 ? -1 : static_cast<long>(i - 1);
    v.totalSize += f.configured.size;
    CheckFileText(f, element, v.findings);
    // insert fails on the second file with the same folded name, so the later file carries the
    // finding.
    if (!names.insert(FoldCase(f.configured.name)).second)
      v.findings.push_back(Make(Severity::kError, "duplicate-name", f.where + ".name", element, "name",
                                fmt::format("another file of this configuration is also named "
                                            "\"{}\": both go to one path in the download folder, "
                                            "so the later one replaces the earlier",
                                            base::WideToUtf8(f.configured.name))));
  }
  // This is only a warning, because the installer still runs with the smaller space_req.
  if (v.config.space_req < v.totalSize)
    v.findings.push_back(Make(Severity::kWarning, "space-too-small", "app.space_req", -1, "space_req",
                              fmt::format("space_req {} is smaller than the package files alone "
                                          "({} bytes): the free-space check can pass on a drive "
                                          "that cannot hold the download",
                                          v.config.space_req, v.totalSize)));
  // Without a fetcher the result stops after the text checks, and every `fetched` stays false.
  if (!fetch) return v;
  for (size_t i = 0; i < v.files.size(); ++i) {
    FileCheck& f = v.files[i];
    // Reporting 0 before the fetch lets a listener see each file even when the fetcher never
    // reports progress.
    if (progress) progress(f, 0);
    f.found = fetch(f.configured, [&](uint64_t received) {
      if (progress) progress(f, received);
    });
    // Set even after a transport error, because the transfer was attempted.
    f.fetched = true;
    Judge(f, i == 0 ? -1 : static_cast<long>(i - 1), v.findings);
  }
  return v;
}

}  // namespace catalog
