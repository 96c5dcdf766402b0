// The text-file device of reports (contract in text_file_device.h).
#include "reports/print/text_file_device.h"

#include "base/text.h"
#include "base/value.h"
#include "frame/msgbox.h"
#include "os/path.h"

namespace reports {

// The working folder is noted here so that End() can go back to it. A blank name leaves out_
// empty, which hasContext() reports.
TQZRFile::TQZRFile(std::string_view cFile) : cCurDir(os::currentDirectory()) {
  const std::string name = base::allTrim(cFile);
  if (!name.empty()) out_ = os::SaveFile::open(name);
  aRows.assign(static_cast<std::size_t>(nHeight), std::string());
}

// Reached with out_ still set only if End() never ran; the unfinished job is then dropped.
TQZRFile::~TQZRFile() {
  if (out_) out_->discard();
}

int TQZRFile::StartPage() {
  aRows.assign(static_cast<std::size_t>(nHeight), std::string());
  pageOpen_ = true;
  return ++nPage;
}

// pageOpen_ makes a second call harmless. Blank rows are written too, so a page keeps its full
// height.
void TQZRFile::EndPage() {
  if (!pageOpen_) return;
  pageOpen_ = false;
  if (!out_) return;
  std::string page;
  for (const std::string& line : aRows) {
    page += line;
    page += "\r\n";
  }
  // The failure is only remembered here; End() then refuses to commit.
  if (!out_->write(page)) failed_ = true;
}

bool TQZRFile::End() {
  if (pageOpen_) EndPage();
  bool ok = false;
  if (out_) {
    ok = !failed_ && out_->commit();
    out_.reset();
  }
  if (!cCurDir.empty()) (void)os::setCurrentDirectory(cCurDir);
  return ok;
}

void TQZRFile::Say(int nRow, int nCol, std::string_view cText, const gui::Font*, int nWidth, gui::Color, bool, int) {
  // A width of zero or less becomes -1, which stands for the text's own length.
  Say(nRow, nCol, cText, nWidth > 0 ? nWidth : -1);
}

void TQZRFile::Say(int nRow, int nCol, std::string_view cText, int nWidthChars) {
  if (nRow < 0 || nRow >= nHeight || nRow >= static_cast<int>(aRows.size())) return;
  const std::ptrdiff_t width = nWidthChars < 0 ? static_cast<std::ptrdiff_t>(cText.size()) : nWidthChars;
  std::string& line = aRows[static_cast<std::size_t>(nRow)];
  const std::ptrdiff_t col = nCol < 1 ? 1 : nCol;
  // The first col - 1 characters, the text in its width, then what lay after it.
  std::string rest = static_cast<std::ptrdiff_t>(line.size()) > col + width - 1 ? line.substr(static_cast<std::size_t>(col + width - 1)) : std::string();
  // Columns count from 1: "xy" at column 3, width 3, over "ABCDEFGH" gives "AB" + "xy " + "FGH".
  line = base::padR(base::left(line, col - 1), col - 1) + base::padR(base::left(cText, width), width) + rest;
}

// Clears the rows, so text already placed on an open page is lost.
void TQZRFile::SetHeight(int nLines) {
  nHeight = nLines < 1 ? 1 : nLines;
  aRows.assign(static_cast<std::size_t>(nHeight), std::string());
}

bool LFICHERO(std::string_view cFile) {
  const std::string name = base::allTrim(cFile);
  if (name.empty()) return false;
  // A temporary beside the file proves it can be written; the file itself is not touched.
  std::optional<os::SaveFile> probe = os::SaveFile::open(name);
  if (!probe) {
    frame::MsgStop(base::Value(kFileNotCreatedText), base::Value(kFileNotCreatedTitle));
    return false;
  }
  probe->discard();
  // TQZRFile opens the name anew and may still fail, so hasContext() decides.
  return true;
}

}  // namespace reports
