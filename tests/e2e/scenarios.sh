#!/usr/bin/env bash
# Runs a Qt Test driver against the device simulator: one scenario per line
# of SCENARIOS, "driver-function simulator-options...", each with a fresh
# simulator in one namespace of a pair and the driver in the other. Needs
# root; makes and removes its own namespaces.
#
#   scenarios.sh path/to/zel-device-sim path/to/driver SCENARIOS

set -u
SIM="$(realpath "$1")"
DRIVER="$(realpath "$2")"
SCENARIOS="$3"
source "$(dirname "$0")/netns-lib.sh"

WORK="$(mktemp -d)"
trap 'netns_cleanup; rm -rf "$WORK"' EXIT

SIM_ADDR=10.78.0.1
TOOL_ADDR=10.78.0.2
netns_pair_up zesim zetool "$SIM_ADDR" "$TOOL_ADDR" || { echo "cannot make the namespace pair"; exit 1; }

FAILED=0
# scenario DRIVER_FUNCTION SIM_ARGS... : a fresh simulator for each driver
# function; the driver runs in its own working directory, where it finds the
# log.txt the engine wrote.
scenario() {
    local function="$1"
    shift
    local dir="$WORK/$function"
    mkdir -p "$dir"
    netns_spawn "$NETNS_A" "$dir/sim.log" "$SIM" --interface-address "$SIM_ADDR" --duration-s 40 \
        --product ZEL-S10 --version 1.2.3 --verbose --ready-file "$dir/sim.ready" "$@"
    local sim_pid="$NETNS_LAST_PID"
    if ! wait_for_file "$dir/sim.ready" 10; then
        echo "FAIL: $function: the simulator did not start"; cat "$dir/sim.log"
        FAILED=$((FAILED + 1)); return
    fi
    # The simulator's log says what it has sent: the driver waits for it
    # rather than for a guessed time.
    if (cd "$dir" && ZEL_E2E_SIM_ADDRESS="$SIM_ADDR" ZEL_E2E_SIM_LOG="$dir/sim.log" \
            ZEL_E2E_TOOL_ADDRESS="$TOOL_ADDR" ZEL_E2E_TOOL_INTERFACE="$NETNS_IF_B" \
            timeout 40 ip netns exec "$NETNS_B" "$DRIVER" "$function" </dev/null); then
        echo "PASS: $function"
    else
        echo "FAIL: $function"; FAILED=$((FAILED + 1))
    fi
    kill "$sim_pid" 2>/dev/null
    wait_for_exit "$sim_pid" 5 >/dev/null 2>&1
}

while read -r function options; do
    case "$function" in ''|'#'*) continue ;; esac
    # shellcheck disable=SC2086 # the options are words by design
    scenario "$function" $options
done <"$SCENARIOS"

[ "$FAILED" -eq 0 ]
