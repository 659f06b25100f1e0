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
// cannot be found at all; such keys are counted, not checked. The key and
// heading checks model one word index and no cross index (FreePWING's
// books); for a subbook with more they are left out, and said so.
//
// Exit status: 0 when everything agrees, 1 on any difference (the first ones
// are printed with the row, the expected and the actual text), 2 when the
// book or the word list cannot be read.
#include <eb/eb.h>
#include <eb/error.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/index/text_helpers.h"
#include "tests/bookdump/eb_book_reader.h"

namespace {

using namespace eb_reference;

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
  std::vector<long> strays;
  const std::vector<size_t> index_lines =
      body_headings ? std::vector<size_t>() : IndexLinesPerEntry(book, entries, &strays);
  for (long at : strays) report->Problem(0, "the word index points to " + ShowPosition(at) + ", before every entry");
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
  const std::string unmodelled = body_headings ? "" : UnmodelledIndexes(&book);
  KeyCounts keys;
  if (unmodelled.empty()) keys = CheckKeys(&book, entries, rows, body_headings, &report);
  report.Close();
  eb_finalize_book(&book);
  eb_finalize_library();

  std::printf("eb_reference: %zu entries in the book, %zu rows", entries.size(), rows.size());
  if (!unmodelled.empty()) {
    std::printf(", keys and headings not checked (the subbook has %s)", unmodelled.c_str());
  } else if (!body_headings) {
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

