// The work file of running subtotals (contract in subtotal_file.h).
#include "listings/subtotal_file.h"

#include <bit>
#include <cstdint>

#include "base/byte_order.h"
#include "os/file.h"
#include "os/private_folder.h"
#include "os/winpath.h"

namespace listings {

namespace {

// Four bytes of mark plus eight of double; save and load both compute offsets from it, so they
// must agree.
constexpr std::size_t kSlotBytes = 12;
constexpr std::uint32_t kWritten = 1;

}  // namespace

SubtotalFile::~SubtotalFile() { close(); }

bool SubtotalFile::open(const std::string& parent, std::size_t values) {
  // Opening again first drops the earlier file and folder.
  close();
  std::optional<std::string> folder = os::makePrivateFolder(parent, "lst");
  if (!folder) return false;
  folder_ = *folder;
  path_ = os::joinPath(folder_, "subtotales.LST");
  file_ = os::OpenFile::open(path_, os::AccessMode::ReadWrite, os::ShareMode::Exclusive, os::CreateKind::CreateNew);
  if (!file_) {
    // folder_ and path_ are already set, so close() also removes the folder just made.
    close();
    return false;
  }
  values_ = values;
  return true;
}

bool SubtotalFile::save(std::size_t group, const std::vector<double>& values) {
  if (!file_) return false;
  std::string slot;
  slot.reserve(values_ * kSlotBytes);
  // The slot always has values_ entries, whatever the vector's size, which keeps the offsets of
  // later groups fixed.
  for (std::size_t i = 0; i < values_; ++i) {
    base::appendLittleEndian(slot, kWritten, 4);
    base::appendLittleEndian(slot, std::bit_cast<std::uint64_t>(i < values.size() ? values[i] : 0.0), 8);
  }
  // Groups count from 0: with 3 values, group 2 starts at 2 * 3 * 12 = 72.
  const auto offset = static_cast<std::int64_t>(group * values_ * kSlotBytes);
  return file_->writeAt(offset, slot);
}

std::optional<std::vector<double>> SubtotalFile::load(std::size_t group) {
  if (!file_) return std::nullopt;
  std::string slot(values_ * kSlotBytes, '\0');
  const auto offset = static_cast<std::int64_t>(group * values_ * kSlotBytes);
  const std::optional<std::size_t> read = file_->readAt(offset, slot.data(), slot.size());
  // A slot beyond the end of the file reads short and counts as never written.
  if (!read || *read != slot.size()) return std::nullopt;
  std::vector<double> out;
  out.reserve(values_);
  for (std::size_t i = 0; i < values_; ++i) {
    const char* at = slot.data() + i * kSlotBytes;
    // A group skipped over by a later save has no mark of 1, so its bytes are not taken for
    // subtotals.
    if (base::readLittleEndian(std::string_view(at, 4), 0, 4) != kWritten) return std::nullopt;
    out.push_back(std::bit_cast<double>(base::readLittleEndian(std::string_view(at + 4, 8), 0, 8)));
  }
  return out;
}

// The handle is closed first because Windows does not delete a file held open exclusively; then
// the file goes, then its folder. The cleared names make a second call, such as the destructor's,
// do nothing.
void SubtotalFile::close() {
  if (file_) {
    (void)file_->close();
    file_.reset();
  }
  if (!path_.empty() && os::fileExists(path_)) (void)os::eraseFile(path_);
  if (!folder_.empty() && os::folderExists(folder_)) (void)os::removeTree(folder_);
  path_.clear();
  folder_.clear();
  values_ = 0;
}

}  // namespace listings
