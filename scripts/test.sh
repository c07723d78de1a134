#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows worlds, runs the
# native suite and the Windows suite under Wine, and prints one summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"

say() { printf 'test: %s\n' "$*"; }

build() {
    local preset=$1
    say "building $preset"
    cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 ||
        { cat "build/configure-$preset.log"; exit 1; }
    if ! cmake --build "build/$preset" >"build/build-$preset.log" 2>&1; then
        grep -E -A5 'error|FAILED' "build/build-$preset.log" | head -n 60
        exit 1
    fi
}

build native
build win64
build win32

# Windows programs need a display for their windows: start our own when there
# is none, and keep one wineserver for the whole run.
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# The Windows tests find a small disk at T: (a 1 MiB tmpfs, for writes that
# run out of room) when the machine lets us mount one, and the Recycle Bin,
# which Wine keeps as an XDG trash, in the build tree.
small_disk="$root/build/small-disk"
mkdir -p "$small_disk"
if ! mountpoint -q "$small_disk"; then
    mount -t tmpfs -o size=1m tovaki-small-disk "$small_disk" 2>/dev/null ||
        say "no small disk (mounting a tmpfs needs root): the disk-full tests are skipped"
fi
ln -sfn "$small_disk" "$WINEPREFIX/dosdevices/t:"
export XDG_DATA_HOME="$root/build/xdg-data"
rm -rf "$XDG_DATA_HOME/Trash"
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    mountpoint -q "$small_disk" && umount "$small_disk" 2>/dev/null || true
}
trap cleanup EXIT
# shellcheck source=display.sh
. "$root/scripts/display.sh"
wineserver -p 2>/dev/null || true  # one may already be running
# Wine's own services and desktop start now, with their output away from
# ctest's pipes, which would otherwise stay open behind the first test.
wine wineboot >/dev/null 2>&1

failed=0
total=0
bad=0
# A test that fails is run once more on its own: now and then a Windows
# program under Wine dies before its first line. One that fails again is a
# fault; one that passes is named in the output.
run_suite() {
    local name=$1 dir=$2 jobs=$3 log="build/$1-tests.log" rerun="build/$1-tests-again.log"
    say "running the $name suite"
    rm -f "$rerun"
    if ! ctest --test-dir "$dir" -j"$jobs" --output-on-failure >"$log" 2>&1; then
        grep -a -E '\*\*\*Failed|\(Failed\)|Timeout|Exception' "$log" | head -n 40 || true
        say "$name: running the failed tests again"
        ctest --test-dir "$dir" --rerun-failed --output-on-failure >"$rerun" 2>&1 || true
        grep -a -E '\*\*\*Failed|\(Failed\)|Timeout|Exception' "$rerun" | head -n 40 || true
    fi
    grep -a -E 'tests passed' "$log" | sed "s/^/test: $name: /" || true
    local count failures
    count=$(grep -a -oE 'out of [0-9]+' "$log" | awk '{ print $3 }' | tail -n 1)
    failures=$(grep -a -oE '[0-9]+ tests failed' "$log" | awk '{ print $1 }' | tail -n 1)
    if [ -f "$rerun" ]; then
        failures=$(grep -a -oE '[0-9]+ tests failed' "$rerun" | awk '{ print $1 }' | tail -n 1)
        grep -a -q 'out of' "$rerun" || failures=${count:-1}
        say "$name: ${failures:-0} failed again"
    fi
    total=$((total + ${count:-0}))
    bad=$((bad + ${failures:-0}))
    [ -n "$count" ] || failed=1
}
# The Windows tests share one prefix (its registry, its Windows folder), so
# they run one at a time.
run_suite native build/native 2
run_suite windows build/win64 1

# The release package and its checks, the removal script's in this prefix.
say "packaging"
"$root/scripts/package.sh" >build/package.log 2>&1 || { failed=1; tail -n 20 build/package.log; }
run_suite package build/package 1

if [ -x "$root/scripts/fuzz.sh" ]; then
    say "fuzzing briefly"
    "$root/scripts/fuzz.sh" 20 >build/fuzz-smoke.log 2>&1 || { failed=1; tail -n 20 build/fuzz-smoke.log; }
fi

# One summary over the suites, from ctest's own counts.
printf '%d passed, %d failed\n' "$((total - bad))" "$bad"
[ "$failed" = 0 ] && [ "$bad" = 0 ] && [ "$total" -gt 0 ]
