#!/bin/sh
# usage: make-test-book.sh OUTDIR [N_ENTRIES]   (needs: freepwing edict eb-utils)
# Produces OUTDIR/plain (CATALOGS + edict/data/honmon) and OUTDIR/ebzip (… honmon.ebz)
set -eu
OUT=$(realpath -m "$1"); N=${2:-1000}
SRC=$(cd "$(dirname "$0")" && pwd)          # holds fpwedict (the parser)
W=$(mktemp -d); trap 'rm -rf "$W"' EXIT
cp "$SRC/fpwedict" "$W/"
printf 'FPWPARSER = fpwedict\nFPWPARSERFLAGS = /usr/share/edict/edict $(N)\nDIR = edict\ninclude fpwutils.mk\n' > "$W/Makefile"
# catdump needs a JIS X 0208 (full-width, EUC-JP) title; plain ASCII "EDICT" is rejected.
printf '[Catalog]\nFileName   = catalogs\nType       = EPWING1\nBooks      = 1\n\n[Book]\nTitle      = "ＥＤＩＣＴ和英辞典"\nBookType   = 6001\nDirectory  = "EDICT"\n' \
  | iconv -f UTF-8 -t EUC-JP > "$W/catalogs.txt"
rm -rf "$OUT"; mkdir -p "$OUT/ebzip"
(cd "$W" && fpwmake -s N="$N" install INSTALLDIR="$OUT/tmp" >/dev/null)
mv "$OUT/tmp/edict" "$OUT/plain"; rmdir "$OUT/tmp"
touch -d @1000000000 "$OUT/plain/edict/data/honmon"   # ebzip stores the mtime: fix it for reproducible .ebz
ebzip --compress --keep --quiet --level 0 --overwrite force --output-directory "$OUT/ebzip" "$OUT/plain"
