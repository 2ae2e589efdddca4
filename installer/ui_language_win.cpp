/*
 * Reads the user's UI language id straight from the system.
 */
#include <windows.h>

#include "installer/ui_language.h"

namespace installer {

uint16_t UserUiLanguage() { return GetUserDefaultUILanguage(); }

}  // namespace installer
