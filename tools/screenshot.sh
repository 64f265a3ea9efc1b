#!/bin/sh
# Takes docs/screenshot.png: the real program in a fresh Xvfb with a window manager, after a
# quick-sort run, with the pointer on the plot and its tooltip showing the costs and the seed. Needs xvfb,
# openbox, xdotool, x11-utils and imagemagick.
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
# Pick "QuickSort", the fourth sort, with the keyboard, then press "Random" and "Start".
xdotool mousemove --window "$WINDOW" 255 26 click 1
sleep 0.3
xdotool key Home Down Down Down Return
xdotool mousemove --window "$WINDOW" 92 116 click 1
sleep 0.3
xdotool mousemove --window "$WINDOW" 255 116 click 1
# The run is over once the plot stops changing.
previous=""
while :; do
    sleep 1
    plot=$(import -window "$WINDOW" -crop 300x300+24+160 rgb:- | md5sum)
    [ "$plot" = "$previous" ] && break
    previous=$plot
done
# Rest the pointer on the plot, so that its tooltip shows the costs of the run.
xdotool mousemove 1000 700
sleep 0.3
xdotool mousemove --window "$WINDOW" 40 190
sleep 1.5
# The frame and the tooltip are windows of their own: take the screen where both are, as the
# tooltip's seed line reaches past the window.
. tools/screen_boxes.sh
boxes="$(box "$(frame "$WINDOW")")
$(popup_boxes)"
# The frame, and what opens inside it.
geometry=$(echo "$boxes" | awk 'NR == 1 {l = $1; t = $2; r = $3; b = $4; fr = $3; fb = $4; next}
    $1 >= l && $1 < fr && $2 >= t && $2 < fb {if ($3 > r) r = $3; if ($4 > b) b = $4}
    END {printf "%dx%d+%d+%d", r - l, b - t, l, t}')
import -window root -crop "$geometry" +repage "$OUTPUT"
echo "wrote $OUTPUT ($(xdotool getwindowname "$WINDOW"))"
