#pragma once
// The user's display language.
#include <cstdint>

namespace installer {

// Its Windows language id (LANGID): GetUserDefaultUILanguage on Windows; on
// Linux the locale environment (LC_ALL, LC_MESSAGES, LANG) read the same way,
// for tests.
uint16_t UserUiLanguage();

}  // namespace installer
