#!/bin/bash
# Compares our conversion (load, encode, write) with libjpeg-turbo's cjpeg and
# ImageMagick's convert at quality 50 with 2x2 sampling, on photo-like
# bitmaps generated here. Runs are interleaved (ours, cjpeg, convert, ours,
# ...) and summarised by their median; tjbench gives the library's own
# compress-only time on the same pixels.
#
#   scripts/bench.sh [RUNS]        (default 7)
set -euo pipefail

runs=${1:-7}
quality=50
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release-native"
data="$root/build/bench"

cd "$root"
[ -f "$build/build.ninja" ] || cmake --preset release-native >/dev/null
cmake --build "$build" --target tovaki_convert tovaki_make_test_bitmap tovaki_measure >/dev/null
tools="$build/bench"
mkdir -p "$data"

images=(photo24_1920x1080 photo24_4000x3000 photo24_8000x6000 photo8_4000x3000)
for image in "${images[@]}"; do
    [ -f "$data/$image.bmp" ] && continue
    bits=${image#photo}; bits=${bits%%_*}
    size=${image#*_}
    "$tools/tovaki_make_test_bitmap" "${size%x*}" "${size#*x}" "$bits" "$data/$image.bmp"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Library compress-only milliseconds for an image, from tjbench's pixel rate.
tj_compress_ms() {
    local size=${1#*_}
    tjbench "$data/$1.bmp" "$quality" -subsamp 420 -accuratedct -componly -benchtime 1 -warmup 0.2 -quiet 2>/dev/null |
        awk -v px=$(( ${size%x*} * ${size#*x} )) '$4 == '"$quality"' && $7 + 0 > 0 { print px / $7 / 1000; exit }'
}

run_tool() {  # tool image -> "wall user sys peak"
    local in="$data/$2.bmp" out="$data/$2.$1.jpg"
    case $1 in
        tovaki)  "$tools/tovaki_measure" "$tools/tovaki_convert" "$in" "$out" "$quality" ;;
        cjpeg)   "$tools/tovaki_measure" cjpeg -quality "$quality" -outfile "$out" "$in" ;;
        convert) "$tools/tovaki_measure" convert "$in" -quality "$quality" -sampling-factor 2x2 "$out" ;;
    esac
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for image in "${images[@]}"; do
    for run in $(seq "$runs"); do
        for tool in tovaki cjpeg convert; do
            echo "$image $tool $(run_tool "$tool" "$image")" >>"$results"
        done
    done
done

printf '%-20s %-8s %10s %9s %10s %10s %10s\n' image tool "wall ms" "x cjpeg" "user ms" "sys ms" "peak MiB"
verdicts=()
for image in "${images[@]}"; do
    declare -A wall=() user=() sys=() peak=()
    for tool in tovaki cjpeg convert; do
        wall[$tool]=$(awk -v i="$image" -v t="$tool" '$1 == i && $2 == t { print $3 }' "$results" | median)
        user[$tool]=$(awk -v i="$image" -v t="$tool" '$1 == i && $2 == t { print $4 }' "$results" | median)
        sys[$tool]=$(awk -v i="$image" -v t="$tool" '$1 == i && $2 == t { print $5 }' "$results" | median)
        peak[$tool]=$(awk -v i="$image" -v t="$tool" '$1 == i && $2 == t { print $6 }' "$results" | median)
    done
    for tool in tovaki cjpeg convert; do
        printf '%-20s %-8s %10.1f %9.2f %10.1f %10.1f %10.1f\n' "$image" "$tool" "${wall[$tool]}" \
            "$(awk -v a="${wall[$tool]}" -v b="${wall[cjpeg]}" 'BEGIN { print a / b }')" \
            "${user[$tool]}" "${sys[$tool]}" "$(awk -v k="${peak[$tool]}" 'BEGIN { print k / 1024 }')"
    done

    tj=$(tj_compress_ms "$image")
    bmp_bytes=$(stat -c %s "$data/$image.bmp")
    jpg_bytes=$(stat -c %s "$data/$image.tovaki.jpg")
    size=${image#*_}
    # A 24-bit bitmap may add nothing beyond file, JPEG and 8 MiB; other
    # depths at most a 24-bit working copy more.
    extra=0
    [[ $image == photo24_* ]] || extra=$(( ${size%x*} * ${size#*x} * 3 ))
    limit_kib=$(( (bmp_bytes + jpg_bytes + extra) / 1024 + 8192 ))
    verdicts+=("$(awk -v i="$image" -v w="${wall[tovaki]}" -v c="${wall[cjpeg]}" -v u="${user[tovaki]}" \
        -v tj="$tj" -v p="${peak[tovaki]}" -v l="$limit_kib" -v px=$(( ${size%x*} * ${size#*x} )) 'BEGIN {
        ok = "met"; no = "NOT met"
        printf "%-20s wall %.2fx cjpeg (<= 1.0: %s%s); user %.1f ms vs 1.3 x tjbench %.1f ms + 5 = %.1f (%s); peak %.1f MiB <= %.1f MiB (%s)",
            i, w / c, (w <= c) ? ok : no, (px >= 12e6) ? ((w <= 0.5 * c) ? ", stretch <= 0.5: met" : ", stretch <= 0.5: not met") : "",
            u, tj, 1.3 * tj + 5, (u <= 1.3 * tj + 5) ? ok : no, p / 1024, l / 1024, (p <= l) ? ok : no }')")
    unset wall user sys peak
done
echo
echo "Targets (medians of $runs interleaved runs, quality $quality):"
printf '%s\n' "${verdicts[@]}"
