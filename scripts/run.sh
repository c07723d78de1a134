#!/usr/bin/env bash
# Builds Tovaki.exe and runs it under Wine with the Japanese locale: the
# settings dialog without an argument, a conversion of FILE with one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake --preset win64 >"$root/build/configure-win64.log" 2>&1 || { cat "$root/build/configure-win64.log"; exit 1; }
cmake --build "$root/build/win64" --target Tovaki >/dev/null
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
[ -n "${DISPLAY:-}" ] || echo "run: no DISPLAY; the windows go to a virtual one nobody sees" >&2
# shellcheck source=display.sh
. "$root/scripts/display.sh"
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
args=()
# A Linux path is handed over as the Windows path Wine gives it.
[ $# -ge 1 ] && args+=("$(winepath -w "$1" 2>/dev/null)")
set +e
wine "$root/build/win64/Tovaki.exe" "${args[@]}"
code=$?
echo "run: Tovaki.exe ended with exit code $code" >&2
exit $code
