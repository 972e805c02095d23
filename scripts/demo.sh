#!/usr/bin/env bash
# Main job: installs what is needed, builds the release tree and runs the host program's demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMAR_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release
build/release/host/velmar demo "${1:-build/release/demo}"
