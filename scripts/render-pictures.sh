#!/usr/bin/env bash
# Renders the program's pictures from their SVG sources into the PNGs it loads: each tool bar
# picture at 16 pixels and at 32 for screens scaled to 200 % ("@2x"), the program icon at the
# sizes a window manager asks for. Run after changing an SVG under resources/images and
# commit the PNGs with it. The build compiles the PNGs' pixels into the program.
set -euo pipefail
images="$(cd "$(dirname "$0")/../resources/images" && pwd)"
for svg in "$images"/[0-9]-*.svg; do
  name="${svg%.svg}"
  rsvg-convert -w 16 -h 16 -o "$name.png" "$svg"
  rsvg-convert -w 32 -h 32 -o "$name@2x.png" "$svg"
done
for size in 16 32 64 128; do
  rsvg-convert -w "$size" -h "$size" -o "$images/quillrun-$size.png" "$images/quillrun.svg"
done
