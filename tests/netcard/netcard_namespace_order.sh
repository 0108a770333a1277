#!/usr/bin/env bash
# In a network namespace of its own with two veth interfaces, the inventory
# lists both, in the order the system enumerates them, and leaves lo out.
# Usage: netcard_namespace_order.sh PATH_TO_NETCARD_PROBE   (run as root)
set -uo pipefail

probe=$1
source "$(dirname "$0")/../e2e/netns-lib.sh"

# First interface: the library's veth end zela0. The second is named so that
# it sorts before the first: the system's order, not the names', must decide.
netns_pair_up zelnc zelncpeer 10.66.1.1 10.66.1.2 || exit 1
ip link add veth1 netns "$NETNS_A" type veth peer name veth1p netns "$NETNS_B" || exit 1
ip -n "$NETNS_A" addr add 10.66.2.1/24 dev veth1 || exit 1
ip -n "$NETNS_B" addr add 10.66.2.2/24 dev veth1p || exit 1
ip -n "$NETNS_A" link set veth1 up || exit 1
ip -n "$NETNS_B" link set veth1p up || exit 1

actual=$(timeout 60 ip netns exec "$NETNS_A" "$probe") || { echo "FAIL: probe did not run"; exit 1; }
expected=$(printf 'zela0\t10.66.1.1\nveth1\t10.66.2.1')

if [ "$actual" != "$expected" ]; then
    echo "FAIL: rows differ"
    echo "expected:"; printf '%s\n' "$expected"
    echo "actual:"; printf '%s\n' "$actual"
    exit 1
fi
echo "PASS: rows zela0, veth1; lo left out"
