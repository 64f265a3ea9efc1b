#!/bin/sh
# Installs the Debian packages that building, running and testing need, where they are missing.
set -eu

PACKAGES="cmake g++ make pkg-config qt6-base-dev libgtest-dev libbenchmark-dev \
xvfb xauth openbox x11-utils xdotool libx11-dev libxtst-dev libxdamage-dev libxcb1-dev \
fonts-liberation desktop-file-utils appstream dpkg-dev lintian \
libgif-dev libavformat-dev libavcodec-dev libswscale-dev ffmpeg gifsicle \
dbus-daemon at-spi2-core python3-pyatspi qt6-wayland weston xwayland \
qt6-multimedia-dev libqt6multimedia6 libpulse0 pulseaudio pulseaudio-utils"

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
