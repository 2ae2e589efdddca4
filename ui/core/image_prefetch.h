#pragma once
// Images decoded ahead of need on a thread of their own. Start-up names the
// first page's images before COM, GDI+ and the window exist; the window's
// first paint then takes them ready instead of decoding them itself, and the
// decoding overlaps the wait for the desktop and the window's creation.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ui/package/zip_archive.h"
#include "ui/platform/renderer.h"

namespace SkinUI {

class ImagePrefetch {
 public:
  // Decodes one image's bytes, on the prefetch thread: it must touch nothing
  // of the UI thread. Null for bytes it cannot decode.
  using Decoder = std::function<std::shared_ptr<IImage>(std::span<const uint8_t> bytes, std::wstring_view name)>;

  // Starts decoding `paths` (package paths, as the markup names them) in
  // order from the zip archive `package`, which is copied.
  ImagePrefetch(std::span<const uint8_t> package, std::vector<std::wstring> paths, Decoder decode);
  // Waits for the thread (the decoding of the images not yet done).
  ~ImagePrefetch();
  ImagePrefetch(const ImagePrefetch&) = delete;
  ImagePrefetch& operator=(const ImagePrefetch&) = delete;

  // The decoded image of `path` (folded as SkinManager folds image paths),
  // waiting for it if its turn has not come; handed out once. Null when the
  // path is not listed, was taken before, or failed to decode: the caller
  // then decodes it itself. Any thread.
  std::shared_ptr<IImage> Take(std::wstring_view path);
  // The listed paths not taken so far (tests check that a list holds only
  // what its window uses).
  std::vector<std::wstring> UntakenForTesting() const;

 private:
  struct Entry {
    std::wstring path;  // as listed
    std::wstring key;   // folded
    std::shared_ptr<IImage> image;
    bool done = false;
    bool taken = false;
  };

  void Run();

  const ZipArchive archive_;  // read by the thread only
  Decoder decode_;
  mutable std::mutex lock_;
  std::condition_variable doneChanged_;
  std::vector<Entry> entries_;  // fixed in size once the thread runs
  std::thread thread_;
};

}  // namespace SkinUI
