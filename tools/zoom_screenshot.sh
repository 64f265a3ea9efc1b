#!/bin/sh
# Takes docs/zoom.png: the real program at zoom 2 in a fresh Xvfb of 1280x1024 with a window
# manager, with seven values of one's own after "Random". Needs xvfb, openbox, xdotool,
# x11-utils and ffmpeg.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/zoom.png}
. tools/screen_boxes.sh
in_fresh_screen 1280x1024 "$BINARY" "$OUTPUT"

start_program "$BINARY" --zoom 2 --values 38,27,43,3,9,82,10
sleep 0.5
# "Random", at twice its designed place, shows the values.
xdotool mousemove --window "$WINDOW" 184 232 click 1
sleep 0.5
grab_frames "$OUTPUT" "$WINDOW"
