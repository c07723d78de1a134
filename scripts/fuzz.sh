#!/bin/sh
# Builds the bitmap-to-JPEG fuzzer and runs it for SECONDS (default 60) on one
# core, starting from the committed seeds. Exits non-zero when it finds a
# crash; the input is left in build/fuzz/crashes/.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

cd "$root"
[ -f "$build/build.ninja" ] || cmake --preset fuzz >/dev/null
cmake --build "$build" --target tovaki_bmp_fuzzer >/dev/null

# New inputs the fuzzer finds collect in the build tree, not in the seeds.
mkdir -p "$build/corpus" "$build/crashes"
exec "$build/fuzz/tovaki_bmp_fuzzer" "$build/corpus" "$root/fuzz/corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crashes/" -print_final_stats=1
