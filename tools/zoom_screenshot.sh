#!/bin/sh
# Takes docs/zoom.png: the real program at zoom 2 in a fresh Xvfb of 1280x1024 with a window
# manager, with seven values of one's own after "Random". Needs xvfb, openbox, xdotool,
# x11-utils and ffmpeg.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/zoom.png}

if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
    SORTVIS_SCREENSHOT_INSIDE=1 SORTVIS_XVFB_SCREEN=1280x1024 \
        exec tests/e2e/xrun.sh --wm -- "$0" "$BINARY" "$OUTPUT"
fi

"$BINARY" --zoom 2 --values 38,27,43,3,9,82,10 >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true' EXIT
WINDOW=$(xdotool search --sync --name '^Visualization')
sleep 0.5
# "Random", at twice its designed place, shows the values.
xdotool mousemove --window "$WINDOW" 184 232 click 1
sleep 0.5
xdotool mousemove 1270 1010
sleep 0.5
. tools/screen_boxes.sh
set -- $(box "$(frame "$WINDOW")")
ffmpeg -loglevel error -y -f x11grab -video_size "$(($3 - $1))x$(($4 - $2))" \
    -i "$DISPLAY+$1,$2" -frames:v 1 "$OUTPUT"
echo "wrote $OUTPUT ($(xdotool getwindowname "$WINDOW"))"
