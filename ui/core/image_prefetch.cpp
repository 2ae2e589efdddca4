/*
 * Decodes a fixed list of package images on a worker thread started by the constructor, in list
 * order, while Take hands each finished image out once, on any thread. Take finds the first
 * untaken entry with the folded key and waits on the condition variable until the worker marks
 * that entry done. The mutex guards each entry's image, done and taken fields; path and key are
 * written before the thread starts. The destructor joins the thread, so every listed image has
 * been tried before the object goes.
 */
#include "ui/core/image_prefetch.h"

#include "common/log/log.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {
namespace {

// Package paths are ASCII; any other path is left to the window.
std::string ArchivePath(std::wstring_view path) {
  std::string out;
  for (wchar_t c : path) {
    // A NUL or any non-ASCII character yields an empty path, which Run does not read: the entry
    // finishes with no image.
    if (c <= 0 || c > 0x7F) return {};
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

ImagePrefetch::ImagePrefetch(std::span<const uint8_t> package, std::vector<std::wstring> paths, Decoder decode)
    : archive_(package), decode_(std::move(decode)) {
  entries_.reserve(paths.size());
  for (auto& path : paths) {
    std::wstring key = SkinManager::ImageKey(path);
    entries_.push_back({std::move(path), std::move(key), nullptr, false, false});
  }
  // Started last, after every entry exists; the vector never grows again, so references into it
  // stay valid for Run and Take.
  thread_ = std::thread(&ImagePrefetch::Run, this);
}

ImagePrefetch::~ImagePrefetch() {
  if (thread_.joinable()) thread_.join();
}

void ImagePrefetch::Run() {
  for (Entry& entry : entries_) {
    std::shared_ptr<IImage> image;
    const std::string path = ArchivePath(entry.path);
    auto bytes = path.empty() ? std::nullopt : archive_.ReadFile(path);
    if (bytes) image = decode_(*bytes, entry.path);
    if (!image) {
      PLOG_WARNING << "image not prefetched: " << entry.path;
    }
    // Reading and decoding run unlocked, so a Take for an entry that is already done is not held
    // up; only the result is published under the lock, and every waiter is woken because each
    // waits for its own entry.
    std::lock_guard<std::mutex> guard(lock_);
    entry.image = std::move(image);
    entry.done = true;
    doneChanged_.notify_all();
  }
}

std::shared_ptr<IImage> ImagePrefetch::Take(std::wstring_view path) {
  const std::wstring key = SkinManager::ImageKey(path);
  std::unique_lock<std::mutex> guard(lock_);
  for (Entry& entry : entries_) {
    if (entry.key != key || entry.taken) continue;
    // The wait releases the lock; an entry that failed still ends done, so Take returns null for
    // it and marks it taken.
    doneChanged_.wait(guard, [&entry] { return entry.done; });
    entry.taken = true;
    // Moved out, so the prefetch keeps no reference to an image once it is taken.
    return std::move(entry.image);
  }
  return nullptr;
}

std::vector<std::wstring> ImagePrefetch::UntakenForTesting() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::wstring> paths;
  for (const Entry& entry : entries_) {
    if (!entry.taken) paths.push_back(entry.path);
  }
  return paths;
}

}  // namespace SkinUI
