#!/usr/bin/env bash
# Checks a real EPWING book from end to end: builds a small book from the
# EDICT dictionary with FreePWING (a plain copy and one whose text is
# compressed with ebzip), dumps both with bookdump (the dumps must be the
# same byte for byte), converts the dumps with glossmill, and compares the
# word list with what the EB library reads from the book (eb_reference):
# every entry's body and references, the headings of its index hits, and
# where each search key leads. A second run of glossmill on the body dump
# alone compares the headings taken from the body. The small hand-made book
# in samples/epwing-book adds what EDICT lacks (decoration, subscript,
# references, an external character). eblook looks up a few words as a
# second opinion.
#
#   scripts/book-check.sh [ENTRIES]      (default 3000)
#
# Run by hand it installs what it needs and builds the three programs in
# build/book-check. Run as a test, GLOSSMILL, BOOKDUMP and EB_REFERENCE name
# the programs and BOOK_CHECK_DIR the work folder; a missing FreePWING,
# EDICT, ebzip or eblook then skips the test (status 77). The book, the dumps and the word
# lists stay in the work folder for a look after a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
entries=${1:-3000}

if [ -z "${GLOSSMILL:-}" ]; then
  scripts/setup.sh
  cmake -S . -B build/book-check -G Ninja -DGLOSSMILL_FRONTEND=OFF -DGLOSSMILL_TESTS=ON >/dev/null
  cmake --build build/book-check --target glossmill bookdump eb_reference
  GLOSSMILL=$root/build/book-check/converter/glossmill
  BOOKDUMP=$root/build/book-check/bookdump/bookdump
  EB_REFERENCE=$root/build/book-check/tests/eb_reference
fi
for tool in fpwmake ebzip eblook; do
  command -v "$tool" >/dev/null || { echo "book-check: skipped, $tool is missing (freepwing, eb-utils, eblook)"; exit 77; }
done
[ -r /usr/share/edict/edict ] || { echo "book-check: skipped, /usr/share/edict/edict is missing (edict)"; exit 77; }

work=${BOOK_CHECK_DIR:-$root/build/book-check/work}
rm -rf "$work"
mkdir -p "$work"
started=$(date +%s.%N)
fail() { echo "book-check: FAILED: $*" >&2; exit 1; }

echo "--- building a book of $entries EDICT entries"
bookdump/testbook/make-test-book.sh "$work/book" "$entries" 2>&1 | sed 's/^/  /'

echo "--- dumping the plain and the ebzip book"
for kind in plain ebzip; do
  status=0
  "$BOOKDUMP" "$work/book/$kind" --out "$work/dumps-$kind" >"$work/bookdump-$kind.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/bookdump-$kind.log"; fail "bookdump $kind ended with status $status"; }
done
dumps=$(cd "$work/dumps-plain" && ls ./*.txt | sed 's|^\./||' | tr '\n' ' ')
[ "$(cd "$work/dumps-ebzip" && ls ./*.txt | sed 's|^\./||' | tr '\n' ' ')" = "$dumps" ] ||
  fail "the ebzip book gives other dumps than the plain one"
for dump in $dumps; do
  cmp "$work/dumps-plain/$dump" "$work/dumps-ebzip/$dump" || fail "$dump differs between the plain and the ebzip book"
done
echo "  dumps $dumps(identical for both)"

# glossmill reads header.dat from its own folder: it runs from a copy beside
# the dumps, as it does on the sample book.
convert() {  # FOLDER DUMP...
  local folder=$1
  shift
  cp "$GLOSSMILL" "$folder/glossmill"
  cp samples/book/header.dat "$folder/"
  (cd "$folder" && ./glossmill "$@" >glossmill.log 2>&1) || { cat "$folder/glossmill.log"; fail "glossmill in $folder"; }
  head -n "$(wc -l <"$folder/header.dat")" "$folder/output.txt" | tr -d '\r' | cmp -s - <(tr -d '\r' <"$folder/header.dat") ||
    fail "$folder/output.txt does not start with header.dat"
}

echo "--- converting all the dumps, and the body dump alone"
convert "$work/dumps-plain" $dumps
mkdir -p "$work/body-only"
cp "$work/dumps-plain/00.txt" "$work/body-only/"
convert "$work/body-only" 00.txt

echo "--- comparing with the EB library"
"$EB_REFERENCE" "$work/book/plain" "$work/dumps-plain/output.txt" || fail "the word list differs from the book"
"$EB_REFERENCE" --body-headings "$work/book/plain" "$work/body-only/output.txt" ||
  fail "the word list of the body dump alone differs from the book"

echo "--- the comparison still sees a difference"
# A word list altered in one place must fail: one more byte in the first
# body, the last key of the first row with several keys left out.
must_differ() {  # WHAT AWK-PROGRAM
  LC_ALL=C awk -F'\t' -v OFS='\t' "$2" "$work/dumps-plain/output.txt" >"$work/altered.txt"
  status=0
  "$EB_REFERENCE" "$work/book/plain" "$work/altered.txt" >"$work/altered.log" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/altered.log"; fail "eb_reference did not notice $1 (status $status)"; }
  echo "  noticed: $1"
}
must_differ "a changed body" '!/^;/ && !done { $6 = $6 "x"; done = 1 } 1'
must_differ "a missing key" '!/^;/ && !done && $4 ~ /;/ { sub(/;[^;]*$/, "", $4); done = 1 } 1'

echo "--- the hand-made book (styles, references, an external character)"
# Its indexes are more than eb_reference follows; the bodies, references
# and body headings are compared all the same.
hand=samples/epwing-book
"$BOOKDUMP" "$hand" --out "$work/hand" >"$work/bookdump-hand.log" 2>&1 || { cat "$work/bookdump-hand.log"; fail "bookdump on $hand"; }
mkdir -p "$work/hand-body"
cp "$work/hand/00.txt" "$work/hand-body/"
convert "$work/hand" $(cd "$work/hand" && ls ./*.txt | sed 's|^\./||')
convert "$work/hand-body" 00.txt
"$EB_REFERENCE" "$hand" "$work/hand/output.txt" || fail "the word list of $hand differs from the book"
"$EB_REFERENCE" --body-headings "$hand" "$work/hand-body/output.txt" ||
  fail "the word list of the body dump of $hand differs from the book"

echo "--- eblook on a few words"
# The last key of a few rows (the reading, in kana); eblook must list that
# row's heading among the headings it finds for the key.
grep -av '^;' "$work/dumps-plain/output.txt" | iconv -c -f CP932 -t UTF-8 | tr -d '\r' >"$work/output-utf8.txt"
rows=$(wc -l <"$work/output-utf8.txt")
looked=0
for row in 1 $((rows / 2)) "$rows"; do
  line=$(sed -n "${row}p" "$work/output-utf8.txt")
  heading=$(cut -f2 <<<"$line")
  key=$(cut -f4 <<<"$line" | tr ';' '\n' | tail -1)
  [ -n "$key" ] || fail "row $row has no search key"
  found=$(printf 'select 1\nsearch %s\nquit\n' "$key" | eblook -q -e utf8 "$work/book/plain" 2>&1)
  grep -qF "	$heading" <<<"$found" || fail "eblook does not find \"$heading\" (row $row) for \"$key\": $found"
  looked=$((looked + 1))
done
echo "  $looked words found with their headings"

awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "book-check: passed in %.1f s\n", e - s }'
