#!/usr/bin/env bash
# Installs, with apt-get, whichever of the packages this project needs are
# missing on this Debian 12 machine, with any further packages named as
# arguments. Run as root; installs nothing when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev            # Qt 6 Widgets, Network, Test
    iproute2                          # network namespaces for end-to-end tests
    xvfb xauth                        # a display when there is none
    clang libclang-rt-14-dev          # fuzzer and sanitizer builds
    procps                            # ps and friends for the scripts
    fonts-dejavu-core fonts-liberation  # text in the window, "Times" among it
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
