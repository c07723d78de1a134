#!/usr/bin/env bash
# Draws src/app/resources/Tovaki.ico: a sheet of coarse pixels (the bitmap),
# an arrow, and a framed photo (the JPEG), at 16, 20, 24, 32, 40, 48, 64 and
# 256 pixels. The picture is laid out on a grid of 16 units, so that at 16
# pixels every edge falls on a pixel; larger sizes add rounded corners, a
# sky gradient and shadows. The 256 pixel image is stored as PNG.
#
#   scripts/make_icon.sh [OUT.ico]    (needs ImageMagick and icoutils)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/src/app/resources/Tovaki.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

outline='#263442'
arrow='#ef6c00'
sky_top='#3d8fe0'
sky_bottom='#a9d7ff'
sun='#ffc928'
hill='#2f9e4f'
hill_far='#1f7a3a'
# The coarse pixels of the bitmap, four rows of four.
mosaic=(
    '#e53935 #1e88e5 #43a047 #fdd835'
    '#1e88e5 #fdd835 #e53935 #43a047'
    '#43a047 #e53935 #fdd835 #1e88e5'
    '#fdd835 #43a047 #1e88e5 #e53935'
)

# Arithmetic with fractions: calc '2 * 0.75'.
calc() { awk "BEGIN { print $1 }"; }
# Grid units to pixels at the current size, rounded: px 10 -> 10 at 16 px.
px() { awk -v u="$1" -v s="$size" 'BEGIN { printf "%d", u * s / 16 + 0.5 }'; }
# The same without rounding, for shapes drawn smooth.
fx() { awk -v u="$1" -v s="$size" 'BEGIN { printf "%.2f", u * s / 16 }'; }
# A box whose corners fall on pixels, from unit edges; the right and bottom
# edges are exclusive.
pixel_box() {
    printf 'rectangle %d,%d %d,%d\n' "$(px "$1")" "$(px "$2")" "$(($(px "$3") - 1))" "$(($(px "$4") - 1))"
}

# The same, with round corners from 48 pixels up.
box() {
    local x0 y0 x1 y1
    x0=$(px "$1") y0=$(px "$2") x1=$(($(px "$3") - 1)) y1=$(($(px "$4") - 1))
    if [ "$size" -ge 48 ]; then
        printf 'roundrectangle %d,%d %d,%d %s,%s\n' "$x0" "$y0" "$x1" "$y1" "$(fx 0.4)" "$(fx 0.4)"
    else
        printf 'rectangle %d,%d %d,%d\n' "$x0" "$y0" "$x1" "$y1"
    fi
}

# A polygon through unit points: polygon x,y x,y ...
polygon() {
    local points=""
    while [ $# -gt 1 ]; do points+=" $(fx "$1"),$(fx "$2")"; shift 2; done
    printf 'polygon%s\n' "$points"
}

draw() {
    size=$1
    # The frame's width: one pixel up to 32, thicker above.
    local line=$(((size + 16) / 32))
    local t u
    t=$(calc "$line * 16 / $size")
    u=$(calc "(10 - 2 * $t) / 4")
    {
        echo 'stroke none'
        if [ "$size" -ge 48 ]; then
            # Soft shadows under both sheets.
            echo "fill rgba(0,0,0,0.25)"
            box 0.4 0.4 10.4 10.4
            box 6.4 7.4 16 16
        fi

        # The bitmap: a framed sheet of coarse pixels.
        echo "fill $outline"
        box 0 0 10 10
        local r c colours
        for r in 0 1 2 3; do
            read -r -a colours <<<"${mosaic[$r]}"
            for c in 0 1 2 3; do
                echo "fill ${colours[$c]}"
                pixel_box "$(calc "$t + $c * $u")" "$(calc "$t + $r * $u")" \
                    "$(calc "$t + ($c + 1) * $u")" "$(calc "$t + ($r + 1) * $u")"
            done
        done

        # The arrow from the bitmap over to the photo: right, then down.
        echo "fill $arrow"
        box 10 1 14 3
        box 12 1 14 4.5
        polygon 10 4 16 4 13 7

        # The JPEG: a framed photo of a sunny landscape.
        echo "fill $outline"
        box 6 7 16 16
        local x0 y0 x1 y1
        x0=$(calc "6 + $t") y0=$(calc "7 + $t") x1=$(calc "16 - $t") y1=$(calc "16 - $t")
        if [ "$size" -ge 32 ]; then
            # A white border round the picture, as on a print.
            echo "fill white"
            pixel_box "$x0" "$y0" "$x1" "$y1"
            x0=$(calc "$x0 + 0.6") y0=$(calc "$y0 + 0.6") x1=$(calc "$x1 - 0.6") y1=$(calc "$y1 - 0.6")
        fi
        local w h
        w=$(calc "$x1 - $x0") h=$(calc "$y1 - $y0")
        # A point of the picture, as a fraction of its width or height.
        at() { calc "$1 + $2 * $3"; }
        echo "fill $sky_top"
        pixel_box "$x0" "$y0" "$x1" "$y1"
        if [ "$size" -ge 24 ]; then
            # The sky paler towards the horizon, in soft bands.
            local band
            for band in 1 2 3; do
                echo "fill-opacity 0.$((band * 3))"
                echo "fill $sky_bottom"
                pixel_box "$x0" "$(at "$y0" "$h" "0.$((band * 2))")" "$x1" "$y1"
            done
            echo "fill-opacity 1"
        fi
        echo "fill $sun"
        local sx sy sr
        sx=$(fx "$(at "$x0" "$w" 0.72)") sy=$(fx "$(at "$y0" "$h" 0.27)")
        sr=$(fx "$(calc "$w * 0.13")")
        if [ "$size" -le 20 ]; then
            # Too small for a circle: two pixels by two.
            local cx cy
            cx=$(awk -v x="$sx" 'BEGIN { printf "%d", x + 0.5 }') cy=$(awk -v y="$sy" 'BEGIN { printf "%d", y + 0.5 }')
            echo "rectangle $((cx - 1)),$((cy - 1)) $cx,$cy"
        else
            echo "circle $sx,$sy $(calc "$sx + $sr"),$sy"
        fi
        echo "fill $hill_far"
        polygon "$x0" "$y1" "$x0" "$(at "$y0" "$h" 0.62)" "$(at "$x0" "$w" 0.3)" "$(at "$y0" "$h" 0.3)" \
            "$(at "$x0" "$w" 0.62)" "$(at "$y0" "$h" 0.75)" "$(at "$x0" "$w" 0.5)" "$y1"
        echo "fill $hill"
        polygon "$(at "$x0" "$w" 0.2)" "$y1" "$(at "$x0" "$w" 0.62)" "$(at "$y0" "$h" 0.48)" \
            "$x1" "$(at "$y0" "$h" 0.8)" "$x1" "$y1"
    } >"$work/$size.mvg"
    # Small sizes are drawn without smoothing, pixel by pixel.
    local smooth=-antialias
    [ "$size" -le 20 ] && smooth=+antialias
    convert -size "${size}x${size}" xc:none "$smooth" -draw "$(cat "$work/$size.mvg")" \
        -strip -define png:exclude-chunks=date,time "PNG32:$work/$size.png"
}

small=()
for s in 16 20 24 32 40 48 64; do
    draw "$s"
    small+=("$work/$s.png")
done
draw 256
# 32 bits everywhere: icotool would store the crisp small sizes with a palette.
icotool -c -b 32 -o "$out" "${small[@]}" -r "$work/256.png"
printf 'make_icon: wrote %s\n' "$out"
