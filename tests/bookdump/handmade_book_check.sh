#!/bin/sh
# Dumps the hand-made book (samples/epwing-book: grouped word and cross
# indexes, references, the heading areas 04 and 0A) and converts
# the dumps: every dump and the word list must equal the reviewed files byte
# for byte. With ebzip at hand, the same book compressed must give the same
# dumps.
#
#   handmade_book_check.sh BOOKDUMP GLOSSMILL
set -eu
bookdump=$1
glossmill=$2
data=$(cd "$(dirname "$0")" && pwd)/testdata/handmade
book=$(cd "$(dirname "$0")/../.." && pwd)/samples/epwing-book
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dumps="00.txt 04.txt 05.txt 0A.txt 81.txt 90.txt 91.txt"

mkdir "$work/plain"
"$bookdump" "$book" --out "$work/plain" >"$work/names" 2>"$work/progress"
printf '%s\n' $dumps | cmp - "$work/names"
for f in $dumps; do cmp "$data/dumps/$f" "$work/plain/$f"; done

cp "$glossmill" "$data/header.dat" "$work/plain/"
(cd "$work/plain" && ./glossmill $dumps >/dev/null)
cmp "$data/expected-output.txt" "$work/plain/output.txt"

if command -v ebzip >/dev/null 2>&1; then
  mkdir "$work/ebzip"
  ebzip --compress --quiet --keep --level 0 --output-directory "$work/ebzip" "$book"
  mkdir "$work/ebzip-dumps"
  "$bookdump" "$work/ebzip" --out "$work/ebzip-dumps" >/dev/null 2>&1
  for f in $dumps; do cmp "$data/dumps/$f" "$work/ebzip-dumps/$f"; done
fi
echo "hand-made book: 7 dumps and the word list as expected"
