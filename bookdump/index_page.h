// Turns one 2048-byte page of an EPWING search index (word, endword,
// keyword or cross index: a tree of pages whose leaves list the keys) into
// the lines of an index dump as glossmill reads them:
//
//   block#=00000060                      the page's number
//   ID=C0                                its page id, two hex digits
//   さくら[06]<TAB>[00000002:005E][00000051:0010]
//   ...                                  one line per entry
//   (an empty line)
//
// Page header: byte 0 the page id (0x80 marks a leaf page, 0x10 a leaf page
// with grouped entries), byte 1 the length of every key when the page's keys
// have one length (0: each entry gives its own), bytes 2-3 the number of
// entries, big-endian; the entries follow from byte 4. Positions are a
// 4-byte page and a 2-byte offset, big-endian.
//
// Entry lines: the key (its trailing zero padding dropped, JIS X 0208 as
// CP932, any other pair of bytes as a "<XXXX>" token, so that the key never
// holds "[", a TAB or a line end), the key's length in brackets as two hex
// digits, then:
// - upper page: TAB and the child page, "[00000061]";
// - leaf page: TAB, the text position, the heading position;
// - grouped leaf page, by the entry's first byte: "00:" a single entry as
//   on a leaf page; "80:" the start of a group; "C0:" a member. In word
//   indexes a group start holds a key and two bytes, "80:かな[04][0001]", and
//   a member is written like a single entry. In keyword and cross indexes a
//   group start holds four bytes and the heading position of the group's
//   first member, "80:はな[04][00000003][00000400:0000]", and a member only
//   its text position, "C0:[00000100:0180]"; the members' headings follow
//   one another in the heading area.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bookdump {

// Which layout the grouped entries of an index have.
enum class GroupStyle { kWord, kKeyword };

// The layout of the index with area id `id`: keyword style for the keyword
// and cross indexes 0x80-0x8F, word style for the others.
GroupStyle GroupStyleOf(uint8_t id);

// Appends the lines of page number `pageNumber`, `page` being its bytes, to
// `out`. Returns true when every entry was read. Returns false, with `error`
// saying which entry (by its place and its offset in the page) is at fault,
// when an entry runs past the page's end or a grouped entry starts with
// another byte than 00, 80 or C0; the lines of the entries before it and the
// closing empty line are written all the same, so that the dump goes on with
// the next page. A page that is not 2048 bytes long is refused whole.
bool DumpIndexPage(std::span<const uint8_t> page, uint32_t pageNumber, GroupStyle style,
                   std::string& out, std::string& error);

}  // namespace bookdump
