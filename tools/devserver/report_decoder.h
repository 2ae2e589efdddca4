#pragma once
// Reads the usage reports the installer sends: an event body is checked for
// its compact sorted layout and its signature; a counter body for its base64
// line layout, then descrambled and its signature checked.
#include <string>
#include <vector>

namespace devserver {

struct DecodedReport {
  std::string path;
  std::string kind;          // "event" (the /api/ paths) or "counter" (/install, /uninstall)
  bool readable = false;     // JSON (and, for a counter, base64 in its lines) as sent by the installer
  bool signatureOk = false;  // the "k" or "key" field is the MD5 of its fields
  long long code = 0;        // an event's "m"
  std::string json;          // the JSON text (a counter's after descrambling)
  std::string problem;       // what is wrong, when anything is
};

bool IsReportPath(const std::string& path);

DecodedReport DecodeReport(const std::string& path, const std::string& body);

// One line for the server's output, e.g.
// "report /api/clientevent event 900001 signature ok {"a":28,...}".
std::string DescribeReport(const DecodedReport& report);

// The reports as a JSON array of objects (path, kind, readable, signature_ok,
// code, body (the decoded JSON, or null), problem).
std::string ReportsToJson(const std::vector<DecodedReport>& reports);

// Base64 broken into 76-character lines by CR LF, ending in CR LF exactly when
// the data is a positive multiple of 57 bytes; false for any other layout.
bool DecodeBase64Lines(const std::string& text, std::string& bytes);

// XOR with the counter's 6-byte key (its own inverse).
std::string Descramble(const std::string& bytes);

}  // namespace devserver
