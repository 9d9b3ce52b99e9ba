#!/usr/bin/env bash
# Pictures of the library's windows over the demo database, taken under Xvfb, into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target korva-screenshots korva-host fin080 fin080_lookup_tests fin080_export_tests
mkdir -p demo
[ -f demo/demo.db ] || build/tools/korva-host/korva-host init-db demo/demo.db --demo
xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/screenshots/korva-screenshots demo/demo.db docs
# The shared lookup dialogs and the export dialog, which no export opens: their tests show them, and save them here.
KORVA_SCREENSHOTS_DIR="$PWD/docs" xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/src/lookup/fin080_lookup_tests \
  --gtest_filter='PesquisaGlobalTest.ShowClearsTheWordAndListsEveryRow:PesquisaGlobal2Test.OneHitKeepsTheDialogOpenOnThatRowUntilConfirmed:PesquisaGlobal5ReportTest.RowColours' >/dev/null
KORVA_SCREENSHOTS_DIR="$PWD/docs" xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/src/forms/fin080_export_tests \
  --gtest_filter='ExportDialogTest.SavesTheRowsAsAWorkbookAndStaysOpen' >/dev/null
