#!/usr/bin/env bash
# Builds a static 32-bit libcurl with Schannel and zlib from Debian's curl source
# package, once; later runs find the cached result under build/deps and return.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
prefix=$deps/curl-win32
# What the installer uses: HTTP and HTTPS (Schannel), redirects, cookies in
# memory, pause and resume, progress; nothing else is built in. Size first:
# C code needs no unwind tables, as no exception passes through libcurl.
host=i686-w64-mingw32
cflags="-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables"
options="--with-schannel --with-zlib --disable-shared --enable-static
  --without-libpsl --without-brotli --without-zstd --without-libidn2 --without-nghttp2
  --without-librtmp --without-libssh2 --disable-ldap --disable-ldaps --disable-rtsp
  --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap
  --disable-smtp --disable-gopher --disable-mqtt --disable-smb --disable-manual
  --disable-docs --enable-ipv6 --disable-ftp --disable-file --disable-ntlm-wb
  --disable-crypto-auth
  --disable-doh --disable-netrc --disable-alt-svc --disable-hsts --disable-mime
  --disable-unix-sockets --disable-progress-meter --disable-get-easy-options
  --disable-headers-api --disable-tls-srp --disable-verbose"
# The C runtime's own scanf (cookie parsing) rather than mingw's larger one.
cppflags="-I/usr/$host/include -D__USE_MINGW_ANSI_STDIO=0"
recipe="$cflags $cppflags $options"
if [ -f "$prefix/lib/libcurl.a" ] && [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ]; then
  exit 0
fi

src=$deps/curl-src
rm -rf "$src" "$prefix"
mkdir -p "$src"
cd "$src"
apt-get source -qq --download-only curl >/dev/null 2>&1 || apt-get source --download-only curl
dsc=$(ls curl_*.dsc | head -n1)
dpkg-source -x --skip-patches "$dsc" tree >/dev/null
cd tree
# shellcheck disable=SC2086
./configure -q --host=$host --prefix="$prefix" \
  CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib CFLAGS="$cflags" \
  CPPFLAGS="$cppflags" LDFLAGS="-L/usr/$host/lib" $options >/dev/null
make -s -j"$(nproc)" -C lib >/dev/null
make -s -C lib install >/dev/null
make -s -C include install >/dev/null
printf %s "$recipe" > "$prefix/.complete"
rm -rf "$src"
