#pragma once
// The development server's package files: the files of a folder served under
// /files/, plus generated files (a "<name>.gen" file holding a byte count is
// served as /files/<name>, deterministic content of that size), with the
// faults that download tests play on a body. Sizes and MD5s are computed when
// the server starts, and the catalogue's configurations are given them, so a
// configuration always matches the files it names.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// A fault on the body of one package file; fields combine.
struct BodyFault {
  int64_t resetAfter = -1;  // close the connection after this many body bytes
  int64_t shortBy = 0;      // a complete answer this many bytes shorter than the file
  int64_t corruptAt = -1;   // flip the byte at this offset
  int64_t stallAfter = -1;  // stop sending after this many bytes (until the server stops)
  int64_t bytesPerSecond = 0;  // send at this rate (0: as fast as possible)
  int remaining = -1;       // play it this many times, then serve normally (-1: always)
  bool empty() const {
    return resetAfter < 0 && shortBy == 0 && corruptAt < 0 && stallAfter < 0 && bytesPerSecond == 0;
  }
};

struct PackageInfo {
  uint64_t size = 0;
  std::string md5;  // lower-case hexadecimal
};

// Byte `offset` of a generated file.
uint8_t GeneratedByte(uint64_t offset);

class PackageFiles {
 public:
  // Scans `folder` (may be empty: no files) and digests every file.
  PackageFiles(std::filesystem::path folder, const std::atomic<bool>& stopping);

  // Registers GET /files/<name>.
  void AddRoutes(httplib::Server& server);
  // The configuration document `json` with the size and md5 of every package
  // file whose url is "{{base}}/files/<name>" of a served file set from that
  // file. Text that is not a JSON object comes back unchanged.
  std::string Annotate(const std::string& json) const;

  void SetFault(const std::string& name, const BodyFault& fault);
  // "NAME=reset:N|short:N|corrupt:OFFSET|stallat:N|rate:BPS[,times:K]"
  // (several switches joined by ','); false for anything else.
  bool AddFaultFromText(const std::string& text);
  const PackageInfo* Find(const std::string& name) const;

 private:
  struct Entry {
    PackageInfo info;
    std::filesystem::path path;  // empty for a generated file
  };
  BodyFault TakeFault(const std::string& name);

  std::map<std::string, Entry> files_;
  const std::atomic<bool>& stopping_;
  std::mutex lock_;
  std::map<std::string, BodyFault> faults_;
};

}  // namespace devserver
