#!/usr/bin/env python3
"""Writes a small EPWING book by hand: the areas and page kinds that the
FreePWING books of the other tests never have. Body text 00 with indents,
narrow text, decoration, a subscript, an external character and references
(1F42 ... 1F62 with a BCD target); heading areas 04, 05 and 0A; a grouped
word index 90, a plain word index 91 with keys of one length, and a grouped
cross index 81 with a group of three members and a single entry; an upper
index page above the 90 leaf. The catalog is the one FreePWING writes for a
one-subbook book named EDICT.

    make_handmade_book.py [OUT-FOLDER]   writes OUT/edict/data/honmon and OUT/catalogs
                                         (default: samples/epwing-book of the repository)
"""
import os
import sys

PAGE = 2048


def jis(text):
    """JIS X 0208 bytes of `text` (via EUC-JP, minus the high bits)."""
    return bytes(b & 0x7F for b in text.encode("euc_jp"))


def code(c, *params):
    out = bytes([0x1F, c])
    for p in params:
        out += p.to_bytes(2, "big")
    return out


def bcd(value, digits):
    return bytes.fromhex(str(value).zfill(digits))


# --- pages ----------------------------------------------------------------
TEXT_PAGE, H04_PAGE, H05_PAGE, H0A_PAGE = 2, 3, 4, 5
UPPER90_PAGE, LEAF90_PAGE, LEAF91_PAGE, LEAF81_PAGE = 6, 7, 8, 9
PAGES = 9


def pos(page, offset):
    return page.to_bytes(4, "big") + offset.to_bytes(2, "big")


# Body text: entries start right after a newline, as indexes point there.
entries = [
    ("さくら", [jis("さくら【桜】")], lambda r: [
        code(0x09, 2) + jis("バラ科の落葉高木。") + code(0xE0, 1) + code(0x04) + jis("ｃｈｅｒｒｙ") +
        code(0x05) + code(0xE1) + code(0x0A),
        code(0x09, 2) + jis("→") + code(0x42) + jis("うめ") + code(0x62) + bcd(r["うめ"][0], 8) +
        bcd(r["うめ"][1], 4) + code(0x0A)]),
    ("うめ", [jis("うめ【梅】")], lambda r: [
        jis("早春に花が咲く。Ｈ") + code(0x06) + jis("２") + code(0x07) + jis("Ｏ") + code(0x0A)]),
    ("はな", [jis("はな"), code(0x04), jis("（ＦＬＯＷＥＲ）"), code(0x05)], lambda r: [
        jis("植物の") + bytes([0xA1, 0x21]) + jis("。") + code(0x42) + jis("さくら") + code(0x62) +
        bcd(r["さくら"][0], 8) + bcd(r["さくら"][1], 4) + code(0x0A)]),
    ("かわ", [jis("かわ【川】")], lambda r: [jis("水の流れ。") + code(0x0A)]),
]


def body(refs):
    out = code(0x02)
    starts = {}
    for key, heading, lines in entries:
        starts[key] = (TEXT_PAGE, len(out))
        out += code(0x09, 1) + code(0x41, 0x0100) + b"".join(heading) + code(0x61) + code(0x0A)
        for line in lines(refs):
            out += line
    out += code(0x03)
    return out, starts


text, starts = body({k: (TEXT_PAGE, 0) for k, *_ in entries})
text, starts = body(starts)  # second pass: the references' targets are known now


def heading_area(items):
    out = code(0x02)
    where = []
    for item in items:
        where.append(len(out))
        out += item + code(0x0A)
    return out, where


h04, h04at = heading_area([jis("さくら【桜】"), jis("うめ【梅】"), jis("はな") + code(0x04) +
                           jis("（ＦＬＯＷＥＲ）") + code(0x05), jis("かわ【川】")])
h05, h05at = heading_area([jis("桜"), jis("梅"), jis("花"), jis("川")])
h0a, h0aat = heading_area([jis("花（はな）"), jis("桜の花"), jis("梅の花"), jis("川")])

T = {k: pos(*starts[k]) for k in starts}
K = ["さくら", "うめ", "はな", "かわ"]
H04 = [pos(H04_PAGE, a) for a in h04at]
H05 = [pos(H05_PAGE, a) for a in h05at]
H0A = [pos(H0A_PAGE, a) for a in h0aat]


def page(page_id, key_length, entries_bytes):
    count = len(entries_bytes)
    data = bytes([page_id, key_length]) + count.to_bytes(2, "big") + b"".join(entries_bytes)
    assert len(data) <= PAGE
    return data + bytes(PAGE - len(data))


def key(text):
    return jis(text)


# 90: an upper page (keys of 8 bytes, zero padded) above a grouped leaf.
upper90 = page(0x60, 8, [key("はな").ljust(8, b"\0") + LEAF90_PAGE.to_bytes(4, "big")])
leaf90 = page(0xF0, 0, [
    bytes([0x00, 6]) + key("さくら") + T["さくら"] + H04[0],
    bytes([0x80, 4, 0x00, 0x02]) + key("はな"),
    bytes([0xC0, 4]) + key("はな") + T["はな"] + H04[2],
    bytes([0xC0, 4]) + key("はな") + T["さくら"] + H04[0],
    bytes([0x00, 4]) + key("うめ") + T["うめ"] + H04[1],
])
# 91: a plain leaf with keys of one length (2 bytes).
leaf91 = page(0xE0, 2, [key("桜") + T["さくら"] + H05[0], key("梅") + T["うめ"] + H05[1],
                        key("花") + T["はな"] + H05[2], key("川") + T["かわ"] + H05[3]])
# 81: a grouped cross index: はな names the three flowers, their headings in a
# row in 0A; かわ a single entry.
leaf81 = page(0xF0, 0, [
    bytes([0x80, 4]) + (3).to_bytes(4, "big") + key("はな") + H0A[0],
    bytes([0xC0]) + T["はな"],
    bytes([0xC0]) + T["さくら"],
    bytes([0xC0]) + T["うめ"],
    bytes([0x00, 4]) + key("かわ") + T["かわ"] + H0A[3],
])


def area_pages(data):
    assert len(data) <= PAGE
    return data + bytes(PAGE - len(data))


table_entries = [(0x00, TEXT_PAGE, 1), (0x04, H04_PAGE, 1), (0x05, H05_PAGE, 1), (0x0A, H0A_PAGE, 1),
                 (0x90, UPPER90_PAGE, 2), (0x91, LEAF91_PAGE, 1), (0x81, LEAF81_PAGE, 1)]
table = bytearray(PAGE)
table[1] = len(table_entries)
for i, (area, start, count) in enumerate(table_entries):
    at = 16 + 16 * i
    table[at] = area
    table[at + 2:at + 6] = start.to_bytes(4, "big")
    table[at + 6:at + 10] = count.to_bytes(4, "big")

honmon = bytes(table) + area_pages(text) + area_pages(h04) + area_pages(h05) + area_pages(h0a) + \
    upper90 + leaf90 + leaf91 + leaf81
assert len(honmon) == PAGES * PAGE

here = os.path.dirname(os.path.abspath(__file__))
sample = os.path.join(here, "..", "..", "..", "samples", "epwing-book")
out = sys.argv[1] if len(sys.argv) > 1 else sample
os.makedirs(os.path.join(out, "edict", "data"), exist_ok=True)
with open(os.path.join(out, "edict", "data", "honmon"), "wb") as f:
    f.write(honmon)
with open(os.path.join(sample, "catalogs"), "rb") as f:
    catalogs = f.read()
with open(os.path.join(out, "catalogs"), "wb") as f:
    f.write(catalogs)
