#!/usr/bin/env bash
# Tests: installs what is needed, builds optimized (-O2, NDEBUG as in users' builds) with line
# tables, AddressSanitizer and UndefinedBehaviorSanitizer, runs every test through ctest,
# then builds the fuzz targets with clang and replays their corpora and a fixed run of mutations.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# The __tls_get_addr interception of this libasan (GCC 12's and clang 14's) guesses where a thread's
# block of dynamic TLS starts and ends: a block at 16 bytes past a page start is taken for glibc 2.19's
# with a header in front. glibc 2.36 puts no header there and allocates a dlopen'd library's block with
# malloc; when that chunk begins on a page (one in 128 of libsolidport's 16-byte blocks), the header
# read is ASan's own chunk header, and LeakSanitizer's tracer scans the made-up range at exit and
# crashes ("DTLS 7 at 0x20f-0x1000001311"). Every other guess on this glibc records an empty range,
# and the blocks stay roots through the thread's dtv, so leaving the interception off loses nothing.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# lld links the test programs in a fraction of the time of the default linker.
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)

# Line tables are all a sanitizer report needs. The test bodies build unoptimized, the code they check
# at -O2; the benchmarks are measured in release builds, not here.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_SANITIZE=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DVELMAR_TEST_OPTIONS=-O0 -DVELMAR_BENCH=OFF "${lld[@]}" "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_FUZZ=ON \
    "${lld[@]}" "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs" --target velmar_fuzzers
ctest --test-dir build/fuzz --output-on-failure -L fuzz -j "$jobs"
