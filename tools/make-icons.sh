#!/usr/bin/env bash
# Redraws every raster icon from the master artwork resources/icon/marovex.svg:
#   resources/Marovex.ico                      (16, 32, 48, 64, 128, 256 px, 32 bpp)
#   resources/icon/hicolor/NxN/apps/marovex.png (the same sizes, for Linux desktops)
# Needs rsvg-convert (librsvg2-bin), ImageMagick's convert and python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
master="$root/resources/icon/marovex.svg"
sizes=(16 32 48 64 128 256)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    dir="$root/resources/icon/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert --width "$size" --height "$size" "$master" --output "$work/$size.png"
    # Plain 8-bit RGBA PNG without time stamps, so a redraw gives the same bytes.
    convert "$work/$size.png" -define png:color-type=6 -define png:bit-depth=8 \
        -define png:exclude-chunks=date,time +set date:create +set date:modify \
        "PNG32:$dir/marovex.png"
    convert "$work/$size.png" -depth 8 "rgba:$work/$size.rgba"
done

python3 "$root/tools/write-ico.py" "$root/resources/Marovex.ico" "$work" \
    "$root/resources/icon/hicolor/256x256/apps/marovex.png" "${sizes[@]}"
