#!/usr/bin/env bash
# Takes a PNG screenshot of the ZEL Discovery Tool's window on a virtual
# display (Xvfb), so the window can be looked at on a machine without one.
#
#   tools/screenshot.sh OUTPUT.png
#
# The program runs from the repository folder (it finds pic/ and resource/
# there and appends to ./log.txt) and is closed after the picture is taken.
# ZEL_BIN names the program (default: build/ui/zel-discovery). When
# ZEL_SCREENSHOT_HOOK is set, it is run through bash once the window is up,
# with ZEL_WINDOW_ID (the X window id) and DISPLAY exported, before the
# picture is taken: e.g. a command that presses buttons.
# Needs xvfb, xauth, x11-utils (xwininfo) and imagemagick (import). Starts no
# network traffic of its own.
set -euo pipefail

usage() { echo "usage: $0 OUTPUT.png" >&2; exit 2; }
[ $# -eq 1 ] || usage
out=$(realpath -m "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath -m "${ZEL_BIN:-$repo/build/ui/zel-discovery}")

if [ -z "${ZEL_SCREENSHOT_INSIDE_XVFB:-}" ]; then
    for tool in xvfb-run xwininfo import; do
        command -v "$tool" >/dev/null || {
            echo "$0: $tool is missing (apt-get install xvfb xauth x11-utils imagemagick)" >&2
            exit 1
        }
    done
    [ -x "$bin" ] || { echo "$0: no program at $bin (build it first)" >&2; exit 1; }
    export ZEL_SCREENSHOT_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

cd "$repo"
"$bin" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

# The main window is the program's only 740 x 500 window; wait at most 15 s
# for it to be mapped.
window=
for _ in $(seq 1 150); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/ 740x500\+/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "$0: the program ended before its window showed" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "$0: no window appeared within 15 s" >&2; exit 1; }

if [ -n "${ZEL_SCREENSHOT_HOOK:-}" ]; then
    ZEL_WINDOW_ID=$window DISPLAY=$DISPLAY bash -c "$ZEL_SCREENSHOT_HOOK"
fi

# Give the first paint a moment to land in the X server.
sleep 1
import -window "$window" "$out"
echo "wrote $out"
