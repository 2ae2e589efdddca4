/*
 * Checks the installer's report bodies by path: an /api/ path is an event whose body is JSON as
 * sent, and any other path is a counter whose body goes through DecodeBase64Lines and Descramble
 * first. DecodeReport then needs the text to reparse and redump to itself before CheckEvent or
 * CheckCounter demand an exact key set and compare a digest of joined fields with the sent
 * signature. DescribeReport and ReportsToJson rely on readable meaning that the json text parses.
 */
#include "tools/devserver/report_decoder.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "common/base/digest.h"

namespace devserver {
namespace {

using nlohmann::json;

// True only for an object with exactly these keys: the size test catches an extra key, and
// contains() catches a missing one.
bool HasKeys(const json& object, std::initializer_list<const char*> keys) {
  if (!object.is_object() || object.size() != keys.size()) return false;
  for (const char* key : keys)
    if (!object.contains(key)) return false;
  return true;
}

// The 64-bit version number as "major.minor.build.revision".
std::string VersionText(uint64_t version) {
  return std::to_string(version >> 48) + "." + std::to_string((version >> 32) & 0xFFFF) + "." +
         std::to_string((version >> 16) & 0xFFFF) + "." + std::to_string(version & 0xFFFF);
}

void CheckEvent(const json& body, DecodedReport& out) {
  if (!HasKeys(body, {"a", "k", "m", "p", "u", "v"}) || !body["a"].is_number_unsigned() ||
      !body["k"].is_string() || !body["m"].is_number_integer() || !body["p"].is_string() ||
      !body["u"].is_number_unsigned() || !body["v"].is_string()) {
    out.problem = "not the keys a, k, m, p, u, v with their types";
    return;
  }
  out.code = body["m"].get<long long>();
  const std::string text = std::to_string(body["a"].get<unsigned long long>()) +
                           body["p"].get<std::string>() + body["v"].get<std::string>() +
                           std::to_string(out.code);
  out.signatureOk = VaroBase::DigestText(text) == body["k"].get<std::string>();
  if (!out.signatureOk) out.problem = "signature does not verify";
}

void CheckCounter(const json& body, DecodedReport& out) {
  if (!HasKeys(body, {"appid", "clientversion", "key", "os", "pcid", "rand", "unionid"}) ||
      !body["appid"].is_number_unsigned() || !body["clientversion"].is_number_unsigned() ||
      !body["key"].is_string() || !body["os"].is_number_unsigned() || !body["pcid"].is_string() ||
      !body["rand"].is_string() || !body["unionid"].is_number_unsigned()) {
    out.problem = "not the counter's seven keys with their types";
    return;
  }
  // Counter fields are joined with '_' in the order appid, unionid, version text, pcid, os, rand,
  // which is not the keys' sorted order.
  const std::string text = std::to_string(body["appid"].get<unsigned long long>()) + "_" +
                           std::to_string(body["unionid"].get<unsigned long long>()) + "_" +
                           VersionText(body["clientversion"].get<uint64_t>()) + "_" +
                           body["pcid"].get<std::string>() + "_" +
                           std::to_string(body["os"].get<uint64_t>()) + "_" +
                           body["rand"].get<std::string>();
  out.signatureOk = VaroBase::DigestText(text) == body["key"].get<std::string>();
  if (!out.signatureOk) out.problem = "signature does not verify";
}

}  // namespace

bool IsReportPath(const std::string& path) {
  return path == "/api/clientevent" || path == "/api/clientact" || path == "/api/clientinstall" ||
         path == "/install" || path == "/uninstall";
}

bool DecodeBase64Lines(const std::string& text, std::string& bytes) {
  std::string joined;
  bool endsWithBreak = false;
  size_t lineLength = 0;
  for (size_t at = 0; at < text.size();) {
    // Only CR LF ends a line; a bare LF stays inside the line, so the length checks reject it.
    const size_t end = text.find("\r\n", at);
    lineLength = (end == std::string::npos ? text.size() : end) - at;
    const bool last = end == std::string::npos || end + 2 == text.size();
    // Every line but the last must be exactly 76 characters, and the last 1 to 76; an empty line,
    // such as one from a doubled CR LF, fails.
    if (lineLength == 0 || lineLength > 76 || (!last && lineLength != 76)) return false;
    joined.append(text, at, lineLength);
    endsWithBreak = end != std::string::npos;
    at = end == std::string::npos ? text.size() : end + 2;
  }
  if (joined.size() % 4 != 0) return false;
  // A last line of a full 57 bytes ends with CR LF; any shorter one does not.
  const bool fullLastLine = lineLength == 76 && joined.back() != '=';
  if (!joined.empty() && fullLastLine != endsWithBreak) return false;
  bytes.assign(joined.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(joined.data()),
                                static_cast<int>(joined.size()));
  if (n < 0) return false;
  size_t padding = 0;
  // EVP_DecodeBlock counts a padded group as 3 bytes, so up to two trailing '=' are taken off;
  // "eHk=" decodes as 3 and is cut to 2.
  for (size_t i = joined.size(); i > 0 && joined[i - 1] == '=' && padding < 2; --i) ++padding;
  bytes.resize(static_cast<size_t>(n) - padding);
  return true;
}

std::string Descramble(const std::string& bytes) {
  static constexpr unsigned char kKey[6] = {0x5A, 0xC1, 0x07, 0x9E, 0x4B, 0x18};
  std::string out(bytes);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ kKey[i % 6]);
  return out;
}

DecodedReport DecodeReport(const std::string& path, const std::string& body) {
  DecodedReport out;
  out.path = path;
  // Only the /api/ prefix makes an event; /install, /uninstall and any other path are read as
  // counters.
  out.kind = path.rfind("/api/", 0) == 0 ? "event" : "counter";
  if (out.kind == "event") {
    out.json = body;
  } else {
    std::string scrambled;
    if (!DecodeBase64Lines(body, scrambled)) {
      out.problem = "not base64 in 76-character CR LF lines";
      return out;
    }
    out.json = Descramble(scrambled);
  }
  const json parsed = json::parse(out.json, nullptr, false);
  if (parsed.is_discarded()) {
    out.problem = "not JSON";
    return out;
  }
  // The installer writes its objects compactly with sorted keys.
  if (parsed.dump() != out.json) {
    out.problem = "not compact JSON with sorted keys";
    return out;
  }
  // Readable means the layout matched; a key or signature failure below leaves it true and sets
  // only signatureOk and problem.
  out.readable = true;
  if (out.kind == "event") CheckEvent(parsed, out);
  else CheckCounter(parsed, out);
  return out;
}

std::string DescribeReport(const DecodedReport& r) {
  std::string line = "report " + r.path + " " + r.kind;
  if (r.kind == "event" && r.readable) line += " " + std::to_string(r.code);
  line += r.signatureOk ? " signature ok" : " SIGNATURE BAD";
  // The problem is added unless the report is readable with a bad signature, where SIGNATURE BAD
  // stands for it.
  if (!r.problem.empty() && !(r.readable && !r.signatureOk)) line += " (" + r.problem + ")";
  if (r.readable) line += " " + r.json;
  return line;
}

std::string ReportsToJson(const std::vector<DecodedReport>& reports) {
  json out = json::array();
  for (const DecodedReport& r : reports) {
    json item = {{"path", r.path},     {"kind", r.kind},     {"readable", r.readable},
                 {"signature_ok", r.signatureOk}, {"code", r.code}, {"problem", r.problem}};
    // This parse cannot fail, because readable is set only after the same text parsed; unreadable
    // reports get null.
    item["body"] = r.readable ? json::parse(r.json) : json();
    out.push_back(std::move(item));
  }
  return out.dump();
}

}  // namespace devserver
