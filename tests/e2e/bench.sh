#!/bin/sh
# Figures of the program of a build directory in a fresh Xvfb with openbox: per-step overhead,
# full bubble-sort runs at 10, 30 and 50 ms against the ideal, the processor time per step of
# the program, the window manager and the X server, start-up time, peak memory and idle
# processor use. With programs to compare with ("PATH" or "LABEL=PATH"), the step figures of
# each are taken in turn, run by run.
# Usage: tests/e2e/bench.sh BUILD_DIR [[LABEL=]PROGRAM_BEFORE ...]
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [[LABEL=]PROGRAM_BEFORE ...]}" && pwd)
shift
for entry in "$@"; do
    if [ ! -x "${entry#*=}" ]; then
        echo "$0: no program to compare with at ${entry#*=}" >&2
        exit 2
    fi
done
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target e2e_bench sortvis >/dev/null
SORTVIS_BIN="$build/sortvis" SORTVIS_BIN_BEFORE="$*" \
    exec "$here/xrun.sh" --wm -- "$build/tests/e2e/e2e_bench"
