#!/bin/sh
# Takes docs/screenshot.png: the real program in Xvfb with a window manager, after a quick-sort
# run. Needs xvfb, openbox, xdotool and imagemagick.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/screenshot.png}

exec 3>&1
DISPLAY_FILE=$(mktemp)
Xvfb -displayfd 4 -screen 0 800x700x24 -nolisten tcp 4>"$DISPLAY_FILE" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $OPENBOX $APP $XVFB 2>/dev/null || true; rm -f "$DISPLAY_FILE"' EXIT
OPENBOX=""
APP=""
while [ ! -s "$DISPLAY_FILE" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$DISPLAY_FILE")"
openbox >/dev/null 2>&1 &
OPENBOX=$!
sleep 1

"$BINARY" >/dev/null 2>&1 &
APP=$!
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
xdotool mousemove 700 650
sleep 0.3
import -frame -window "$WINDOW" "$OUTPUT"
echo "wrote $OUTPUT ($title)" >&3
