#!/bin/sh
# Formats every C++ file of the tree against .clang-format with clang-format 14. With --check it
# changes nothing, names each file that differs and fails.
set -eu
cd "$(dirname "$0")/.."

if command -v clang-format-14 >/dev/null 2>&1; then
    CLANG_FORMAT=clang-format-14
elif clang-format --version 2>/dev/null | grep -q "version 14\."; then
    CLANG_FORMAT=clang-format
else
    echo "format: clang-format 14 is missing (tools/install-deps.sh --test installs it)" >&2
    exit 2
fi

# The build folders hold generated files, which follow no style of the tree's.
files=$(find . \( -path './build*' -o -path './.git' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)

case "${1:-}" in
"")
    # shellcheck disable=SC2086
    $CLANG_FORMAT -i $files
    ;;
--check)
    # shellcheck disable=SC2086
    $CLANG_FORMAT --dry-run --Werror $files
    ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
