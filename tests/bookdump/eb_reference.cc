// eb_reference: checks a word list that bookdump and glossmill made of an
// EPWING book against what the EB library itself reads from that book.
//
//   eb_reference [--body-headings] BOOK-FOLDER OUTPUT.TXT
//
// The first subbook's body text is walked once from its start. The library
// soft-stops each read at the next keyword start (0x1F41 with the parameter
// of the first one it met) and eb_tell_text says where that is, so every read
// holds one entry; the hooks render what they see the way glossmill renders
// body text. Each row of the word list must then hold that entry: the same
// number of rows as entries, column 1 the row number, column 6 (body) and
// column 7 (references) byte for byte. Column 2 holds, with --body-headings
// (a run without index dumps), the text between the keyword's parameter and
// 0x1F61; otherwise the headings that eb_read_heading reads at the heading
// positions of the entry's index hits.
//
// Every key of column 4 is searched with eb_search_exactword: it must have a
// hit at the start of its own entry, each of its hits must lead to a row that
// lists the key, and together the keys of a row must reach every line of the
// word index that points into its entry (counted apart, by prefix searches).
// A key that the index stores in another form than the library searches for
// cannot be found at all; such keys are counted, not checked.
//
// Exit status: 0 when everything agrees, 1 on any difference (the first ones
// are printed with the row, the expected and the actual text), 2 when the
// book or the word list cannot be read.
#include <eb/eb.h>
#include <eb/error.h>
#include <eb/text.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/index/text_helpers.h"

namespace {

// ---------------------------------------------------------------- characters

// Appends the Shift-JIS (CP932) form of a JIS X 0208 code, given with or
// without the EUC high bits.
void AppendSjis(std::string* out, unsigned code) {
  unsigned j1 = (code >> 8) & 0x7F, j2 = code & 0x7F;
  unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
  out->push_back(static_cast<char>(s1));
  out->push_back(static_cast<char>(s2));
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A word-list key as the EB library takes search words: EUC-JP.
std::string SjisToEuc(const std::string& sjis) {
  std::string euc;
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char s1 = sjis[i];
    if (IsLeadByte(s1) && i + 1 < sjis.size()) {
      unsigned char s2 = sjis[++i];
      unsigned row = (s1 <= 0x9F ? s1 - 0x70 : s1 - 0xB0) * 2;
      unsigned j1 = s2 < 0x9F ? row - 1 : row;
      unsigned j2 = s2 < 0x9F ? s2 - (s2 >= 0x80 ? 0x20 : 0x1F) : s2 - 0x7E;
      euc.push_back(static_cast<char>(j1 | 0x80));
      euc.push_back(static_cast<char>(j2 | 0x80));
    } else if (s1 >= 0xA1 && s1 <= 0xDF) {  // one-byte katakana
      euc.push_back(static_cast<char>(0x8E));
      euc.push_back(static_cast<char>(s1));
    } else {
      euc.push_back(static_cast<char>(s1));
    }
  }
  return euc;
}

// CP932 text for a message: UTF-8, or hexadecimal where it does not convert.
std::string Show(const std::string& cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    std::string in = cp932, out(cp932.size() * 3 + 1, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r != static_cast<size_t>(-1)) return "\"" + out.substr(0, out.size() - ol) + "\"";
  }
  std::string hex;
  char b[4];
  for (unsigned char c : cp932) std::snprintf(b, sizeof b, "%02X ", c), hex += b;
  return "bytes " + hex;
}

// --------------------------------------------------------------- positions

// A text position as one byte offset into the text file, so that positions
// order and subtract naturally.
long Linear(const EB_Position& p) { return (p.page - 1) * 2048L + p.offset; }
EB_Position FromLinear(long at) { return EB_Position{static_cast<int>(at / 2048 + 1), static_cast<int>(at % 2048)}; }
std::string ShowPosition(long at) {
  char b[32];
  std::snprintf(b, sizeof b, "[%08X:%04X]", static_cast<unsigned>(at / 2048 + 1), static_cast<unsigned>(at % 2048));
  return b;
}

// ----------------------------------------------------------------- entries

struct Entry {
  long start = 0;    // after the last character of the entry before: reading from here leads into this entry
  long keyword = 0;  // the 0x1F41 that opens it
  std::string heading, body;
  std::vector<long> links;  // targets of its references
};

// The limit below which the converter appends a newline marker, and the body
// length past which it cuts an entry into two rows; cuts are not modelled
// here, so a body that long is reported instead.
constexpr size_t kBodyLimit = 4000;
constexpr size_t kCutLength = 3950;

// Renders body text, fed by the EB library's hooks, into entries as the
// converter renders the body dump: "<N>" for a newline, blanks for an indent,
// <I> <U> <S> for decoration, superscript and subscript, narrow characters
// folded to one byte. Narrow mode and the styles carry over from one read to
// the next, as they carry over dump lines.
class BodyRenderer {
 public:
  explicit BodyRenderer(long walk_start) : last_char_end_(walk_start) {}

  std::vector<Entry>& entries() { return entries_; }
  const std::string& unsupported() const { return unsupported_; }

  // The one hook function for every code of interest; `container` is the
  // renderer, `book` tells where the code stands.
  static EB_Error_Code Hook(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code code, int,
                            const unsigned int* argv) {
    static_cast<BodyRenderer*>(container)->On(code, argv, book->text_context.location);
    return EB_SUCCESS;
  }

  // Closes what the last entry left open, as at the end of the dump.
  void Finish() {
    if (!entries_.empty()) CloseStyles(false);
  }

 private:
  void On(EB_Hook_Code code, const unsigned int* argv, long at) {
    switch (code) {
      case EB_HOOK_BEGIN_KEYWORD: StartEntry(at); break;
      case EB_HOOK_END_KEYWORD: in_heading_ = false; break;
      case EB_HOOK_BEGIN_NARROW: narrow_ = true; break;
      case EB_HOOK_END_NARROW: narrow_ = false; break;
      case EB_HOOK_NEWLINE: Newline(); break;
      case EB_HOOK_SET_INDENT: Indent(argv[1]); break;
      case EB_HOOK_BEGIN_DECORATION: Style(&italic_, true, "<I>"); break;
      case EB_HOOK_END_DECORATION: Style(&italic_, false, "</I>"); break;
      case EB_HOOK_BEGIN_SUPERSCRIPT: Style(&superscript_, true, "<U>"); break;
      case EB_HOOK_END_SUPERSCRIPT: Style(&superscript_, false, "</U>"); break;
      case EB_HOOK_BEGIN_SUBSCRIPT: Style(&subscript_, true, "<S>"); break;
      case EB_HOOK_END_SUBSCRIPT: Style(&subscript_, false, "</S>"); break;
      case EB_HOOK_END_REFERENCE:
        if (!entries_.empty()) entries_.back().links.push_back(Linear(EB_Position{int(argv[1]), int(argv[2])}));
        break;
      case EB_HOOK_WIDE_JISX0208:
      case EB_HOOK_NARROW_JISX0208:
        Character(argv[0]);
        last_char_end_ = at + 2;
        break;
      case EB_HOOK_BEGIN_NO_NEWLINE:
      case EB_HOOK_END_NO_NEWLINE:
      case EB_HOOK_BEGIN_EMPHASIS:
      case EB_HOOK_END_EMPHASIS: {  // codes the converter keeps as they are
        char token[8];
        std::snprintf(token, sizeof token, "<%04X>", argv[0]);
        Target() += token;
        break;
      }
      default:  // external characters: what a dump makes of them is not modelled
        if (unsupported_.empty()) unsupported_ = "an external character at " + ShowPosition(at);
        break;
    }
  }

  // Heading text goes to the heading; newlines and indents always go to the
  // body. Text before the first entry goes nowhere.
  std::string& Target(bool body_only = false) {
    if (entries_.empty()) return discarded_;
    return in_heading_ && !body_only ? entries_.back().heading : entries_.back().body;
  }

  void StartEntry(long at) {
    if (!entries_.empty()) CloseStyles(true);
    Entry e;
    e.start = std::min(last_char_end_, at);
    e.keyword = at;
    entries_.push_back(e);
    in_heading_ = true;
  }

  void CloseStyles(bool clear) {
    std::string& body = entries_.back().body;
    if (italic_) body += "</I>";
    if (superscript_) body += "</U>";
    if (subscript_) body += "</S>";
    if (clear) italic_ = superscript_ = subscript_ = false;
  }

  void Style(bool* flag, bool on, const char* tag) {
    if (*flag == on) return;
    *flag = on;
    Target() += tag;
  }

  void Newline() {
    std::string& body = Target(true);
    if (body.size() + 3 < kBodyLimit) body += "<N>";
  }

  // The dump writes the parameter as four hexadecimal digits and the
  // converter reads those digits as a decimal number, up to the first letter:
  // 0x0012 gives twelve blanks, 0x000A none.
  void Indent(unsigned parameter) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", parameter & 0xFFFF);
    int blanks = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) blanks = blanks * 10 + (*p - '0');
    Target(true).append(static_cast<size_t>(blanks), ' ');
  }

  void Character(unsigned code) {
    std::string sjis;
    AppendSjis(&sjis, code);
    if (!narrow_) {
      Target() += sjis;
      return;
    }
    char folded = static_cast<char>(glossmill::FoldFullWidth(sjis[0], sjis[1]));
    Target() += folded;
    // The word list quotes a double quote in the body by doubling it.
    if (folded == '"' && !in_heading_) Target() += folded;
  }

  std::vector<Entry> entries_;
  std::string discarded_, unsupported_;
  long last_char_end_;
  bool narrow_ = false, in_heading_ = false;
  bool italic_ = false, superscript_ = false, subscript_ = false;
};

// Walks the subbook's body text from its start to its end (0x1F03) and
// returns its entries; false with `error` set when the library fails.
bool WalkBody(EB_Book* book, std::vector<Entry>* entries, std::string* error) {
  EB_Position position;
  if (eb_text(book, &position) != EB_SUCCESS) return *error = "the subbook has no body text", false;
  EB_Hookset hookset;
  eb_initialize_hookset(&hookset);
  for (EB_Hook_Code code :
       {EB_HOOK_BEGIN_KEYWORD, EB_HOOK_END_KEYWORD, EB_HOOK_BEGIN_NARROW, EB_HOOK_END_NARROW, EB_HOOK_NEWLINE,
        EB_HOOK_SET_INDENT, EB_HOOK_BEGIN_DECORATION, EB_HOOK_END_DECORATION, EB_HOOK_BEGIN_SUPERSCRIPT,
        EB_HOOK_END_SUPERSCRIPT, EB_HOOK_BEGIN_SUBSCRIPT, EB_HOOK_END_SUBSCRIPT, EB_HOOK_END_REFERENCE,
        EB_HOOK_WIDE_JISX0208, EB_HOOK_NARROW_JISX0208, EB_HOOK_BEGIN_NO_NEWLINE, EB_HOOK_END_NO_NEWLINE,
        EB_HOOK_BEGIN_EMPHASIS, EB_HOOK_END_EMPHASIS, EB_HOOK_NARROW_FONT, EB_HOOK_WIDE_FONT}) {
    EB_Hook hook = {code, &BodyRenderer::Hook};
    eb_set_hook(&hookset, &hook);
  }
  BodyRenderer renderer(Linear(position));
  char buffer[4096];
  for (;;) {
    if (eb_seek_text(book, &position) != EB_SUCCESS)
      return *error = "cannot seek to " + ShowPosition(Linear(position)), false;
    do {
      ssize_t length;
      EB_Error_Code rc = eb_read_text(book, nullptr, &hookset, &renderer, sizeof buffer - 1, buffer, &length);
      if (rc != EB_SUCCESS) return *error = std::string("reading the text: ") + eb_error_message(rc), false;
    } while (!eb_is_text_stopped(book));
    EB_Position next;
    eb_tell_text(book, &next);
    // A read stops without moving on only at the end of the text: after a
    // keyword stop the next read starts with that keyword.
    if (Linear(next) == Linear(position)) break;
    position = next;
  }
  renderer.Finish();
  eb_finalize_hookset(&hookset);
  if (!renderer.unsupported().empty()) return *error = "the text holds " + renderer.unsupported(), false;
  *entries = std::move(renderer.entries());
  return true;
}

// ---------------------------------------------------------------- headings

// A heading as the converter takes it from a heading dump: characters, the
// narrow ones folded to one byte, and no control code at all.
EB_Error_Code HeadingHook(EB_Book*, EB_Appendix*, void* container, EB_Hook_Code code, int,
                          const unsigned int* argv) {
  std::string* text = static_cast<std::string*>(container);
  std::string sjis;
  AppendSjis(&sjis, argv[0]);
  if (code == EB_HOOK_NARROW_JISX0208)
    text->push_back(static_cast<char>(glossmill::FoldFullWidth(sjis[0], sjis[1])));
  else
    *text += sjis;
  return EB_SUCCESS;
}

class HeadingReader {
 public:
  explicit HeadingReader(EB_Book* book) : book_(book) {
    eb_initialize_hookset(&hookset_);
    for (int code = 0; code < EB_NUMBER_OF_HOOKS; ++code) {
      EB_Hook none = {code, nullptr};
      eb_set_hook(&hookset_, &none);
    }
    for (EB_Hook_Code code : {EB_HOOK_WIDE_JISX0208, EB_HOOK_NARROW_JISX0208}) {
      EB_Hook hook = {code, HeadingHook};
      eb_set_hook(&hookset_, &hook);
    }
  }
  ~HeadingReader() { eb_finalize_hookset(&hookset_); }

  // The heading at `at`, read once and then remembered.
  const std::string& At(long at) {
    auto found = cache_.find(at);
    if (found != cache_.end()) return found->second;
    std::string text;
    EB_Position position = FromLinear(at);
    char buffer[1024];
    if (eb_seek_text(book_, &position) == EB_SUCCESS) {
      do {
        ssize_t length;
        if (eb_read_heading(book_, nullptr, &hookset_, &text, sizeof buffer - 1, buffer, &length) != EB_SUCCESS)
          break;
      } while (!eb_is_text_stopped(book_));
    }
    return cache_[at] = text;
  }

 private:
  EB_Book* book_;
  EB_Hookset hookset_;
  std::map<long, std::string> cache_;
};

// --------------------------------------------------------------- word list

using Row = std::vector<std::string>;  // the ten columns

// Reads the rows of a word list: CP932 lines ending in CR LF, the header's
// lines (each beginning with ';') first.
bool ReadWordList(const char* path, std::vector<Row>* rows, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = std::string("cannot open ") + path, false;
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  size_t line_number = 0;
  bool in_header = true;
  for (size_t at = 0; at < text.size();) {
    ++line_number;
    size_t end = text.find('\n', at);
    if (end == std::string::npos || end == at || text[end - 1] != '\r')
      return *error = "line " + std::to_string(line_number) + " does not end in CR LF", false;
    std::string line = text.substr(at, end - 1 - at);
    at = end + 1;
    if (in_header && !line.empty() && line[0] == ';') continue;
    in_header = false;
    Row row;
    for (size_t from = 0;;) {
      size_t tab = line.find('\t', from);
      row.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (row.size() != 10)
      return *error = "line " + std::to_string(line_number) + " has " + std::to_string(row.size()) + " columns, not 10",
             false;
    rows->push_back(std::move(row));
  }
  return true;
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  if (list.empty()) return items;
  for (size_t from = 0;;) {
    size_t semicolon = list.find(';', from);
    items.push_back(list.substr(from, semicolon - from));
    if (semicolon == std::string::npos) return items;
    from = semicolon + 1;
  }
}

// ---------------------------------------------------------------- checking

// Counts differences and prints the first ones.
class Report {
 public:
  void Difference(size_t row, const std::string& what, const std::string& expected, const std::string& got) {
    if (++count_ > kShown) return;
    std::printf("row %zu: %s\n  expected: %s\n  got:      %s\n", row, what.c_str(), Show(expected).c_str(),
                Show(got).c_str());
  }
  // A difference of one row, or of the whole list when `row` is 0.
  void Problem(size_t row, const std::string& what) {
    if (++count_ > kShown) return;
    if (row > 0) std::printf("row %zu: ", row);
    std::printf("%s\n", what.c_str());
  }
  size_t count() const { return count_; }
  void Close() const {
    if (count_ > kShown) std::printf("... and %zu more differences\n", count_ - kShown);
  }

 private:
  static constexpr size_t kShown = 20;
  size_t count_ = 0;
};

// The entry whose range holds `at` (its start up to the next entry's start),
// or -1 before the first entry, as the converter finds entries by position.
long EntryAt(const std::vector<Entry>& entries, long at) {
  auto after = std::upper_bound(entries.begin(), entries.end(), at,
                                [](long a, const Entry& e) { return a < e.start; });
  return static_cast<long>(after - entries.begin()) - 1;
}

// Column 7: the row numbers of the entries that the references point into.
std::string ExpectedLinks(const std::vector<Entry>& entries, const Entry& entry) {
  std::string links;
  for (long target : entry.links) {
    long e = EntryAt(entries, target);
    if (e < 0) continue;
    if (!links.empty()) links += ';';
    links += std::to_string(e + 1);
  }
  return links;
}

// Compares each row's number, body, references and, with body headings,
// heading with the entry read from the book.
void CompareRows(const std::vector<Entry>& entries, const std::vector<Row>& rows, bool body_headings, Report* report) {
  if (rows.size() != entries.size())
    report->Problem(0, "the word list has " + std::to_string(rows.size()) + " rows, the book " +
                           std::to_string(entries.size()) + " entries");
  for (size_t i = 0; i < std::min(rows.size(), entries.size()); ++i) {
    const Row& row = rows[i];
    const Entry& entry = entries[i];
    size_t n = i + 1;
    if (row[0] != std::to_string(n)) report->Difference(n, "entry number", std::to_string(n), row[0]);
    if (entry.body.size() > kCutLength)
      report->Problem(n, "the entry's body is " + std::to_string(entry.body.size()) +
                             " bytes, long enough to be cut into two rows, which this check does not follow");
    if (row[5] != entry.body)
      report->Difference(n, "body (column 6) of the entry at " + ShowPosition(entry.keyword), entry.body, row[5]);
    std::string links = ExpectedLinks(entries, entry);
    if (row[6] != links) report->Difference(n, "references (column 7)", links, row[6]);
    if (body_headings && row[1] != entry.heading) report->Difference(n, "heading (column 2)", entry.heading, row[1]);
  }
}

// What a key's search gave: its hits, or why there are none to look at.
struct Search {
  enum Outcome { kHits, kNotAsStored, kFailed } outcome;
  std::vector<EB_Hit> hits;
  std::string error;
};

// Searches `key` as it stands in the word list. The library first brings a
// search word into the index's canonical form (for this book: full-width
// lower-case letters become upper-case) and then looks for that form. A key
// that the index keeps in another form cannot be found that way, whatever
// the dumps say; such a key is told apart rather than counted as a miss.
Search SearchKey(EB_Book* book, const std::string& key) {
  Search search{Search::kHits, {}, {}};
  const std::string euc = SjisToEuc(key);
  EB_Error_Code rc = eb_search_exactword(book, euc.c_str());
  if (rc == EB_SUCCESS) {
    std::string jis = euc;
    for (char& c : jis) c = static_cast<char>(c & 0x7F);
    if (jis != book->search_contexts[0].word) return Search{Search::kNotAsStored, {}, {}};
  }
  EB_Hit batch[50];
  int count = 0;
  while (rc == EB_SUCCESS && (rc = eb_hit_list(book, 50, batch, &count)) == EB_SUCCESS && count > 0)
    search.hits.insert(search.hits.end(), batch, batch + count);
  if (rc != EB_SUCCESS) return Search{Search::kFailed, {}, eb_error_message(rc)};
  return search;
}

// Counts of the key checks, for the summary.
struct KeyCounts {
  size_t searched = 0, not_as_stored = 0, index_lines = 0;
};

bool Lists(const std::string& list, const std::string& item) {
  std::vector<std::string> items = SplitList(list);
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Checks where the hits of row `i`'s key lead: one of them to the start of
// its own entry, the others to rows that list the same key. Adds the
// headings of the hits in its own entry to `headings` and returns how many
// hits lie there.
size_t CheckHits(const std::vector<Entry>& entries, const std::vector<Row>& rows, size_t i, const std::string& key,
                 const std::vector<EB_Hit>& hits, HeadingReader* reader, std::string* headings, Report* report) {
  const long n_rows = static_cast<long>(std::min(rows.size(), entries.size()));
  bool at_own_start = false;
  size_t own = 0;
  for (const EB_Hit& hit : hits) {
    long at = Linear(hit.text);
    long e = EntryAt(entries, at);
    if (e == static_cast<long>(i)) {
      ++own;
      at_own_start = at_own_start || at <= entries[i].keyword;
      glossmill::AppendUnique(reader->At(Linear(hit.heading)), *headings);
    } else if (e < 0 || e >= n_rows) {
      report->Problem(i + 1, "the key " + Show(key) + " has a hit at " + ShowPosition(at) + " outside every row");
    } else if (!Lists(rows[e][3], key)) {
      report->Problem(e + 1, "the key " + Show(key) + " (of row " + std::to_string(i + 1) + ") has a hit at " +
                                 ShowPosition(at) + " in this entry, but column 4 lacks it");
    }
  }
  if (!at_own_start)
    report->Problem(i + 1, "the key " + Show(key) + " has no hit at the start of this entry, " +
                               ShowPosition(entries[i].start) + ".." + ShowPosition(entries[i].keyword));
  return own;
}

// How many lines of the word index point into each entry, counted without
// the word list: a prefix search for every JIS X 0208 character that is its
// own canonical form finds each line of the index once (under the first
// character of its key). Keys the library cannot search as stored are
// missed here too, where they begin with such a character.
std::vector<size_t> IndexLinesPerEntry(EB_Book* book, const std::vector<Entry>& entries, Report* report) {
  std::vector<size_t> lines(entries.size(), 0);
  for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
      const char word[3] = {static_cast<char>(j1 | 0x80), static_cast<char>(j2 | 0x80), '\0'};
      if (eb_search_word(book, word) != EB_SUCCESS) continue;
      const unsigned char* canonical = reinterpret_cast<unsigned char*>(book->search_contexts[0].word);
      if (canonical[0] != j1 || canonical[1] != j2 || canonical[2] != 0) continue;
      EB_Hit batch[50];
      int count = 0;
      while (eb_hit_list(book, 50, batch, &count) == EB_SUCCESS && count > 0) {
        for (int h = 0; h < count; ++h) {
          long e = EntryAt(entries, Linear(batch[h].text));
          if (e >= 0)
            ++lines[e];
          else
            report->Problem(0, "the word index points to " + ShowPosition(Linear(batch[h].text)) +
                                   ", before every entry");
        }
      }
    }
  }
  return lines;
}

// Searches every key of column 4 and checks its hits; the hits of a row's
// keys must be all the index lines that point into its entry (a key missing
// from column 4 shows there). Compares column 2 with the headings of the
// row's hits unless the headings come from the body. When some of a row's
// keys cannot be searched, their lines and headings are unknown: column 2
// must then hold at least the headings that were found.
KeyCounts CheckKeys(EB_Book* book, const std::vector<Entry>& entries, const std::vector<Row>& rows,
                    bool body_headings, Report* report) {
  HeadingReader reader(book);
  KeyCounts counts;
  const std::vector<size_t> index_lines =
      body_headings ? std::vector<size_t>() : IndexLinesPerEntry(book, entries, report);
  for (size_t lines : index_lines) counts.index_lines += lines;
  for (size_t i = 0; i < std::min(rows.size(), entries.size()); ++i) {
    std::string headings;
    size_t reached = 0;
    bool all_searched = true;
    for (const std::string& key : SplitList(rows[i][3])) {
      Search search = SearchKey(book, key);
      if (search.outcome == Search::kFailed) {
        report->Problem(i + 1, "searching the key " + Show(key) + ": " + search.error);
      } else if (search.outcome == Search::kNotAsStored) {
        ++counts.not_as_stored;
        all_searched = false;
      } else {
        ++counts.searched;
        reached += CheckHits(entries, rows, i, key, search.hits, &reader, &headings, report);
      }
    }
    if (body_headings) continue;
    if (all_searched && reached != index_lines[i])
      report->Problem(i + 1, "the word index has " + std::to_string(index_lines[i]) +
                                 " lines for this entry, the keys in column 4 reach " + std::to_string(reached));
    bool agree = rows[i][1] == headings;
    if (!all_searched) {
      agree = true;
      for (const std::string& heading : SplitList(headings)) agree = agree && Lists(rows[i][1], heading);
    }
    if (!agree) report->Difference(i + 1, "headings (column 2) of the index hits", headings, rows[i][1]);
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  bool body_headings = argc > 1 && std::strcmp(argv[1], "--body-headings") == 0;
  if (argc != 3 + body_headings) {
    std::fprintf(stderr, "usage: eb_reference [--body-headings] BOOK-FOLDER OUTPUT.TXT\n");
    return 2;
  }
  const char* book_path = argv[1 + body_headings];
  const char* list_path = argv[2 + body_headings];

  std::string error;
  std::vector<Row> rows;
  if (!ReadWordList(list_path, &rows, &error)) {
    std::fprintf(stderr, "eb_reference: %s: %s\n", list_path, error.c_str());
    return 2;
  }

  EB_Book book;
  EB_Subbook_Code subbooks[EB_MAX_SUBBOOKS];
  int subbook_count = 0;
  eb_initialize_library();
  eb_initialize_book(&book);
  std::vector<Entry> entries;
  if (eb_bind(&book, book_path) != EB_SUCCESS || eb_subbook_list(&book, subbooks, &subbook_count) != EB_SUCCESS ||
      subbook_count == 0 || eb_set_subbook(&book, subbooks[0]) != EB_SUCCESS) {
    error = "not an EPWING book with a subbook";
  } else {
    WalkBody(&book, &entries, &error);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "eb_reference: %s: %s\n", book_path, error.c_str());
    return 2;
  }

  Report report;
  CompareRows(entries, rows, body_headings, &report);
  KeyCounts keys = CheckKeys(&book, entries, rows, body_headings, &report);
  report.Close();
  eb_finalize_book(&book);
  eb_finalize_library();

  std::printf("eb_reference: %zu entries in the book, %zu rows", entries.size(), rows.size());
  if (!body_headings) {
    std::printf(", %zu index lines, %zu keys searched", keys.index_lines, keys.searched);
    if (keys.not_as_stored > 0)
      std::printf(" (%zu more not searchable: the index keeps them in another form than the library searches for)",
                  keys.not_as_stored);
  }
  if (report.count() == 0)
    std::printf(": all agree\n");
  else
    std::printf(": %zu difference%s\n", report.count(), report.count() == 1 ? "" : "s");
  return report.count() == 0 ? 0 : 1;
}
