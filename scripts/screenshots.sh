#!/usr/bin/env bash
# Builds the front end and takes a picture of each tab of the real window,
# with the sample book open, of its file and help menus, and of the EBDump
# item's flow with bookdump on the sample EPWING book, on an X server of its
# own (xvfb-run): build/screenshots/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/test -G Ninja -DGLOSSMILL_FRONTEND=ON >/dev/null
cmake --build build/test --target wgmq_screenshots glossmill bookdump
rm -rf build/screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  build/test/tests/frontend/wgmq_screenshots build/screenshots samples/book \
  "$PWD/build/test/converter/glossmill" \
  samples/epwing-book "$PWD/build/test/bookdump/bookdump"
