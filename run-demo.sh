#!/usr/bin/env bash
# A demonstration network: starts the ZEL Discovery Tool inside a private
# network namespace, joined by a veth pair to a second namespace where the
# device simulator plays three ZEL devices. Press "select", "OK", "Scan".
# Uses your display when there is one, a virtual one (Xvfb) otherwise. The
# namespaces are removed when the window closes. Run as root; no traffic
# touches this machine's own interfaces.
#
#   ./run-demo.sh                      # the window, until you close it
#   ./run-demo.sh --screenshot FILE    # presses the buttons itself, writes a
#                                      # PNG of the listed devices, and ends
set -euo pipefail
cd "$(dirname "$0")"
ROOT="$(pwd)"

SCREENSHOT=
if [ "${1:-}" = "--screenshot" ]; then
    [ -n "${2:-}" ] || { echo "usage: $0 [--screenshot FILE]" >&2; exit 2; }
    SCREENSHOT="$(realpath -m "$2")"
    scripts/install-deps.sh xdotool x11-utils imagemagick
else
    scripts/install-deps.sh
fi

cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target zel-discovery zel-device-sim

source tests/e2e/netns-lib.sh
XVFB_PID=
trap 'set +e; netns_cleanup; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null; true' EXIT

if [ -n "$SCREENSHOT" ] || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
    # A display of our own; its number is the first free one from 90 on.
    number=90
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY XAUTHORITY
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
    [ -n "$SCREENSHOT" ] || echo "No display found: the window runs on the virtual display $DISPLAY."
fi

SIM_ADDR=10.80.0.1
TOOL_ADDR=10.80.0.2
netns_pair_up zdsim zdtool "$SIM_ADDR" "$TOOL_ADDR"
echo "Demo network: three simulated ZEL devices at $SIM_ADDR; the tool runs at $TOOL_ADDR."

# The simulator stops by itself after at most ten minutes; it is started
# again for as long as the window stays open.
rm -f build/demo-sim.ready
(
    while true; do
        ip netns exec "$NETNS_A" build/tools/zel-device-sim --interface-address "$SIM_ADDR" \
            --duration-s 600 --devices 3 --role alternate --product ZEL2100 --version 2.4.1 \
            --ready-file "$ROOT/build/demo-sim.ready" >/dev/null 2>&1 || sleep 1
    done
) &
NETNS_PIDS+=("$!")
wait_for_file build/demo-sim.ready 10

# The X socket is a file, so the window reaches the display from inside the
# namespace; the tool runs from this folder, which holds pic/ and resource/.
ip netns exec "$NETNS_B" build/ui/zel-discovery 2>build/demo-reports.log &
TOOL_PID=$!
NETNS_PIDS+=("$TOOL_PID")

if [ -z "$SCREENSHOT" ]; then
    wait "$TOOL_PID" || true
    exit 0
fi

# Screenshot: "select", "OK", "Scan" as a user would, then the picture.
window=
for _ in $(seq 1 150); do
    window=$(xdotool search --name '^$' 2>/dev/null | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 740' && { echo "$id"; break; }
    done || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5
xdotool mousemove --window "$window" 430 440 click 1
dialog=
for _ in $(seq 1 50); do
    dialog=$(xdotool search --name 'Select avaliable NIC' 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { echo "the interface dialog did not appear" >&2; exit 1; }
sleep 0.5
xdotool mousemove --window "$dialog" 195 185 click 1
sleep 0.5
xdotool mousemove --window "$window" 550 440 click 1
sleep 3.5
import -window "$window" "$SCREENSHOT"
echo "wrote $SCREENSHOT"
kill "$TOOL_PID" 2>/dev/null || true
