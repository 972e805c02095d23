#!/usr/bin/env bash
# Fuzz campaigns: scripts/fuzz.sh [MINUTES] [TARGET...]
#
# Builds the sanitizer fuzz tree and runs each target (all of them by default) for MINUTES minutes
# (default 10), seeded with its stored corpus and every sample file from other systems, all formats.
# The targets run side by side and share the cores. Inputs that crash, hang (10 s) or run out of
# memory are kept and minimised under build/fuzz-campaign/TARGET/findings; inputs that reach new code
# go to build/fuzz-campaign/TARGET/corpus. A finding becomes a stored corpus entry
# (tests/fuzz/*/corpus) once its fault is mended, so that CI replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=10
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then minutes=$1; shift; fi
samples=${VELMAR_SAMPLES_DIR:-$PWD/../shared/samples}

scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_FUZZ=ON \
    -DVELMAR_SAMPLES_DIR="$samples" "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target velmar_fuzzers

# Each target's executable and stored corpus, as the build lists them.
declare -A exe corpus
while read -r name file dir; do exe[$name]=$file; corpus[$name]=$dir; done <build/fuzz/fuzz_targets.txt
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=($(printf '%s\n' "${!corpus[@]}" | sort))
for t in "${targets[@]}"; do
    [[ -n ${corpus[$t]:-} ]] || { echo "fuzz.sh: no fuzz target named $t (known: ${!corpus[*]})" >&2; exit 2; }
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# No __tls_get_addr interception: its guess of a dynamic TLS block crashes the leak search (scripts/test.sh).
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cores=$(nproc)
workers=$(( cores / ${#targets[@]} ))
(( workers >= 1 )) || workers=1
seeds=()
[[ -d $samples ]] && seeds=("$samples") || echo "fuzz.sh: no samples at $samples; corpus only" >&2

campaign() {
    local t=$1 dir=build/fuzz-campaign/$1
    mkdir -p "$dir/corpus" "$dir/findings"
    # Fork mode keeps the campaign going after a finding; every finding is kept.
    "${exe[$t]}" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time=$(( minutes * 60 )) -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
        -artifact_prefix="$dir/findings/" -print_final_stats=1 \
        "$dir/corpus" "${corpus[$t]}" "${seeds[@]}" >"$dir/log" 2>&1 || true
    for f in "$dir"/findings/*; do
        [[ -f $f && $f != *.min ]] || continue
        "${exe[$t]}" -minimize_crash=1 -max_total_time=60 -timeout=10 -exact_artifact_path="$f.min" "$f" \
            >>"$dir/minimise.log" 2>&1 || true
    done
}

echo "fuzz.sh: ${#targets[@]} target(s), $minutes minute(s) each, $workers worker(s) per target"
for t in "${targets[@]}"; do campaign "$t" & done
wait

printf '%-24s %10s %8s %9s\n' target runs minutes findings
for t in "${targets[@]}"; do
    dir=build/fuzz-campaign/$t
    runs=$(grep -oE '^#[0-9]+' "$dir/log" | tail -n 1 | tr -d '#')
    findings=$(find "$dir/findings" -type f ! -name '*.min' | wc -l)
    printf '%-24s %10s %8s %9s\n' "$t" "${runs:-?}" "$minutes" "$findings"
done
echo "Findings (and their minimised .min copies) are in build/fuzz-campaign/TARGET/findings."
