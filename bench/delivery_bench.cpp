// The whole download path of one package file (request layer, MD5 of every
// chunk, write, size and digest check, rename) against `curl -o` followed by
// `md5sum` of the same file in the same run, and against `curl -o` alone; the
// peak resident memory of the process above its idle size.
// usage: delivery_bench URL SIZE MD5 OUTPUT_DIR [--ours-only]
//   --ours-only: only the download path's time (the Windows build under Wine).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/base/digest.h"
#include "delivery/fetch_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// VmHWM or VmRSS of this process in KiB; 0 where /proc is not there.
long StatusKib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(field));
  return 0;
}

double Ours(const delivery::DownloadItem& item, const VaroBase::HashProv& provider) {
  std::filesystem::remove(std::filesystem::path(item.path));
  const auto t0 = Clock::now();
  const delivery::FetchResult r = delivery::FetchFile(item, provider);
  const double s = Seconds(t0);
  if (r.outcome != delivery::FetchOutcome::kDone) {
    std::fprintf(stderr, "download path: %s (%d %s)\n", delivery::OutcomeName(r.outcome), r.response.error,
                 r.response.errorMessage.c_str());
    return -1;
  }
  return s;
}

double Command(const std::string& cmd) {
  const auto t0 = Clock::now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return Seconds(t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s URL SIZE MD5 OUTPUT_DIR [--ours-only]\n", argv[0]);
    return 2;
  }
  const bool oursOnly = argc > 5 && std::string(argv[5]) == "--ours-only";
  const long idleKib = StatusKib("VmRSS:");
  delivery::DownloadItem item;
  item.url = argv[1];
  item.size = std::strtoull(argv[2], nullptr, 10);
  item.md5 = VaroBase::HexToBytes(argv[3]);
  item.path = (std::filesystem::path(argv[4]) / "delivery_bench.bin").wstring();
  const std::string out = std::string(argv[4]) + "/curl_bench.bin";
  VaroBase::HashProv provider;
  provider.AcquireContext();

  double ours = 1e9, curlMd5 = 1e9, curlOnly = 1e9;
  for (int round = 0; round < 3; ++round) {  // best of three, interleaved
    const double a = Ours(item, provider);
    if (a < 0) return 1;
    ours = std::min(ours, a);
    if (oursOnly) continue;
    const double b = Command("curl -s -f -k -o '" + out + "' '" + item.url + "'");
    const double c = Command("md5sum '" + out + "' >/dev/null");
    if (b < 0 || c < 0) {
      std::fprintf(stderr, "curl or md5sum failed\n");
      return 1;
    }
    curlOnly = std::min(curlOnly, b);
    curlMd5 = std::min(curlMd5, b + c);
  }
  std::filesystem::remove(std::filesystem::path(item.path));
  std::filesystem::remove(out);
  const double mib = static_cast<double>(item.size) / (1 << 20);
  if (oursOnly) {
    std::printf("delivery_bench: %.0f MiB  download path %.3f s (%.0f MiB/s)\n", mib, ours, mib / ours);
    return 0;
  }
  std::printf("delivery_bench: %.0f MiB  download path %.3f s (%.0f MiB/s)  curl -o + md5sum %.3f s  "
              "ratio %.3f (target >= 1.0)  curl -o alone %.3f s  ratio %.3f\n",
              mib, ours, mib / ours, curlMd5, curlMd5 / ours, curlOnly, curlOnly / ours);
  const long peakKib = StatusKib("VmHWM:");
  std::printf("delivery_bench: peak resident %.1f MiB, idle %.1f MiB, above idle %.1f MiB (target <= 32)\n",
              peakKib / 1024.0, idleKib / 1024.0, (peakKib - idleKib) / 1024.0);
  return 0;
}
