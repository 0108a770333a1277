#!/usr/bin/env bash
# Runs the parser fuzzer of a build configured with -DZEL_FUZZ=ON (clang) for
# RUNS inputs, seeded with a copy of the checked-in corpus. Builds nothing.
# Exits non-zero on any crash, hang or sanitizer report; the input that caused
# it is kept in BUILD_DIR/fuzz-artifacts/.
#   tests/fuzz/run-fuzz.sh BUILD_DIR RUNS
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR RUNS" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
runs=$2
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$build/tests/fuzz/fuzz_parse_response
if [ ! -x "$fuzzer" ]; then
    echo "$fuzzer is missing: configure with CC=clang CXX=clang++ -DZEL_FUZZ=ON and build fuzz_parse_response" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
cp "$here"/corpus/*.bin "$work/corpus/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
# A parse takes microseconds; one that takes seconds is a loop.
"$fuzzer" -runs="$runs" -max_len=1024 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?

if [ "$status" -ne 0 ]; then
    mkdir -p "$build/fuzz-artifacts"
    cp "$work"/artifacts/* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz_parse_response failed (status $status); inputs kept in $build/fuzz-artifacts/" >&2
fi
exit "$status"
