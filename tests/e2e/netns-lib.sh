# Network namespaces for the end-to-end tests and the benchmark. Source it from
# a bash script that runs as root:
#
#   source tests/e2e/netns-lib.sh
#   netns_pair_up sim tool 10.77.0.1 10.77.0.2
#   netns_spawn "$NETNS_A" sim.log ./zel-device-sim --interface-address "$NETNS_ADDR_A" ...
#   wait_for_file ready 5 || exit 1
#   netns_exec "$NETNS_B" ./some-driver
#
# Everything here stays inside namespaces of its own: two namespaces named
# after the given names and this shell's pid ($$), so parallel runs never
# collide, joined by a veth pair whose ends never appear in the machine's own
# namespace. netns_cleanup runs on EXIT, INT and TERM: it stops every process
# started in those namespaces and deletes them, on success and on failure. A
# script that needs its own EXIT trap must call netns_cleanup from it.

NETNS_A=""
NETNS_B=""
NETNS_ADDR_A=""
NETNS_ADDR_B=""
NETNS_IF_A="zela0"
NETNS_IF_B="zelb0"
NETNS_LAST_PID=""
NETNS_PIDS=()
NETNS_CREATED=()

# Stops what was started and deletes the namespaces; safe to call twice.
netns_cleanup() {
    local pid ns
    for pid in "${NETNS_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    # Anything else still running inside our namespaces was started by us too.
    for ns in "${NETNS_CREATED[@]}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -TERM "$pid" 2>/dev/null
        done
    done
    for pid in "${NETNS_PIDS[@]}"; do
        wait_for_exit "$pid" 2 >/dev/null 2>&1 || kill -KILL "$pid" 2>/dev/null
    done
    for ns in "${NETNS_CREATED[@]}"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do
            kill -KILL "$pid" 2>/dev/null
        done
        ip netns delete "$ns" 2>/dev/null
    done
    NETNS_PIDS=()
    NETNS_CREATED=()
}

trap netns_cleanup EXIT
trap 'netns_cleanup; trap - INT; kill -INT $$' INT
trap 'netns_cleanup; exit 143' TERM

# netns_pair_up NAME_A NAME_B ADDR_A ADDR_B
# Makes namespaces NAME_A-$$ and NAME_B-$$ (set in NETNS_A and NETNS_B) joined
# by a veth pair: NETNS_IF_A holds ADDR_A/24 in the first, NETNS_IF_B holds
# ADDR_B/24 in the second. Both addresses must be inside 10.0.0.0/8. Loopback
# and the veth are up, and 224.0.0.0/4 is routed out of the veth, so mDNS
# sockets find their interface without a default route.
netns_pair_up() {
    if [ $# -ne 4 ]; then
        echo "netns_pair_up NAME_A NAME_B ADDR_A ADDR_B" >&2
        return 2
    fi
    local addr
    for addr in "$3" "$4"; do
        if [[ ! "$addr" =~ ^10\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$ ]]; then
            echo "netns_pair_up: $addr is not inside 10.0.0.0/8" >&2
            return 2
        fi
    done
    NETNS_A="$1-$$"
    NETNS_B="$2-$$"
    NETNS_ADDR_A="$3"
    NETNS_ADDR_B="$4"
    local ns
    for ns in "$NETNS_A" "$NETNS_B"; do
        ip netns add "$ns" || return 1
        NETNS_CREATED+=("$ns")
        ip -n "$ns" link set lo up || return 1
    done
    # Created directly inside the namespaces: the ends never show up, not even
    # for a moment, among the machine's own interfaces.
    ip link add "$NETNS_IF_A" netns "$NETNS_A" type veth peer name "$NETNS_IF_B" netns "$NETNS_B" || return 1
    ip -n "$NETNS_A" addr add "$NETNS_ADDR_A/24" dev "$NETNS_IF_A" || return 1
    ip -n "$NETNS_B" addr add "$NETNS_ADDR_B/24" dev "$NETNS_IF_B" || return 1
    ip -n "$NETNS_A" link set "$NETNS_IF_A" up || return 1
    ip -n "$NETNS_B" link set "$NETNS_IF_B" up || return 1
    ip -n "$NETNS_A" route add 224.0.0.0/4 dev "$NETNS_IF_A" || return 1
    ip -n "$NETNS_B" route add 224.0.0.0/4 dev "$NETNS_IF_B" || return 1
    # A veth end reports carrier a moment after both ends are up; a datagram
    # sent before that is lost.
    local deadline=$((SECONDS + 5))
    until ip -n "$NETNS_A" -br link show dev "$NETNS_IF_A" | grep -q ' UP ' \
        && ip -n "$NETNS_B" -br link show dev "$NETNS_IF_B" | grep -q ' UP '; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "netns_pair_up: the veth pair did not come up within 5 s" >&2
            return 1
        fi
        sleep 0.02
    done
}

# netns_exec NS COMMAND... : runs COMMAND inside NS in the foreground.
netns_exec() {
    local ns="$1"
    shift
    ip netns exec "$ns" "$@"
}

# netns_spawn NS LOGFILE COMMAND... : starts COMMAND inside NS in the
# background, stdout and stderr to LOGFILE. Its pid goes to NETNS_LAST_PID and
# to the list netns_cleanup stops. (ip netns exec execs the command, so the
# pid is the command's own.)
netns_spawn() {
    local ns="$1" log="$2"
    shift 2
    ip netns exec "$ns" "$@" >"$log" 2>&1 &
    NETNS_LAST_PID=$!
    NETNS_PIDS+=("$NETNS_LAST_PID")
}

# wait_for_file PATH TIMEOUT_S : returns 0 once PATH exists, 1 after TIMEOUT_S.
wait_for_file() {
    local path="$1" deadline=$((SECONDS + $2))
    while [ ! -e "$path" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "wait_for_file: $path did not appear within $2 s" >&2
            return 1
        fi
        sleep 0.02
    done
}

# wait_for_exit PID TIMEOUT_S : waits for a background process of this shell
# to end and returns its exit status; returns 124 if it still runs after
# TIMEOUT_S (the process is left running; netns_cleanup stops it).
wait_for_exit() {
    local pid="$1" deadline=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "wait_for_exit: process $pid still runs after $2 s" >&2
            return 124
        fi
        sleep 0.02
    done
    wait "$pid"
}
