#!/usr/bin/env bash
# Saves pictures of the settings dialog, the destination folder dialog and
# the message boxes as a user sees them, title bars included (in a Wine
# virtual desktop), at 96 and at 144 pixels per inch, into build/screenshots/.
#
#   scripts/screenshots.sh [PROGRAM.exe]
#
# PROGRAM defaults to build/win64/Tovaki.exe, which shows its settings dialog
# when started without an argument. The prefix's LogPixels and settings file
# are put back afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

out="$root/build/screenshots"
work="$out/work"
mkdir -p "$out"
rm -rf "$work"
mkdir -p "$work"

if [ $# -ge 1 ]; then
    program=$(realpath "$1")
else
    cmake --build build/win64 --target Tovaki >/dev/null
    program="$root/build/win64/Tovaki.exe"
fi

# The driver presses the program's buttons from inside the virtual desktop,
# where the script cannot reach.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -finput-charset=UTF-8 -fexec-charset=CP932 -static \
    scripts/screenshot_driver.cpp -o "$work/driver.exe"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"

# shellcheck source=display.sh
. "$root/scripts/display.sh"
wineserver -p 2>/dev/null || true  # already running is fine

# What the run changes in the prefix, put back on every way out.
desktop_key='HKCU\Control Panel\Desktop'
old_dpi=$(wine reg query "$desktop_key" /v LogPixels 2>/dev/null | tr -d '\r' |
    awk '$1 == "LogPixels" { print $3 }' || true)
settings="$WINEPREFIX/drive_c/windows/Tovaki.ini"
[ -f "$settings" ] && mv "$settings" "$work/Tovaki.ini.saved"
restore() {
    if [ -n "$old_dpi" ]; then
        wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$((old_dpi))" /f >/dev/null 2>&1 || true
    else
        wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
    fi
    rm -rf "$settings"
    [ -f "$work/Tovaki.ini.saved" ] && mv "$work/Tovaki.ini.saved" "$settings"
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap restore EXIT

# The user's way through the dialogs: the settings dialog, the folder dialog,
# the two notices of a missing entry and, with a folder in the settings
# file's place, the message loop's error report.
T=$'\t'
cat >"$work/steps.txt" <<STEPS
wait${T}Tovakiの設定
shot${T}settings
click${T}Tovakiの設定${T}参照
wait${T}JPEGファイルの保存先
shot${T}folder
click${T}JPEGファイルの保存先${T}ｷｬﾝｾﾙ
gone${T}JPEGファイルの保存先
click${T}Tovakiの設定${T}別のディレクトリ
click${T}Tovakiの設定${T}ＯＫ
wait${T}Tovaki
shot${T}notice-destination
click${T}Tovaki${T}OK
gone${T}Tovaki
click${T}Tovakiの設定${T}元のBMPファイルと同じディレクトリ
click${T}Tovakiの設定${T}変換後、以下のソフトウェアで開く
click${T}Tovakiの設定${T}ＯＫ
wait${T}Tovaki
shot${T}notice-program
click${T}Tovaki${T}OK
gone${T}Tovaki
click${T}Tovakiの設定${T}変換後、以下のソフトウェアで開く
click${T}Tovakiの設定${T}ＯＫ
wait${T}Tovaki
shot${T}error
click${T}Tovaki${T}OK
gone${T}Tovaki
close${T}Tovakiの設定
STEPS
iconv -f UTF-8 -t CP932 "$work/steps.txt" >"$work/steps.932"
shot_names=$(awk -F'\t' '$1 == "shot" { print $2 }' "$work/steps.txt")

run_at() {
    local dpi=$1 desktop="tovaki$1"
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    rm -f "$work"/*.request "$work"/*.done "$work/finished" "$work/failed"
    rm -rf "$settings"
    mkdir "$settings"  # refuses the write, for the error report

    wine explorer "/desktop=$desktop,1024x768" "$program" >/dev/null 2>&1 &
    wine explorer "/desktop=$desktop,1024x768" "$(winepath -w "$work/driver.exe")" \
        "$(winepath -w "$work/steps.932")" "$(winepath -w "$work")" >/dev/null 2>&1 &

    for name in $shot_names; do
        for _ in $(seq 300); do
            [ -e "$work/$name.request" ] || [ -e "$work/failed" ] && break
            sleep 0.1
        done
        [ -e "$work/failed" ] && break
        [ -e "$work/$name.request" ] || { echo "screenshots: no $name at $dpi dpi" >&2; return 1; }
        sleep 0.5  # the last paint
        import -window root -crop 1024x768+0+0 +repage "$out/$name-$dpi.png"
        touch "$work/$name.done"
    done
    for _ in $(seq 100); do [ -e "$work/finished" ] || [ -e "$work/failed" ] && break; sleep 0.1; done
    if [ -e "$work/failed" ]; then
        echo "screenshots: step failed at $dpi dpi: $(iconv -f CP932 -t UTF-8 "$work/failed")" >&2
        return 1
    fi
    # The desktop closes with the program.
    sleep 2
}

run_at 96
run_at 144
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
