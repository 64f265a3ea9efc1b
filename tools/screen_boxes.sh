# What the screenshot scripts share: the fresh X screen they run in, the program they start,
# and where windows are on the screen, each box one line of left, top, right and bottom. Sourced
# from the source tree's top folder.

# Runs the calling script again, with its arguments $2..., in a fresh Xvfb of size $1 with a
# window manager, unless it already runs in one. The screen's run gives the program settings of
# its own, so that no kept zoom or place changes the picture.
in_fresh_screen() {
    size=$1
    shift
    if [ "${SORTVIS_SCREENSHOT_INSIDE:-}" != 1 ]; then
        SORTVIS_SCREENSHOT_INSIDE=1 SORTVIS_XVFB_SCREEN=$size \
            exec tests/e2e/xrun.sh --wm -- "$0" "$@"
    fi
}

# Starts the program $1 with the options $2... and sets WINDOW to its main window, once shown.
# The program ends with the script.
start_program() {
    program=$1
    shift
    "$program" "$@" >/dev/null 2>&1 &
    APP=$!
    trap 'kill $APP 2>/dev/null || true' EXIT
    WINDOW=$(xdotool search --sync --name '^Visualization')
}

# The box of window $1.
box() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width/ {w=$2} /Height/ {h=$2} END {print x, y, x + w, y + h}'
}

# The frame the window manager put around window $1.
frame() {
    xwininfo -id "$1" -children | awk '/Parent window id/ {print $4}'
}

# The boxes of what shows beside the windows, tooltips and menus: windows of their own that no
# manager frames.
popup_boxes() {
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        info=$(xwininfo -id "$id")
        if echo "$info" | grep -q 'Override Redirect State: yes' &&
            echo "$info" | grep -q 'Map State: IsViewable'; then
            box "$id"
        fi
    done
}

# Writes the PNG $1 of the smallest box that holds the frames of the windows $2..., the first
# named in the last line. The mouse pointer goes to the screen's corner first, out of the
# picture.
grab_frames() {
    output=$1
    shift
    windows=$*
    set -- $(xdotool getdisplaygeometry)
    xdotool mousemove $(($1 - 10)) $(($2 - 14))
    sleep 0.5
    left='' top='' right='' bottom=''
    for window in $windows; do
        set -- $(box "$(frame "$window")")
        if [ -z "$left" ]; then
            left=$1 top=$2 right=$3 bottom=$4
        else
            left=$((left < $1 ? left : $1))
            top=$((top < $2 ? top : $2))
            right=$((right > $3 ? right : $3))
            bottom=$((bottom > $4 ? bottom : $4))
        fi
    done
    ffmpeg -loglevel error -y -f x11grab -video_size "$((right - left))x$((bottom - top))" \
        -i "$DISPLAY+$left,$top" -frames:v 1 "$output"
    set -- $windows
    echo "wrote $output ($(xdotool getwindowname "$1"))"
}
