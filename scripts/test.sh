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
# ccache takes a source's headers from the compiler's dependency file, not from a run of the
# preprocessor of its own: a miss, as every compile on a new machine is, costs no more than without it.
export CCACHE_DEPEND=1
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
# Each library's sources compiled eight to a unit: the headers they share (the kernel's, Open
# CASCADE's) are parsed once per unit.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)

# Line tables are all a sanitizer report needs. The test bodies build unoptimized, the code they check
# at -O2; the benchmarks are measured in release builds, not here.
# The sanitizers' data holds a pointer for every check, each relocated when a library is loaded: most
# of the time of starting velmar, which the tests run some two thousand times. The libraries keep
# those relocations packed (GNU ld writes the mark the loader asks of such files; lld 14 does not), and
# the programs, not position-independent, have none of their own.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_SANITIZE=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DVELMAR_TEST_OPTIONS=-O0 -DVELMAR_BENCH=OFF "${unity[@]}" "${launcher[@]}" \
    -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -no-pie" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fuse-ld=bfd -Wl,-z,pack-relative-relocs" >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_FUZZ=ON \
    "${lld[@]}" "${unity[@]}" "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs" --target velmar_fuzzers
ctest --test-dir build/fuzz --output-on-failure -L fuzz -j "$jobs"
