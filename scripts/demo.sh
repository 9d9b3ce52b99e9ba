#!/usr/bin/env bash
# Installs what is missing, builds the library and the host stand-in, creates the
# embedded demo database (once) and writes the financial result report of the
# demo's first company, on the demo's base date, to a PDF.
#   scripts/demo.sh        the PDF, in demo/resultado-financeiro.pdf
#   scripts/demo.sh --gui  the report window instead (needs a display)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target korva-host fin080

host=build/tools/korva-host/korva-host
mkdir -p demo
if [ ! -f demo/demo.db ]; then
  "$host" init-db demo/demo.db --demo
fi

if [ "${1:-}" = "--gui" ]; then
  exec "$host" gui demo/demo.db
fi
"$host" report demo/demo.db --date 2024-06-28 --out demo/resultado-financeiro.pdf
echo "The report is in $(pwd)/demo/resultado-financeiro.pdf"
