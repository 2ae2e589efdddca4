# Third-party libraries, all from Debian's packages. The header-only ones serve
# both builds; for the Windows build their folders are linked into a private
# include directory so that no Linux system header leaks into a mingw compile.
set(QIRA_HEADER_LIBS ${CMAKE_BINARY_DIR}/deps/include)
file(MAKE_DIRECTORY ${QIRA_HEADER_LIBS})
foreach(dir fmt nlohmann concurrentqueue)
  if(NOT EXISTS ${QIRA_HEADER_LIBS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${QIRA_HEADER_LIBS}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(qira_headers INTERFACE)
target_include_directories(qira_headers SYSTEM INTERFACE ${QIRA_HEADER_LIBS})
target_compile_definitions(qira_headers INTERFACE FMT_HEADER_ONLY)
if(WIN32)
  # The program formats no floating-point numbers with fmt; leaving fmt's
  # float formatting out (its shortest-representation tables and algorithms,
  # for narrow and wide text) keeps the installer small.
  target_compile_definitions(qira_headers INTERFACE FMT_USE_FLOAT=0 FMT_USE_DOUBLE=0
    FMT_USE_LONG_DOUBLE=0 FMT_STATIC_THOUSANDS_SEPARATOR=0)
endif()

# stb_image (Debian's libstb-dev) decodes PNGs in both builds. Header only:
# the Windows build takes a copy, since the host's include folder is no place
# for a cross compiler to look.
find_path(QIRA_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT QIRA_STB_DIR)
  message(FATAL_ERROR "stb_image.h is missing: install libstb-dev (scripts/setup.sh)")
endif()
file(COPY ${QIRA_STB_DIR}/stb_image.h DESTINATION ${CMAKE_BINARY_DIR}/deps/stb)
add_library(qira_stb INTERFACE)
target_include_directories(qira_stb SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/deps/stb)

if(WIN32)
  set(QIRA_CURL_WIN32_DIR "${CMAKE_SOURCE_DIR}/build/deps/curl-win32" CACHE PATH
      "static libcurl built with Schannel by scripts/build-curl-win32.sh")
  if(NOT EXISTS ${QIRA_CURL_WIN32_DIR}/lib/libcurl.a)
    message(FATAL_ERROR "libcurl for mingw is missing: run scripts/build-curl-win32.sh")
  endif()
  add_library(qira_curl INTERFACE)
  target_include_directories(qira_curl SYSTEM INTERFACE ${QIRA_CURL_WIN32_DIR}/include)
  target_compile_definitions(qira_curl INTERFACE CURL_STATICLIB)
  target_link_libraries(qira_curl INTERFACE ${QIRA_CURL_WIN32_DIR}/lib/libcurl.a
      z ws2_32 crypt32 bcrypt secur32 advapi32 iphlpapi wldap32 normaliz)
  add_library(qira_zlib INTERFACE)
  target_link_libraries(qira_zlib INTERFACE z)
  set(QIRA_GIFLIB_WIN32_DIR "${CMAKE_SOURCE_DIR}/build/deps/giflib-win32" CACHE PATH
      "static giflib (reading only) built by scripts/build-giflib-win32.sh")
  if(NOT EXISTS ${QIRA_GIFLIB_WIN32_DIR}/lib/libgif.a)
    message(FATAL_ERROR "giflib for mingw is missing: run scripts/build-giflib-win32.sh")
  endif()
  add_library(qira_gif INTERFACE)
  target_include_directories(qira_gif SYSTEM INTERFACE ${QIRA_GIFLIB_WIN32_DIR}/include)
  target_link_libraries(qira_gif INTERFACE ${QIRA_GIFLIB_WIN32_DIR}/lib/libgif.a)
else()
  find_package(CURL REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(OpenSSL REQUIRED)
  find_package(Threads REQUIRED)
  add_library(qira_curl INTERFACE)
  target_link_libraries(qira_curl INTERFACE CURL::libcurl)
  add_library(qira_zlib INTERFACE)
  target_link_libraries(qira_zlib INTERFACE ZLIB::ZLIB)
  find_package(GIF REQUIRED)
  add_library(qira_gif INTERFACE)
  target_link_libraries(qira_gif INTERFACE GIF::GIF)
endif()
