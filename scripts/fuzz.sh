#!/usr/bin/env bash
# Builds the dialect fuzzer (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs it for SECONDS (default 60), seeded with
# the library's own statements. A finding stops the run with a non-zero status
# and leaves the input in build-fuzz/findings/; add it to the regression table
# (tests/platform/data/HostileInputTest.cpp).
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/findings"
cp fuzz/seeds/*.sql "$seeds/"
"$build/korva_fuzz_seeds" "$seeds"

# New inputs go to corpus/ (kept between runs); seeds/ is read only. One job:
# the machine is shared. Inputs are kept small and each one is bounded in time.
"$build/korva_dialect_fuzzer" "$build/corpus" "$seeds" \
  -dict=fuzz/sql.dict -max_total_time="$seconds" -max_len=12288 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/findings/" -print_final_stats=1
