/*
 * Tests DumpIndexPage, which turns one index page into text: a block number line, an ID line with
 * the page's first byte, one line per entry and a closing blank line. Page lays a four-byte header
 * and entry bytes over noise, Pos builds six-byte positions, and Dumped runs the dump for block
 * 0x61 and checks its result. The cases cover upper, leaf, grouped word and grouped cross pages,
 * damaged pages whose earlier entries must still be written, and the group style chosen for an
 * index ID.
 */
#include "bookdump/index_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookdump/index_table.h"

namespace bookdump {
namespace {

using Bytes = std::vector<uint8_t>;

// A page with the header `id`, `keyLength`, `count` and the entry bytes
// `entries` from offset 4; the rest of the page is noise, so that reading
// past the entries shows.
Bytes Page(uint8_t id, uint8_t keyLength, uint16_t count, const Bytes& entries) {
  // The 0xEE filler makes any read past the written entries produce visible noise, where zeros
  // could pass for padding.
  Bytes page(kPageSize, 0xEE);
  page[0] = id;
  page[1] = keyLength;
  page[2] = static_cast<uint8_t>(count >> 8);
  page[3] = static_cast<uint8_t>(count);
  std::copy(entries.begin(), entries.end(), page.begin() + 4);
  return page;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A position: page, then offset, big-endian.
Bytes Pos(uint32_t page, uint16_t offset) {
  return {uint8_t(page >> 24), uint8_t(page >> 16), uint8_t(page >> 8), uint8_t(page),
          uint8_t(offset >> 8), uint8_t(offset)};
}

const Bytes kSakura = {0x24, 0x35, 0x24, 0x2F, 0x24, 0x69};  // さくら
const std::string kSakuraSjis = "\x82\xB3\x82\xAD\x82\xE7";
const Bytes kHana = {0x24, 0x4F, 0x24, 0x4A};  // はな
const std::string kHanaSjis = "\x82\xCD\x82\xC8";

// The block number is fixed at 0x61, so every expected text starts with block#=00000061; on an
// unexpected result the error text is printed.
std::string Dumped(const Bytes& page, GroupStyle style, bool ok = true) {
  std::string out, error;
  EXPECT_EQ(DumpIndexPage(page, 0x61, style, out, error), ok) << error;
  return out;
}

// In the upper page each key fills the 8 bytes named by byte 1, its zero padding is not written,
// and a four-byte child page follows. In the leaf case the offset 0x800 is one whole page, so
// Pos(0x51, 0x800) is expected as 00000052:0000. A grouped word page puts a mark byte before each
// entry, and a group start has a two-byte member count after its length and no positions; in the
// cross style a group start has a four-byte count and one position, and members only a position.
TEST(DumpIndexPageTest, PageKinds) {
  struct Case {
    const char* name;
    Bytes page;
    GroupStyle style;
    std::string lines;
  } cases[] = {
      {"upper page: fixed keys padded with zeros, then the child page",
       Page(0x60, 8, 2, kSakura + Bytes{0, 0} + Bytes{0, 0, 0, 0x62} + kHana + Bytes{0, 0, 0, 0} +
                            Bytes{0, 0, 1, 0}),
       GroupStyle::kWord,
       "block#=00000061\r\nID=60\r\n" + kSakuraSjis + "[08]\t[00000062]\r\n" + kHanaSjis +
           "[08]\t[00000100]\r\n\r\n"},
      {"leaf page, keys of their own length",
       Page(0xC0, 0, 2, Bytes{6} + kSakura + Pos(2, 0x5E) + Pos(0x51, 0x10) + Bytes{4} + kHana +
                            Pos(0x123, 0x7FE) + Pos(0x51, 0x800)),
       GroupStyle::kWord,
       "block#=00000061\r\nID=C0\r\n" + kSakuraSjis + "[06]\t[00000002:005E][00000051:0010]\r\n" +
           kHanaSjis + "[04]\t[00000123:07FE][00000052:0000]\r\n\r\n"},
      {"leaf page, keys of one length",
       Page(0xA0, 4, 1, kHana + Pos(2, 2) + Pos(3, 4)),
       GroupStyle::kWord,
       "block#=00000061\r\nID=A0\r\n" + kHanaSjis + "[04]\t[00000002:0002][00000003:0004]\r\n\r\n"},
      {"grouped word index: single, group start, member",
       Page(0x90, 0, 3, Bytes{0x00, 4} + kHana + Pos(2, 2) + Pos(3, 4) + Bytes{0x80, 4, 0x00, 0x02} +
                            kHana + Bytes{0xC0, 6} + kSakura + Pos(5, 6) + Pos(7, 8)),
       GroupStyle::kWord,
       "block#=00000061\r\nID=90\r\n00:" + kHanaSjis + "[04]\t[00000002:0002][00000003:0004]\r\n80:" +
           kHanaSjis + "[04][0002]\r\nC0:" + kSakuraSjis +
           "[06]\t[00000005:0006][00000007:0008]\r\n\r\n"},
      {"grouped cross index: group start with its heading, members with their text",
       Page(0xF0, 0, 4, Bytes{0x80, 4, 0, 0, 0, 3} + kHana + Pos(0x400, 0) + Bytes{0xC0} +
                            Pos(0x100, 0x180) + Bytes{0xC0} + Pos(0x100, 0x20) + Bytes{0x00, 4} +
                            kHana + Pos(0x102, 0x600) + Pos(0x400, 0x30)),
       GroupStyle::kKeyword,
       "block#=00000061\r\nID=F0\r\n80:" + kHanaSjis +
           "[04][00000003][00000400:0000]\r\nC0:[00000100:0180]\r\nC0:[00000100:0020]\r\n00:" +
           kHanaSjis + "[04]\t[00000102:0600][00000400:0030]\r\n\r\n"},
      {"keys that are no JIS X 0208 become tokens, never '[', TAB or line ends",
       Page(0xC0, 0, 1, Bytes{5, 0x5B, 0x09, 0x0D, 0x0A, 0x24} + Pos(2, 2) + Pos(3, 4)),
       GroupStyle::kWord,
       "block#=00000061\r\nID=C0\r\n<5B09><0D0A><24>[05]\t[00000002:0002][00000003:0004]\r\n\r\n"},
      {"an empty page", Page(0xE0, 0, 0, {}), GroupStyle::kWord, "block#=00000061\r\nID=E0\r\n\r\n"},
  };
  // Bytes that form no JIS X 0208 character come out as hex tokens, in pairs with a trailing odd
  // byte alone, so key bytes can never put a '[', TAB or line end into a line.
  for (const Case& c : cases) {
    EXPECT_EQ(Dumped(c.page, c.style), c.lines) << c.name;
  }
}

// In the group-mark case entry 0 takes 2 + 4 + 12 = 18 bytes, so entry 1 starts at 4 + 18 = 22.
// With fixed 255-byte keys an entry takes 267 bytes, so entry 7 starts at 4 + 7 × 267 = 1873 and
// would end at 2140, past the 2048-byte page.
TEST(DumpIndexPageTest, DamagedPagesKeepTheEntriesBeforeTheFault) {
  struct Case {
    const char* name;
    Bytes page;
    GroupStyle style;
    std::string lines;
    const char* errorText;
  } cases[] = {
      {"a count past what the page holds",
       Page(0xC0, 4, 0xFFFF, kHana + Pos(2, 2) + Pos(3, 4)),
       GroupStyle::kWord, "", "runs past the end of the page"},
      {"an unknown group mark",
       Page(0x90, 0, 2, Bytes{0x00, 4} + kHana + Pos(2, 2) + Pos(3, 4) + Bytes{0x40, 4}),
       GroupStyle::kWord, "00:" + kHanaSjis + "[04]\t[00000002:0002][00000003:0004]\r\n",
       "entry 1 at offset 22 has the unknown group mark 40"},
      {"long keys whose eighth entry passes the page's end",
       Page(0xC0, 0xFF, 8, {}), GroupStyle::kWord, "", "entry 7 at offset 1873 runs past"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(DumpIndexPage(c.page, 0x61, c.style, out, error)) << c.name;
    // The ID line comes from the page's first byte, which is 0x90 or 0xC0 in every case above.
    const std::string header = "block#=00000061\r\nID=" + std::string(c.page[0] == 0x90 ? "90" : "C0") + "\r\n";
    EXPECT_EQ(out.substr(0, header.size()), header) << c.name;
    if (c.errorText[0] != '\0') {
      EXPECT_NE(error.find(c.errorText), std::string::npos) << c.name << ": " << error;
    }
    // An empty expectation means only the header and the error text are checked.
    if (c.lines.empty()) continue;
    EXPECT_EQ(out, header + c.lines + "\r\n") << c.name;
  }
}

TEST(DumpIndexPageTest, GroupStyleOfTheIndexIds) {
  EXPECT_EQ(GroupStyleOf(0x80), GroupStyle::kKeyword);
  EXPECT_EQ(GroupStyleOf(0x81), GroupStyle::kKeyword);
  EXPECT_EQ(GroupStyleOf(0x90), GroupStyle::kWord);
  EXPECT_EQ(GroupStyleOf(0x91), GroupStyle::kWord);
  EXPECT_EQ(GroupStyleOf(0x71), GroupStyle::kWord);
}

}  // namespace
}  // namespace bookdump
