// The EB library's side of eb_reference (see eb_book_reader.h).
#include "tests/bookdump/eb_book_reader.h"

#include <eb/error.h>
#include <eb/text.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>

#include "converter/index/text_helpers.h"

namespace eb_reference {
namespace {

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

EB_Position FromLinear(long at) { return EB_Position{static_cast<int>(at / 2048 + 1), static_cast<int>(at % 2048)}; }

// The converter appends a newline marker only while the body stays below
// this length.
constexpr size_t kBodyLimit = 4000;

// Renders body text, fed by the EB library's hooks, into entries as the
// converter renders the body dump: "<N>" for a newline, blanks for an indent,
// <I> <U> <S> for decoration, superscript and subscript, narrow characters
// folded to one byte. Narrow mode and the styles carry over from one read to
// the next, as they carry over dump lines.
class BodyRenderer {
 public:
  explicit BodyRenderer(long walk_start) : last_char_end_(walk_start) {}

  std::vector<Entry>& entries() { return entries_; }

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
      case EB_HOOK_NARROW_FONT:
      case EB_HOOK_WIDE_FONT:  // an external character: the dump writes its code as a token
        Token(argv[0]);
        last_char_end_ = at + 2;
        break;
      default:  // no newline, emphasis: codes the converter keeps as they are
        Token(argv[0]);
        break;
    }
  }

  void Token(unsigned code) {
    char token[8];
    std::snprintf(token, sizeof token, "<%04X>", code & 0xFFFF);
    Target() += token;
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
  std::string discarded_;
  long last_char_end_;
  bool narrow_ = false, in_heading_ = false;
  bool italic_ = false, superscript_ = false, subscript_ = false;
};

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

}  // namespace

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
  *entries = std::move(renderer.entries());
  return true;
}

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

long Linear(const EB_Position& p) { return (p.page - 1) * 2048L + p.offset; }
std::string ShowPosition(long at) {
  char b[32];
  std::snprintf(b, sizeof b, "[%08X:%04X]", static_cast<unsigned>(at / 2048 + 1), static_cast<unsigned>(at % 2048));
  return b;
}

HeadingReader::HeadingReader(EB_Book* book) : book_(book) {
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

HeadingReader::~HeadingReader() { eb_finalize_hookset(&hookset_); }

const std::string& HeadingReader::At(long at) {
  auto found = cache_.find(at);
  if (found != cache_.end()) return found->second;
  std::string text;
  EB_Position position = FromLinear(at);
  char buffer[1024];
  if (eb_seek_text(book_, &position) == EB_SUCCESS) {
    do {
      ssize_t length;
      if (eb_read_heading(book_, nullptr, &hookset_, &text, sizeof buffer - 1, buffer, &length) != EB_SUCCESS) break;
    } while (!eb_is_text_stopped(book_));
  }
  return cache_[at] = text;
}

long EntryAt(const std::vector<Entry>& entries, long at) {
  auto after = std::upper_bound(entries.begin(), entries.end(), at,
                                [](long a, const Entry& e) { return a < e.start; });
  return static_cast<long>(after - entries.begin()) - 1;
}

std::string UnmodelledIndexes(EB_Book* book) {
  const EB_Subbook& subbook = *book->subbook_current;
  if (subbook.word_kana.start_page != 0 || subbook.word_alphabet.start_page != 0)
    return "more than one word index";
  if (eb_have_cross_search(book)) return "a cross index";
  return "";
}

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

std::vector<size_t> IndexLinesPerEntry(EB_Book* book, const std::vector<Entry>& entries, std::vector<long>* strays) {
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
            strays->push_back(Linear(batch[h].text));
        }
      }
    }
  }
  return lines;
}

}  // namespace eb_reference
