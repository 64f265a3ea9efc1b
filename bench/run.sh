#!/bin/sh
# Prints the performance figures of a build: the model alone, one redraw of the plot on Qt's
# offscreen platform, recordings into files (then each program's --record in turn, and the
# libraries each links), one redraw in a real X server (a fresh Xvfb),
# then the whole program's figures from tests/e2e/bench.sh where that exists, compared run by
# run with the programs given after the build ("PATH" or "LABEL=PATH"). See
# docs/performance.md.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [[LABEL=]PROGRAM_BEFORE ...]" >&2
    exit 2
fi
BUILD_DIR=$(cd "$1" && pwd)
shift
REPO=$(cd "$(dirname "$0")/.." && pwd)
for program in model_bench sort_figures run_log_bench draw_bench record_bench race_bench synth_bench \
    step_by_bench costs_bench code_bench script_bench; do
    if [ ! -x "$BUILD_DIR/bench/$program" ]; then
        echo "$0: $BUILD_DIR/bench/$program is missing; build first" >&2
        exit 1
    fi
done

WORK=$(mktemp -d)
cleanup() {
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Qt wants a private runtime directory; root on a fresh machine has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

echo "== Model: one call each, 1000 samples (times in microseconds)"
"$BUILD_DIR/bench/model_bench"

echo
echo "== Every sort of the table: one whole run on seed 7's 300 values, median of 201 (us)"
"$BUILD_DIR/bench/sort_figures"

echo
echo "== The run log: its size beside a whole-array history, and a move to any step or event"
"$BUILD_DIR/bench/run_log_bench"

echo
echo "== Drawing: one ShowD() on Qt's offscreen platform"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/draw_bench"

echo
echo "== Stepping by comparison: a frame's cost beside a step's, and one comparison back"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/step_by_bench"

echo
echo "== Costs against n: the default sweep beside the same runs bare, the fits, each sort at 100,000"
"$BUILD_DIR/bench/costs_bench"

echo
echo "== Your own sort: a script's whole run beside the built-in sort, and a limit's stop"
"$BUILD_DIR/bench/script_bench"

echo
echo "== Your own sort in the window: a script's step beside a built-in step"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/script_step_bench"

echo
echo "== Costs against n in the window: from the key K to the first chart drawn"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/costs_window_bench"

echo
echo "== The code beside the run: the places' and the trace's bytes, and a frame with the code window"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/code_bench"

echo
echo "== Recording: the time to record a run and the file's size, with no display"
"$BUILD_DIR/bench/record_bench"

# Each program's own --record, in turn, on the same data: the whole command, module loading
# and all, as a user runs it.
echo
echo "== Recording with each program's --record, in turn (ms, bytes)"
programs="$* after=$BUILD_DIR/sortvis"
printf '%-14s %5s %6s %5s' algorithm pause format scale
for entry in $programs; do
    case $entry in *=*) label=${entry%%=*} ;; *) label=before ;; esac
    printf ' %12s %10s' "$label ms" bytes
done
echo
for c in "bubble 30 gif 2" "shaker 30 gif 2" "selection 30 gif 2" "quick 30 gif 2" \
    "bubble 30 mp4 2" "shaker 30 mp4 2" "selection 30 mp4 2" "quick 30 mp4 2" \
    "quick 50 gif 2" "quick 50 mp4 2" "bubble 10 gif 2" "quick 10 gif 2" "quick 10 mp4 2" \
    "quick 30 gif 1" "quick 30 mp4 1" "quick 30 gif 8" "quick 30 mp4 8" \
    "shell 30 gif 2" "shell 30 mp4 2"; do
    set -- $c
    printf '%-14s %5s %6s %5s' "$1" "$2" "$3" "$4"
    for entry in $programs; do
        file="$WORK/record.$3"
        start=$(date +%s%N)
        if "${entry#*=}" --record "$file" --algorithm "$1" --speed "$2" --scale "$4" --seed 1 \
            >/dev/null 2>&1; then
            end=$(date +%s%N)
            printf ' %12d %10d' $(((end - start) / 1000000)) "$(stat -c %s "$file")"
        else
            printf ' %12s %10s' failed -
        fi
        rm -f "$file"
    done
    echo
done

# The race of the four recorded, whole command included; a program without --race fails here.
echo
echo "== Recording the race with each program's --record, in turn (ms, bytes)"
printf '%-14s %5s %6s %5s' measure pause format scale
for entry in $programs; do
    case $entry in *=*) label=${entry%%=*} ;; *) label=before ;; esac
    printf ' %12s %10s' "$label ms" bytes
done
echo
for c in "comparisons 30 gif 1" "comparisons 30 mp4 1" "swaps 30 gif 1" "swaps 30 mp4 1"; do
    set -- $c
    printf '%-14s %5s %6s %5s' "$1" "$2" "$3" "$4"
    for entry in $programs; do
        file="$WORK/race.$3"
        start=$(date +%s%N)
        if "${entry#*=}" --record "$file" --race --race-by "$1" --speed "$2" --scale "$4" \
            --seed 7 >/dev/null 2>&1; then
            end=$(date +%s%N)
            printf ' %12d %10d' $(((end - start) / 1000000)) "$(stat -c %s "$file")"
        else
            printf ' %12s %10s' failed -
        fi
        rm -f "$file"
    done
    echo
done
set -- ${programs% after=*}

echo
echo "== Shared libraries each program links (ldd)"
for entry in $programs; do
    case $entry in *=*) label=${entry%%=*} ;; *) label=before ;; esac
    echo "$label: $(ldd "${entry#*=}" | grep -c '=>\|ld-linux')"
done

echo
echo "== Sound: the synthesizer's processor time per step at 10 ms"
"$BUILD_DIR/bench/synth_bench"

if [ -x "$BUILD_DIR/tests/synth/track_figures" ] && command -v ffmpeg >/dev/null 2>&1; then
    echo
    echo "== Sound: recorded runs read with ffmpeg (DC offset, share in 100-2000 Hz, loudness)"
    "$REPO/bench/sound_figures.sh" "$BUILD_DIR"
fi

SOUND_BENCH="$BUILD_DIR/tests/e2e/e2e_sound_bench"
if [ -x "$SOUND_BENCH" ]; then
    echo
    echo "== Sound in the window: frame to sound, and processor time (a PulseAudio server of its own, Xvfb)"
    "$REPO/tests/e2e/xrun.sh" --wm -- env SORTVIS_BIN="$BUILD_DIR/sortvis" "$SOUND_BENCH"
fi

echo
echo "== Drawing: one ShowD() in Xvfb"
"$REPO/tests/e2e/xrun.sh" --no-wm -- env QT_QPA_PLATFORM=xcb "$BUILD_DIR/bench/draw_bench"

echo
echo "== The race: a frame of the race window beside a step of the main window, in Xvfb"
"$REPO/tests/e2e/xrun.sh" --no-wm -- env QT_QPA_PLATFORM=xcb "$BUILD_DIR/bench/race_bench"

E2E="$REPO/tests/e2e/bench.sh"
if [ -x "$E2E" ]; then
    echo
    echo "== The whole program: $E2E"
    "$E2E" "$BUILD_DIR" "$@"
fi
