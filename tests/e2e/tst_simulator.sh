#!/usr/bin/env bash
# Self-test of the device simulator: plays it in one network namespace and
# asks it, from the other, with the probe, which walks every answer strictly
# and prints where the TXT data lies. Needs root; makes and removes its own
# namespaces.
#
#   tst_simulator.sh path/to/zel-device-sim path/to/zel-mdns-probe

set -u
SIM="$1"
PROBE="$2"
source "$(dirname "$0")/netns-lib.sh"

WORK="$(mktemp -d)"
trap 'netns_cleanup; rm -rf "$WORK"' EXIT

PASSED=0
FAILED=0
pass() { PASSED=$((PASSED + 1)); echo "PASS: $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL: $1"; }
check() {
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

SIM_ADDR=10.77.0.1
PROBE_ADDR=10.77.0.2
netns_pair_up zsim zprobe "$SIM_ADDR" "$PROBE_ADDR" || { echo "cannot make the namespace pair"; exit 1; }

# run_case NAME EXPECTED SIM_ARGS... : the simulator answers one query and
# exits; the probe asks once and listens until EXPECTED datagrams have come
# (5 s at most). Leaves NAME.probe (the probe's lines), NAME.sim (the
# simulator's verbose output) and NAME.rc (its exit status, 124 if it did not
# stop by itself).
run_case() {
    local name="$1" expected="$2"
    shift 2
    netns_spawn "$NETNS_A" "$WORK/$name.sim" "$SIM" --interface-address "$SIM_ADDR" --duration-s 20 \
        --max-queries 1 --seed 7 --verbose --ready-file "$WORK/$name.ready" "$@"
    local sim=$NETNS_LAST_PID
    if wait_for_file "$WORK/$name.ready" 5; then
        netns_exec "$NETNS_B" "$PROBE" --interface-address "$PROBE_ADDR" --listen-ms 5000 \
            --expect "$expected" >"$WORK/$name.probe"
    else
        : >"$WORK/$name.probe"
    fi
    wait_for_exit "$sim" 5
    echo $? >"$WORK/$name.rc"
}

answers() { grep '^datagram' "$WORK/$1.probe"; }
# field NAME KEY : the KEY= values of every datagram of case NAME, one a line.
field() { answers "$1" | grep -o " $2=[^ ]*" | cut -d= -f2-; }
count_of() { answers "$1" | grep -cF -- "$2"; }
sim_exited() { [ "$(cat "$WORK/$1.rc")" = 0 ]; }
all_equal() { [ "$(field "$1" "$2" | sort -u)" = "$3" ]; }

# Every TXT offset the probe saw for case NAME is VALUE (and there were N).
txt_offsets_are() { [ "$(field "$1" txt | sort | uniq -c | awk '{print $1 "x" $2}')" = "$2" ]; }

# Delays of case NAME within [MIN, MAX] ms: each delay the simulator drew
# lies in the window, and no answer reached the probe sooner than MIN after
# its query. No upper bound on arrival: a busy machine may be slow.
delays_within() {
    local name="$1" min="$2" max="$3"
    grep -q ' due ' "$WORK/$name.sim" || return 1
    grep -o 'due [0-9.]* ms' "$WORK/$name.sim" | awk -v lo="$min" -v hi="$max" \
        '$2 < lo || $2 > hi { bad = 1 } END { exit bad }' || return 1
    field "$name" t_ms | awk -v lo="$min" '$1 < lo - 0.1 { bad = 1 } END { exit bad }'
}

# --- layouts ---------------------------------------------------------------

run_case standard 3 --devices 3 --product ZEL-S10 --version 1.2.3 --mac 02:5a:45:4c:00:fe
check "standard: three answers, each a well-formed response" \
    [ "$(count_of standard 'qr=1 walk=ok')" = 3 ]
check "standard: TXT data at 91 in every answer" txt_offsets_are standard "3x91"
check "standard: distinct macs, counted up from the base across a byte" \
    [ "$(field standard mac | sort | tr '\n' ' ')" = "02:5a:45:4c:00:fe 02:5a:45:4c:00:ff 02:5a:45:4c:01:00 " ]
check "standard: product as given" all_equal standard product ZEL-S10
check "standard: version as given" all_equal standard version 1.2.3
check "standard: role as given" all_equal standard role master
check "standard: answers come from the simulator's address" all_equal standard src "$SIM_ADDR"
check "standard: each answer delayed 20-120 ms" delays_within standard 20 120
check "standard: the simulator stops by itself after its one query" sim_exited standard
check "standard: the simulator counts what it did" grep -q 'queries=1 answered=1 sent=3 ' "$WORK/standard.sim"

run_case srvfirst 2 --devices 2 --layout srv-first --role alternate
check "srv-first: TXT data at 148 in every answer" txt_offsets_are srvfirst "2x148"
check "srv-first: well-formed" [ "$(count_of srvfirst walk=ok)" = 2 ]
check "srv-first: roles alternate" [ "$(field srvfirst role | sort | tr '\n' ' ')" = "master slave " ]

run_case elsewhere 2 --devices 2 --layout elsewhere
check "elsewhere: TXT data neither at 91 nor at 148" [ "$(field elsewhere txt | grep -cvE '^(91|148)$')" = 2 ]
check "elsewhere: well-formed" [ "$(count_of elsewhere walk=ok)" = 2 ]
check "elsewhere: the description readable by key" all_equal elsewhere product ZEL2100

run_case delays 5 --devices 5 --delay-min-ms 60 --delay-max-ms 70
check "delays: a narrow window is kept" delays_within delays 60 70

# --- hostile modes, each beside three real devices -------------------------

run_case oversize 4 --devices 3 --mode oversize
check "oversize: one 1500-byte answer with a valid description at 91" \
    [ "$(count_of oversize 'len=1500 qr=1 walk=ok txt=91 role=master product=ZEL1500 mac=de:ad:be:ef:15:00')" = 1 ]
check "oversize: the three devices answer beside it" [ "$(count_of oversize 'len=155 ')" = 3 ]

run_case pastbuffer 4 --devices 3 --mode past-buffer
check "past-buffer: a 1024-byte answer whose TXT record runs past the end" \
    [ "$(count_of pastbuffer 'len=1024 qr=1 walk=error:record\x20data\x20runs\x20past\x20the\x20end\x20at\x2091')" = 1 ]
check "past-buffer: the three devices answer beside it" [ "$(count_of pastbuffer 'walk=ok')" = 3 ]

run_case loop 7 --devices 3 --mode loop
check "loop: three names that loop back" [ "$(count_of loop 'walk=error:compression\x20loop')" = 3 ]
check "loop: one pointer past the end" [ "$(count_of loop 'walk=error:compression\x20pointer\x20past')" = 1 ]
check "loop: the three devices answer beside them" [ "$(count_of loop 'walk=ok')" = 3 ]

run_case markup 4 --devices 3 --mode markup
MARKUP="$(answers markup | grep 'product=ZEL<b>')"
check "markup: the answer's description sits at 91" grep -q 'walk=ok txt=91 ' <<<"$MARKUP"
check "markup: a 7-character product and a 17-character mac with markup and line breaks" \
    grep -qF 'product=ZEL<b>\x0a mac=<a\x20href=x>y</a>\x0a\x7f ' <<<"$MARKUP"
check "markup: the role carries markup and a line break" grep -qF 'role=<a\x20href=http://evil>x</a>\x0a' <<<"$MARKUP"
check "markup: the version carries markup and a line break" grep -qF 'version=<img\x20src=x>\x0d\x0a' <<<"$MARKUP"

run_case flood 3003 --devices 3 --mode flood --flood-count 3000
check "flood: the simulator sent the whole flood without a send error" \
    grep -q 'flood=3000 send_errors=0' "$WORK/flood.sim"
# The probe's 4 MB receive buffer holds a flood this size; allow a little
# loss all the same, a slow machine is not the simulator's fault.
check "flood: the probe received nearly all of it" \
    [ "$(grep -o 'datagrams=[0-9]*' "$WORK/flood.probe" | cut -d= -f2)" -ge 2900 ]
check "flood: the three devices' own answers are among it" \
    [ "$(field flood mac | grep -c '^02:5a:45:4c:00:0[123]$' | tr -d ' ')" -ge 3 ]
check "flood: junk and truncated messages among it" [ "$(count_of flood 'walk=error')" -ge 100 ]

# --- bounds and refusals ---------------------------------------------------

netns_spawn "$NETNS_A" "$WORK/idle.sim" "$SIM" --interface-address "$SIM_ADDR" --duration-s 1
IDLE=$NETNS_LAST_PID
wait_for_exit "$IDLE" 4
check "the simulator exits by itself when its duration ends" [ $? = 0 ]

netns_exec "$NETNS_A" "$SIM" --interface-address 192.168.1.10 --duration-s 1 >"$WORK/lan.out" 2>&1
check "an address outside 10.0.0.0/8 is refused (exit 2)" [ $? = 2 ]
check "the refusal says why" grep -q "only addresses inside 10.0.0.0/8" "$WORK/lan.out"

ip -n "$NETNS_A" addr add 10.78.0.1/32 dev lo
netns_exec "$NETNS_A" "$SIM" --interface-address 10.78.0.1 --duration-s 1 >"$WORK/lo.out" 2>&1
check "an interface that is not a veth end is refused (exit 1)" [ $? = 1 ]
check "the refusal names the interface" grep -q "refusing interface lo" "$WORK/lo.out"

netns_exec "$NETNS_A" "$SIM" --interface-address "$SIM_ADDR" >"$WORK/noduration.out" 2>&1
check "a run without --duration-s is refused" [ $? = 2 ]

if [ "$FAILED" -gt 0 ]; then
    for f in "$WORK"/*.probe "$WORK"/*.sim; do
        echo "--- $(basename "$f")"
        head -40 "$f"
    done
fi
echo "$PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
