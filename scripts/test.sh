#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless, on
# SQLite and on a throwaway PostgreSQL cluster (scripts/with-pg-cluster.sh,
# stopped at the end whatever happens), then the dialect fuzzer for
# KORVA_FUZZ_SECONDS (default 60; 0 skips it).
#   scripts/test.sh             release build with debug information, in build/
#   scripts/test.sh --sanitize  address and undefined-behaviour sanitizers, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF)
fi

./scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
cmake --build "$build" -j"$(nproc)"
./scripts/with-pg-cluster.sh bash -c "cd '$build' && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(nproc)"

# The dialect fuzzer, in its own sanitizer build, for a bounded time.
fuzz_seconds="${KORVA_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
  ./scripts/fuzz.sh "$fuzz_seconds"
fi
