#!/bin/sh
# Lists the functions of the program's own sources (not the tests' nor the benchmarks') longer
# than a number of lines, 80 unless told, with clang-tidy over a build's compile commands.
# Usage: tools/long_functions.sh BUILD_DIR [LINES]. Exit status 1 when one is found.
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [LINES]}" && pwd)
lines=${2:-80}
here=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$build/compile_commands.json" ] ||
    { echo "$0: no compile_commands.json in $build" >&2; exit 2; }
command -v clang-tidy >/dev/null 2>&1 || { echo "$0: clang-tidy is missing" >&2; exit 2; }
config="{CheckOptions: [{key: readability-function-size.LineThreshold, value: $lines}]}"
found=$(cd "$here" && git ls-files '*.cpp' | grep -v -e '^tests/' -e '^bench/' |
    xargs -P "${JOBS:-3}" -n 4 clang-tidy -p "$build" --quiet \
        -checks='-*,readability-function-size' -config="$config" 2>/dev/null |
    awk -v root="$here/" '
        /warning: function .* exceeds/ {
            where = $1; sub(/:[0-9]+:$/, "", where); sub(root, "", where)
            name = $0; sub(/^[^\047]*\047/, "", name); sub(/\047.*$/, "", name)
        }
        /note: [0-9]+ lines including/ && where != "" {
            n = $0; sub(/^.*note: /, "", n); sub(/ .*$/, "", n)
            print where ": " name ", " n " lines"; where = ""
        }' | sort -u || true)
[ -z "$found" ] && exit 0
echo "$found"
exit 1
