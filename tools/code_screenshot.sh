#!/bin/sh
# Takes docs/code.png: the real program in a fresh Xvfb of 1280x1024 with a window manager,
# stepped by comparison through seven values of one's own with "The code" open beside it.
# Needs xvfb, openbox, xdotool, x11-utils and ffmpeg.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/code.png}
. tools/screen_boxes.sh
in_fresh_screen 1280x1024 "$BINARY" "$OUTPUT"

start_program "$BINARY" --values 38,27,43,3,9,82,10 --algorithm insertion \
    --step-by comparisons --highlight
sleep 0.5
xdotool windowactivate --sync "$WINDOW"
# "Random" shows the values; Start, paused at once. Where the pause falls depends on the
# machine's pace, so the run steps back to its start, then nine comparisons on, to i = 4, j = 1.
xdotool mousemove --window "$WINDOW" 92 116 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 255 116 click 1
xdotool key space
sleep 0.2
# More steps back than the run has comparisons: at the start a step back does nothing.
for _ in $(seq 30); do
    xdotool key comma
    sleep 0.05
done
for _ in $(seq 9); do
    xdotool key period
    sleep 0.2
done
xdotool key c
CODE=$(xdotool search --sync --name '^The code')
sleep 1
grab_frames "$OUTPUT" "$WINDOW" "$CODE"
