#!/usr/bin/env bash
# Builds glossmill, bookdump and the front end wgmq, and converts the bundled
# samples: the dumps of samples/book are copied to build/sample-run together
# with the program and its "header.dat", the converter runs there, and the
# console and "output.txt" are shown (the word list is Shift-JIS; it is
# shown in UTF-8). Then the EPWING book samples/epwing-book goes the whole
# way: bookdump writes its dumps into build/sample-book, glossmill converts
# them there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOSSMILL_TESTS=OFF \
  -DGLOSSMILL_FRONTEND=ON >/dev/null
cmake --build build/release --target glossmill bookdump wgmq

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
[ "$status" -eq 0 ] || exit "$status"

cd ../..
book=build/sample-book
rm -rf "$book"
echo "--- the EPWING book samples/epwing-book: dumps, then the word list ---"
build/release/bookdump/bookdump samples/epwing-book --out "$book"
cp build/release/converter/glossmill samples/book/header.dat "$book"/
(cd "$book" && ./glossmill ??.txt)
echo "--- $book/output.txt ---"
iconv -f CP932 -t UTF-8 "$book"/output.txt | tr -d '\r'
echo "--- the front end: build/release/frontend/wgmq ---"
