#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test.
# Run as root from anywhere: the end-to-end tests create network namespaces.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DZEL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure
