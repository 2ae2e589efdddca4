// The C++ library's default terminate handler writes the demangled type name of
// an uncaught exception to a console this GUI program does not have, and for
// that links the library's symbol demangler (some 45 KiB) into the program.
// This definition takes its place in the installer's executable: an uncaught
// exception still ends the process, as abort() does after the message.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
