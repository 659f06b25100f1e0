#!/usr/bin/env bash
# Times the whole way from an EPWING book to the word list on the full EDICT
# dictionary (about 267,000 entries): bookdump on the plain book and on the
# same book compressed with ebzip, then glossmill on the dumps; records peak
# memory of each.
#
#   bench/run_book_bench.sh        (from anywhere; works in the repo root)
#
# Environment: BENCH_RUNS (default 5). The book is built once (about 40 s)
# and kept in bench/books/edict-full.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
WORK=$ROOT/bench/books
RUNS=${BENCH_RUNS:-5}
BOOK=$WORK/edict-full
DUMPS=$WORK/edict-full-dumps

need() {  # need COMMAND DEBIAN_PACKAGE
  command -v "$1" >/dev/null 2>&1 && return
  echo "== installing $2"
  apt-get install -y "$2" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "$2" >/dev/null; }
}
need hyperfine hyperfine
need /usr/bin/time time
scripts/setup.sh

echo "== building glossmill and bookdump (Release)"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOSSMILL_TESTS=OFF \
  -DGLOSSMILL_FRONTEND=OFF >/dev/null
cmake --build build/bench --target glossmill bookdump
GLOSSMILL=$ROOT/build/bench/converter/glossmill
BOOKDUMP=$ROOT/build/bench/bookdump/bookdump

if [ ! -f "$BOOK/plain/edict/data/honmon" ]; then
  echo "== building the full EDICT book (FreePWING, ebzip)"
  bookdump/testbook/make-test-book.sh "$BOOK" 1000000
fi
honmon=$(stat -c %s "$BOOK/plain/edict/data/honmon")
ebz=$(stat -c %s "$BOOK/ebzip/edict/data/honmon.ebz")

rm -rf "$DUMPS"
mkdir -p "$DUMPS"
"$BOOKDUMP" "$BOOK/plain" --out "$DUMPS" >/dev/null 2>&1
cp "$GLOSSMILL" "$DUMPS/"
dumps=$(cd "$DUMPS" && ls ??.txt | tr '\n' ' ')
dump_mb=$(cd "$DUMPS" && cat ??.txt | wc -c)

echo "== timing ($RUNS runs each)"
hyperfine -w 1 -r "$RUNS" -N --export-json "$WORK/book-bench.json" \
  -n "bookdump plain" "$BOOKDUMP $BOOK/plain --out $WORK/edict-full-scratch" \
  -n "bookdump ebzip" "$BOOKDUMP $BOOK/ebzip --out $WORK/edict-full-scratch" \
  -n "glossmill" "sh -c 'cd $DUMPS && ./glossmill $dumps'" >/dev/null

peak() {  # peak COMMAND... -> peak resident MB
  /usr/bin/time -o "$WORK/peak.txt" -f %M "$@" >/dev/null 2>&1
  awk '{printf "%.1f", $1/1024}' "$WORK/peak.txt"
}
peak_plain=$(peak "$BOOKDUMP" "$BOOK/plain" --out "$WORK/edict-full-scratch")
peak_ebzip=$(peak "$BOOKDUMP" "$BOOK/ebzip" --out "$WORK/edict-full-scratch")
peak_gloss=$(cd "$DUMPS" && peak ./glossmill $dumps)
rm -rf "$WORK/edict-full-scratch"

entries=$(grep -c '' "$DUMPS/output.txt")
echo
echo "book: $entries entries; HONMON $((honmon / 1000000)) MB, HONMON.ebz $((ebz / 1000000)) MB; dumps $((dump_mb / 1000000)) MB ($dumps)"
python3 - "$WORK/book-bench.json" "$peak_plain" "$peak_ebzip" "$peak_gloss" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peaks = dict(zip(["bookdump plain", "bookdump ebzip", "glossmill"], sys.argv[2:5]))
print("| step | mean s | ± s | min s | peak MB |")
print("|---|---|---|---|---|")
for name in ["bookdump plain", "bookdump ebzip", "glossmill"]:
    r = runs[name]
    print(f"| {name} | {r['mean']:.3f} | {r['stddev']:.3f} | {r['min']:.3f} | {peaks[name]} |")
g = runs["glossmill"]["mean"]
for name in ["bookdump plain", "bookdump ebzip"]:
    b = runs[name]["mean"]
    print(f"{name} + glossmill: {b + g:.3f} s (goal < 5 s); {name} / glossmill: {b / g:.2f} (goal <= 1)")
PY
