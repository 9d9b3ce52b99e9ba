#!/usr/bin/env bash
# Installs what is missing, builds the library and the host stand-in, creates the
# embedded demo database and runs the main job on it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target korva-host
build/tools/korva-host/korva-host --help
