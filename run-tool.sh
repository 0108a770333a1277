#!/usr/bin/env bash
# Installs what is missing, builds, and starts the ZEL Discovery Tool from this
# folder, which holds pic/ and resource/ and receives log.txt.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake -S . -B build -G Ninja
cmake --build build --target zel-discovery
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the tool on a virtual display (xvfb-run)."
    exec xvfb-run -a ./build/ui/zel-discovery "$@"
fi
exec ./build/ui/zel-discovery "$@"
