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
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# lld links the test programs in a fraction of the time of the default linker.
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)

# Line tables are all a sanitizer report needs. The test bodies build unoptimized, the code they check
# at -O2; the benchmarks are measured in release builds, not here.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_SANITIZE=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DVELMAR_TEST_OPTIONS=-O0 -DVELMAR_BENCH=OFF "${lld[@]}" "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
# LeakSanitizer's thread tracer now and then crashes as a process exits ("Tracer caught signal") while
# it reads a thread's dynamic TLS: a fault of the sanitizer, not of the code it checks. Only then do
# the failed tests run once more, with thread-local storage no root of the leak search: that can
# report more leaks, never fewer.
if ! ctest --test-dir build/asan --output-on-failure -j "$jobs" --output-log build/asan/ctest.log; then
    grep -q "LeakSanitizer has encountered a fatal error" build/asan/ctest.log || exit 1
    LSAN_OPTIONS=$LSAN_OPTIONS:use_tls=0 ctest --test-dir build/asan --output-on-failure --rerun-failed -j "$jobs"
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_FUZZ=ON \
    "${lld[@]}" "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs" --target velmar_fuzzers
ctest --test-dir build/fuzz --output-on-failure -L fuzz -j "$jobs"
