#pragma once
// The progress page's refresh as a function of the download's figures: what
// each label and the bar show on one tick of the progress timer.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "delivery/download_run.h"

namespace delivery {

struct ProgressTexts {
  std::wstring speed;    // "lbl_dl_speed": "<size>/s"
  std::wstring size;     // "lbl_dl_size": "已完成：<done>/<total>"
  std::wstring percent;  // "lbl_dl_precent": "<n>%"
  int value = 0;         // "prog_download", 0 to 100
};

// The pattern of "lbl_dl_size" (the bytes done, then the total) as the
// program is written; the window passes it in its language.
inline constexpr wchar_t kDoneOfTotal[] = L"已完成：{}/{}";

// Formats a byte count as the shell does ("12.3 MB").
using ByteSizeFormatter = std::function<std::wstring(uint64_t)>;

// done = completed + received; percent = done * 100 / total in unsigned 64-bit
// integer arithmetic (the integer part), 100 for a total of 0, and never above
// 100 (a body longer than its configured size would otherwise run the bar past
// its end before the size check fails it).
// `doneOfTotal` is kDoneOfTotal or a translation with the same placeholders.
ProgressTexts MakeProgressTexts(const ProgressFigures& figures, const ByteSizeFormatter& format,
                                std::wstring_view doneOfTotal = kDoneOfTotal);

}  // namespace delivery
