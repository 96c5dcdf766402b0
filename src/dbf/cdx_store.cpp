// Page stores of the index engine: an os::OpenFile, or bytes in memory.
#include <algorithm>
#include <cstring>
#include <utility>

#include "dbf/cdx_store_p.h"
#include "os/error.h"

namespace dbf::cdx {

namespace {

std::size_t copyOut(const std::string& bytes, std::uint64_t offset, char* data, std::size_t size) {
  if (offset >= bytes.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(size, bytes.size() - offset);
  std::memcpy(data, bytes.data() + offset, n);
  return n;
}

void copyIn(std::string& bytes, std::uint64_t offset, std::string_view data) {
  if (offset + data.size() > bytes.size()) bytes.resize(offset + data.size(), '\0');
  std::memcpy(bytes.data() + offset, data.data(), data.size());
}

}  // namespace

std::optional<std::size_t> FileStore::read(std::uint64_t offset, char* data, std::size_t size) {
  atOpen_ = false;
  if (behind_) return copyOut(memory_, offset, data, size);
  return file_.readAt(static_cast<std::int64_t>(offset), data, size);
}

std::optional<std::size_t> FileStore::readHead(std::uint64_t offset, char* data, std::size_t size) {
  atOpen_ = false;
  if (behind_) return read(offset, data, size);
  if (!headTried_) {
    headTried_ = true;
    const std::optional<std::int64_t> length = file_.size();
    if (length && *length > 0) head_ = os::ReadMapping::map(file_, std::min(*length, kHeadSpan));
  }
  if (head_ && os::ReadMapping::allowed() && head_->covers(static_cast<std::int64_t>(offset), size) &&
      head_->copy(static_cast<std::int64_t>(offset), data, size))
    return size;
  return read(offset, data, size);  // the file was cut under the view: the read says what is there
}

bool FileStore::copyFromView(std::uint64_t offset, char* data, std::size_t size) {
  atOpen_ = false;
  if (behind_ || !os::ReadMapping::allowed()) return false;
  const auto at = static_cast<std::int64_t>(offset);
  if (!body_ || !body_->covers(at, size)) {
    // The file grew past the view (pages an update added) or there is none yet. Its size is asked
    // again only once reads go a step further: past the end of a damaged file, the reads say why.
    if (offset + size <= bodyRetryAt_) return false;
    const std::optional<std::int64_t> length = file_.size();
    if (!length) return false;
    bodyRetryAt_ = std::max<std::uint64_t>(static_cast<std::uint64_t>(*length), offset + size) + kRemapStep;
    if (*length <= 0 || (body_ && body_->length() >= *length)) return false;
    if (!body_ || !body_->grow(*length)) {
      body_.reset();
      body_ = os::ReadMapping::map(file_, *length);
    }
    if (!body_ || !body_->covers(at, size)) return false;
  }
  return body_->copy(at, data, size);  // false when the file was cut under the view: a read says so
}

bool FileStore::write(std::uint64_t offset, std::string_view data) {
  atOpen_ = false;
  if (behind_ && offset + data.size() <= kWriteBehind) {
    copyIn(memory_, offset, data);
    return true;
  }
  if (!writeBehind()) return false;
  return file_.writeAt(static_cast<std::int64_t>(offset), data);
}

bool FileStore::writeBehind() {
  if (!behind_) return true;
  // A failed write keeps the bytes in memory: the reads go on answering them, and the next
  // write, sync or name tries again.
  if (!memory_.empty() && !file_.writeAt(0, memory_)) return false;
  behind_ = false;
  std::string().swap(memory_);
  return true;
}

std::optional<std::uint64_t> FileStore::size() {
  if (behind_) return memory_.size();
  // The load right after the open: a shared file may have grown since, as it may right after any
  // look at its size.
  if (std::exchange(atOpen_, false)) return static_cast<std::uint64_t>(file_.sizeAtOpen());
  const auto n = file_.size();
  if (!n) return std::nullopt;
  return static_cast<std::uint64_t>(*n);
}

bool FileStore::sync() { return writeBehind() && file_.sync(); }
bool FileStore::close() {
  // An unnamed file goes with its descriptor: what memory kept of it goes too.
  behind_ = false;
  std::string().swap(memory_);
  head_.reset();  // they hold the file's locks
  body_.reset();
  return file_.close();
}
std::string FileStore::failure() const { return os::lastSystemError().message(); }
int FileStore::failureCode() const { return os::lastError(); }

std::optional<std::size_t> MemoryStore::read(std::uint64_t offset, char* data, std::size_t size) {
  return copyOut(bytes_, offset, data, size);
}

bool MemoryStore::write(std::uint64_t offset, std::string_view data) {
  if (readOnly_) return false;
  copyIn(bytes_, offset, data);
  return true;
}

}  // namespace dbf::cdx
