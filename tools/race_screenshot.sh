#!/bin/sh
# Takes docs/race.png: the race window of the real program in a fresh Xvfb with a window
# manager, at the end of a race by comparisons, every sort with its place. Needs xvfb, openbox,
# xdotool, x11-utils and imagemagick.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/race.png}

if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
    SORTVIS_SCREENSHOT_INSIDE=1 exec tests/e2e/xrun.sh --wm -- "$0" "$BINARY" "$OUTPUT"
fi

"$BINARY" --race --seed 7 --speed 10 >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true' EXIT
WINDOW=$(xdotool search --sync --name '^Race')
# The race is over once the title names the winner.
until xdotool getwindowname "$WINDOW" | grep -q ' won$'; do
    sleep 0.5
done
sleep 0.5
# The frame is a window of its own: take the screen where the frame is.
. tools/screen_boxes.sh
geometry=$(box "$(frame "$WINDOW")" | awk '{printf "%dx%d+%d+%d", $3 - $1, $4 - $2, $1, $2}')
import -window root -crop "$geometry" +repage "$OUTPUT"
echo "wrote $OUTPUT ($(xdotool getwindowname "$WINDOW"))"
