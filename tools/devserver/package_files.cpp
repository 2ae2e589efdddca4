/*
 * Serves package files under /files/NAME and keeps their sizes and MD5 digests. At construction
 * every regular file in a folder is digested, and a ".gen" file stands for generated content of
 * the size it holds. Annotate writes these sizes and digests into configuration JSON whose URLs
 * point at the files. Each download streams in 64 KiB pieces from a content provider. A per-file
 * BodyFault, taken once per request under a mutex, can cut it short, reset it, corrupt one byte,
 * stall it or throttle it. All waiting loops end when the shared `stopping` flag is set.
 */
#include "tools/devserver/package_files.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace devserver {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr size_t kPiece = 64 * 1024;

// Maps a 64-bit index to a 64-bit value by fixed shifts, XORs and multiplications. The same index
// always gives the same value, so generated content is the same on every request and every run.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// One SplitMix value per 8 bytes, little-endian: GeneratedByte, a word at a time.
void FillGenerated(uint64_t offset, char* out, size_t n) {
  size_t i = 0;
  // Goes byte by byte until the offset is a multiple of 8, then word by word, then byte by byte
  // for the tail. Example: offset 5 and n 20 gives bytes at offsets 5 to 7, words at 8 and 16,
  // then offset 24.
  for (; i < n && ((offset + i) & 7) != 0; ++i) out[i] = static_cast<char>(GeneratedByte(offset + i));
  for (; i + 8 <= n; i += 8) {
    const uint64_t word = SplitMix((offset + i) >> 3);
    // Byte b of word (offset >> 3) is bits b*8 to b*8+7, the same byte GeneratedByte picks.
    for (int b = 0; b < 8; ++b) out[i + b] = static_cast<char>(word >> (b * 8));
  }
  for (; i < n; ++i) out[i] = static_cast<char>(GeneratedByte(offset + i));
}

// Reads pieces of one package file, from disk or generated.
class Source {
 public:
  explicit Source(const fs::path& path) {
    // An empty path selects generated content.
    if (!path.empty()) in_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  }
  void Read(uint64_t offset, char* out, size_t n) {
    if (!in_) return FillGenerated(offset, out, n);
    // Seeks on every read because the provider and the digest loop ask for offsets rather than
    // reading in order.
    in_->seekg(static_cast<std::streamoff>(offset));
    in_->read(out, static_cast<std::streamsize>(n));
  }

 private:
  std::unique_ptr<std::ifstream> in_;
};

std::string Hex(const unsigned char* d, unsigned n) {
  std::string out;
  char b[3];
  for (unsigned i = 0; i < n; ++i) {
    // Two hex digits per byte: the 16-byte MD5 gives 32 characters.
    std::snprintf(b, sizeof b, "%02x", d[i]);
    out += b;
  }
  return out;
}

// Streams the content through MD5 in 1 MiB chunks, so large files are never held whole, and
// returns the size with the digest in lower-case hex.
PackageInfo Digest(const fs::path& path, uint64_t size) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  Source source(path);
  std::vector<char> buf(1 << 20);
  for (uint64_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), size - at));
    source.Read(at, buf.data(), n);
    EVP_DigestUpdate(ctx, buf.data(), n);
    at += n;
  }
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(ctx, d, &n);
  EVP_MD_CTX_free(ctx);
  return {size, Hex(d, n)};
}

}  // namespace

uint8_t GeneratedByte(uint64_t offset) {
  // Picks byte (offset & 7) of the value for word (offset >> 3). Offset 13 gives word 1, bits 40
  // to 47.
  return static_cast<uint8_t>(SplitMix(offset >> 3) >> ((offset & 7) * 8));
}

PackageFiles::PackageFiles(fs::path folder, const std::atomic<bool>& stopping) : stopping_(stopping) {
  std::error_code ec;
  // With no folder the list stays empty, and every /files/ request answers 404.
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".gen") {
      std::ifstream in(e.path());
      uint64_t size = 0;
      // The first token must be a number; a ".gen" file that does not start with one is skipped.
      if (!(in >> size)) continue;
      // "gen.bin.gen" is listed as "gen.bin" (its stem), with an empty path, so both the digest
      // and the served bytes are generated.
      files_[e.path().stem().string()] = {Digest({}, size), {}};
    } else {
      // A real file is listed under its full name, with its size and digest taken once here at
      // startup.
      files_[name] = {Digest(e.path(), e.file_size()), e.path()};
    }
  }
}

const PackageInfo* PackageFiles::Find(const std::string& name) const {
  auto it = files_.find(name);
  // files_ is only written by the constructor, so the returned pointer stays valid for the
  // object's life.
  return it == files_.end() ? nullptr : &it->second.info;
}

std::string PackageFiles::Annotate(const std::string& json) const {
  // Parsing does not throw; text that is not JSON, or that lacks an "app" object, is returned
  // unchanged with its placeholders.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("app") || !doc["app"].is_object())
    return json;
  const std::string prefix = "{{base}}/files/";
  auto fix = [&](nlohmann::json& file) {
    if (!file.is_object() || !file.contains("url") || !file["url"].is_string()) return;
    const std::string url = file["url"];
    // Only URLs that start with the literal "{{base}}/files/" are served here; anything else keeps
    // its size and md5.
    if (url.rfind(prefix, 0) != 0) return;
    // The name is whatever follows the prefix, and an unknown name leaves the entry as written.
    if (const PackageInfo* info = Find(url.substr(prefix.size()))) {
      file["size"] = info->size;
      file["md5"] = info->md5;
    }
  };
  nlohmann::json& app = doc["app"];
  if (app.contains("installer")) fix(app["installer"]);
  if (app.contains("deps") && app["deps"].is_array())
    for (auto& file : app["deps"]) fix(file);
  // The document is re-serialised with an indent of 2, so its formatting changes even when no
  // entry was fixed.
  return doc.dump(2);
}

void PackageFiles::SetFault(const std::string& name, const BodyFault& fault) {
  std::lock_guard<std::mutex> guard(lock_);
  if (fault.empty()) faults_.erase(name);
  else faults_[name] = fault;
}

bool PackageFiles::AddFaultFromText(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::string name = text.substr(0, eq);
  // "/files/a.bin=..." and "a.bin=..." name the same file.
  if (name.rfind("/files/", 0) == 0) name = name.substr(7);
  BodyFault f;
  std::string rest = text.substr(eq + 1);
  try {
    // Items are separated by commas, each as key:value. Example: "corrupt:1,times:1".
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string item = rest.substr(0, comma);
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
      const auto colon = item.find(':');
      if (colon == std::string::npos) return false;
      const std::string key = item.substr(0, colon);
      // stoll throws on a value that is not a number, which the catch turns into false.
      const int64_t value = std::stoll(item.substr(colon + 1));
      if (key == "reset") f.resetAfter = value;
      else if (key == "short") f.shortBy = value;
      else if (key == "corrupt") f.corruptAt = value;
      else if (key == "stallat") f.stallAfter = value;
      else if (key == "rate") f.bytesPerSecond = value;
      else if (key == "times") f.remaining = static_cast<int>(value);
      else return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  // A text that sets only a count, such as "times:2", sets no fault and is refused.
  if (f.empty()) return false;
  SetFault(name, f);
  return true;
}

BodyFault PackageFiles::TakeFault(const std::string& name) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = faults_.find(name);
  if (it == faults_.end()) return {};
  BodyFault f = it->second;
  // Counts down the same way as path faults: 2 plays twice and is then removed, while -1 or 0
  // plays on every request.
  if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
  return f;
}

void PackageFiles::AddRoutes(httplib::Server& server) {
  // A paused download stops reading; the default 5 s write limit would drop the
  // connection under a short pause. 60 s, as nginx's send_timeout.
  server.set_write_timeout(60, 0);
  server.Get(R"(/files/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // files_ is read without the lock because only the constructor writes it.
    auto it = files_.find(name);
    if (it == files_.end()) {
      res.status = 404;
      res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
      return;
    }
    // Taken once per request, so "times" counts downloads, not pieces.
    const BodyFault fault = TakeFault(name);
    const uint64_t size = it->second.info.size;
    // A cut of the whole size or more is ignored: size 5 with short 2 serves 3 bytes, with short 9
    // it serves 5.
    const uint64_t length = fault.shortBy > 0 && static_cast<uint64_t>(fault.shortBy) < size
                                ? size - static_cast<uint64_t>(fault.shortBy)
                                : size;
    if (length == 0) {  // a provider would be asked for nothing, forever
      res.set_content("", "application/octet-stream");
      return;
    }
    // The reader is shared because the provider is copied, and it must outlive this handler for
    // the whole response.
    auto source = std::make_shared<Source>(it->second.path);
    const auto start = Clock::now();
    res.set_content_provider(
        length, "application/octet-stream",
        [this, source, fault, start](size_t offset, size_t left, httplib::DataSink& sink) {
          if (stopping_) return false;
          // Once resetAfter bytes are out the provider gives up and the connection closes
          // mid-body. The clipping below makes exactly that many bytes go out: reset 2 on "hello"
          // sends "he".
          if (fault.resetAfter >= 0 && offset >= static_cast<uint64_t>(fault.resetAfter)) return false;
          // Sends exactly stallAfter bytes, then hangs until Stop.
          if (fault.stallAfter >= 0 && offset >= static_cast<uint64_t>(fault.stallAfter)) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
          }
          size_t n = std::min(kPiece, left);
          if (fault.resetAfter >= 0) n = std::min<size_t>(n, fault.resetAfter - offset);
          if (fault.stallAfter >= 0) n = std::min<size_t>(n, fault.stallAfter - offset);
          if (fault.bytesPerSecond > 0) {
            // Pieces hold at most a twentieth of a second's worth, and at least 1 byte. Each piece
            // waits until offset/rate seconds after the start: at rate 1000, pieces are 50 bytes
            // and offset 500 goes out at about 0.5 s.
            n = std::min<size_t>(n, std::max<int64_t>(1, fault.bytesPerSecond / 20));
            const auto due = start + std::chrono::microseconds(static_cast<int64_t>(
                                         offset * 1e6 / static_cast<double>(fault.bytesPerSecond)));
            // Sleeps in steps of at most 20 ms, so a Stop is noticed quickly.
            while (Clock::now() < due && !stopping_)
              std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(),
                                                                    std::chrono::milliseconds(20)));
          }
          std::string piece(n, '\0');
          source->Read(offset, piece.data(), n);
          // Only the piece that holds that offset is touched. The XOR with 0x5A always changes the
          // byte.
          if (fault.corruptAt >= 0 && static_cast<uint64_t>(fault.corruptAt) >= offset &&
              static_cast<uint64_t>(fault.corruptAt) < offset + n)
            piece[fault.corruptAt - offset] ^= 0x5A;
          // A failed write returns false, which ends the response once the client has gone.
          return sink.write(piece.data(), piece.size());
        });
  });
}

}  // namespace devserver
