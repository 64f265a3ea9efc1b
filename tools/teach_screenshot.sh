#!/bin/sh
# Takes docs/teach.png: the real program in a fresh Xvfb with a window manager, on a class's own
# seven values, insertion sort stepped by each comparison with "Highlight the step" on, paused a
# few comparisons in, with the plot's tooltip and "The run in words" beside it. Needs xvfb,
# openbox, xdotool, x11-utils and imagemagick.
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/sortvis}
OUTPUT=${2:-docs/teach.png}

if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
    SORTVIS_SCREENSHOT_INSIDE=1 exec tests/e2e/xrun.sh --wm -- "$0" "$BINARY" "$OUTPUT"
fi

"$BINARY" --values 38,27,43,3,9,82,10 --algorithm insertion --step-by comparisons --highlight \
    --speed 50 >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true' EXIT
WINDOW=$(xdotool search --sync --name '^Visualization')
sleep 0.5
# "Random" makes the values; "Start", then a pause at once and a few comparisons on.
xdotool mousemove --window "$WINDOW" 92 116 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 255 116 click 1 key space
sleep 0.5
for _ in 1 2 3 4 5 6; do
    xdotool key period
    sleep 0.2
done
sleep 0.5
xdotool key w
WORDS=$(xdotool search --sync --name '^The run in words')
sleep 0.5
# Side by side on the small screen.
xdotool windowmove --sync "$WINDOW" 0 0
xdotool windowsize --sync "$WORDS" 640 500 windowmove --sync "$WORDS" 360 0
sleep 0.5
# Back to the main window, the pointer resting on the plot for its tooltip.
xdotool windowactivate --sync "$WINDOW"
xdotool mousemove 1000 700
sleep 0.3
xdotool mousemove --window "$WINDOW" 30 455
sleep 1.5
. tools/screen_boxes.sh
boxes="$(box "$(frame "$WINDOW")")
$(box "$(frame "$WORDS")")
$(popup_boxes)"
# The two windows and the tooltip, and nothing of the screen beyond them.
geometry=$(echo "$boxes" | awk 'NR == 1 {l = $1; t = $2; r = $3; b = $4; next}
    $3 - $1 < 4 || $4 - $2 < 4 || $1 < 0 || $2 < 0 {next}
    {if ($1 < l) l = $1; if ($2 < t) t = $2; if ($3 > r) r = $3; if ($4 > b) b = $4}
    END {printf "%dx%d+%d+%d", r - l, b - t, l, t}')
import -window root -crop "$geometry" +repage "$OUTPUT"
echo "wrote $OUTPUT ($(xdotool getwindowname "$WINDOW"))"
