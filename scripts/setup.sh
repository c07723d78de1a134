#!/usr/bin/env bash
# Installs everything the build and the tests need, on a fresh machine or an
# old one: Debian packages, the Japanese locale, libjpeg-turbo and GoogleTest
# built for Windows, and a Wine prefix in the build tree. Each step is skipped
# when its result is already there, so a second run takes a second or two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"
log="$root/build/setup.log"
mkdir -p "$deps"
: >"$log"

step() { printf 'setup: %s\n' "$*" >&2; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    libjpeg62-turbo-dev libjpeg-turbo-progs libgtest-dev googletest
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nasm dpkg-dev
    wine wine64 xvfb x11-apps xauth imagemagick icoutils libstb-dev
    fonts-ipafont-gothic locales hyperfine time zip python3 python3-pefile
)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    step "installing ${missing[*]}"
    as_root apt-get update >>"$log" 2>&1
    # wine32 must stay away: with it, wine picks the 32-bit loader, which
    # this kernel cannot run.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}" >>"$log" 2>&1
}

japanese_locale() {
    locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' && return
    step "generating the ja_JP.UTF-8 locale"
    as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 >>"$log" 2>&1
}

# Debian's source of libjpeg-turbo, the same release as the native library.
jpeg_source() {
    local src
    src=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' 2>/dev/null | head -n 1)
    if [ -z "$src" ]; then
        if ! apt-get source --print-uris libjpeg-turbo >/dev/null 2>&1; then
            step "enabling Debian source packages"
            local f=/etc/apt/sources.list.d/debian.sources
            if [ -f "$f" ]; then
                as_root sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
            else
                as_root sed -i -E 'p; s/^deb /deb-src /' /etc/apt/sources.list
            fi
            as_root apt-get update >>"$log" 2>&1
        fi
        step "fetching the libjpeg-turbo source"
        mkdir -p "$deps/src"
        (cd "$deps/src" && apt-get source --download-only libjpeg-turbo >>"$log" 2>&1 &&
            dpkg-source --no-check -x ./libjpeg-turbo_*.dsc >>"$log" 2>&1)
        src=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    fi
    printf '%s\n' "$src"
}

jpeg_for() {
    local triplet=$1 prefix="$deps/$1"
    [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/bin/cjpeg.exe" ] && return
    local src
    src=$(jpeg_source)
    step "building libjpeg-turbo for $triplet"
    cmake -S "$src" -B "$deps/build/jpeg-$triplet" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-${triplet%%-*}.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DCMAKE_ASM_NASM_COMPILER=nasm >>"$log" 2>&1
    # cjpeg.exe too: the benchmark measures Tovaki.exe against it.
    cmake --build "$deps/build/jpeg-$triplet" --target jpeg-static cjpeg-static >>"$log" 2>&1
    mkdir -p "$prefix/lib" "$prefix/include" "$prefix/bin"
    cp "$deps/build/jpeg-$triplet/libjpeg.a" "$prefix/lib/"
    cp "$deps/build/jpeg-$triplet/cjpeg-static.exe" "$prefix/bin/cjpeg.exe"
    cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$deps/build/jpeg-$triplet/jconfig.h" \
        "$prefix/include/"
}

gtest_for() {
    local triplet=$1 prefix="$deps/$1"
    [ -f "$prefix/lib/libgtest.a" ] && return
    step "building GoogleTest for $triplet"
    cmake -S /usr/src/googletest -B "$deps/build/gtest-$triplet" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-${triplet%%-*}.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >>"$log" 2>&1
    cmake --build "$deps/build/gtest-$triplet" --target install >>"$log" 2>&1
}

wine_prefix() {
    # shellcheck source=wine-env.sh
    . "$root/scripts/wine-env.sh"
    if [ ! -f "$WINEPREFIX/.tovaki-ready" ]; then
        step "creating the Wine prefix (Japanese locale and fonts)"
        rm -rf "$WINEPREFIX"
        wineboot -i >>"$log" 2>&1
        wineserver -w
        touch "$WINEPREFIX/.tovaki-ready"
    fi
    # Japanese font names the program asks for, drawn with the IPA fonts; and
    # a virtual desktop, in which windows get title bars and Wine manages
    # activation itself instead of waiting on an X server without a window
    # manager (two seconds at every closed dialog otherwise).
    local reg="$deps/prefix.reg"
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="IPAPGothic"
"MS Gothic"="IPAGothic"
"MS PGothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS Shell Dlg"="IPAPGothic"
"MS Shell Dlg 2"="IPAPGothic"
"Tahoma"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"
REG
    cmp -s "$reg" "$WINEPREFIX/.tovaki-prefix.reg" && return
    step "applying the Wine prefix settings"
    # regedit reads a .reg file in the ANSI code page.
    iconv -f UTF-8 -t CP932 "$reg" >"$reg.932"
    wine regedit "$reg.932" >>"$log" 2>&1
    cp "$reg" "$WINEPREFIX/.tovaki-prefix.reg"
}

install_packages
japanese_locale
jpeg_for x86_64-w64-mingw32
jpeg_for i686-w64-mingw32
gtest_for x86_64-w64-mingw32
wine_prefix
step "ready"
