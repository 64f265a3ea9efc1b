#!/bin/sh
# Takes docs/code.png: the real program in a fresh Xvfb of 1280x1024 with a window manager,
# stepped by comparison through seven values of one's own with "The code" open beside it.
# Needs xvfb, openbox, xdotool, x11-utils and ffmpeg.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/code.png}

if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
    SORTVIS_SCREENSHOT_INSIDE=1 SORTVIS_XVFB_SCREEN=1280x1024 \
        exec tests/e2e/xrun.sh --wm -- "$0" "$BINARY" "$OUTPUT"
fi

# A settings folder of its own, so that no kept zoom or place changes the picture.
CONFIG=$(mktemp -d)
XDG_CONFIG_HOME=$CONFIG "$BINARY" --values 38,27,43,3,9,82,10 --algorithm insertion \
    --step-by comparisons --highlight >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true; rm -rf "$CONFIG"' EXIT
WINDOW=$(xdotool search --sync --name '^Visualization')
sleep 0.5
xdotool windowactivate --sync "$WINDOW"
# "Random" shows the values; Start, paused at once, and five comparisons on.
xdotool mousemove --window "$WINDOW" 92 116 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 255 116 click 1
xdotool key space
for _ in 1 2 3 4 5; do
    xdotool key period
    sleep 0.2
done
xdotool key c
CODE=$(xdotool search --sync --name '^The code')
sleep 1
xdotool mousemove 1270 1010
sleep 0.5
. tools/screen_boxes.sh
set -- $(box "$(frame "$WINDOW")") $(box "$(frame "$CODE")")
left=$(($1 < $5 ? $1 : $5))
top=$(($2 < $6 ? $2 : $6))
right=$(($3 > $7 ? $3 : $7))
bottom=$(($4 > $8 ? $4 : $8))
ffmpeg -loglevel error -y -f x11grab -video_size "$((right - left))x$((bottom - top))" \
    -i "$DISPLAY+$left,$top" -frames:v 1 "$OUTPUT"
echo "wrote $OUTPUT ($(xdotool getwindowname "$WINDOW"))"
