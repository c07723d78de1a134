#!/bin/sh
# Builds the two bitmap fuzzers and runs them one after the other on one
# core, each for half of SECONDS (default 60), starting from the committed
# seeds: tovaki_bmp_fuzzer (the reader and encoder in memory) and
# tovaki_bmp_file_fuzzer (file to file, with stb_image as the pixel oracle).
# Exits non-zero when either finds a crash; the input is left in
# build/fuzz/crashes/. TOVAKI_FUZZ_BUILD names another build folder.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVAKI_FUZZ_BUILD:-$root/build/fuzz}
half=$(( (seconds + 1) / 2 ))

cd "$root"
[ -f "$build/build.ninja" ] || cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target tovaki_bmp_fuzzer tovaki_bmp_file_fuzzer >/dev/null

# New inputs the fuzzers find collect in the build tree, not in the seeds;
# each target keeps its own, as they reach different code.
for target in tovaki_bmp_fuzzer tovaki_bmp_file_fuzzer; do
    mkdir -p "$build/corpus/$target" "$build/crashes"
    "$build/fuzz/$target" "$build/corpus/$target" "$root/fuzz/corpus" \
        -max_total_time="$half" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crashes/$target-" -print_final_stats=1
done
