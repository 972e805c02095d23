#!/usr/bin/env bash
# Tests: installs what is needed, builds optimized (-O2, NDEBUG as in users' builds) with debug
# information, AddressSanitizer and UndefinedBehaviorSanitizer, runs every test through ctest,
# then builds the fuzz targets with clang and replays their corpora and a fixed run of mutations.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_FUZZ=ON \
    "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs" --target velmar_fuzzers
ctest --test-dir build/fuzz --output-on-failure -L fuzz -j "$jobs"
