# Platform selection: every platform-specific unit is a pair of files,
# name_win.cpp and name_linux.cpp, beside a portable name.h.
if(WIN32)
  set(QIRA_PLATFORM win)
else()
  set(QIRA_PLATFORM linux)
endif()

# qira_platform_sources(<target> <dir/name> ...): adds dir/name_<platform>.cpp.
function(qira_platform_sources target)
  foreach(stem IN LISTS ARGN)
    target_sources(${target} PRIVATE ${stem}_${QIRA_PLATFORM}.cpp)
  endforeach()
endfunction()

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  add_compile_options(-Wall -Wextra)
  # One self-contained executable: no libstdc++/libgcc/winpthread DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # A web installer is downloaded before anything else happens: optimised for
  # size (its hot paths are in the system's GDI+, CryptoAPI and network code,
  # and the few of its own are built for speed where they are declared), and
  # every function and datum the program never reaches left out.
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  # No RTTI: the controls answer an interface query (ControlCast) and the
  # renderer's objects name their kind (RendererCast); exceptions keep the
  # type information they need.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
  # No link-time optimisation: mingw-w64's GCC 12 stops with an internal
  # error (binds_to_current_def_p) on this code base.
else()
  add_compile_options(-Wall -Wextra)
endif()

# The requirements service's patterns are compiled with std::regex, whose
# matcher recurses once per automaton state. libstdc++ refuses patterns above
# this many states; its default (100000) lets a short served pattern such as
# "(a?){15000}" overflow a worker thread's stack. Every unit sees the same
# value, so the regex templates stay one definition.
add_compile_definitions(_GLIBCXX_REGEX_STATE_LIMIT=4096)

set(QIRA_SANITIZE "" CACHE STRING "address;undefined, or thread, for the sanitizer presets")
if(QIRA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QIRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
