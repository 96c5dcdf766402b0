// The work file of a viewer that keeps running subtotals: the running values at the start of each
// group, so that going back to a group, or repainting it, starts again from the values it had.
//
// The file ("subtotales.LST") lives in a folder private to the listing, made when the file is
// opened; closing erases both, and so does the object's end, so a cancelled or failed listing
// leaves nothing behind. Each group takes one slot of 12 bytes per value: a 4-byte mark (1 when
// the slot was written) and the value as an 8-byte IEEE double, both little-endian.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "os/share.h"

namespace listings {

class SubtotalFile {
 public:
  SubtotalFile() = default;
  ~SubtotalFile();
  SubtotalFile(const SubtotalFile&) = delete;
  SubtotalFile& operator=(const SubtotalFile&) = delete;

  // Makes the private folder inside `parent` and the empty work file for `values` values per
  // group; false (nothing left behind) when either cannot be made.
  [[nodiscard]] bool open(const std::string& parent, std::size_t values);
  bool isOpen() const { return file_.has_value(); }
  // The work file's path (Windows form); empty when not open.
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }
  std::size_t values() const { return values_; }

  // Writes a group's values (missing values are written as 0, extra ones are not kept).
  [[nodiscard]] bool save(std::size_t group, const std::vector<double>& values);
  // A group's values; nullopt when the group was never written or the file cannot be read.
  std::optional<std::vector<double>> load(std::size_t group);

  // Closes the file and erases it with its folder.
  void close();

 private:
  std::optional<os::OpenFile> file_;
  std::string folder_;
  std::string path_;
  std::size_t values_ = 0;
};

}  // namespace listings
