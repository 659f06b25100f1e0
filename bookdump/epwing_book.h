// An EPWING book on disk, opened through the EB library: the catalog and its
// subbooks, and the raw pages of a subbook's text file (HONMON, plain or
// compressed with ebzip, which the library inflates). The library finds the
// files whatever their case and reads compressed books; what the pages mean
// is parsed by our own code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bookdump {

struct SubbookInfo {
  std::string directory;  // the subbook's folder, as the catalog names it
  std::string title;      // UTF-8
};

class EpwingBook {
 public:
  EpwingBook();
  ~EpwingBook();
  EpwingBook(const EpwingBook&) = delete;
  EpwingBook& operator=(const EpwingBook&) = delete;

  // Opens the book in `folder` (the folder with CATALOGS or CATALOG). False
  // with `error` set when it is no book the library can read.
  bool Open(const std::string& folder, std::string& error);

  const std::vector<SubbookInfo>& subbooks() const { return subbooks_; }

  // Makes subbook `index` (from 0) current. False with `error` set when its
  // text file cannot be opened (a folder the catalog names but the disc
  // lacks, for one).
  bool SelectSubbook(size_t index, std::string& error);

  // Of the current subbook: the number of whole pages of its text file, and
  // the page that holds its index table.
  uint64_t pageCount() const;
  uint32_t indexPage() const;

  // Reads `count` pages from page `first` (from 1) into `buffer`. False with
  // `error` set when the file cannot be read or ends before the last page.
  bool ReadPages(uint32_t first, uint32_t count, uint8_t* buffer, std::string& error);

 private:
  struct Library;
  std::unique_ptr<Library> eb_;
  std::vector<SubbookInfo> subbooks_;
};

}  // namespace bookdump
