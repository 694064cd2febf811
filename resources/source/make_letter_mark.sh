#!/usr/bin/env bash
# Draws the maker's letter mark, a light "W" monogram on transparency, into ../wendrakew.png.
# The Sarik header shows it at most 42 px high; 144 px covers 3x displays with room to spare.
# Heavy outer strokes and light inner ones give it the contrast of a monogram. It is drawn four
# times larger and scaled down, so the diagonals come out smoothly anti-aliased.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

ink="#eeeef1"
convert -size 600x576 xc:none \
    -fill none -stroke "$ink" \
    -strokewidth 34 -draw "stroke-linecap round stroke-linejoin round polyline 178,488 300,196 422,488" \
    -strokewidth 64 -draw "stroke-linecap round line 64,72 178,488" \
    -draw "stroke-linecap round line 536,72 422,488" \
    -resize 150x144 \
    -define png:color-type=6 -strip \
    wendrakew.png
