// What the EB library reads from a book, in the form glossmill's word list
// holds it: the entries of the body text rendered as the converter renders
// a body dump, headings as it takes them from a heading dump, and the hits
// of the word index. eb_reference compares the word list with these.
#pragma once

#include <eb/eb.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eb_reference {

// CP932 text for a message: UTF-8, or its bytes in hexadecimal where it does
// not convert.
std::string Show(const std::string& cp932);

// A word-list key (CP932) as the EB library takes search words: EUC-JP.
std::string SjisToEuc(const std::string& sjis);

// A text position as one byte offset into the text file, so that positions
// order and subtract naturally; shown as a dump shows it, [page:offset].
long Linear(const EB_Position& p);
std::string ShowPosition(long at);

// One entry of the body text, from its keyword start (0x1F41) to the next.
struct Entry {
  long start = 0;    // after the last character of the entry before: reading from here leads into this entry
  long keyword = 0;  // the 0x1F41 that opens it
  std::string heading;      // between the keyword's parameter and 0x1F61
  std::string body;         // the rest, rendered as column 6 of the word list
  std::vector<long> links;  // targets of its references
};

// The body length past which the converter cuts an entry into two rows.
// Cuts are not modelled, so such an entry is reported instead.
constexpr size_t kCutLength = 3950;

// Walks the current subbook's body text from its start to its end (0x1F03)
// and returns its entries. False with `error` set when the library fails.
bool WalkBody(EB_Book* book, std::vector<Entry>* entries, std::string* error);

// The entry whose range holds `at` (its start up to the next entry's start),
// or -1 before the first entry, as the converter finds entries by position.
long EntryAt(const std::vector<Entry>& entries, long at);

// Headings as the converter takes them from a heading dump: the characters,
// the narrow ones folded to one byte, and no control code at all.
class HeadingReader {
 public:
  explicit HeadingReader(EB_Book* book);
  ~HeadingReader();
  HeadingReader(const HeadingReader&) = delete;
  HeadingReader& operator=(const HeadingReader&) = delete;

  // The heading at `at`, read once and then remembered; empty when it cannot
  // be read.
  const std::string& At(long at);

 private:
  EB_Book* book_;
  EB_Hookset hookset_;
  std::map<long, std::string> cache_;
};

// What an exact search for a key gave: its hits, or why there are none to
// look at.
struct Search {
  enum Outcome { kHits, kNotAsStored, kFailed } outcome;
  std::vector<EB_Hit> hits;
  std::string error;
};

// Why the key checks cannot follow this subbook's indexes, or "" when they
// can: they model one word index and no cross index, as FreePWING makes
// books. (With several word indexes the library picks one by the kind of
// characters in a search word, and cross index headings come before those
// of the word indexes in column 2.)
std::string UnmodelledIndexes(EB_Book* book);

// Searches `key` (CP932) as it stands in the word list. The library first
// brings a search word into the index's canonical form (in FreePWING's books
// full-width lower-case letters become upper-case) and then looks for that
// form, so a key that the index keeps in another form cannot be found,
// whatever the dumps say: that outcome is kNotAsStored, not a miss.
Search SearchKey(EB_Book* book, const std::string& key);

// How many lines of the word index point into each entry, counted without
// any word list: a prefix search for every JIS X 0208 character that is its
// own canonical form finds each line once, under the first character of its
// key (lines whose key begins with a character the library never searches
// for are missed). The text positions of lines before every entry go to
// `strays`.
std::vector<size_t> IndexLinesPerEntry(EB_Book* book, const std::vector<Entry>& entries, std::vector<long>* strays);

}  // namespace eb_reference
