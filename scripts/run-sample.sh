#!/usr/bin/env bash
# Builds glossmill and the front end wgmq, and converts the bundled sample
# book: the dumps are copied to build/sample-run together with the program
# and its "header.dat", the converter runs there, and the console and
# "output.txt" are shown (the word list is Shift-JIS; it is shown in UTF-8).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOSSMILL_TESTS=OFF \
  -DGLOSSMILL_FRONTEND=ON >/dev/null
cmake --build build/release --target glossmill wgmq

run=build/sample-run
rm -rf "$run"
mkdir -p "$run"
cp samples/book/*.txt samples/book/header.dat "$run"/
rm -f "$run"/expected-*.txt
cp build/release/converter/glossmill "$run"/
cd "$run"
status=0
./glossmill 00.txt 04.txt 05.txt 0A.txt 81.txt 90.txt 91.txt || status=$?
echo "exit status: $status"
echo "--- $run/output.txt ---"
iconv -f CP932 -t UTF-8 output.txt | tr -d '\r'
if cmp -s output.txt ../../samples/book/expected-output.txt; then
  echo "--- identical to samples/book/expected-output.txt ---"
else
  echo "--- DIFFERS from samples/book/expected-output.txt ---"
  exit 1
fi
echo "--- the front end: build/release/frontend/wgmq ---"
exit "$status"
