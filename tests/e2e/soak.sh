#!/bin/sh
# Ten minutes of random input against the program of a build directory, in a fresh Xvfb.
# Usage: tests/e2e/soak.sh BUILD_DIR   (SORTVIS_MONKEY_SECONDS and SORTVIS_MONKEY_SEED apply)
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target monkey_tests sortvis >/dev/null
SORTVIS_BIN="$build/sortvis" SORTVIS_MONKEY_SECONDS="${SORTVIS_MONKEY_SECONDS:-600}" \
    exec "$here/xrun.sh" --wm -- "$build/tests/e2e/monkey_tests"
