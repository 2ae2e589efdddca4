#include <cstdlib>
#include <string_view>

#include "installer/ui_language.h"

namespace installer {

// The first locale variable set, as Windows would report it: Chinese by its
// region, anything else English (US).
uint16_t UserUiLanguage() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = std::getenv(name);
    if (locale && *locale) break;
  }
  const std::string_view value = locale ? locale : "";
  if (value.substr(0, 2) != "zh") return 0x0409;
  const std::string_view region = value.size() >= 5 ? value.substr(3, 2) : "";
  if (region == "TW") return 0x0404;
  if (region == "HK") return 0x0C04;
  if (region == "MO") return 0x1404;
  if (region == "SG") return 0x1004;
  return 0x0804;
}

}  // namespace installer
