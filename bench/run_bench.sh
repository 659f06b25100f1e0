#!/usr/bin/env bash
# Times glossmill against the cost of merely copying its input (the "floor")
# on three generated books, and records peak memory of both.
#
#   bench/run_bench.sh              (from anywhere; works in the repo root)
#
# Environment: BENCH_ENTRIES (default 300000), BENCH_RUNS (default 5).
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
WORK=$ROOT/bench/books
ENTRIES=${BENCH_ENTRIES:-300000}
RUNS=${BENCH_RUNS:-5}
DUMPS=(00.txt 04.txt 05.txt 0A.txt 81.txt 90.txt 91.txt)
BOOKS=(heading shuffled body2)

# --- tools -----------------------------------------------------------------
need() {  # need COMMAND DEBIAN_PACKAGE
    command -v "$1" >/dev/null 2>&1 && return
    echo "== installing $2"
    apt-get install -y "$2" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "$2" >/dev/null; }
}
need hyperfine hyperfine
need /usr/bin/time time
need python3 python3
need bc bc

# --- build -----------------------------------------------------------------
echo "== building glossmill (Release)"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOSSMILL_TESTS=OFF >/dev/null
cmake --build build/bench --target glossmill
GLOSSMILL=$ROOT/build/bench/converter/glossmill
[ -x "$GLOSSMILL" ] || { echo "no binary at $GLOSSMILL" >&2; exit 1; }

mkdir -p "$WORK"
echo "== building gen_book"
g++ -O2 -std=c++20 -o "$WORK/gen_book" bench/gen_book.cc

# --- books -----------------------------------------------------------------
# The generator is deterministic, so regenerating every run costs seconds and
# guarantees the books match the current generator and entry count.
gen() {  # gen NAME ARGS...
    local name=$1; shift
    echo "== generating $name ($ENTRIES entries $*)"
    rm -rf "${WORK:?}/$name"
    "$WORK/gen_book" "$WORK/$name" --entries "$ENTRIES" "$@"
    cp "$GLOSSMILL" "$WORK/$name/glossmill"   # header.dat is written by gen_book
}
gen heading  --order heading
gen shuffled --order shuffled
gen body2    --order heading --body-scale 2
# Let the generated gigabyte reach the disk before anything is timed.
sync

# --- measure ---------------------------------------------------------------
peak_kb() {  # peak_kb TIME_V_OUTPUT
    awk -F': ' '/Maximum resident set size/ {print $2}' "$1"
}

RES=$WORK/results
rm -rf "$RES"; mkdir -p "$RES"
for book in "${BOOKS[@]}"; do
    dir=$WORK/$book
    echo "== measuring $book"
    (
        cd "$dir"
        rm -f output.txt floor.out
        # A failing or silent converter would make the timings meaningless.
        if ! ./glossmill "${DUMPS[@]}"; then
            echo "glossmill failed on $book" >&2; exit 1
        fi
        [ -s output.txt ] || { echo "glossmill wrote no output.txt for $book" >&2; exit 1; }

        /usr/bin/time -v -o "$RES/$book.conv.time" ./glossmill "${DUMPS[@]}" >/dev/null
        /usr/bin/time -v -o "$RES/$book.floor.time" cat "${DUMPS[@]}" > floor.out

        hyperfine --warmup 1 --runs "$RUNS" --style basic \
            --export-json "$RES/$book.json" \
            -n converter "./glossmill ${DUMPS[*]}" \
            -n floor "cat ${DUMPS[*]} > floor.out"
    )
    echo "$(cd "$dir" && stat -c %s "${DUMPS[@]}" | awk '{s += $1} END {print s}') \
$(peak_kb "$RES/$book.conv.time") $(peak_kb "$RES/$book.floor.time")" > "$RES/$book.extra"
done

# The machine's speed drifts over a minute or two, more than the difference
# the index order makes; so the two orders are also timed in turns, pair by
# pair, and the ratio is taken within each pair.
echo "== timing heading and shuffled in turns ($RUNS pairs)"
: > "$RES/pairs"
for _ in $(seq "$RUNS"); do
    pair=""
    for book in heading shuffled; do
        start=$(date +%s.%N)
        (cd "$WORK/$book" && ./glossmill "${DUMPS[@]}" >/dev/null)
        pair="$pair $(echo "$(date +%s.%N) - $start" | bc -l)"
    done
    echo "$pair" >> "$RES/pairs"
done

# --- report ----------------------------------------------------------------
python3 - "$RES" "${BOOKS[@]}" <<'EOF'
import json, sys

res, books = sys.argv[1], sys.argv[2:]
row = {}
for b in books:
    means = {r["command"]: r["mean"] for r in json.load(open(f"{res}/{b}.json"))["results"]}
    size, conv_kb, floor_kb = map(int, open(f"{res}/{b}.extra").read().split())
    row[b] = dict(size=size / 2**20, conv=means["converter"], floor=means["floor"],
                  conv_mb=conv_kb / 1024, floor_mb=floor_kb / 1024)

print()
print(f"{'book':<10} {'input MB':>9} {'conv s':>8} {'floor s':>8} {'ratio':>6} {'conv RSS MB':>12} {'floor RSS MB':>13}")
for b, r in row.items():
    print(f"{b:<10} {r['size']:9.1f} {r['conv']:8.3f} {r['floor']:8.3f} {r['conv'] / r['floor']:6.2f}"
          f" {r['conv_mb']:12.1f} {r['floor_mb']:13.1f}")

pairs = [tuple(map(float, l.split())) for l in open(f"{res}/pairs") if l.strip()]
ratios = sorted(sh / he for he, sh in pairs)
paired = ratios[len(ratios) // 2]
print(f"\nshuffled / heading in turns: median {paired:.2f} of {len(ratios)} pairs "
      f"(min {ratios[0]:.2f}, max {ratios[-1]:.2f})")

h, s, d = row["heading"], row["shuffled"], row["body2"]
checks = [
    ("converter / floor, heading book", h["conv"] / h["floor"], "<= 2.5", h["conv"] / h["floor"] <= 2.5),
    ("shuffled / heading converter time", s["conv"] / h["conv"], "<= 1.5", s["conv"] / h["conv"] <= 1.5),
    ("the same, timed in turns (median)", paired, "<= 1.5", paired <= 1.5),
    ("peak RSS MB, worst book", max(r["conv_mb"] for r in row.values()), "< 150",
     max(r["conv_mb"] for r in row.values()) < 150),
    ("peak RSS body-scale 2 / 1", d["conv_mb"] / h["conv_mb"], "< 1.10", d["conv_mb"] / h["conv_mb"] < 1.10),
]
print()
for name, value, target, ok in checks:
    print(f"{name:<36} {value:8.2f}   target {target:<7} {'ok' if ok else 'MISSED'}")
EOF
