#!/usr/bin/env bash
# Runs the zip's uninstall.cmd under Wine in the test suite's prefix, after
# writing what Tovaki writes among look-alikes that must stay: other verbs of
# the same class (one named Tovaki2), the class's own value, other ini files.
#
#   check_uninstall.sh ZIP CASE
#
#   yes-machine   .bmp names a class of the machine; the verb there and its
#                 per-user copy; answer Y
#   yes-bmpfile   .bmp had no class, so Tovaki gave it bmpfile; answer y
#   yes-per-user  the user's .bmp names a class of their own, spaces in its
#                 name, and only the user has the verb; answer Y
#   no, enter     as yes-machine; answer N, or only Enter
#
# After a yes the registry's classes and the ini files must be exactly as
# before Tovaki wrote; otherwise exactly as after. The prefix's own keys and
# files are put back in the end.
set -euo pipefail
zip=$(realpath "$1")
case=$2
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/wine-env.sh
. "$root/scripts/wine-env.sh"

fail() { printf 'uninstall %s: %s\n' "$case" "$*" >&2; exit 1; }

machine='HKEY_LOCAL_MACHINE\Software\Classes'
user='HKEY_CURRENT_USER\Software\Classes'
machine_class=TovakiTest.Picture
user_class="TovakiTest User Picture"
# Each case: the classes that .bmp names machine-wide and per user (none when
# empty), the class keys under which Tovaki wrote its verb, the answer typed.
machine_and_user() {
    bmp_machine=$machine_class bmp_user=""
    verbs=("$machine\\$machine_class" "$user\\$machine_class")
}
case $case in
yes-machine) machine_and_user && answer='Y\r\n' ;;
no) machine_and_user && answer='N\r\n' ;;
enter) machine_and_user && answer='\r\n' ;;
yes-bmpfile) bmp_machine=bmpfile bmp_user="" verbs=("$machine\\bmpfile") answer='y\r\n' ;;
yes-per-user) bmp_machine=$machine_class bmp_user=$user_class verbs=("$user\\$user_class") answer='Y\r\n' ;;
*) fail "unknown case" ;;
esac

work=$(mktemp -d)
wwork=$(winepath -w "$work")
# Commands for Wine's cmd, written in UTF-8: run_batch NAME <<EOF
run_batch() {
    { echo '@echo off'; cat; } | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$work/$1.cmd"
    wine cmd /c "$wwork\\$1.cmd"
}

windows="$WINEPREFIX/drive_c/windows"
store="$(winepath -u "$(run_batch appdata <<<'echo %LOCALAPPDATA%' | tr -d '\r')")/VirtualStore/windows"
ini_files=("$windows/Tovaki.ini" "$windows/Tovaki2.ini" "$store/Tovaki.ini" "$store/Tovaki2.ini")
# The prefix's keys that the test changes, and those that are the test's own.
shared_keys=("$machine\\.bmp" "$machine\\bmpfile" "$user\\.bmp" "$user\\bmpfile")
own_keys=("$machine\\$machine_class" "$user\\$machine_class" "$machine\\$user_class" "$user\\$user_class")

clear_keys() {
    local n
    for n in "${!shared_keys[@]}"; do
        [ "${1:-}" = save ] && echo "reg export \"${shared_keys[$n]}\" \"$wwork\\saved-$n.reg\" /y >nul 2>&1"
        echo "reg delete \"${shared_keys[$n]}\" /f >nul 2>&1"
    done
    for n in "${own_keys[@]}"; do echo "reg delete \"$n\" /f >nul 2>&1"; done
}
restore() {
    {
        clear_keys
        local n
        for n in "${!shared_keys[@]}"; do
            [ -f "$work/saved-$n.reg" ] && echo "reg import \"$wwork\\saved-$n.reg\" >nul 2>&1"
        done
    } | run_batch restore || true
    for n in "${!ini_files[@]}"; do
        rm -f "${ini_files[$n]}"
        [ -f "$work/saved-$n.ini" ] && cp -p "$work/saved-$n.ini" "${ini_files[$n]}"
    done
    rm -rf "$work"
}
trap restore EXIT
# A key that is not there is neither saved nor deleted: no status to heed.
clear_keys save | run_batch save || true
for n in "${!ini_files[@]}"; do
    if [ -f "${ini_files[$n]}" ]; then mv "${ini_files[$n]}" "$work/saved-$n.ini"; fi
done
mkdir -p "$store"

# A .reg file written in UTF-8, imported in the ANSI code page.
import_reg() {
    { echo REGEDIT4; cat; } | iconv -f UTF-8 -t CP932 >"$work/$1.reg"
    wine reg import "$wwork\\$1.reg" >/dev/null 2>&1 || fail "cannot import $1"
}
# A class with its own name and two verbs that are not Tovaki's.
class_keys() {
    printf '[%s]\n@="%s"\n' "$1" "$2"
    printf '[%s\\shell\\open\\command]\n@="mspaint.exe \\"%%1\\""\n' "$1"
    printf '[%s\\shell\\Tovaki2\\command]\n@="\\"C:\\\\Tools\\\\Tovaki2.exe\\" \\"%%1\\""\n' "$1"
}
snapshot() {
    run_batch "snapshot-$1" <<EOF
reg export "$machine" "$wwork\\$1-machine.reg" /y >nul
reg export "$user" "$wwork\\$1-user.reg" /y >nul
EOF
    find "$windows" -maxdepth 1 -iname '*.ini' -exec md5sum {} + | sort >"$work/$1-files"
    find "$store" -type f -exec md5sum {} + | sort >>"$work/$1-files"
}
# Compares two snapshots; shows the first differences.
same() {
    local part
    for part in machine.reg user.reg files; do
        cmp -s "$work/$1-$part" "$work/$2-$part" && continue
        if [ "$part" = files ]; then
            diff "$work/$1-$part" "$work/$2-$part" >&2 || true
        else
            diff <(iconv -f UTF-16 -t UTF-8 "$work/$1-$part") <(iconv -f UTF-16 -t UTF-8 "$work/$2-$part") |
                head -n 20 >&2 || true
        fi
        fail "$part: $3"
    done
}

# Before Tovaki: the classes of .bmp with verbs of other programs, and ini
# files of other programs beside Tovaki's.
{
    printf '[%s\\.bmp]\n@="%s"\n' "$machine" "$bmp_machine"
    if [ "$bmp_machine" = bmpfile ]; then
        class_keys "$machine\\bmpfile" "ビットマップファイル"
    else
        class_keys "$machine\\$bmp_machine" "テスト用の画像"
        printf '[%s\\%s\\shell\\edit\\command]\n@="mspaint.exe \\"%%1\\""\n' "$user" "$bmp_machine"
    fi
    if [ -n "$bmp_user" ]; then
        printf '[%s\\.bmp]\n@="%s"\n' "$user" "$bmp_user"
        class_keys "$user\\$bmp_user" "利用者の画像"
    fi
} | import_reg world
printf '[Other]\r\nkey=1\r\n' >"$windows/Tovaki2.ini"
printf '[Other]\r\nkey=2\r\n' >"$store/Tovaki2.ini"
[[ $case == yes-* ]] && snapshot before

# What Tovaki writes: the verb and its command, and Tovaki.ini in both places.
for verb in "${verbs[@]}"; do
    printf '[%s\\shell\\Tovaki]\n@="JPEGに変換(&J)"\n' "$verb"
    printf '[%s\\shell\\Tovaki\\command]\n@="\\"C:\\\\Program Files\\\\Tovaki\\\\Tovaki.exe\\" \\"%%1\\""\n' "$verb"
done | import_reg tovaki
for ini in "$windows/Tovaki.ini" "$store/Tovaki.ini"; do
    printf '[compression]\r\npercent=80\r\n[filesave]\r\nto=\r\n[fileopen]\r\nwith=\r\n[filedelete]\r\nis=0\r\n' >"$ini"
done
for verb in "${verbs[@]}"; do
    echo "reg query \"$verb\\shell\\Tovaki\\command\" >nul 2>&1"
    echo "if errorlevel 1 echo missing: $verb"
done | run_batch check >"$work/check.txt"
! grep -a missing "$work/check.txt" >&2 || fail "the verb was not written"
[[ $case == yes-* ]] || snapshot written

mkdir "$work/package"
/usr/bin/python3 -m zipfile -e "$zip" "$work/package"
code=0
# shellcheck disable=SC2059
(cd "$work/package" && printf "$answer" | wine cmd /c uninstall.cmd >"$work/output" 2>&1) || code=$?
iconv -f CP932 -t UTF-8 "$work/output" >"$work/output.txt" || fail "the script's output is not Shift-JIS"
grep -q '削除してよろしいですか' "$work/output.txt" || { cat "$work/output.txt" >&2; fail "no question asked"; }
snapshot after

if [[ $case == yes-* ]]; then
    [ "$code" = 0 ] || { cat "$work/output.txt" >&2; fail "exit code $code, not 0"; }
    same before after "not exactly what Tovaki wrote was removed"
else
    [ "$code" = 1 ] || { cat "$work/output.txt" >&2; fail "exit code $code, not 1"; }
    same written after "something was removed without a yes"
fi
printf 'uninstall %s: ok\n' "$case"
