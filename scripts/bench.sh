#!/bin/bash
# How fast and how lean the program users run is: Tovaki.exe under Wine,
# timed from its start to its report box, beside cjpeg.exe built from the
# same libjpeg-turbo source, at quality 50, on photo-like bitmaps made here.
# The fixed cost of starting a Windows program is measured in the same run
# and taken off: a program with Tovaki's imports that shows a box at once
# (Tovaki's baseline), and a console program that does nothing (cjpeg's).
# Runs are interleaved and summarised by their median.
#
# A second table times the portable encoder natively (load, encode, write)
# against cjpeg and ImageMagick; it gets help a Windows program does not
# (huge pages), so it is a second opinion only.
#
#   scripts/bench.sh [RUNS [IMAGE...]]    (default 7 runs of every image)
set -euo pipefail

runs=${1:-7}
quality=50
root=$(cd "$(dirname "$0")/.." && pwd)
data="$root/build/bench"
cd "$root"

"$root/scripts/setup.sh"
mkdir -p "$data"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- the bitmaps -------------------------------------------------------
native="$root/build/release-native"
[ -f "$native/build.ninja" ] || cmake --preset release-native >/dev/null
cmake --build "$native" --target tovaki_convert tovaki_make_test_bitmap tovaki_measure >/dev/null
tools="$native/bench"

make_image() {  # name: photo<bits>_<w>x<h>, mono1_<w>x<h> or rle8_<w>x<h>
    local name=$1 size=${1#*_} out="$data/$1.bmp"
    [ -f "$out" ] && return
    case $name in
        photo*) local bits=${name#photo}; "$tools/tovaki_make_test_bitmap" "${size%x*}" "${size#*x}" "${bits%%_*}" "$out" ;;
        mono1_*) make_image "photo24_$size"
                 convert "$data/photo24_$size.bmp" -threshold 50% -type bilevel "BMP3:$out" ;;
        rle8_*) make_image "photo8_$size"
                convert "$data/photo8_$size.bmp" -compress RLE "BMP3:$out" ;;
    esac
}
images=(photo24_1920x1080 photo24_4000x3000 photo24_8000x6000 photo8_4000x3000 mono1_8000x6000 rle8_4000x3000)
[ $# -gt 1 ] && images=("${@:2}")
for image in "${images[@]}"; do make_image "$image"; done
# cjpeg reads neither 1-bit nor RLE bitmaps: it gets the same picture as an
# uncompressed 24-bit one, which it turns into the same JPEG as the original
# would give it.
cjpeg_input() {  # image -> the bitmap cjpeg reads
    case $1 in
        mono1_* | rle8_*)
            local out="$data/$1.rgb24.bmp"
            [ -f "$out" ] || convert "$data/$1.bmp" -type TrueColor "BMP3:$out"
            echo "$out" ;;
        *) echo "$data/$1.bmp" ;;
    esac
}
for image in "${images[@]}"; do cjpeg_input "$image" >/dev/null; done

# --- Tovaki.exe under Wine ---------------------------------------------------
win="$root/build/win64"
[ -f "$win/build.ninja" ] || cmake --preset win64 >/dev/null
cmake --build "$win" --target Tovaki tovaki_exe_timer tovaki_box_at_once tovaki_do_nothing >/dev/null
# Every program stripped, as the package ships Tovaki.exe: under Wine, the
# debug sections of this build would be read in at every start.
shipped="$data/shipped"
mkdir -p "$shipped"
for program in "$win/Tovaki.exe" "$win/bench/tovaki_box_at_once.exe" "$win/bench/tovaki_do_nothing.exe" \
    "$root/build/deps/x86_64-w64-mingw32/bin/cjpeg.exe"; do
    x86_64-w64-mingw32-strip -o "$shipped/$(basename "$program")" "$program"
done
cjpeg_exe="$shipped/cjpeg.exe"

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=display.sh
. "$root/scripts/display.sh"
# Replaced JPEGs would go to the Recycle Bin: keep Wine's out of the home.
export XDG_DATA_HOME="$data/xdg"
cleanup() {
    wine reg delete 'HKCU\Software\Tovaki-bench' /f >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX/drive_c/windows/Tovaki.ini"
    wineserver -k 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
wineserver -p 2>/dev/null || true
wine wineboot >/dev/null 2>&1
# Quality 50, next to the bitmap, and a program that does not exist to open
# the result (after the box, so untimed; nothing pops up).
cat >"$WINEPREFIX/drive_c/windows/Tovaki.ini" <<INI
[compression]
percent=$quality
[filesave]
to=
[fileopen]
with=Z:\\nonexistent\\viewer.exe
[filedelete]
is=0
INI

dos() { winepath -w "$1" 2>/dev/null; }
timer=$(dos "$win/bench/tovaki_exe_timer.exe")
# Each run starts on a quiet machine: what the last program left to Wine's
# server and desktop (closing its windows, ending its process) is done first.
time_exe() { wine "$timer" "$@" 2>/dev/null | tr -d '\r'; sleep 0.2; }  # -> "ms peak_mib exit how"

wine_results="$data/wine-results.txt"
: >"$wine_results"
for run in $(seq "$runs"); do
    for image in "${images[@]}"; do
        bmp=$(dos "$data/$image.bmp")
        rm -f "$data/$image.jpg"
        echo "$image tovaki $(time_exe "$(dos "$shipped/Tovaki.exe")" "$bmp")" >>"$wine_results"
        mv "$data/$image.jpg" "$data/$image.tovaki.jpg"
        echo "$image cjpeg $(time_exe "$(dos "$cjpeg_exe")" -quality "$quality" -outfile "$(dos "$data/$image.cjpeg.jpg")" \
            "$(dos "$(cjpeg_input "$image")")")" >>"$wine_results"
        echo "$image box $(time_exe "$(dos "$shipped/tovaki_box_at_once.exe")")" >>"$wine_results"
        echo "$image nothing $(time_exe "$(dos "$shipped/tovaki_do_nothing.exe")")" >>"$wine_results"
    done
done

stat_of() { awk -v i="$1" -v t="$2" -v c="$3" '$1 == i && $2 == t { print $c }' "$wine_results" | median; }
# The two baselines do the same whatever the image: their median is taken
# over every run of the table, which steadies it.
base_of() { awk -v t="$1" -v c="$2" '$2 == t { print $c }' "$wine_results" | median; }
echo "Tovaki.exe and cjpeg.exe under Wine, quality $quality, medians of $runs interleaved runs"
echo "(for mono1 and rle8, cjpeg reads the same picture as a 24-bit bitmap)"
printf '%-19s %-7s %9s %8s %7s %9s %10s %10s\n' image tool "median ms" "work ms" "x cjpeg" "peak MiB" "extra MiB" "same bytes"
verdicts=()
for image in "${images[@]}"; do
    t_ms=$(stat_of "$image" tovaki 3); t_mib=$(stat_of "$image" tovaki 4)
    c_ms=$(stat_of "$image" cjpeg 3);  c_mib=$(stat_of "$image" cjpeg 4)
    b_ms=$(base_of box 3);     b_mib=$(base_of box 4)
    n_ms=$(base_of nothing 3); n_mib=$(base_of nothing 4)
    same=no; cmp -s "$data/$image.tovaki.jpg" "$data/$image.cjpeg.jpg" && same=yes
    read -r t_work c_work ratio t_extra c_extra <<<"$(awk -v t="$t_ms" -v b="$b_ms" -v c="$c_ms" -v n="$n_ms" \
        -v tm="$t_mib" -v bm="$b_mib" -v cm="$c_mib" -v nm="$n_mib" \
        'BEGIN { tw = t - b; cw = c - n; printf "%.1f %.1f %.2f %.1f %.1f", tw, cw, (cw > 0 ? tw / cw : 0), tm - bm, cm - nm }')"
    printf '%-19s %-7s %9.1f %8.1f %7.2f %9.1f %10.1f %10s\n' "$image" tovaki "$t_ms" "$t_work" "$ratio" "$t_mib" "$t_extra" "$same"
    printf '%-19s %-7s %9.1f %8.1f %7.2f %9.1f %10.1f %10s\n' "$image" cjpeg "$c_ms" "$c_work" 1 "$c_mib" "$c_extra" "-"

    jpg_mib=$(awk -v b="$(stat -c %s "$data/$image.tovaki.jpg")" 'BEGIN { print b / 1048576 }')
    bmp_mib=$(awk -v b="$(stat -c %s "$data/$image.bmp")" 'BEGIN { print b / 1048576 }')
    size=${image#*_}; px=$(( ${size%x*} * ${size#*x} ))
    case $image in
        photo24_8000x6000) target=0.3 ;;
        photo24_4000x3000) target=0.5 ;;
        photo24_1920x1080 | photo8_4000x3000) target=1.0 ;;
        *) target= ;;
    esac
    if [[ $image == rle8_* ]]; then
        limit=$(awk -v f="$bmp_mib" -v p="$px" 'BEGIN { print f + p / 1048576 + 8 }')
    else
        limit=$(awk -v j="$jpg_mib" 'BEGIN { print j + 8 }')
    fi
    verdicts+=("$(awk -v i="$image" -v r="$ratio" -v t="$target" -v e="$t_extra" -v l="$limit" -v s="$same" 'BEGIN {
        ok = "met"; no = "NOT met"
        line = sprintf("%-19s", i)
        if (t != "") line = line sprintf(" work %.2f x cjpeg <= %s: %s;", r, t, (r <= t) ? ok : no)
        line = line sprintf(" extra %.1f MiB <= %.1f MiB: %s; bytes identical: %s", e, l, (e <= l) ? ok : no, (s == "yes") ? ok : no)
        print line }')")
done
printf '%-19s %-7s %9.1f %8s %7s %9.1f %10s %10s\n' "(every run)" box "$(base_of box 3)" - - "$(base_of box 4)" - -
printf '%-19s %-7s %9.1f %8s %7s %9.1f %10s %10s\n' "(every run)" nothing "$(base_of nothing 3)" - - "$(base_of nothing 4)" - -
echo
echo "Targets:"
printf '%s\n' "${verdicts[@]}"

# --- the portable encoder, natively (second opinion) --------------------------
native_results="$data/native-results.txt"
: >"$native_results"
run_tool() {  # tool image -> "wall user sys peak_kib"
    local in="$data/$2.bmp" out="$data/$2.native-$1.jpg"
    case $1 in
        tovaki)  "$tools/tovaki_measure" "$tools/tovaki_convert" "$in" "$out" "$quality" ;;
        cjpeg)   "$tools/tovaki_measure" cjpeg -quality "$quality" -outfile "$out" "$(cjpeg_input "$2")" ;;
        convert) "$tools/tovaki_measure" convert "$in" -quality "$quality" -sampling-factor 2x2 "$out" ;;
    esac
}
for run in $(seq "$runs"); do
    for image in "${images[@]}"; do
        for tool in tovaki cjpeg convert; do
            echo "$image $tool $(run_tool "$tool" "$image")" >>"$native_results"
        done
    done
done
nstat() { awk -v i="$1" -v t="$2" -v c="$3" '$1 == i && $2 == t { print $c }' "$native_results" | median; }
echo
echo "Natively (a second opinion), quality $quality, medians of $runs interleaved runs"
printf '%-19s %-8s %9s %8s %9s %10s %9s\n' image tool "wall ms" "x cjpeg" "CPU ms" "CPU x cj" "peak MiB"
for image in "${images[@]}"; do
    cj_wall=$(nstat "$image" cjpeg 3)
    cj_cpu=$(awk -v u="$(nstat "$image" cjpeg 4)" -v s="$(nstat "$image" cjpeg 5)" 'BEGIN { print u + s }')
    for tool in tovaki cjpeg convert; do
        wall=$(nstat "$image" "$tool" 3)
        cpu=$(awk -v u="$(nstat "$image" "$tool" 4)" -v s="$(nstat "$image" "$tool" 5)" 'BEGIN { print u + s }')
        peak=$(nstat "$image" "$tool" 6)
        printf '%-19s %-8s %9.1f %8.2f %9.1f %10.2f %9.1f\n' "$image" "$tool" "$wall" \
            "$(awk -v a="$wall" -v b="$cj_wall" 'BEGIN { print a / b }')" "$cpu" \
            "$(awk -v a="$cpu" -v b="$cj_cpu" 'BEGIN { print a / b }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    done
done
echo "CPU is user plus system time of the whole process, compared with cjpeg's on the same machine in the same run."
