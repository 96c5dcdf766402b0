// TXls: a worksheet in the old binary spreadsheet format (BIFF2), the spreadsheet destination's file.
//
// Every record: type (16 bits), data length (16 bits), data; all numbers little-endian.
//
//   RECORD                TYPE    LENGTH      DATA
//   BOF                   0x0009  4           version 0x0005, type 0x0010 (worksheet)
//   CODEPAGE              0x0042  2           1252: the texts are Windows-1252
//   CALCMODE              0x000D  2           0
//   CALCCOUNT             0x000C  2           1
//   BACKUP                0x0040  2           0                       (only with formats)
//   FORMATCOUNT           0x001F  2           1                       (only with formats)
//   FORMAT                0x001E  1 + n       length byte, text: "General", then the list of Formatos
//   INTEGER               0x0002  9           row-1, col-1 (16 bits each), attributes (3), value (16 bits)
//   NUMBER                0x0003  15          row-1, col-1, attributes, IEEE double
//   LABEL                 0x0004  8 + n       row-1, col-1, attributes, length byte, text (at most 255)
//   BOOLERR               0x0005  9           row-1, col-1, attributes, value (1/0), 0
//   NOTE                  0x001C  6 + n       row-1, col-1, length (16 bits), text
//   ROW                   0x0008  16          row-1, 0, 0, height x 20, eight zero bytes
//   COLWIDTH              0x0024  4           first col-1, last col-1 (a byte each), width in 1/256 char
//   HORIZONTALPAGEBREAKS  0x001B  2           0
//   VERTICALPAGEBREAKS    0x001A  2           0
//   PROTECT               0x0012  2           0
//   EOF                   0x000A  0
//
// Cell attributes: byte 0 is 0, byte 1 the format index (0 "General", 1.. the list), byte 2 the
// alignment (1 left, 2 centre, 3 right) + 120 for borders on all four sides + 128 for shading.
// Worked example: Say(1, 1, 700) writes 02 00 09 00 | 00 00 00 00 | 00 01 01 | BC 02.
//
// The format holds 256 columns and 16384 rows: a cell beyond them is not written and the sheet
// remembers that it was cut (wasCut()). The file is built in memory and written as a whole through
// a temporary file renamed over the target, so a failed write never leaves half a sheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace listings {

inline constexpr int kXlsMaxColumns = 256;
inline constexpr int kXlsMaxRows = 16384;
// Format indexes of the list written by New (after the leading "General" of index 0).
inline constexpr int kXlsFormatGeneral = 1;
inline constexpr int kXlsFormatThousands = 4;  // "#,##0"

// The formats after the leading "General" (indexes 1 to 30).
const std::vector<std::string>& Formatos();

class TXls {
 public:
  // New(file, formats, borders): with an empty name shows "Debe Asignar un numero al archivo a
  // generar" and makes an object that writes nothing (isValid() false).
  explicit TXls(std::string_view cName, bool lFormats = true, bool lCell = false);

  bool isValid() const { return valid_; }
  const std::string& cName() const { return cName_; }

  // Say(row, column, value, borders, shaded, format index, alignment): rows and columns from 1.
  // Whole numbers 0..65535 are INTEGER records, other numbers NUMBER, texts and dates LABEL (dates
  // in the system's date format), logicals BOOLERR.
  void Say(int nRow, int nCol, const base::Value& value, bool lBorders = false, bool lShaded = false, int nFormat = 1,
           int nAlign = 1);
  void Notes(int nRow, int nCol, std::string_view text);
  void Height(int nRow, int nPoints);
  // Width(column, characters): round((characters + 0.72) x 256).
  void Width(int nCol, double nChars);
  // ColWidth(first, last, characters): characters x 256.
  void ColWidth(int nFirst, int nLast, double nChars);
  // WidthTo(first, last, characters): the columns from first to last, each round((characters +
  // 0.72) x 256) wide, as Width gives one.
  void WidthTo(int nFirst, int nLast, double nChars);
  // WBrowse(title, field names, first row): the current work area from its first record to its end,
  // from the first row on (default 1): the title there (when given) and a blank row after it, then
  // a row of the field names (when asked, the default), then one row per record; each column is its
  // field's length x 1.2 characters wide. False when there is no work area.
  bool WBrowse(std::string_view cTitle = {}, bool lFieldNames = true, int nFirstRow = 1);
  // Array(rows, header, title, size columns, first row): the title (when given) and a blank row,
  // the header row (when given), then the rows of values. With size columns each column is as wide
  // as its longest text + 2 characters.
  void Array(const std::vector<std::vector<base::Value>>& aRows, const std::vector<std::string>& aHeader = {},
             std::string_view cTitle = {}, bool lSizeColumns = false, int nFirstRow = 1);
  // End: the closing records and the file written; false when it could not be written.
  [[nodiscard]] bool End();

  // The bytes written so far (tests and End).
  const std::string& bytes() const { return data_; }
  bool wasCut() const { return cut_; }

 private:
  void record(int type, std::string_view body);
  bool place(int nRow, int nCol, std::string& body);
  std::string attributes(bool lBorders, bool lShaded, int nFormat, int nAlign) const;

  std::string cName_;
  bool valid_ = false;
  bool lCell_ = false;
  bool cut_ = false;
  bool ended_ = false;
  std::string data_;
};

}  // namespace listings
