// The text destination of the listing engine: each listing line a text line, columns reached with
// blanks, and the text every output routine shows for a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "listings/file_c.h"

namespace listings {

// The text of a value as the listing shows it: through the picture when one is given, else dates
// as dates, logicals "T"/"F", texts as they are, numbers as Str() does, any other type "Error de tipo".
std::string listingText(const base::Value& value, std::string_view picture = {});

// A text cut into lines of at most `width` bytes at blanks; a word wider than the width is cut at
// the width (never one character per line). Width 0 or less keeps the text whole.
std::vector<std::string> wrapToWidth(std::string_view text, int width);

// Where a text of `length` bytes starts when placed at `column`: there, ending there when
// right-aligned (column - length + 1), or centred on it (column - length / 2).
int placedColumn(int column, int length, bool right, bool centred);

// The writer of one text listing: the file and where the last text ended.
class TextListing {
 public:
  explicit TextListing(TFileC file) : file_(std::move(file)) {}

  // SAYFILE: a higher line number writes one CR LF per line passed, a lower one (a new page) four
  // CR LF; on the same line blanks fill up to the column. Text never moves left: an overlapping text
  // follows the previous one.
  void SAYFILE(int line, int column, const base::Value& value, std::string_view picture = {}, bool right = false,
               bool centred = false);
  // LINEAFILE: a horizontal line (both ends on one line) as a run of "-"; other lines draw nothing.
  void LINEAFILE(int line, int column, int line2, int lastColumn);
  // Closes the file; false when a write failed.
  bool close();
  // Drops the listing (cancelled): a file of the save dialog leaves the earlier file as it was, a
  // temporary file goes.
  void discard() { (void)file_.Remove(); }
  const std::string& fileName() const { return file_.cFileName(); }

 private:
  void place(int line, int column, const std::string& text);
  TFileC file_;
  int lastLine_ = 0;
  int lastColumn_ = 0;
  bool wrote_ = false;
};

}  // namespace listings
