/*
 * Turns a response body into typed records and refuses anything off format. Each parser goes
 * through ParseOne, then through field helpers that throw DocumentError naming the offending key.
 * The loops over "requires" and "deps" catch that error, add the failing element's index and
 * rethrow. Optional keys are read only when present, so an absent key stays empty while an
 * explicit null is refused. File names and the program path are checked so they cannot leave their
 * folder.
 */
#include "check/documents.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "common/base/strings.h"

namespace {

using nlohmann::json;

// A missing key throws with that key's name, for example "download_config" for a variant without
// an address.
const json& Required(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw DocumentError(std::string("missing key \"") + key + "\"", key);
  return *it;
}

// The type word goes into the message, as in "memory" is not a number.
void Expect(bool ok, const char* key, const char* type) {
  if (!ok) throw DocumentError(std::string("\"") + key + "\" is not " + type, key);
}

// The type is checked first, so a null or a number in a text field gives a DocumentError rather
// than a library exception.
std::string String(const json& v, const char* key) {
  Expect(v.is_string(), key, "a string");
  return v.get<std::string>();
}

std::wstring WideString(const json& v, const char* key) { return base::Utf8ToWide(String(v, key)); }

// Integers are taken as unsigned 64-bit; a fractional value is truncated.
// A fraction outside the range a 64-bit count can hold has no meaning.
uint64_t Number(const json& v, const char* key) {
  // Booleans and numeric strings such as "1" fail here.
  Expect(v.is_number(), key, "a number");
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
  // Only a fractional value reaches this point; 8.9 becomes 8 and 2048.9 becomes 2048.
  const double d = std::trunc(v.get<double>());
  // Written as a negated range test so that NaN, which fails every comparison, is refused too;
  // 1e300 is above 2^64 and is refused.
  if (!(d > -9223372036854775808.0 && d < 18446744073709551616.0))
    throw DocumentError(std::string("\"") + key + "\" is out of range", key);
  return d < 0 ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
}

// Every element must be a string; the key of the whole list is reported for any bad element.
std::vector<std::wstring> StringList(const json& v, const char* key) {
  Expect(v.is_array(), key, "an array");
  std::vector<std::wstring> out;
  for (const json& e : v) out.push_back(WideString(e, key));
  return out;
}

// The arguments are: no callback, allow exceptions, do not ignore comments. Trailing text after
// the value makes the parse throw.
json ParseOne(std::string_view body) {
  // Strict: one value, no comments; the library skips a leading BOM.
  return json::parse(body.begin(), body.end(), nullptr, true, false);
}

// The colon refuses drive-relative names such as C:x.exe as well as ones with separators.
bool HasSeparatorOrDrive(std::wstring_view s) {
  return s.find_first_of(L"\\/:") != std::wstring_view::npos;
}

// A package file name becomes a path inside the download folder; anything that
// could leave that folder is refused.
void CheckFileName(const std::wstring& name) {
  // The checks compare whole names, so "a..b.exe" passes while "." and ".." are refused.
  if (name.empty() || name == L"." || name == L".." || HasSeparatorOrDrive(name))
    throw DocumentError("\"name\" is not a plain file name", "name");
}

// The program to start lies inside the install folder.
void CheckMainExe(const std::wstring& path) {
  // A leading separator makes the path rooted, as in \x.exe.
  if (!path.empty() && (path[0] == L'\\' || path[0] == L'/'))
    throw DocumentError("\"main_exe\" is absolute", "main_exe");
  // Any colon is refused, which covers drive letters such as C:\Windows\calc.exe.
  if (path.find(L':') != std::wstring::npos) throw DocumentError("\"main_exe\" is absolute", "main_exe");
  size_t start = 0;
  // Walks the path one segment at a time between separators. For example, bin\..\..\x.exe yields
  // "bin" and then "..", which throws; x..y.exe is one segment not equal to "..", so it passes.
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    if (path.compare(start, end - start, L"..") == 0)
      throw DocumentError("\"main_exe\" climbs out of the install folder", "main_exe");
    // After the last segment, end equals the size, so start moves past it and the loop ends.
    start = end + 1;
  }
}

// The key names the record for the type error; each field reports its own key.
PackageFile ParseFile(const json& v, const char* key) {
  Expect(v.is_object(), key, "an object");
  PackageFile f;
  f.name = WideString(Required(v, "name"), "name");
  CheckFileName(f.name);
  f.url = String(Required(v, "url"), "url");
  f.size = Number(Required(v, "size"), "size");
  f.md5 = String(Required(v, "md5"), "md5");
  return f;
}

ModelEvnConfig ParseModel(const json& e) {
  // A non-object element is reported under "requires", the list it sits in.
  Expect(e.is_object(), "requires", "an array of objects");
  ModelEvnConfig m;
  m.title = WideString(Required(e, "title"), "title");
  // Present keys must hold string arrays; absent keys leave the optional empty.
  if (auto it = e.find("cpu"); it != e.end()) m.cpu = StringList(*it, "cpu");
  if (auto it = e.find("graphic"); it != e.end()) m.graphic = StringList(*it, "graphic");
  m.memory = Number(Required(e, "memory"), "memory");
  m.download_config = WideString(Required(e, "download_config"), "download_config");
  return m;
}

}  // namespace

// Only "requires" is read; any other top-level key is ignored.
std::vector<ModelEvnConfig> ParseRequirements(std::string_view body) {
  const json doc = ParseOne(body);
  Expect(doc.is_object(), "document", "an object");
  const json& list = Required(doc, "requires");
  Expect(list.is_array(), "requires", "an array");
  std::vector<ModelEvnConfig> out;
  out.reserve(list.size());
  // On a failure, out.size() equals the failing element's index, because all earlier elements were
  // pushed. For example, a third bad variant is reported as element 2.
  for (const json& e : list) {
    try {
      out.push_back(ParseModel(e));
    } catch (DocumentError& error) {
      error.SetElement(static_cast<long>(out.size()));
      throw;
    }
  }
  return out;
}

// Keys are read in a fixed order, so the first missing or bad one is the one reported.
AppConfig ParseAppConfig(std::string_view body) {
  const json doc = ParseOne(body);
  Expect(doc.is_object(), "document", "an object");
  const json& app = Required(doc, "app");
  Expect(app.is_object(), "app", "an object");
  AppConfig c;
  c.space_req = Number(Required(app, "space_req"), "space_req");
  c.main_exe = WideString(Required(app, "main_exe"), "main_exe");
  CheckMainExe(c.main_exe);
  // An empty string is kept as a present value, distinct from an absent key.
  if (auto it = app.find("args"); it != app.end()) c.args = WideString(*it, "args");
  c.installer = ParseFile(Required(app, "installer"), "installer");
  // A present empty array gives an engaged empty list; only an absent key leaves deps empty.
  if (auto it = app.find("deps"); it != app.end()) {
    Expect(it->is_array(), "deps", "an array");
    std::vector<PackageFile> deps;
    for (const json& f : *it) {
      try {
        deps.push_back(ParseFile(f, "deps"));
      } catch (DocumentError& error) {
        // deps.size() is the failing element's index, for the same reason as in the requirements
        // loop.
        error.SetElement(static_cast<long>(deps.size()));
        throw;
      }
    }
    c.deps = std::move(deps);
  }
  return c;
}
