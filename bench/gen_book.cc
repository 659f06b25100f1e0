// gen_book: writes a synthetic dictionary book as EBDump-style text dumps, so
// the converter can be timed on a realistically sized input without shipping
// a real (copyrighted, several-hundred-MB) book.
//
//   gen_book OUTDIR [--entries N] [--order heading|shuffled] [--body-scale K]
//                   [--seed S]
//
// Output is a pure function of the arguments: every random choice comes from
// the splitmix64 generator below (never from <random> distributions, whose
// results differ between standard library versions), and each entry draws
// from its own stream.  Headings, keys and cross-index groups use streams that
// do not depend on the body, so --body-scale changes only the body text.
//
// Build: g++ -O2 -std=c++20 -o gen_book gen_book.cc

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------- random ---

struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1))); }
    bool chance(int percent) { return below(100) < static_cast<uint32_t>(percent); }
};

enum Stream : uint64_t { kHead = 1, kBody, kGroup, kHomonym, kShuffle, kPaging };

uint64_t mix(uint64_t x) {
    Rng r{x};
    return r.next();
}

// Independent stream per (purpose, item) so that regenerating one item later
// (we do two passes over the body) gives exactly the same bytes.
Rng stream(uint64_t seed, uint64_t kind, uint64_t item) {
    return Rng{mix(mix(seed ^ (kind * 0xD1B54A32D192ED03ULL)) + item)};
}

// ---------------------------------------------------------- CP932 tables ---

// Plain hiragana and katakana in the same order, so a reading can be drawn
// once as indices and rendered in either script.
constexpr uint16_t kHira[] = {
    0x82a0, 0x82a2, 0x82a4, 0x82a6, 0x82a8, 0x82a9, 0x82ab, 0x82ad, 0x82af, 0x82b1, 0x82b3, 0x82b5,
    0x82b7, 0x82b9, 0x82bb, 0x82bd, 0x82bf, 0x82c2, 0x82c4, 0x82c6, 0x82c8, 0x82c9, 0x82ca, 0x82cb,
    0x82cc, 0x82cd, 0x82d0, 0x82d3, 0x82d6, 0x82d9, 0x82dc, 0x82dd, 0x82de, 0x82df, 0x82e0, 0x82e2,
    0x82e4, 0x82e6, 0x82e7, 0x82e8, 0x82e9, 0x82ea, 0x82eb, 0x82ed, 0x82f0, 0x82f1, 0x82aa, 0x82ac,
    0x82ae, 0x82b0, 0x82b2, 0x82b4, 0x82b6, 0x82b8, 0x82ba, 0x82bc, 0x82be, 0x82c0, 0x82c3, 0x82c5,
    0x82c7, 0x82ce, 0x82d1, 0x82d4, 0x82d7, 0x82da, 0x82cf, 0x82d2, 0x82d5, 0x82d8, 0x82db};
// Katakana: ゼ 835B, ソ 835C and ゾ 835D have '[', '\' and ']' as trail byte.
constexpr uint16_t kKata[] = {
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834a, 0x834c, 0x834e, 0x8350, 0x8352, 0x8354, 0x8356,
    0x8358, 0x835a, 0x835c, 0x835e, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836a, 0x836b, 0x836c,
    0x836d, 0x836e, 0x8371, 0x8374, 0x8377, 0x837a, 0x837d, 0x837e, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838a, 0x838b, 0x838c, 0x838d, 0x838f, 0x8392, 0x8393, 0x834b, 0x834d,
    0x834f, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835b, 0x835d, 0x835f, 0x8361, 0x8364, 0x8366,
    0x8368, 0x836f, 0x8372, 0x8375, 0x8378, 0x837b, 0x8370, 0x8373, 0x8376, 0x8379, 0x837c};
constexpr int kKanaCount = sizeof(kHira) / sizeof(kHira[0]);
static_assert(kKanaCount == sizeof(kKata) / sizeof(kKata[0]));

// Common kanji; the first six (表 能 十 申 予 構) end in 0x5C, which a
// byte-wise search for '\' would mistake for a backslash.
constexpr uint16_t kKanji[] = {
    0x955c, 0x945c, 0x8f5c, 0x905c, 0x975c, 0x8d5c, 0x93fa, 0x967b, 0x8cea, 0x8eab, 0x8f91, 0x8abf,
    0x8e9a, 0x8a77, 0x90b6, 0x8e52, 0x90ec, 0x906c, 0x8cbe, 0x9774, 0x95b6, 0x89bb, 0x89ef, 0x8ed0,
    0x8e9e, 0x8ad4, 0x944e, 0x8c8e, 0x9085, 0x89ce, 0x96d8, 0x8be0, 0x9379, 0x91e5, 0x8fac, 0x8fe3,
    0x89ba, 0x9286, 0x914f, 0x8ce3, 0x9056, 0x8cc3, 0x8d82, 0x88c0, 0x92b7, 0x925a, 0x9492, 0x8d95,
    0x90d4, 0x90c2, 0x96be, 0x88c3, 0x8bad, 0x8ee3, 0x8ee8, 0x91ab, 0x96da, 0x8ea8, 0x8cfb, 0x9053,
    0x91cc, 0x8b43, 0x9356, 0x926e, 0x8a43, 0x8bf3, 0x894a, 0x90e1, 0x89d4, 0x9190, 0x9058, 0x97d1,
    0x91ba, 0x92ac, 0x8e73, 0x8d91, 0x89c6, 0x9364, 0x8ed4, 0x93b9, 0x8977, 0x9358, 0x96e5, 0x9862,
    0x93c7, 0x8eca, 0x905e, 0x89b9, 0x8a79, 0x89cc, 0x8a47, 0x9046, 0x8c60, 0x9094, 0x8eae, 0x979d};
constexpr int kKanjiCount = sizeof(kKanji) / sizeof(kKanji[0]);

constexpr uint16_t kLongMark = 0x815b;  // ー, trail byte is '['
constexpr uint16_t kLenticL = 0x8179, kLenticR = 0x817a;  // 【 】
constexpr uint16_t kParenL = 0x8169, kParenR = 0x816a;    // （ ）
constexpr uint16_t kComma = 0x8141, kStop = 0x8142;       // 、 。
constexpr uint16_t kQuoteL = 0x8167, kQuoteR = 0x8168;    // “ ”
constexpr uint16_t kArrow = 0x81a8;                       // →
constexpr uint16_t kDot = 0x8145;                         // ・

void put2(std::string& s, uint16_t c) {
    s.push_back(static_cast<char>(c >> 8));
    s.push_back(static_cast<char>(c & 0xff));
}

// Full-width Ａ-Ｚ ａ-ｚ ０-９ for an ASCII letter or digit.
void put_wide(std::string& s, char c) {
    if (c >= 'A' && c <= 'Z') put2(s, static_cast<uint16_t>(0x8260 + (c - 'A')));
    else if (c >= 'a' && c <= 'z') put2(s, static_cast<uint16_t>(0x8281 + (c - 'a')));
    else put2(s, static_cast<uint16_t>(0x824f + (c - '0')));
}

const char* const kWords[] = {
    "the", "of", "and", "word", "sense", "usage", "noun", "verb", "adjective", "example",
    "formal", "colloquial", "literary", "obsolete", "dialect", "term", "see", "also", "compare",
    "variant", "plural", "derived", "from", "meaning", "figurative", "technical", "slang",
    "abbreviation", "idiom", "phrase", "kind", "sort", "state", "act", "process", "quality"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// ------------------------------------------------------------- helpers -----

void hex(std::string& s, uint64_t v, int digits) {
    static const char d[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) s.push_back(d[(v >> (4 * i)) & 0xf]);
}

// Dump positions are a running byte counter shown as [block:offset].
void pos(std::string& s, uint64_t counter) {
    s.push_back('[');
    hex(s, counter / 2048, 8);
    s.push_back(':');
    hex(s, counter % 2048, 4);
    s.push_back(']');
}

// Buffered writer; the first line is rewritten at the end because it names
// the last block, which is only known once everything is written.
class Out {
public:
    explicit Out(const std::string& path) : path_(path) {
        f_ = std::fopen(path.c_str(), "wb");
        if (!f_) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    ~Out() { close(); }
    std::string& buf() { return buf_; }
    void line(std::string_view text) {
        buf_.append(text);
        buf_.append("\r\n");
        maybe_flush();
    }
    void maybe_flush() {
        if (buf_.size() >= (1u << 20)) flush();
    }
    void flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) fail();
        buf_.clear();
    }
    void rewrite_first_line(const std::string& text) {
        flush();
        if (std::fseek(f_, 0, SEEK_SET) != 0 || std::fwrite(text.data(), 1, text.size(), f_) != text.size()) fail();
        std::fseek(f_, 0, SEEK_END);
    }
    void close() {
        if (!f_) return;
        flush();
        if (std::fclose(f_) != 0) fail();
        f_ = nullptr;
    }

private:
    [[noreturn]] void fail() {
        std::perror(path_.c_str());
        std::exit(1);
    }
    std::string path_;
    std::string buf_;
    std::FILE* f_ = nullptr;
};

std::string id_line(const char* id, uint64_t first_block, uint64_t last_block) {
    std::string s = "[ID=";
    s += id;
    s += ':';
    hex(s, first_block, 8);
    s += '-';
    hex(s, last_block, 8);
    s += ']';
    return s;
}

// ------------------------------------------------------------ the book -----

struct Options {
    std::string dir;
    uint32_t entries = 300000;
    bool shuffled = false;
    double body_scale = 1.0;
    uint64_t seed = 20240607;
};

// Everything about an entry except its body; rebuilt on demand from the
// entry's own streams instead of being stored, to keep the generator small.
struct Heads {
    int kind;                       // 0 kanji word, 1 katakana loanword, 2 alphabet word
    std::string reading;            // kana (hiragana, katakana for loanwords)
    std::string reading_kata;       // same reading in katakana
    std::string form;               // kanji / katakana / ASCII
    std::string body_head;          // text between <1F41><0100> and <1F61>
    std::string head04, head05, head0A;
    std::vector<std::string> keys90;
    std::string key91;
    bool in81;
};

struct Group {
    uint32_t after;             // emitted in 0A right after this entry's own heading
    uint64_t head;              // 0A position of its first member heading
};

class Book {
public:
    explicit Book(const Options& o) : o_(o), text_pos_(o.entries), head0A_(o.entries) {}

    void write_all() {
        write_header();
        write_body();
        write_heading_dump("04", &Heads::head04, &head04_);
        write_heading_dump("05", &Heads::head05, &head05_);
        write_0A();
        write_word_index("90", true);
        write_word_index("91", false);
        write_cross_index();
    }

private:
    std::string path(const char* name) const { return o_.dir + "/" + name; }

    // Kana indices for a reading; a homonym reuses the previous entry's
    // reading stream so some keys repeat across entries.
    std::vector<int> reading_indices(uint32_t i, bool loanword) const {
        uint32_t src = i;
        if (i > 0 && stream(o_.seed, kHomonym, i).chance(3)) src = i - 1;
        Rng r = stream(o_.seed, kHead, src);
        // Two-kana readings are kept rare; they would collide far too often.
        int n = loanword ? r.range(3, 7) : (r.chance(5) ? 2 : r.range(3, 6));
        std::vector<int> v;
        for (int k = 0; k < n; ++k) {
            // -1 stands for ー, only inside loanwords.
            if (loanword && k > 0 && v.back() >= 0 && r.chance(20)) v.push_back(-1);
            else v.push_back(static_cast<int>(r.below(kKanaCount)));
        }
        return v;
    }

    static std::string render(const std::vector<int>& v, bool kata) {
        std::string s;
        for (int k : v) put2(s, k < 0 ? kLongMark : (kata ? kKata[k] : kHira[k]));
        return s;
    }

    static std::string random_kana(Rng& r, int lo, int hi) {
        std::string s;
        for (int n = r.range(lo, hi); n > 0; --n) put2(s, kHira[r.below(kKanaCount)]);
        return s;
    }

    Heads heads(uint32_t i) const {
        Heads h;
        Rng r = stream(o_.seed, kHead, 0x100000000ULL + i);
        uint32_t k = r.below(100);
        h.kind = k < 70 ? 0 : (k < 85 ? 1 : 2);
        std::vector<int> idx = reading_indices(i, h.kind == 1);
        h.reading = render(idx, h.kind == 1);
        h.reading_kata = render(idx, true);
        std::string ascii;
        if (h.kind == 0) {
            for (int n = r.range(1, 3); n > 0; --n) put2(h.form, kKanji[r.below(kKanjiCount)]);
            if (r.chance(25)) put2(h.form, kHira[r.below(kKanaCount)]);  // okurigana
        } else if (h.kind == 1) {
            h.form = h.reading;
        } else {
            bool upper = r.chance(40);
            for (int n = upper ? r.range(2, 5) : r.range(3, 10); n > 0; --n)
                ascii.push_back(static_cast<char>((upper ? 'A' : 'a') + r.below(26)));
            if (r.chance(20)) ascii.push_back(static_cast<char>('0' + r.below(10)));
            h.form = ascii;
        }

        if (h.kind == 0) {
            h.body_head = h.reading;
            put2(h.body_head, kLenticL);
            h.body_head += h.form;
            put2(h.body_head, kLenticR);
            h.head04 = h.body_head;
            h.head05 = h.form;
        } else if (h.kind == 1) {
            h.body_head = h.reading;
            h.head04 = h.reading;
            h.head05 = h.reading;
        } else {
            h.body_head = ascii;
            put2(h.body_head, kLenticL);
            h.body_head += h.reading;
            put2(h.body_head, kLenticR);
            // Alphabet headings are stored full-width and marked narrow.
            h.head04 = "<1F04>";
            for (char c : ascii) put_wide(h.head04, c);
            h.head04 += "<1F05>";
            put2(h.head04, kLenticL);
            h.head04 += h.reading;
            put2(h.head04, kLenticR);
            h.head05 = ascii;
        }
        h.head0A = h.form;
        put2(h.head0A, kParenL);
        h.head0A += h.reading;
        put2(h.head0A, kParenR);

        h.keys90.push_back(h.reading);
        if (r.chance(10)) {
            for (int n = r.range(1, 2); n > 0; --n) h.keys90.push_back(random_kana(r, 2, 6));
        }
        if (h.kind == 2) {
            h.key91 = ascii;
            for (char& c : h.key91)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        } else {
            h.key91 = h.reading_kata;
        }
        h.in81 = r.chance(50);
        return h;
    }

    // ---------------------------------------------------------- header -----

    void write_header() {
        Out out(path("header.dat"));
        std::string l1 = "!";
        // 合成辞書 (synthetic dictionary)
        put2(l1, 0x8d87);
        put2(l1, 0x90ac);
        put2(l1, 0x8eab);
        put2(l1, 0x8f91);
        l1 += " glossmill benchmark book";
        out.line(l1);
        std::string l2 = "!entries=" + std::to_string(o_.entries) + " order=" + (o_.shuffled ? "shuffled" : "heading");
        out.line(l2);
    }

    // ------------------------------------------------------------ body -----

    // One entry's content plus the places where a dump line may end: between
    // atoms, never inside a control code, a two-byte character or a
    // <1F62>[block:offset] reference.
    struct Content {
        std::string text;
        std::vector<uint32_t> breaks;
        void atom_end() { breaks.push_back(static_cast<uint32_t>(text.size())); }
    };

    static void word(Rng& r, Content& c) {
        uint32_t k = r.below(100);
        if (k < 12) {  // ASCII word
            c.text += kWords[r.below(kWordCount)];
            c.text.push_back(' ');
        } else if (k < 40) {  // kanji compound
            for (int n = r.range(1, 3); n > 0; --n) put2(c.text, kKanji[r.below(kKanjiCount)]);
        } else if (k < 48) {  // katakana with ー
            for (int n = r.range(2, 5); n > 0; --n) put2(c.text, kKata[r.below(kKanaCount)]);
            if (r.chance(50)) put2(c.text, kLongMark);
        } else if (k < 90) {  // hiragana run
            for (int n = r.range(1, 4); n > 0; --n) put2(c.text, kHira[r.below(kKanaCount)]);
        } else if (k < 93) {  // number
            c.text += std::to_string(r.range(1, 2000));
        } else {  // decorated fragments
            switch (r.below(7)) {
                case 0:
                    c.text += "<1FE0><0001>";
                    c.text += kWords[r.below(kWordCount)];
                    c.text += "<1FE1>";
                    break;
                case 1:
                    c.text += "H<1F06>2<1F07>O";
                    break;
                case 2:
                    c.text += "m<1F0E>";
                    c.text.push_back(static_cast<char>('2' + r.below(2)));
                    c.text += "<1F0F>";
                    break;
                case 3:
                    c.text += "<1F04>";
                    for (int n = r.range(2, 5); n > 0; --n)
                        put_wide(c.text, r.chance(70) ? static_cast<char>('A' + r.below(26)) : static_cast<char>('0' + r.below(10)));
                    c.text += "<1F05>";
                    break;
                case 4:
                    c.text += r.chance(50) ? "<1F14>" : "<1F3C>";
                    break;
                case 5:
                    put2(c.text, kQuoteL);
                    for (int n = r.range(2, 5); n > 0; --n) put2(c.text, kHira[r.below(kKanaCount)]);
                    put2(c.text, kQuoteR);
                    break;
                default:
                    put2(c.text, kDot);
                    break;
            }
        }
        c.atom_end();
    }

    // With positions == nullptr a fixed-width placeholder stands in for the
    // target, so the first pass lays out exactly the same lines.
    void entry_content(uint32_t i, const std::vector<uint64_t>* positions, Content& c) const {
        c.text.clear();
        c.breaks.clear();
        Heads h = heads(i);
        Rng r = stream(o_.seed, kBody, i);
        int base = r.chance(2) ? r.range(5000, 15000) : r.range(100, 800);
        size_t target = static_cast<size_t>(base * o_.body_scale);

        c.text += "<1F41><0100>";
        c.text += h.body_head;
        c.text += "<1F61>";
        c.atom_end();
        size_t start = c.text.size();
        bool paragraph = true;
        while (c.text.size() - start < target) {
            if (paragraph) {
                c.text += "<1F09><000";
                c.text.push_back(static_cast<char>('1' + r.below(4)));
                c.text += ">";
                c.atom_end();
                paragraph = false;
            }
            for (int n = r.range(3, 12); n > 0; --n) {
                word(r, c);
                if (r.chance(8)) {
                    put2(c.text, kComma);
                    c.atom_end();
                }
            }
            if (r.chance(12)) {
                uint32_t to = r.below(o_.entries);
                Heads th = heads(to);
                c.text += "<1F42>";
                if (r.chance(50)) {
                    put2(c.text, kArrow);
                    c.text += th.form;
                } else {
                    c.text += "see ";
                    c.text += th.reading;
                }
                c.text += "<1F62>";
                if (positions) pos(c.text, (*positions)[to]);
                else c.text += "[00000000:0000]";
                c.atom_end();
            }
            put2(c.text, kStop);
            c.atom_end();
            if (r.chance(35)) {
                c.text += "<1F0A>";
                c.atom_end();
                paragraph = true;
            }
        }
        c.text += "<1F0A>";
        c.atom_end();
    }

    // Splits content into dump lines of roughly 80-200 bytes. The line
    // lengths come from a stream of their own so both passes agree.
    template <class Emit>
    void split_lines(uint32_t i, const Content& c, Emit emit) const {
        Rng r = stream(o_.seed, kBody, 0x100000000ULL + i);
        size_t start = 0;
        size_t want = static_cast<size_t>(r.range(80, 200));
        for (uint32_t b : c.breaks) {
            if (b - start >= want) {
                emit(std::string_view(c.text).substr(start, b - start));
                start = b;
                want = static_cast<size_t>(r.range(80, 200));
            }
        }
        if (start < c.text.size()) emit(std::string_view(c.text).substr(start));
    }

    void write_body() {
        // Pass 1: entry positions only, so references can point forward.
        const uint64_t first = 2048;  // block 1
        uint64_t counter = first + 6;  // after the <1F02> line
        Content c;
        for (uint32_t i = 0; i < o_.entries; ++i) {
            text_pos_[i] = counter;
            entry_content(i, nullptr, c);
            split_lines(i, c, [&](std::string_view l) { counter += l.size(); });
        }

        Out out(path("00.txt"));
        out.line(id_line("00", 1, 0));
        counter = first;
        auto emit = [&](std::string_view l) {
            std::string& b = out.buf();
            pos(b, counter);
            b.append(l);
            b.append("\r\n");
            counter += l.size();
        };
        emit("<1F02>");
        for (uint32_t i = 0; i < o_.entries; ++i) {
            if (counter != text_pos_[i]) {
                std::fprintf(stderr, "gen_book: internal error, entry %u moved between passes\n", i);
                std::exit(1);
            }
            entry_content(i, &text_pos_, c);
            split_lines(i, c, emit);
            out.maybe_flush();
        }
        emit("<1F03>");
        out.rewrite_first_line(id_line("00", 1, counter / 2048));
    }

    // -------------------------------------------------------- headings -----

    struct HeadCounter {
        uint64_t at = 0x100 * 2048;
        uint64_t put(Out& out, const std::string& text) {
            uint64_t here = at;
            std::string& b = out.buf();
            pos(b, at);
            out.line(text);
            at += (text.size() + 1) & ~static_cast<uint64_t>(1);
            return here;
        }
    };

    void write_heading_dump(const char* id, std::string Heads::*field, std::vector<uint64_t>* positions) {
        Out out(path((std::string(id) + ".txt").c_str()));
        out.line(id_line(id, 0x100, 0));
        positions->resize(o_.entries);
        HeadCounter hc;
        for (uint32_t i = 0; i < o_.entries; ++i) (*positions)[i] = hc.put(out, heads(i).*field);
        out.rewrite_first_line(id_line(id, 0x100, hc.at / 2048));
    }

    // Cross-index group: a kana key and 2-5 member entries.
    struct GroupDef {
        std::string key;
        std::vector<uint32_t> members;
    };
    GroupDef group_def(uint32_t after) const {
        Rng r = stream(o_.seed, kGroup, after);
        GroupDef g;
        g.key = random_kana(r, 3, 5);
        for (int n = r.range(2, 5); n > 0; --n) g.members.push_back(r.below(o_.entries));
        return g;
    }
    bool has_group(uint32_t i) const { return stream(o_.seed, kGroup, 0x100000000ULL + i).chance(4); }

    void write_0A() {
        Out out(path("0A.txt"));
        out.line(id_line("0A", 0x100, 0));
        HeadCounter hc;
        for (uint32_t i = 0; i < o_.entries; ++i) {
            head0A_[i] = hc.put(out, heads(i).head0A);
            if (!has_group(i)) continue;
            // Members' headings must be consecutive: the index names only the first.
            GroupDef g = group_def(i);
            Group grp{i, hc.at};
            for (uint32_t m : g.members) {
                std::string t = heads(m).head05;
                put2(t, kDot);
                t += g.key;
                hc.put(out, t);
            }
            groups_.push_back(grp);
        }
        out.rewrite_first_line(id_line("0A", 0x100, hc.at / 2048));
    }

    // ---------------------------------------------------------- indexes -----

    template <class T>
    void shuffle(std::vector<T>& v, uint64_t salt) const {
        Rng r = stream(o_.seed, kShuffle, salt);
        for (size_t k = v.size(); k > 1; --k) std::swap(v[k - 1], v[r.next() % k]);
    }

    // Pages: "block#=" line, "ID=xx" line, then the lines; now and then a
    // blank line before a page and a non-leaf page the converter must skip.
    struct Pager {
        Out& out;
        Rng rng;
        uint64_t block;
        void page(const char* id) {
            std::string& b = out.buf();
            if (rng.chance(30)) b += "\r\n";
            b += "block#=";
            hex(b, block++, 8);
            b += "\r\nID=";
            b += id;
            b += "\r\n";
        }
        void maybe_nonleaf(const std::string& some_key) {
            if (!rng.chance(8)) return;
            page("00");
            for (int n = rng.range(5, 15); n > 0; --n) {
                std::string l = some_key;
                l += "[00]\t[";
                hex(l, block + rng.below(4096), 8);
                l += ":0000]";
                out.line(l);
            }
        }
    };

    static void key_part(std::string& l, const std::string& key) {
        l += key;
        l += '[';
        hex(l, key.size() & 0xff, 2);
        l += ']';
    }

    void write_word_index(const char* id, bool reading_index) {
        const std::vector<uint64_t>& head = reading_index ? head04_ : head05_;
        // One line per (entry, key), in heading order unless shuffled.
        // Shuffling moves runs of equal adjacent keys as a whole, as a real
        // index keeps homonyms together; that keeps grouped pages in both orders.
        std::vector<uint64_t> lines;  // entry << 2 | key number
        std::vector<size_t> runs;     // index into lines where a run starts
        std::string last_key;
        for (uint32_t i = 0; i < o_.entries; ++i) {
            Heads h = heads(i);
            size_t keys = reading_index ? h.keys90.size() : 1;
            for (size_t k = 0; k < keys; ++k) {
                const std::string& key = reading_index ? h.keys90[k] : h.key91;
                if (lines.empty() || key != last_key) runs.push_back(lines.size());
                last_key = key;
                lines.push_back(static_cast<uint64_t>(i) << 2 | k);
            }
        }
        if (o_.shuffled) {
            std::vector<size_t> order(runs.size());
            for (size_t k = 0; k < order.size(); ++k) order[k] = k;
            shuffle(order, reading_index ? 90 : 91);
            std::vector<uint64_t> moved;
            moved.reserve(lines.size());
            for (size_t k : order) {
                size_t end = k + 1 < runs.size() ? runs[k + 1] : lines.size();
                moved.insert(moved.end(), lines.begin() + runs[k], lines.begin() + end);
            }
            lines.swap(moved);
        }

        Out out(path((std::string(id) + ".txt").c_str()));
        out.line(id_line(id, 0x1000, 0));
        Pager pg{out, stream(o_.seed, kPaging, reading_index ? 90 : 91), 0x1000};

        struct L {
            std::string key;
            std::string rest;  // TAB [text][head]
        };
        std::vector<L> page;
        size_t at = 0;
        while (at < lines.size()) {
            size_t n = std::min(lines.size() - at, static_cast<size_t>(pg.rng.range(20, 40)));
            page.clear();
            for (size_t k = 0; k < n; ++k) {
                uint32_t e = static_cast<uint32_t>(lines[at + k] >> 2);
                Heads h = heads(e);
                L l;
                l.key = reading_index ? h.keys90[lines[at + k] & 3] : h.key91;
                l.rest = "\t";
                pos(l.rest, text_pos_[e]);
                pos(l.rest, head[e]);
                page.push_back(std::move(l));
            }
            at += n;
            pg.maybe_nonleaf(page.front().key);

            bool grouped = pg.rng.chance(25);
            pg.page(grouped ? "90" : "80");
            for (size_t k = 0; k < page.size();) {
                size_t run = 1;
                while (grouped && k + run < page.size() && page[k + run].key == page[k].key) ++run;
                std::string l;
                if (!grouped) {
                    key_part(l, page[k].key);
                    out.line(l + page[k].rest);
                } else if (run == 1) {
                    l = "00:";
                    key_part(l, page[k].key);
                    out.line(l + page[k].rest);
                } else {
                    l = "80:";
                    key_part(l, page[k].key);
                    l += "[00000200:0010]";
                    out.line(l);
                    for (size_t m = 0; m < run; ++m) {
                        l = "C0:";
                        key_part(l, page[k + m].key);
                        out.line(l + page[k + m].rest);
                    }
                }
                k += run;
            }
            out.maybe_flush();
        }
        out.rewrite_first_line(id_line(id, 0x1000, pg.block - 1));
    }

    void write_cross_index() {
        // Units in 0A order: entry i's own line, then the group listed after it.
        std::vector<uint64_t> units;  // entry << 1 (single) or group number << 1 | 1
        size_t gi = 0;
        for (uint32_t i = 0; i < o_.entries; ++i) {
            if (heads(i).in81) units.push_back(static_cast<uint64_t>(i) << 1);
            if (gi < groups_.size() && groups_[gi].after == i) units.push_back(static_cast<uint64_t>(gi++) << 1 | 1);
        }
        if (o_.shuffled) shuffle(units, 81);

        Out out(path("81.txt"));
        out.line(id_line("81", 0x2000, 0));
        Pager pg{out, stream(o_.seed, kPaging, 81), 0x2000};
        std::vector<std::string> page;
        size_t at = 0;
        while (at < units.size()) {
            size_t want = static_cast<size_t>(pg.rng.range(20, 40));
            page.clear();
            // A group stays on one page with its members.
            while (at < units.size() && page.size() < want) {
                uint64_t u = units[at++];
                std::string l;
                if (!(u & 1)) {
                    uint32_t e = static_cast<uint32_t>(u >> 1);
                    l = "00:";
                    key_part(l, heads(e).reading);
                    l += '\t';
                    pos(l, text_pos_[e]);
                    pos(l, head0A_[e]);
                    page.push_back(std::move(l));
                } else {
                    const Group& g = groups_[u >> 1];
                    GroupDef d = group_def(g.after);
                    l = "80:";
                    key_part(l, d.key);
                    l += "[00000000:0000]";
                    pos(l, g.head);
                    page.push_back(std::move(l));
                    for (uint32_t m : d.members) {
                        l = "C0:";
                        pos(l, text_pos_[m]);
                        page.push_back(std::move(l));
                    }
                }
            }
            pg.maybe_nonleaf(page.front().substr(3, page.front().find('[', 3) - 3));
            pg.page("90");
            for (const std::string& l : page) out.line(l);
            out.maybe_flush();
        }
        out.rewrite_first_line(id_line("81", 0x2000, pg.block - 1));
    }

    Options o_;
    std::vector<uint64_t> text_pos_;
    std::vector<uint64_t> head04_, head05_, head0A_;
    std::vector<Group> groups_;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: gen_book OUTDIR [--entries N] [--order heading|shuffled] "
                 "[--body-scale K] [--seed S]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc < 2 || argv[1][0] == '-') usage();
    o.dir = argv[1];
    for (int a = 2; a < argc; ++a) {
        std::string_view opt = argv[a];
        if (a + 1 >= argc) usage();
        const char* val = argv[++a];
        char* end = nullptr;
        if (opt == "--entries") {
            unsigned long long n = std::strtoull(val, &end, 10);
            if (*end || n == 0 || n > 0x3fffffffULL) usage();
            o.entries = static_cast<uint32_t>(n);
        } else if (opt == "--order") {
            std::string_view v = val;
            if (v == "heading") o.shuffled = false;
            else if (v == "shuffled") o.shuffled = true;
            else usage();
        } else if (opt == "--body-scale") {
            o.body_scale = std::strtod(val, &end);
            if (*end || !(o.body_scale > 0) || o.body_scale > 100) usage();
        } else if (opt == "--seed") {
            o.seed = std::strtoull(val, &end, 10);
            if (*end) usage();
        } else {
            usage();
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_book: cannot create %s: %s\n", o.dir.c_str(), ec.message().c_str());
        return 1;
    }
    Book book(o);
    book.write_all();
    return 0;
}
