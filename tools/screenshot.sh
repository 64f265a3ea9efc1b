#!/bin/sh
# Takes docs/screenshot.png: the real program in a fresh Xvfb with a window manager, after a
# quick-sort run. Needs xvfb, openbox, xdotool and imagemagick.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/screenshot.png}

if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
    SORTVIS_SCREENSHOT_INSIDE=1 exec tests/e2e/xrun.sh --wm -- "$0" "$BINARY" "$OUTPUT"
fi

"$BINARY" >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true' EXIT
WINDOW=$(xdotool search --sync --name '^Visualization')
sleep 0.5
# Pick "QuickSort" with the keyboard, then press "Random" and "Start".
xdotool mousemove --window "$WINDOW" 255 26 click 1
sleep 0.3
xdotool key End Return
xdotool mousemove --window "$WINDOW" 92 116 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 255 116 click 1
# The run is over once the title stops changing.
previous=""
while :; do
    sleep 1
    title=$(xdotool getwindowname "$WINDOW")
    [ "$title" = "$previous" ] && break
    previous=$title
done
xdotool mousemove 1000 700
sleep 0.3
import -frame -window "$WINDOW" "$OUTPUT"
echo "wrote $OUTPUT ($title)"
