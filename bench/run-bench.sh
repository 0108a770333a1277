#!/usr/bin/env bash
# Scan benchmark: for K = 1, 10, 100 and 1000 simulated devices, presses "Scan"
# in the real main window (offscreen) and prints how long it took until all K
# rows were listed, how many were lost, the longest stall of the event loop
# and the peak memory; then a summary against the goals. Run as root from the
# repository; uses ./build (run ./run-tests.sh or ./run-tool.sh first).
# Everything runs in a private namespace pair that is removed at the end.
#
#   bench/run-bench.sh [BUILD_DIR] [K...]

set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(realpath "${1:-$ROOT/build}")"
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(1 10 100 1000)

SIM="$BUILD/tools/zel-device-sim"
BENCH="$BUILD/bench/bench_scan"
for program in "$SIM" "$BENCH"; do
    [ -x "$program" ] || { echo "missing $program: build the project first"; exit 1; }
done

source "$ROOT/tests/e2e/netns-lib.sh"
WORK="$(mktemp -d)"
trap 'netns_cleanup; rm -rf "$WORK"' EXIT

SIM_ADDR=10.79.0.1
TOOL_ADDR=10.79.0.2
netns_pair_up zbsim zbtool "$SIM_ADDR" "$TOOL_ADDR" || { echo "cannot make the namespace pair"; exit 1; }

RESULTS=()
for K in "${COUNTS[@]}"; do
    dir="$WORK/k$K"
    mkdir -p "$dir"
    netns_spawn "$NETNS_A" "$dir/sim.log" "$SIM" --interface-address "$SIM_ADDR" --duration-s 60 \
        --devices "$K" --role alternate --ready-file "$dir/sim.ready"
    sim_pid="$NETNS_LAST_PID"
    wait_for_file "$dir/sim.ready" 10 || { cat "$dir/sim.log"; exit 1; }
    # The window's reports go to a file, as they would to a terminal.
    line=$(cd "$dir" && timeout 60 ip netns exec "$NETNS_B" "$BENCH" "$K" 10000 2>"$dir/reports.log" | tail -n 1)
    echo "$line"
    RESULTS+=("$line")
    kill "$sim_pid" 2>/dev/null
    wait_for_exit "$sim_pid" 5 >/dev/null 2>&1
done

# Goals: K=1000 within 3000 ms, none lost, stalls at most 50 ms, at most
# 200 MiB; K=100 within 2200 ms.
verdict=met
for line in "${RESULTS[@]}"; do
    k=$(sed -n 's/.*K=\([0-9]*\).*/\1/p' <<<"$line")
    ms=$(sed -n 's/.*all_listed_ms=\(-\?[0-9]*\).*/\1/p' <<<"$line")
    lost=$(sed -n 's/.*lost=\([0-9]*\).*/\1/p' <<<"$line")
    stall=$(sed -n 's/.*longest_stall_ms=\([0-9]*\).*/\1/p' <<<"$line")
    rss=$(sed -n 's/.*peak_rss_mib=\([0-9]*\).*/\1/p' <<<"$line")
    [ -n "$k" ] || { verdict=missed; continue; }
    if [ "$k" = 1000 ]; then
        { [ "$ms" -ge 0 ] && [ "$ms" -le 3000 ] && [ "$lost" = 0 ] && [ "$stall" -le 50 ] && [ "$rss" -le 200 ]; } || verdict=missed
    elif [ "$k" = 100 ]; then
        { [ "$ms" -ge 0 ] && [ "$ms" -le 2200 ]; } || verdict=missed
    fi
done
echo "summary: ${#RESULTS[@]} runs; goals (K=1000: <=3000 ms, 0 lost, stall <=50 ms, <=200 MiB; K=100: <=2200 ms) $verdict"
