/*
 * Wraps the EB library for one book. Open binds the folder, checks that the text is JIS X 0208,
 * and records each subbook's code with its folder and title. SelectSubbook makes one of them
 * current by its index into that list, and pageCount, indexPage and ReadPages then work on the
 * current subbook's text file. The library's state lives in the owned Library object, which
 * initializes the library before the book and finalizes them in reverse order.
 */
#include "bookdump/epwing_book.h"

#include <eb/eb.h>
#include <eb/error.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "bookdump/index_table.h"

namespace bookdump {
namespace {

// Catalog titles are EUC-JP; the console and the front end want UTF-8.
std::string EucJpToUtf8(const char* text) {
  iconv_t cd = iconv_open("UTF-8", "EUC-JP");
  // When the converter cannot be opened, the title is returned in EUC-JP as it stands.
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string in = text;
  // The buffer is three times the input's size, and toLeft tracks the room still free in it.
  std::string out(in.size() * 3 + 1, '\0');
  char* from = in.data();
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  while (fromLeft > 0) {
    // A return other than -1 means all the input was converted. Errors other than a bad or
    // cut-short sequence, such as a full buffer, end the loop with what was converted so far.
    if (iconv(cd, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A byte that is no EUC-JP: shown as "?", the rest still converted.
    *to++ = '?';
    --toLeft;
    ++from;
    --fromLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - toLeft);
  return out;
}

std::string Message(EB_Error_Code code) { return eb_error_message(code); }

}  // namespace

struct EpwingBook::Library {
  Library() {
    eb_initialize_library();
    eb_initialize_book(&book);
  }
  ~Library() {
    eb_finalize_book(&book);
    eb_finalize_library();
  }
  EB_Book book;
  std::vector<EB_Subbook_Code> codes;
};

EpwingBook::EpwingBook() : eb_(std::make_unique<Library>()) {}
EpwingBook::~EpwingBook() = default;

bool EpwingBook::Open(const std::string& folder, std::string& error) {
  EB_Error_Code code = eb_bind(&eb_->book, folder.c_str());
  if (code != EB_SUCCESS) {
    error = folder + " is no EPWING book: " + Message(code);
    return false;
  }
  // The dumps hold Shift-JIS text, which a book of one-byte Latin text
  // would garble.
  EB_Character_Code characters = EB_CHARCODE_INVALID;
  eb_character_code(&eb_->book, &characters);
  if (characters != EB_CHARCODE_JISX0208 && characters != EB_CHARCODE_JISX0208_GB2312) {
    error = folder + ": the book's text is not written in JIS X 0208, which the dumps need";
    return false;
  }
  EB_Subbook_Code list[EB_MAX_SUBBOOKS];
  int count = 0;
  code = eb_subbook_list(&eb_->book, list, &count);
  if (code != EB_SUCCESS) {
    error = folder + ": cannot list the subbooks: " + Message(code);
    return false;
  }
  subbooks_.clear();
  // codes and subbooks_ are filled in the same order, so index i names the same subbook in both;
  // SelectSubbook relies on this.
  eb_->codes.assign(list, list + count);
  for (EB_Subbook_Code subbook : eb_->codes) {
    char directory[EB_MAX_DIRECTORY_NAME_LENGTH + 1] = "";
    char title[EB_MAX_TITLE_LENGTH + 1] = "";
    eb_subbook_directory2(&eb_->book, subbook, directory);
    eb_subbook_title2(&eb_->book, subbook, title);
    subbooks_.push_back({directory, EucJpToUtf8(title)});
  }
  return true;
}

bool EpwingBook::SelectSubbook(size_t index, std::string& error) {
  if (index >= eb_->codes.size()) {
    error = "the book has no subbook " + std::to_string(index + 1);
    return false;
  }
  const EB_Error_Code code = eb_set_subbook(&eb_->book, eb_->codes[index]);
  const std::string which = "subbook " + subbooks_[index].directory;
  if (code != EB_SUCCESS) {
    error = which + ": " + Message(code);
    return false;
  }
  // The library accepts a subbook whose text file is missing and leaves its
  // file closed; nothing could be read from it.
  if (eb_->book.subbook_current->text_zio.code == ZIO_INVALID) {
    error = which + ": its text file (HONMON) is missing from the book";
    return false;
  }
  return true;
}

uint64_t EpwingBook::pageCount() const {
  // Integer division drops a trailing partial page, so a file of 5000 bytes has 2 pages. Like
  // indexPage and ReadPages, this reads the current subbook, so it belongs after SelectSubbook has
  // returned true.
  const off_t size = eb_->book.subbook_current->text_zio.file_size;
  return size > 0 ? static_cast<uint64_t>(size) / kPageSize : 0;
}

uint32_t EpwingBook::indexPage() const {
  return static_cast<uint32_t>(eb_->book.subbook_current->index_page);
}

bool EpwingBook::ReadPages(uint32_t first, uint32_t count, uint8_t* buffer, std::string& error) {
  Zio* zio = &eb_->book.subbook_current->text_zio;
  // Page 1 starts at offset 0 and page 3 at 4096. Page 0 is refused by the test below before any
  // seek.
  const off_t at = static_cast<off_t>(first - 1) * static_cast<off_t>(kPageSize);
  const size_t wanted = size_t{count} * kPageSize;
  if (first == 0 || zio_lseek(zio, at, SEEK_SET) < 0) {
    error = "cannot seek to page " + std::to_string(first) + " of the text file";
    return false;
  }
  size_t got = 0;
  // zio_read may return fewer bytes than asked, so reading goes on until the whole range is in.
  while (got < wanted) {
    // errno is cleared so that a failure without a system error is not reported with an earlier
    // call's errno.
    errno = 0;
    const ssize_t n = zio_read(zio, reinterpret_cast<char*>(buffer + got), wanted - got);
    if (n < 0) {
      // The library fails without a system error when a compressed file
      // is damaged or cut short.
      error = "cannot read page " + std::to_string(first + got / kPageSize) + " of the text file: " +
              (errno != 0 ? std::strerror(errno) : "the file is damaged or truncated");
      return false;
    }
    if (n == 0) {
      error = "the text file ends at page " + std::to_string(first - 1 + got / kPageSize) +
              ", before page " + std::to_string(first + count - 1) + " (is it truncated?)";
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace bookdump
