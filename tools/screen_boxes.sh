# Where windows are on the X screen, for the screenshot scripts: each box is one line of
# left, top, right and bottom.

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
