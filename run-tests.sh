#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three ways: the
# plain build (warnings as errors), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the datagram parser under libFuzzer.
# Run as root: the end-to-end tests create private network namespaces.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DZEL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure

cmake -S . -B build-asan -G Ninja -DZEL_WERROR=ON -DENABLE_SANITIZERS=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --test-dir build-asan --output-on-failure

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEL_FUZZ=ON
cmake --build build-fuzz --target fuzz_parse_response
ctest --test-dir build-fuzz -R '^fuzz_' --output-on-failure
