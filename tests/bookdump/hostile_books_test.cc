// The real bookdump program on damaged books, folders that are no book,
// bad choices and places it cannot write, and a stop signal in the middle of
// a run; each test damages its own copy of the test book (cli_support.h).
// Whatever goes wrong, bookdump must end with its documented status and a
// "bookdump: " message that names what is wrong, and its output folder must
// hold no file under a temporary name and no dump that is not whole: every
// dump there is the one the undamaged book gives, unless the damage lies in
// that very area.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bookdump/area_dump.h"
#include "bookdump/index_table.h"
#include "tests/bookdump/cli_support.h"

namespace bookdump::test {
namespace {

namespace fs = std::filesystem;

class HostileBookTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TheBook().skipReason.empty()) GTEST_SKIP() << TheBook().skipReason;
    std::string pattern = (fs::temp_directory_path() / "bookdump-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    book_ = work_ / "book";
    out_ = work_ / "out";
    Reset();
  }
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty()) fs::remove_all(work_, ignored);
  }

  // A fresh copy of the book and no output folder, for the next case.
  void Reset() {
    std::error_code ignored;
    fs::remove_all(book_, ignored);
    fs::remove_all(out_, ignored);
    fs::copy(TheBook().book, book_, fs::copy_options::recursive);
  }

  fs::path Honmon() const { return book_ / "edict/data/honmon"; }

  // The table's entry for area `id`, and the offset of its record in the
  // table page.
  static IndexEntry Area(uint8_t id, size_t* recordOffset = nullptr) {
    const std::vector<IndexEntry>& table = TheBook().table;
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i].id != id) continue;
      if (recordOffset) *recordOffset = 16 + 16 * i;
      return table[i];
    }
    ADD_FAILURE() << "the test book has no area " << std::hex << int{id};
    return {};
  }

  RunResult Dump(std::vector<std::string> extra = {}, const RunOptions& options = {}) const {
    std::vector<std::string> args{book_.string(), "--out", out_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunBookdump(args, options);
  }
  RunResult Dump(const RunOptions& options) const { return Dump({}, options); }

  fs::path work_, book_, out_;
};

TEST_F(HostileBookTest, UndamagedBookDumpsWhatGlossmillReads) {
  const RunResult run = Dump();
  EXPECT_EQ(run.status, 0) << Describe(run);
  EXPECT_EQ(CheckOutput(out_, run), kDefaultDumps);
}

// Damage that leaves nothing to dump: the run fails (status 1) before any
// dump is begun, says what is wrong and leaves the output folder empty.
TEST_F(HostileBookTest, NothingToDump) {
  const fs::path file = work_ / "file";
  WriteFile(file, "not a folder");
  using Damage = std::function<void(const fs::path& book)>;
  const auto cut = [](uint64_t size) -> Damage {
    return [size](const fs::path& b) { fs::resize_file(b / "edict/data/honmon", size); };
  };
  const auto tableCount = [](char count) -> Damage {
    return [count](const fs::path& b) { Patch(b / "edict/data/honmon", 1, {&count, 1}); };
  };
  struct Case {
    const char* name;
    Damage damage;
    std::vector<std::string> args;  // after the book folder
    std::vector<std::string> message;
  } cases[] = {
      // The library reads the index table when the subbook is chosen.
      {"index table page cut short", cut(1000), {}, {"subbook edict", "text file"}},
      {"text file of 0 bytes", cut(0), {}, {"subbook edict", "text file"}},
      {"table claims 200 entries", tableCount(static_cast<char>(200)), {}, {"subbook edict", "text file"}},
      {"table claims no entries", tableCount(0), {}, {"none of the areas"}},
      {"subbook folder missing",
       [](const fs::path& b) { fs::rename(b / "edict", b / "moved"); }, {},
       {"subbook edict", "missing"}},
      {"text file missing", [](const fs::path& b) { fs::remove(b / "edict/data/honmon"); }, {},
       {"HONMON", "missing"}},
      {"catalog garbled",
       [](const fs::path& b) { WriteFile(b / "catalogs", std::string(2048, '\xFF')); }, {},
       {"no EPWING book"}},
      {"catalog missing", [](const fs::path& b) { fs::remove(b / "catalogs"); }, {},
       {"no EPWING book"}},
      {"subbook 9 of 1", {}, {"--subbook", "9"}, {"no subbook \"9\""}},
      {"subbook 0", {}, {"--subbook", "0"}, {"no subbook \"0\""}},
      {"subbook of no such name", {}, {"--subbook", "nosuch"}, {"no subbook \"nosuch\""}},
      {"output under a regular file", {}, {"--out", (file / "x").string()},
       {file.string(), "Not a directory"}},
      {"output folder is a regular file", {}, {"--out", file.string()}, {file.string()}},
      {"output folder in /proc", {}, {"--out", "/proc"}, {"/proc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.damage) c.damage(book_);
    std::vector<std::string> args{book_.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(c.args.begin(), c.args.end(), "--out") == c.args.end()) {
      args.insert(args.end(), {"--out", out_.string()});
    }
    const RunResult run = RunBookdump(args);
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_TRUE(Says(run, c.message)) << Describe(run);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CheckOutput(out_, run), std::set<std::string>{});
  }
}

// Folders and paths that are no book at all.
TEST_F(HostileBookTest, NoBook) {
  fs::create_directory(work_ / "empty");
  WriteFile(work_ / "file", "not a folder");
  for (const fs::path& folder : {work_ / "empty", work_ / "file", work_ / "nothing here", work_}) {
    SCOPED_TRACE(folder.string());
    const RunResult run = RunBookdump({folder.string(), "--out", out_.string()});
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_TRUE(Says(run, {folder.string(), "no EPWING book"})) << Describe(run);
    EXPECT_FALSE(fs::exists(out_));
  }
  const RunResult list = RunBookdump({"--list", (work_ / "empty").string()});
  EXPECT_EQ(list.status, 1) << Describe(list);
  EXPECT_TRUE(Says(list, {"no EPWING book"})) << Describe(list);
}

// Arguments that make no run: status 2, and the usage on standard error.
TEST_F(HostileBookTest, BadUsage) {
  const std::string book = book_.string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--out", out_.string()},
      {book, "--bogus"},
      {book, "--out"},
      {book, "--subbook"},
      {book, book},
      {"-x", book},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string joined;
    for (const std::string& arg : args) joined += " " + arg;
    SCOPED_TRACE("bookdump" + joined);
    const RunResult run = RunBookdump(args);
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_NE(run.err.find("usage: bookdump"), std::string::npos) << Describe(run);
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A usage error names what is wrong in a message of its own, as every
// other error does, besides printing the usage.
TEST_F(HostileBookTest, BadUsageSaysWhatIsWrong) {
  const std::string book = book_.string();
  struct Case {
    std::vector<std::string> args;
    std::string culprit;
  } cases[] = {
      {{book, "--bogus"}, "--bogus"},
      {{book, "--out"}, "--out"},
      {{book, "--subbook"}, "--subbook"},
      {{book, book + "2"}, book + "2"},
      {{"-x", book}, "-x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culprit);
    const RunResult run = RunBookdump(c.args);
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_TRUE(Says(run, {c.culprit})) << Describe(run);
  }
}

// A catalog of two subbooks, the second a copy of the first in its own
// folder: without a choice the run lists them and asks for one (status 2);
// either is chosen by number or by name; a subbook whose folder is missing
// fails alone.
TEST_F(HostileBookTest, TwoSubbooks) {
  constexpr size_t kFirstEntry = 16, kEntrySize = 164, kDirectory = 2 + 80;
  std::string catalog = ReadFile(book_ / "catalogs");
  ASSERT_EQ(catalog.substr(kFirstEntry + kDirectory, 8), "EDICT   ");
  catalog[1] = 2;
  catalog.replace(kFirstEntry + kEntrySize, kEntrySize, catalog.substr(kFirstEntry, kEntrySize));
  catalog.replace(kFirstEntry + kEntrySize + kDirectory, 8, "SECOND  ");
  WriteFile(book_ / "catalogs", catalog);
  fs::copy(book_ / "edict", book_ / "second", fs::copy_options::recursive);

  RunResult run = Dump();
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_TRUE(Says(run, {"2 subbooks", "--subbook"})) << Describe(run);
  const std::vector<std::string> listed = Lines(run.out);
  ASSERT_EQ(listed.size(), 2u) << Describe(run);
  EXPECT_TRUE(listed[0].starts_with("1\tedict\t")) << listed[0];
  EXPECT_TRUE(listed[1].starts_with("2\tsecond\t")) << listed[1];
  EXPECT_FALSE(fs::exists(out_));

  for (const char* choice : {"2", "SECOND", "second", "1"}) {
    SCOPED_TRACE(choice);
    std::error_code ignored;
    fs::remove_all(out_, ignored);
    run = Dump({"--subbook", choice});
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(CheckOutput(out_, run), kDefaultDumps);
  }

  fs::rename(book_ / "second", book_ / "gone");
  std::error_code ignored;
  fs::remove_all(out_, ignored);
  run = Dump({"--subbook", "2"});
  EXPECT_EQ(run.status, 1) << Describe(run);
  EXPECT_TRUE(Says(run, {"subbook second", "missing"})) << Describe(run);
  EXPECT_EQ(CheckOutput(out_, run), std::set<std::string>{});
  run = Dump({"--subbook", "1"});
  EXPECT_EQ(run.status, 0) << Describe(run);
  EXPECT_EQ(CheckOutput(out_, run), kDefaultDumps);
}

// A text file cut short: the areas it still holds whole are dumped, each
// area it cuts is reported by its id as truncated, and the run fails.
TEST_F(HostileBookTest, TruncatedTextFile) {
  const IndexEntry body = Area(0x00);
  const IndexEntry headings = Area(0x05);
  const IndexEntry words = Area(0x91);
  ASSERT_GE(body.pageCount, 2u);
  ASSERT_LE(body.startPage + body.pageCount, headings.startPage);
  ASSERT_LE(headings.startPage + headings.pageCount, words.startPage);
  // The area on the file's last page, and the dumps of all the others.
  IndexEntry last;
  for (const IndexEntry& area : TheBook().table) {
    if (area.startPage + area.pageCount > last.startPage + last.pageCount) last = area;
  }
  std::set<std::string> allButLast;
  for (const auto& [name, bytes] : TheBook().dumps) allButLast.insert(name);
  allButLast.erase(DumpFileName(last.id));
  char lastId[4];
  std::snprintf(lastId, sizeof lastId, "%02X", last.id);

  const uint64_t size = fs::file_size(TheBook().book / "edict/data/honmon");
  struct Case {
    const char* name;
    uint64_t length;
    bool all;                       // --all
    std::set<std::string> whole;    // dumps written
    std::vector<std::string> lost;  // areas reported
  } cases[] = {
      {"in the middle of the body text",
       (uint64_t{body.startPage} + body.pageCount / 2 - 1) * kPageSize + 1000, false, {},
       {"00", "05", "91"}},
      {"right behind the heading area",
       uint64_t{headings.startPage + headings.pageCount - 1} * kPageSize + 7, false,
       {"00.txt", "05.txt"}, {"91"}},
      {"by one byte", size - 1, true, allButLast, {lastId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    fs::resize_file(Honmon(), c.length);
    const RunResult run =
        Dump(c.all ? std::vector<std::string>{"--all"} : std::vector<std::string>{});
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(CheckOutput(out_, run), c.whole);
    for (const std::string& id : c.lost) {
      EXPECT_TRUE(Says(run, {id + ".txt", "area " + id, "truncated"})) << Describe(run);
    }
  }
}

// One entry of the index table points past the file's end: that area is
// reported, the others are dumped whole.
TEST_F(HostileBookTest, TableEntryPastTheEnd) {
  size_t record = 0;
  const IndexEntry words = Area(0x91, &record);
  struct Case {
    const char* name;
    uint32_t start, count;
    std::string message;
  } cases[] = {
      {"start past the end", 0x00FFFF00, words.pageCount, "area 91 runs to page"},
      {"count past the end", words.startPage, 0x7FFFFFFF, "area 91 runs to page"},
      {"start and count wrap around 2^32", 0xFFFFFFF0, 0x20, "area 91 runs to page"},
      {"start at page 0", 0, words.pageCount, "area 91 starts at page 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Patch(Honmon(), record + 2, BigEndian32(c.start) + BigEndian32(c.count));
    const RunResult run = Dump();
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(CheckOutput(out_, run), (std::set<std::string>{"00.txt", "05.txt"}));
    EXPECT_TRUE(Says(run, {"91.txt", c.message})) << Describe(run);
  }
}

// Garbage in one leaf page of the word index: the run is done with a
// warning that names the page, and the index's other pages, like the other
// dumps, are written as the undamaged book gives them.
TEST_F(HostileBookTest, GarbageInAnIndexPage) {
  const IndexEntry words = Area(0x91);
  const std::string honmon = ReadFile(Honmon());
  // The first leaf page, made a grouped one whose first entry has a group
  // mark no index uses.
  uint32_t leaf = 0;
  for (uint32_t page = words.startPage; page < words.startPage + words.pageCount && !leaf; ++page) {
    if (static_cast<uint8_t>(honmon[(page - 1) * kPageSize]) & 0x80) leaf = page;
  }
  ASSERT_NE(leaf, 0u);
  Patch(Honmon(), (leaf - 1) * kPageSize, "\x90");
  Patch(Honmon(), (leaf - 1) * kPageSize + 4, "\x55");

  const RunResult run = Dump();
  EXPECT_EQ(run.status, 3) << Describe(run);
  EXPECT_EQ(CheckOutput(out_, run, {"91.txt"}), kDefaultDumps);
  char block[32];
  std::snprintf(block, sizeof block, "[%08X:0000]", leaf);
  EXPECT_TRUE(Says(run, {"91.txt", block, "group mark 55"})) << Describe(run);

  // The damaged page is written as its header and empty line; every other
  // page as before.
  std::snprintf(block, sizeof block, "block#=%08X\r\n", leaf);
  const std::string& before = TheBook().dumps.at("91.txt");
  const std::string after = ReadFile(out_ / "91.txt");
  const size_t at = before.find(block);
  ASSERT_NE(at, std::string::npos);
  const size_t end = before.find("\r\n\r\n", at) + 4;
  EXPECT_EQ(after, before.substr(0, at) + block + "ID=90\r\n\r\n" + before.substr(end));
}

// Damaged text: what cannot be written as it stands is reported with its
// position, the dump is written and the run is done with warnings.
TEST_F(HostileBookTest, DamagedText) {
  const IndexEntry body = Area(0x00);
  const uint64_t areaStart = uint64_t{body.startPage - 1} * kPageSize;
  const uint64_t areaEnd = areaStart + uint64_t{body.pageCount} * kPageSize;
  struct Case {
    const char* name;
    uint64_t at;  // in the file
    std::string bytes;
    std::string message;
  } cases[] = {
      {"a code whose parameters the area cuts off", areaEnd - 4, std::string("\x00\x00\x1F\x39", 4),
       "the area ends before the parameters of control code 1F39"},
      {"a reference whose target is no decimal position", areaStart + 0x100,
       std::string("\x1F\x62\x00\x00\x00\xA2\x00\x0A", 8),
       "the target of a reference is no decimal position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Patch(Honmon(), c.at, c.bytes);
    const RunResult run = Dump();
    EXPECT_EQ(run.status, 3) << Describe(run);
    EXPECT_EQ(CheckOutput(out_, run, {"00.txt"}), kDefaultDumps);
    EXPECT_TRUE(Says(run, {"00.txt", c.message})) << Describe(run);
  }
}

// A compressed book whose compressed text file is cut short: the library
// knows the whole length, so the cut shows only when a read fails in the
// middle of a dump. That dump is reported and leaves nothing behind.
TEST_F(HostileBookTest, TruncatedCompressedBook) {
  const fs::path book = work_ / "ebzip";
  fs::copy(TheBook().ebzipBook, book, fs::copy_options::recursive);
  const fs::path ebz = book / "edict/data/honmon.ebz";
  fs::resize_file(ebz, fs::file_size(ebz) / 2);
  const RunResult run = RunBookdump({book.string(), "--out", out_.string()});
  EXPECT_EQ(run.status, 1) << Describe(run);
  const std::set<std::string> written = CheckOutput(out_, run);
  EXPECT_LT(written.size(), kDefaultDumps.size());
  EXPECT_TRUE(Says(run, {"cannot read page", "text file"})) << Describe(run);
  // The library leaves errno alone when the compressed data gives out: its
  // text would be a stale one, or "Success".
  EXPECT_EQ(run.err.find("Success"), std::string::npos) << Describe(run);
}

// A stop signal at any moment of a run: the run ends as the signal asks
// (or is done before it comes), and leaves only whole dumps and no
// temporary file. The signal is sent when the K-th progress line appears,
// for every K the run has, so that it lands in the middle of each dump.
TEST_F(HostileBookTest, StopSignalLeavesOnlyWholeDumps) {
  const RunResult whole = Dump({"--all"});
  ASSERT_EQ(whole.status, 0) << Describe(whole);
  size_t progressLines = 0;
  for (const std::string& line : Lines(whole.err)) progressLines += line.starts_with("progress: ");
  ASSERT_GT(progressLines, 0u);

  int stoppedInADump = 0;
  for (int signal : {SIGTERM, SIGINT}) {
    for (size_t k = 1; k <= progressLines; ++k) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " at progress line " + std::to_string(k));
      std::error_code ignored;
      fs::remove_all(out_, ignored);
      size_t seen = 0;
      RunOptions options;
      options.onErrorLine = [&](pid_t pid, const std::string& line) {
        if (line.starts_with("progress: ") && ++seen == k) kill(pid, signal);
      };
      const RunResult run = RunBookdump({book_.string(), "--all", "--out", out_.string()}, options);
      EXPECT_TRUE(run.status == 128 + signal || run.status == 0) << Describe(run);
      // Stopped in the middle of a dump: one was begun that is not in place.
      std::set<std::string> begun;
      for (const std::string& line : Lines(run.err)) {
        if (line.starts_with("progress: ")) begun.insert(line.substr(line.find(' ', 10) + 1, 6));
      }
      if (run.status == 128 + signal && begun.size() > Lines(run.out).size()) ++stoppedInADump;
      CheckOutput(out_, run);
    }
  }
  EXPECT_GT(stoppedInADump, 0) << "no signal landed in the middle of a dump";
}

// Dumps that cannot be written whole: each is reported with the file it
// could not write, leaves no temporary file, and the others are written.
TEST_F(HostileBookTest, DumpsThatCannotBeWritten) {
  // A folder under a dump's name: the finished dump cannot take its name.
  fs::create_directories(out_ / "00.txt");
  RunResult run = Dump();
  EXPECT_EQ(run.status, 1) << Describe(run);
  EXPECT_TRUE(Says(run, {"00.txt", "cannot rename"})) << Describe(run);
  fs::remove(out_ / "00.txt");
  EXPECT_EQ(CheckOutput(out_, run), (std::set<std::string>{"05.txt", "91.txt"}));

  // Files may not grow past the size of the smallest dump: the writes of
  // the larger ones fail part way.
  size_t smallest = SIZE_MAX;
  std::set<std::string> small;
  for (const std::string& name : kDefaultDumps) {
    smallest = std::min(smallest, TheBook().dumps.at(name).size());
  }
  for (const std::string& name : kDefaultDumps) {
    if (TheBook().dumps.at(name).size() == smallest) small.insert(name);
  }
  ASSERT_LT(small.size(), kDefaultDumps.size());
  std::error_code ignored;
  fs::remove_all(out_, ignored);
  RunOptions options;
  options.fileSizeLimit = smallest;
  run = RunBookdump({book_.string(), "--out", out_.string()}, options);
  EXPECT_EQ(run.status, 1) << Describe(run);
  EXPECT_EQ(CheckOutput(out_, run), small);
  for (const std::string& name : kDefaultDumps) {
    if (small.count(name)) continue;
    EXPECT_TRUE(Says(run, {name, "cannot write", "File too large"})) << Describe(run);
  }
}

// The other ways a run ends from outside: the terminal hangs up, or the
// reader of the progress lines goes away (bookdump 2>&1 | head -1). The run
// may end or go on, but it must not leave a temporary file behind.
TEST_F(HostileBookTest, HangupOrLostReaderLeavesNoTemporaryFile) {
  {
    SCOPED_TRACE("hangup in the middle of the first dump");
    RunOptions options;
    bool sent = false;
    options.onErrorLine = [&](pid_t pid, const std::string& line) {
      if (!sent && line.starts_with("progress: ")) sent = kill(pid, SIGHUP) == 0;
    };
    const RunResult run = Dump(options);
    EXPECT_TRUE(run.status == 128 + SIGHUP || run.status == 0) << Describe(run);
    CheckOutput(out_, run);
  }
  {
    SCOPED_TRACE("no reader of standard error");
    std::error_code ignored;
    fs::remove_all(out_, ignored);
    RunOptions options;
    options.errorReaderGone = true;
    const RunResult run = Dump(options);
    EXPECT_TRUE(run.status == 128 + SIGPIPE || run.status == 0) << Describe(run);
    CheckOutput(out_, run);
  }
}

}  // namespace
}  // namespace bookdump::test
