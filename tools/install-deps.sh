#!/bin/sh
# Installs the Debian packages that are missing: those that building and running the program
# need, and with --test also those that its tests and benchmarks need.
set -eu

# The compiler and the libraries the program and its modules are built from; dpkg-dev for the
# distribution's hardening flags and the package; the font, the Wayland platform and the sound
# libraries the program uses as it runs.
PACKAGES="cmake g++ make pkg-config dpkg-dev qt6-base-dev libxcb1-dev \
libgif-dev libavformat-dev libavcodec-dev libpulse-dev \
fonts-liberation qt6-wayland libpulse0"
# Qt's chart library and its SVG writer, for the charts of costs against n.
PACKAGES="$PACKAGES qt6-charts-dev qt6-svg-dev"
# Qt's JavaScript engine, which runs one's own sorts in the script worker.
PACKAGES="$PACKAGES qt6-declarative-dev"

# The test frameworks, the X, Wayland, sound and accessibility servers the end-to-end tests
# start, and the checkers of the desktop files and the package.
TEST_PACKAGES="libgtest-dev libbenchmark-dev \
xvfb xauth openbox x11-utils xdotool libx11-dev libxtst-dev libxdamage-dev \
weston xwayland pulseaudio pulseaudio-utils dbus-daemon at-spi2-core python3-pyatspi \
desktop-file-utils appstream lintian devscripts ffmpeg gifsicle"
# The formatter of the format check and of `make format`.
TEST_PACKAGES="$TEST_PACKAGES clang-format-14"

case "${1:-}" in
"") ;;
--test) PACKAGES="$PACKAGES $TEST_PACKAGES" ;;
*)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This is not a Debian-like system. Install these packages (or your system's equivalents):" >&2
    echo "  $PACKAGES" >&2
    exit 1
fi

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "Not root and no sudo: install these packages first:$missing" >&2
    exit 1
fi
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
