// A buffered page cache over one open file: reads and writes of records and memo blocks go through
// it, so a scan reads the file in large pages and an append of many records writes them in a few
// large writes.
//
// Contract:
//   (1) A page holds the file's bytes as last read plus our own writes; bytes never read nor written
//       past the end of the file read as zeros (what the file holds after a write beyond its end).
//   (2) Writes stay in the cache until flush(); only the byte ranges written are written back, so
//       records of other workstations that share a page are never overwritten with stale bytes.
//   (3) dropClean() forgets every cached page (after flushing): the next read sees the file as other
//       workstations left it. The owner calls it after taking a lock on a shared file.
//   (5) A read that goes on where the previous one ended (a scan) fills the rest of its page, as far
//       as the file goes, in one read; any other read fills only the blocks it needs (a walk in key order, a seek), so scattered
//       access does not read a whole page for each record. A write reads nothing.
//   (6) With reads through set (a shared file, whose pages a seek drops anyway), a scattered read
//       of bytes in no cached page reads just those bytes from the file and keeps nothing.
//   (7) With reads mapped, a read of bytes in no cached page is copied from a read-only view of
//       the file (os/read_mapping.h) instead of read with a call of its own: a walk in key order
//       visits records scattered over the whole file, more than any bounded cache holds, and a
//       shared seek would otherwise pay a call for each record it lands on. The view shows what a
//       read would: the file's bytes as the system holds them now, another workstation's writes
//       included, so a shared file maps too. It is made by the first read that needs it, covers
//       the file's length then, and is made again when a read falls past it after the file grew
//       (our appends, or another workstation's); bytes past it, or when no view can be had, are
//       read as (5) and (6) say. A view parked with the file's descriptor (parkView) for the file's
//       length serves as the view made.
//   (9) A file smaller than kSmallFile is not mapped: making a view and letting it go costs far
//       more than the few reads a table of a few records takes. Its reads go as (5) and (6) say,
//       but a shared file's are all read from the file (a scan's too, which would otherwise keep
//       its page), so they show what a view would: the file as it is now, another workstation's
//       writes included. A small file read kSmallReads times without a page (a shared table
//       walked whole) is mapped after all, as any other: by then its view costs less than its reads.
//   (10) Bytes the file is known to hold (its size when last asked, extended by our writes) that
//       a read finds no more, because another program cut the file under us, are a read error,
//       as a view reports them (os/read_mapping.h, contract (2)), never zeros.
//   (8) Pages written whole that fill an aligned run of kRunBytes (appends, a rewrite) are written
//       back together, in one write, when the first of them is: the system then keeps the run as
//       one large page of its own cache, which a view (contract (7)) maps with one entry of the
//       processor's address cache instead of 512. A walk in key order, which lands on records
//       scattered over the whole file, otherwise pays a look-up of the page tables for nearly every
//       record. The bytes written and their order in the file are the same either way.
//   (11) For a file nobody else writes (setSoleWriter: a table or memo held alone), the written
//       ranges of a page are written back together when only bytes the page holds as the file
//       does (blocks read or seeded) lie between them, within the system pages the ranges touch
//       anyway: a table's count and its end byte, changed together, then cost one write, and no
//       system page is written that would not have been. Contract (2) is about other writers: with
//       none, the bytes between are the file's own.
//   (12) A file held alone (setSoleWriter) smaller than kSmallFile, whose pages all fit within the
//       page limit, fills the whole page, as far as the file goes, at any read that misses: a walk in
//       key order over it reads each page once, in one call, instead of a call for each block it
//       lands on (nobody else writes it, and its pages stay: the blocks read ahead are used).
//   (4) The cache remembers its first failure (as SaveFile does): flush() answers false while any
//       write is still pending after a failed write, and for good once written bytes were lost (a
//       page evicted after its write failed).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "os/error.h"
#include "os/read_mapping.h"
#include "os/share.h"

namespace dbf {

class PageCache {
 public:
  static constexpr std::size_t kDefaultPageSize = 64 * 1024;
  static constexpr std::size_t kDefaultMaxPages = 128;
  static constexpr std::size_t kDefaultBlockSize = 4 * 1024;
  // Buffers of dropped pages kept for the next pages (a shared seek drops the one or two it read).
  static constexpr std::size_t kSpareBuffers = 8;
  // Contract (8): the size of the system's large pages.
  static constexpr std::size_t kRunBytes = 2 * 1024 * 1024;
  // Contract (9): files below this size are read, not mapped.
  static constexpr std::int64_t kSmallFile = 256 * 1024;
  // Contract (9): reads of a small file after which it is mapped all the same.
  static constexpr int kSmallReads = 24;

  // blockSize is the unit of scattered reads; a page holds at most 64 blocks, so a smaller block size
  // is raised to pageSize / 64, and one that does not divide the page becomes the page itself.
  explicit PageCache(os::OpenFile* file, std::size_t pageSize = kDefaultPageSize,
                     std::size_t maxPages = kDefaultMaxPages, std::size_t blockSize = kDefaultBlockSize);
  // The same for a file whose size the caller has just asked (os::OpenFile::sizeAtOpen()), with
  // the other sizes given.
  struct KnownSize {
    std::int64_t bytes = 0;
  };
  PageCache(os::OpenFile* file, KnownSize fileSize, std::size_t pageSize = kDefaultPageSize,
            std::size_t maxPages = kDefaultMaxPages);
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // The file the cache serves (after a pack swapped it); drops every page.
  void attach(os::OpenFile* file);

  // Contract (6).
  void setReadsThrough(bool on) { readsThrough_ = on; }
  // Contract (7).
  void setReadsMapped(bool on);
  // Contracts (11) and (12).
  void setSoleWriter(bool on) { soleWriter_ = on; }
  // The most pages held from now on (at least 2): pages past it go, the least used first, written
  // back when they hold our writes (a failed write is remembered as an eviction's is). A scan that
  // reads every page once keeps a few, not the many a walk in key order reuses.
  void setPageLimit(std::size_t pages);
  std::size_t pageLimit() const { return maxPages_; }
  // Lets the file's view go: it holds the file's locks (os/read_mapping.h), so this comes before
  // the file is closed. attach() makes a new one.
  void dropView() {
    view_.reset();
    viewTried_ = -1;
    small_ = false;
    smallReads_ = 0;
  }
  // The same, the view parked with the file's descriptor (os/read_mapping.h, contract (6)): when the
  // close that follows keeps the descriptor for the next open of the file, that open's cache takes
  // the view back instead of mapping the file again; any other close lets it go first.
  void parkView();

  // The size of the file as we see it: its size on disk when last asked, extended by our writes.
  std::int64_t size() const { return size_; }
  // Asks the file for its size again (another workstation may have appended).
  [[nodiscard]] bool refreshSize();

  // Reads up to `size` bytes at `offset` into out; *got is the count read (short at the end).
  [[nodiscard]] bool read(std::int64_t offset, char* out, std::size_t size, std::size_t* got);
  // A hint that [offset, offset + size) will be read soon: with reads mapped (contract (7)), the
  // processor is asked to bring those bytes of the view into its cache. Reads nothing, changes
  // nothing; without a view covering them it does nothing.
  void prefetch(std::int64_t offset, std::size_t size) const {
    if (readsMapped_ && view_ && view_->covers(offset, size)) view_->prefetch(offset, size);
  }
  // The file's first bytes, just read by the caller from a file nobody else changes, given to the
  // cache before anything is read through it: the first page holds them, so reads of them need no
  // call to the system. Bytes past the file's end read as zeros, as ever. Nothing happens once a page
  // is cached.
  void seed(std::string_view bytes);
  // Writes data at offset (into the cache; the file sees it on flush).
  [[nodiscard]] bool write(std::int64_t offset, std::string_view data);
  // Writes every pending range, in file order.
  [[nodiscard]] bool flush();
  // Flushes, then forgets every page and asks the file for its size again.
  [[nodiscard]] bool dropClean();
  // The same without asking for the size (the caller knows the bytes it reads are inside the file).
  [[nodiscard]] bool dropPages();
  // Flushes, then forgets the pages holding [offset, offset + size): the next read of those bytes
  // sees the file as other workstations left it.
  [[nodiscard]] bool forget(std::int64_t offset, std::size_t size);
  // Flushes, then cuts (or extends) the file to size.
  [[nodiscard]] bool truncate(std::int64_t size);

  bool hasPendingWrites() const;
  // The first failure seen, for the error report.
  const std::optional<os::SystemError>& firstFailure() const { return firstFailure_; }

 private:
  struct Page {
    std::int64_t number = 0;                                 // page index: file offset / page size
    std::unique_ptr<char[]> data;                            // page size bytes
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dirty;  // written ranges [from, to), sorted, disjoint
    std::uint64_t valid = 0;  // blocks holding the file's bytes (bit b = block b); dirty bytes are ours anyway
  };
  using PageList = std::list<Page>;

  Page* page(std::int64_t number);
  // Makes blocks [first, last] of the page hold the file's bytes (ours where we wrote), in one read.
  bool fill(Page& page, std::size_t first, std::size_t last);
  std::size_t lastBlockToFill(std::int64_t number, std::size_t within, std::size_t n, bool scan) const;
  bool flushPage(Page& page);
  // Contract (11): joins the page's written ranges that only bytes it holds as the file does
  // separate, within the same system pages.
  void joinRanges(Page& page) const;
  // Contract (8): writes the run of pages that page belongs to in one write, when every page of it
  // is in the cache and written whole (NotARun: nothing written); a failed write leaves them pending.
  enum class RunWrite { NotARun, Written, Failed };
  RunWrite flushRun(Page& page);
  // Writes the page's pending ranges, with its whole run when there is one (flushRun).
  bool flushPageOrRun(Page& page);
  std::unique_ptr<char[]> evictOne();
  void erase(PageList::iterator it);
  bool fail();
  // Contract (7): the bytes copied from the view when it holds them and no page does; false when
  // the view cannot serve them (the caller reads through the pages), failed set when it failed.
  bool readMapped(std::int64_t offset, char* out, std::size_t size, bool* failed);
  void remap();
  // Contract (10): reads up to size bytes at offset, failing when fewer than the file is known to hold.
  std::optional<std::size_t> readFile(std::int64_t offset, char* out, std::size_t size);

  os::OpenFile* file_;
  std::size_t pageSize_;
  std::size_t maxPages_;
  std::size_t blockSize_;
  std::size_t blocks_;            // blocks in a page
  std::int64_t readEnd_ = -1;     // where the last read ended: a read starting there is a scan
  // File bytes read for a page that holds some of ours already: a page's worth, made once, left
  // uninitialised (every byte used is read or zeroed first).
  std::unique_ptr<char[]> scratch_;
  std::unique_ptr<char[]> runBuffer_;  // kRunBytes: a run of pages written at once (contract (8))
  std::vector<std::unique_ptr<char[]>> spare_;  // buffers of dropped pages, for the next pages (no allocation)
  std::int64_t size_ = 0;     // file size as we see it (bytes)
  PageList lru_;              // cached pages, most recently used first
  std::unordered_map<std::int64_t, PageList::iterator> pages_;  // page number -> its place in lru_
  Page* last_ = nullptr;      // the page used last, at the front of lru_ (sequential access skips the look-up)
  bool readsThrough_ = false;  // contract (6)
  bool readsMapped_ = false;   // contract (7)
  bool soleWriter_ = false;    // contracts (11) and (12)
  std::optional<os::ReadMapping> view_;  // the file's view while readsMapped_ (none when it could not be made)
  std::int64_t viewTried_ = -1;          // the file size the last view was made (or tried) for
  bool small_ = false;                   // contract (9): the file was too small to map at viewTried_
  int smallReads_ = 0;                   // contract (9): reads of it since
  std::int64_t diskEnd_ = 0;  // contract (10): the bytes the file is known to hold
  bool lost_ = false;         // written bytes were dropped after a failed write: flush fails for good
  std::optional<os::SystemError> firstFailure_;
};

}  // namespace dbf
