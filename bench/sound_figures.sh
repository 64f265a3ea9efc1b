#!/bin/sh
# The sound of recorded runs, read with ffmpeg: DC offset (astats), integrated loudness
# (ebur128) and, from the run without its silent holds, the share of the energy in 100 to
# 2,000 Hz (track_figures, the synthesizer tests' own spectrum).
# Usage: bench/sound_figures.sh BUILD_DIR [SPEED...]
set -eu
BUILD_DIR=${1:?usage: $0 BUILD_DIR [SPEED...]}
shift
[ $# -gt 0 ] || set -- 10 30 50
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
printf '%-10s %5s %10s %12s %10s\n' sort ms "DC offset" "100-2000 Hz" loudness
for speed in "$@"; do
    for sort in bubble shaker selection quick; do
        file="$TMP/$sort-$speed.mp4"
        "$BUILD_DIR/sortvis" --record "$file" --seed 7 --sound --scale 1 --algorithm "$sort" \
            --speed "$speed" >/dev/null 2>&1
        dc=$(ffmpeg -nostats -i "$file" -vn -af astats -f null - 2>&1 |
            awk '/DC offset/ { print $NF; exit }')
        lufs=$(ffmpeg -nostats -i "$file" -vn -af ebur128 -f null - 2>&1 |
            awk '/^ *I:/ { v = $2 } END { print v }')
        duration=$(ffprobe -v error -select_streams a -show_entries stream=duration \
            -of default=nw=1:nk=1 "$file")
        # The holds: 1 s before the run and 2 s after it.
        band=$(ffmpeg -nostats -v error -i "$file" -vn \
            -af "atrim=start=1:end=$(echo "$duration - 2" | bc)" -ac 1 -ar 48000 -f f32le - |
            "$BUILD_DIR/tests/synth/track_figures" | awk '{ print $6 }')
        printf '%-10s %5s %10s %11.1f%% %10s\n' "$sort" "$speed" "$dc" \
            "$(echo "$band * 100" | bc -l)" "$lufs LUFS"
    done
done
