// TFileC: the small file object of the listing engine (the text listing and the viewer's subtotal
// work file), over os/ so every path is mapped and every failure is a result.
//
// A number is kept in 12 bytes, three signed 32-bit little-endian integers:
//
//   OFFSET  SIZE  MEANING
//   0       4     whole part / 2147483648 (truncated towards zero)
//   4       4     whole part % 2147483648 (same sign as the value)
//   8       4     thousandths (same sign as the value)
//
// so a negative value keeps its sign in every part and the value reads back as
// part0 * 2147483648 + part1 + part2 / 1000. Worked examples:
//   12.5     -> 0, 12, 500          -0.25 -> 0, 0, -250
//   -3000000000.125 -> -1, -852516352, -125
// Decimals beyond the third are rounded (half away from zero) to the thousandth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "os/save_file.h"
#include "os/share.h"

namespace listings {

// The 12 bytes a number is written as, and back.
std::string encodeNumber(double value);
// nullopt when fewer than 12 bytes are given.
std::optional<double> decodeNumber(std::string_view bytes);

// What the file dialogs of TFileC show.
struct FileDialogSettings {
  std::string title;
  std::string filter;
  std::string startFolder = ".\\";
  std::string defaultExtension;
  bool askOverwrite = true;
};

class TFileC {
 public:
  // How New opens: 0 save dialog, 1 open dialog, 2 the name given, 3 a new temporary file, any
  // other nothing.
  enum Mode { kSaveDialog = 0, kOpenDialog = 1, kByName = 2, kTemporary = 3 };

  // New(name, access, mode, prefix): access false opens for reading only. A temporary file is made
  // in the folder of `name` (the current folder when empty) with the prefix and a unique ending.
  // The dialogs (modes 0 and 1) take title, filter and start folder from the dialog settings.
  using DialogSettings = FileDialogSettings;
  static TFileC New(std::string_view name, bool readWrite = true, int mode = kByName, std::string_view prefix = "lst",
                    const FileDialogSettings& dialog = FileDialogSettings());

  // A moved-from TFileC holds no file: it never closes, commits or erases what it gave away.
  TFileC(TFileC&& other) noexcept;
  TFileC& operator=(TFileC&& other) noexcept;
  TFileC(const TFileC&) = delete;
  TFileC& operator=(const TFileC&) = delete;
  // A file of the save dialog that was not closed is dropped: the earlier file stays as it was.
  ~TFileC();

  // The dialogs of modes 0 and 1: each asks a name with the settings of aOpenFN and keeps the answer
  // in aOpenInfo; false (and aOpenInfo empty) when cancelled. The save dialog adds the default
  // extension to a name without one and asks before an existing file is replaced.
  bool lGetSaveFileName();
  bool lGetOpenFileName();
  FileDialogSettings aOpenFN;
  std::string aOpenInfo;
  // How the file was opened: read and write (kReadWrite) or read only (kReadOnly).
  static constexpr int kReadOnly = 0;
  static constexpr int kReadWrite = 2;
  int nFileAcces = kReadWrite;

  bool lOpen() const { return file_.has_value() || save_.has_value(); }
  const std::string& cFileName() const { return cFileName_; }
  // The file name without its folder.
  std::string cFileTitle() const;

  // nWrite(value): texts as they are, logicals "T" or "F", numbers in 12 bytes (above). Answers the
  // count of bytes written, 0 on failure (and for other types).
  std::size_t nWrite(const base::Value& value);
  // A file of the save dialog is written from start to end only: it cannot be read or moved in.
  // nRead(bytes) reads up to that many bytes at the position; nReadNumber reads 12 bytes back as a
  // number (nullopt at the end of the file).
  std::string nRead(std::size_t bytes);
  std::optional<double> nReadNumber();
  // nSeek(offset, origin 0 start, 1 current, 2 end): the new position.
  std::int64_t nSeek(std::int64_t offset, int origin = 0);
  // Closes the file; false when closing reported an error. A file of the save dialog is written to
  // a temporary file in the chosen folder and only takes the chosen name here, when every write and
  // the rename succeeded; after a failure the earlier file under that name is left as it was.
  bool Close();
  // Drops what was written to a file of the save dialog (a cancelled listing): the earlier file
  // stays. Other files are closed and kept.
  void Discard();
  // Erases the file once closed (closing it first).
  bool Remove();
  // The first write that failed makes the writer failed for good.
  bool failed() const { return failed_; }

 private:
  TFileC() = default;
  void moveFrom(TFileC& other) noexcept;
  std::optional<os::OpenFile> file_;
  // The save dialog's file: written from start to end, it replaces the chosen file on Close.
  std::optional<os::SaveFile> save_;
  std::string cFileName_;
  std::int64_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace listings
