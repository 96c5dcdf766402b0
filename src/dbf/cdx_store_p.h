// Private to the index engine: where the pages of an index live. A file opened through
// os::OpenFile (shared or exclusive, as the table's protocol asks), or a byte string in memory (the
// image a rebuild writes before it replaces the file, and the fixtures of the tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/read_mapping.h"
#include "os/share.h"

namespace dbf::cdx {

class PageStore {
 public:
  virtual ~PageStore() = default;
  // Reads up to size bytes; answers the count read (short only at the end), nullopt on failure.
  [[nodiscard]] virtual std::optional<std::size_t> read(std::uint64_t offset, char* data,
                                                        std::size_t size) = 0;
  // The same for a few bytes at the start of the file that another program may have changed just
  // now (the header a shared seek looks at): what a read would answer, taken the cheapest way.
  [[nodiscard]] virtual std::optional<std::size_t> readHead(std::uint64_t offset, char* data, std::size_t size) {
    return read(offset, data, size);
  }
  // Copies size bytes at offset out of a view of the file, as a read would answer them, when one
  // covers them; false when they must be read (no view, bytes past it, or cut from under it).
  [[nodiscard]] virtual bool copyFromView(std::uint64_t offset, char* data, std::size_t size) {
    (void)offset;
    (void)data;
    (void)size;
    return false;
  }
  // A hint that size bytes at offset will be copied soon (where a view holds them); reads nothing.
  virtual void prefetchView(std::uint64_t offset, std::size_t size) {
    (void)offset;
    (void)size;
  }
  [[nodiscard]] virtual bool write(std::uint64_t offset, std::string_view data) = 0;
  [[nodiscard]] virtual std::optional<std::uint64_t> size() = 0;
  [[nodiscard]] virtual bool sync() = 0;
  [[nodiscard]] virtual bool close() = 0;
  virtual bool isReadOnly() const = 0;
  // A file without its name yet (os::OpenFile::createUnnamed), and the step that gives it.
  virtual bool isUnnamed() const { return false; }
  [[nodiscard]] virtual bool giveName() { return true; }
  // The host path of a file, empty for memory.
  virtual std::string hostPath() const = 0;
  // What the last failure was, for messages: "pwrite(/data/EMP.CDX): No space left on device
  // [errno 28, code 112]", and its Windows-style code.
  virtual std::string failure() const = 0;
  virtual int failureCode() const = 0;
};

// An unnamed file (os::OpenFile::createUnnamed) keeps its bytes in memory until it takes its name,
// and they are written then in one call: nobody can read a file without a name, a crash before the
// name leaves nothing either way, and the first index of a small table, written tag by tag, would
// otherwise cost a call for every page, header and directory it rewrites. One that grows past
// kWriteBehind writes what it holds in one call and its later pages as they come. The file's bytes
// are the same either way.
class FileStore final : public PageStore {
 public:
  static constexpr std::size_t kWriteBehind = 1024 * 1024;
  explicit FileStore(os::OpenFile file) : file_(std::move(file)), behind_(file_.isUnnamed()) {}
  std::optional<std::size_t> read(std::uint64_t offset, char* data, std::size_t size) override;
  // Copied from a view of the file's first block, made on first use (os/read_mapping.h: it shows
  // the file as a read would), so a shared seek makes no call to look at the header; a read when
  // no view can be had or the bytes lie past it.
  std::optional<std::size_t> readHead(std::uint64_t offset, char* data, std::size_t size) override;
  // From a view of the whole file, made on first use and grown once the file has grown past it: a
  // walk along the leaves copies each page it needs instead of asking the system for runs of them.
  bool copyFromView(std::uint64_t offset, char* data, std::size_t size) override;
  void prefetchView(std::uint64_t offset, std::size_t size) override {
    if (body_ && body_->covers(static_cast<std::int64_t>(offset), size))
      body_->prefetch(static_cast<std::int64_t>(offset), size);
  }
  bool write(std::uint64_t offset, std::string_view data) override;
  std::optional<std::uint64_t> size() override;
  bool sync() override;
  bool close() override;
  bool isReadOnly() const override { return file_.isReadOnly(); }
  bool isUnnamed() const override { return file_.isUnnamed(); }
  // Writes the bytes kept in memory first: the name is given to the whole file.
  bool giveName() override { return writeBehind() && file_.giveName(); }
  std::string hostPath() const override { return file_.hostPath(); }
  std::string failure() const override;
  int failureCode() const override;

 private:
  static constexpr std::int64_t kHeadSpan = 4096;
  static constexpr std::uint64_t kRemapStep = 256 * 1024;
  os::OpenFile file_;
  // Writes the bytes kept in memory in one call and writes through from then on.
  bool writeBehind();

  std::optional<os::ReadMapping> head_;  // after file_: it goes first (it holds the file's locks)
  bool headTried_ = false;
  // Nothing asked of the file since its open: the first size() is the one the open saw
  // (os::OpenFile::sizeAtOpen), not asked again.
  bool atOpen_ = true;
  std::optional<os::ReadMapping> body_;  // the same for the whole file
  std::uint64_t bodyRetryAt_ = 0;         // a read ending past this looks at the file's size again
  bool behind_ = false;                   // the file's bytes are those of memory_, none written yet
  std::string memory_;
};

class MemoryStore final : public PageStore {
 public:
  explicit MemoryStore(std::string bytes = {}, bool readOnly = false)
      : bytes_(std::move(bytes)), readOnly_(readOnly) {}
  std::optional<std::size_t> read(std::uint64_t offset, char* data, std::size_t size) override;
  bool write(std::uint64_t offset, std::string_view data) override;
  std::optional<std::uint64_t> size() override { return bytes_.size(); }
  bool sync() override { return true; }
  bool close() override { return true; }
  bool isReadOnly() const override { return readOnly_; }
  std::string hostPath() const override { return {}; }
  std::string failure() const override { return "write refused: read-only image"; }
  int failureCode() const override { return 5; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool readOnly_;
};

}  // namespace dbf::cdx
