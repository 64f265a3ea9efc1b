#!/bin/sh
# Runs a command inside a fresh Xvfb on a free display, with openbox as window manager unless
# --no-wm, and always tears both down. Usage: xrun.sh [--wm|--no-wm] [--] command [args...]
# The screen is 1024x768 unless SORTVIS_XVFB_SCREEN gives another size, such as 1280x1024. The
# program keeps its settings in the run's own folder, never in the user's.
set -eu

wm=1
case "${1:-}" in
--wm) shift ;;
--no-wm) wm=0; shift ;;
esac
[ "${1:-}" = "--" ] && shift
[ $# -gt 0 ] || { echo "usage: $0 [--wm|--no-wm] [--] command [args...]" >&2; exit 2; }

for tool in Xvfb xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is missing (make deps)" >&2; exit 1; }
done
[ "$wm" -eq 0 ] || command -v openbox >/dev/null 2>&1 ||
    { echo "$0: openbox is missing (make deps)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sortvis-xrun.XXXXXX")
xvfb=""
manager=""
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# wait_until PID NAME LOG COMMAND...: polls COMMAND for up to 10 s while PID lives.
wait_until() {
    pid=$1 name=$2 log=$3
    shift 3
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$0: $name did not start:" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.05
    done
}
manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# -displayfd picks a free display and writes its number once the server accepts clients.
Xvfb -displayfd 3 -screen 0 "${SORTVIS_XVFB_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_until "$xvfb" Xvfb "$work/xvfb.log" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Qt wants a private runtime directory; give it one instead of a warning.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$work/config"

if [ "$wm" -eq 1 ]; then
    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    wait_until "$manager" openbox "$work/openbox.log" manager_running
fi

status=0
"$@" || status=$?
exit "$status"
