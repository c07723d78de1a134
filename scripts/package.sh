#!/usr/bin/env bash
# Builds the release package build/dist/Tovaki-<version>.zip: the 32-bit
# release Tovaki.exe, stripped; the user guide README.txt (UTF-8 with a byte
# order mark and CRLF, as Notepad reads Japanese); LICENSE.txt; and
# uninstall.cmd (Shift-JIS with CRLF, as cmd.exe reads it). The version is the
# one in project() of CMakeLists.txt. The package's checks are ctest tests of
# the build folder build/package (scripts/test.sh runs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

build=build/package
cmake --preset win32 -B "$build" -DTOVAKI_PACKAGE=ON >build/configure-package.log 2>&1 ||
    { cat build/configure-package.log; exit 1; }
cmake --build "$build" --target Tovaki >build/build-package.log 2>&1 ||
    { grep -E -A5 'error|FAILED' build/build-package.log | head -n 60; exit 1; }
version=$(cat "$build/dist/version.txt")

stage="$build/dist/Tovaki-$version"
zip="$root/build/dist/Tovaki-$version.zip"
rm -rf "$stage" "$zip"
mkdir -p "$stage" "$(dirname "$zip")"

crlf() { sed 's/\r$//; s/$/\r/'; }
i686-w64-mingw32-strip -o "$stage/Tovaki.exe" "$build/Tovaki.exe"
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g" dist/README.txt.in | crlf; } >"$stage/README.txt"
crlf <dist/LICENSE.txt >"$stage/LICENSE.txt"
iconv -f UTF-8 -t CP932 dist/uninstall.cmd | crlf >"$stage/uninstall.cmd"

# The same bytes from the same commit: fixed times, no extra attributes.
touch -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)" "$stage"/*
(cd "$stage" && TZ=UTC zip -q -X -D "$zip" Tovaki.exe README.txt LICENSE.txt uninstall.cmd)
printf 'package: %s (%s bytes)\n' "${zip#"$root"/}" "$(stat -c %s "$zip")"
