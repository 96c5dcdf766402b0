// The spreadsheet destination: which texts become numbers, the BIFF2 records byte for byte, and the
// file read back by python3-xlrd (values, formats, code page, the 255-byte cut, the format's limits).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "listings/spreadsheet.h"
#include "listings/xls.h"
#include "listings_test_support.h"

namespace {

using listings::SheetCollector;
using listings::TXls;

// Each row pins one rule of the number reading: the comma marks decimals and the point groups
// thousands, so "1.234,56" is 1234.56, while "12.5" and "1.000" stay text. A leading zero keeps a
// code such as "0123" as text, but "0,50" is a number. A sign counts in front and not behind, and
// fourteen digits are too many.
TEST(Spreadsheet, TextsThatBecomeNumbers) {
  // value and format are compared just for rows with number set; rows of rejected texts carry
  // zeros there.
  struct Row {
    const char* text;
    bool number;
    double value;
    int format;
  };
  const Row rows[] = {
      {"1.234,56", true, 1234.56, 5},
      {"0123", false, 0, 0},
      {"0,50", true, 0.5, 5},
      {"12.5", false, 0, 0},
      {"12.50", false, 0, 0},
      {"1.000", false, 0, 0},
      {"1.00000", false, 0, 0},
      {"1.0000", true, 10000, 4},
      {"1.2.3", false, 0, 0},
      {"-1.234,5", true, -1234.5, 30},
      {"70000", true, 70000, 4},
      {"12,3456", true, 12.3456, 26},
      {"12-", false, 0, 0},
      {"--1", false, 0, 0},
      {"+5", true, 5, 4},
      {"1 234", true, 1234, 4},
      {"abc", false, 0, 0},
      {"", false, 0, 0},
      {"-", false, 0, 0},
      {"12345678901234", false, 0, 0},
  };
  for (const Row& r : rows) {
    auto n = listings::sheetNumber(r.text);
    EXPECT_EQ(n.has_value(), r.number) << r.text;
    // A wrong verdict has been reported by the line above; this guard keeps an empty result from
    // being dereferenced.
    if (n && r.number) {
      EXPECT_DOUBLE_EQ(n->value, r.value) << r.text;
      // The format follows from the decimals found, not from the value: "70000" has none and gives
      // 4, "0,50" has two and gives 5, "12,3456" has four and gives 26.
      EXPECT_EQ(listings::formatForDecimals(n->decimals), r.format) << r.text;
    }
  }
}

TEST(Spreadsheet, RecordsByteForByte) {
  TXls sheet("unused.xls", false);
  // The constructor has already written its head, so its length is kept to compare the cells apart
  // from it.
  const std::size_t start = sheet.bytes().size();
  // Say counts rows and columns from 1 and the record from 0, so cell 1,1 is stored as 0,0. 700
  // fits 16 bits and takes the integer record: 0x02BC, low byte first, gives BC 02.
  sheet.Say(1, 1, base::Value(700));
  // 70000 does not fit 16 bits, so it takes the record with an 8-byte double. The format 4 goes
  // into the second attribute byte; the borders (0x78) and the alignment 3 share the third, which
  // gives 0x7B.
  sheet.Say(2, 3, base::Value(70000), true, false, 4, 3);
  // The text record adds a length byte before the letters. Shading (0x80) and alignment 2 share
  // the third attribute byte: 0x82.
  sheet.Say(1, 2, base::Value("ab"), false, true, 1, 2);
  // After the type, the length counts what follows the 4-byte head: row, column and three
  // attribute bytes make 7, plus 2, 8 or 1 + 2 for the three values, hence 09, 0F and 0A. The
  // sizes are given to std::string because the bytes hold zeros, and "ab" stands in a literal of
  // its own because a and b would be read as digits of the hex escape before them.
  const std::string expected = std::string("\x02\x00\x09\x00\x00\x00\x00\x00\x00\x01\x01\xBC\x02", 13) +
                               std::string("\x03\x00\x0F\x00\x01\x00\x02\x00\x00\x04\x7B", 11) +
                               std::string("\x00\x00\x00\x00\x00\x17\xF1\x40", 8) +
                               std::string("\x04\x00\x0A\x00\x00\x00\x01\x00\x00\x01\x82\x02" "ab", 14);
  EXPECT_EQ(sheet.bytes().substr(start), expected);
  // The head: BOF, code page 1252, CALCMODE, CALCCOUNT.
  EXPECT_EQ(sheet.bytes().substr(0, start),
            std::string("\x09\x00\x04\x00\x05\x00\x10\x00\x42\x00\x02\x00\xE4\x04\x0D\x00\x02\x00\x00\x00"
                        "\x0C\x00\x02\x00\x01\x00", 26));
}

TEST(Spreadsheet, NoFileNameMakesNothing) {
  // An empty name is refused at construction, and End then reports failure as well.
  TXls sheet("");
  EXPECT_FALSE(sheet.isValid());
  EXPECT_FALSE(sheet.End());
}

// Runs a python3 script over a file; skips the test when python3 or xlrd is missing.
std::string runPython(const std::string& script, const std::string& file, bool& skipped) {
  // GTEST_SKIP leaves just the function it stands in, so this helper reports through the flag and
  // the calling test does the skipping.
  skipped = false;
  // The first python3 that has xlrd: the one on the PATH, else the system's.
  std::string python;
  // The import is tried and not merely the interpreter: the shell gives a status other than 0 both
  // for a missing command and for a failed import.
  for (const char* candidate : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(candidate) + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0) {
      python = candidate;
      break;
    }
  if (python.empty()) {
    skipped = true;
    return {};
  }
  fixtures::TempFolder dir;
  const std::string py = dir.file("read.py");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before python3 opens it.
  std::ofstream(py) << script;
  // In cp1252 an accented letter comes back as one byte, so the expected literals must be in that
  // encoding too. Error output joins the text, so a failing script shows its traceback in the
  // comparison.
  const std::string command = "PYTHONIOENCODING=cp1252 " + python + " " + py + " " + file + " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    // pclose waits for the script to end, so the temporary folder is not removed under it.
    pclose(p);
  }
  return out;
}

// Prints a line per cell that is not empty: row and column from 0, cell type (1 text, 2 number),
// value, format string and horizontal alignment. Texts are shown as their length and first 12
// characters, which keeps the long cell readable. formatting_info is needed for the formats and
// alignments to be loaded.
const char* kReadBack = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("biff", book.biff_version, "encoding", book.encoding)
sheet = book.sheet_by_index(0)
print("size", sheet.nrows, sheet.ncols)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        xf = book.xf_list[cell.xf_index]
        fmt = book.format_map[xf.format_key].format_str
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_TEXT:
            value = "%d:%s" % (len(value), value[:12])
        print(r, c, cell.ctype, repr(value), fmt, xf.alignment.hor_align)
)PY";

TEST(Spreadsheet, ReadBackByXlrd) {
  fixtures::TempFolder dir;
  const std::string name = dir.file("listado.xls");
  SheetCollector cells;
  // Columns 10 and 30 are listing positions; the file ends up with two adjacent columns, 0 and 1,
  // so the positions used are packed in order.
  cells.SAYEXCEL(0, 10, base::Value("Código"));
  cells.SAYEXCEL(0, 30, base::Value("Importe"), {}, true);
  cells.SAYEXCEL(1, 10, base::Value("0123"));
  // The picture's two decimals choose the format "#,##0.00", and the last argument aligns to the
  // right (3 in the read-back).
  cells.SAYEXCEL(1, 30, base::Value(1234.56), "@E 999,999.99", true);
  cells.SAYEXCEL(2, 10, base::Value(std::string(300, 'x')));
  // A point three characters from the end without a comma reads as text, not as a number.
  cells.SAYEXCEL(2, 30, base::Value("70.000"), {}, true);
  // An empty text is still a cell: it comes back as a single blank, shown as '1: '.
  cells.SAYEXCEL(3, 10, base::Value(""));
  cells.SAYEXCEL(3, 30, base::Value("700"), {}, true);
  // Starts as true so that the check below proves that write sets it.
  bool cut = true;
  ASSERT_TRUE(cells.write(name, cut));
  EXPECT_FALSE(cut);
  bool skipped = false;
  const std::string out = runPython(kReadBack, name, skipped);
  // Skipping comes after the checks on write, so those run even without python3.
  if (skipped) GTEST_SKIP() << "python3 with xlrd is not installed";
  EXPECT_EQ(out,
            "biff 20 encoding cp1252\n"
            "size 4 2\n"
            "0 0 1 '6:Código' General 1\n"
            "0 1 1 '7:Importe' General 3\n"
            "1 0 1 '4:0123' General 1\n"
            "1 1 2 1234.56 #,##0.00 3\n"
            "2 0 1 '255:xxxxxxxxxxxx' General 1\n"
            "2 1 1 '6:70.000' General 3\n"
            "3 0 1 '1: ' General 1\n"
            "3 1 2 700.0 #,##0 3\n")
      << out;
}

TEST(Spreadsheet, LimitsOfTheFormatCutTheSheet) {
  fixtures::TempFolder dir;
  const std::string name = dir.file("big.xls");
  SheetCollector cells;
  // Columns 0 to 259 are four more than the 256 the format holds.
  for (int c = 0; c < 260; ++c) cells.SAYEXCEL(0, c, base::Value("c"));
  // With row 0 this makes 16390 rows, six over the limit of 16384.
  for (int r = 1; r < 16390; ++r) cells.SAYEXCEL(r, 0, base::Value("r"));
  bool cut = false;
  // A cut sheet still counts as written; the loss is told through the flag alone.
  ASSERT_TRUE(cells.write(name, cut));
  EXPECT_TRUE(cut);
  bool skipped = false;
  const std::string out = runPython(
      "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\ns = b.sheet_by_index(0)\nprint(s.nrows, s.ncols)\n", name,
      skipped);
  if (skipped) GTEST_SKIP() << "python3 with xlrd is not installed";
  EXPECT_EQ(out, "16384 256\n");
}

// The cells and column widths of a sheet's bytes: "row,col=value" (numbers as written, texts as
// they are) and "width first-last=units".
std::vector<std::string> cellsOf(const std::string& bytes) {
  std::vector<std::string> out;
  // Reads 16 bits, low byte first. Without the casts to unsigned char, bytes from 0x80 up could
  // turn negative and spoil the sum.
  auto u16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  // Walks from record to record and stops when fewer than the 4 bytes of a head remain.
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const int type = u16(at), length = u16(at + 2);
    const std::size_t body = at + 4;
    // Positions are stored from 0 and shown from 1, as Say takes them. The text is used just for
    // the three cell records.
    const std::string where = std::to_string(u16(body) + 1) + "," + std::to_string(u16(body + 2) + 1) + "=";
    // The value starts at offset 7, after two bytes of row, two of column and three of attributes.
    if (type == 0x0002) out.push_back(where + std::to_string(u16(body + 7)));
    else if (type == 0x0003) {
      double v;
      // Copied instead of read through a pointer, because the double need not be aligned inside
      // the record.
      std::memcpy(&v, bytes.data() + body + 7, 8);
      out.push_back(where + std::to_string(v));
    } else if (type == 0x0004)
      out.push_back(where + bytes.substr(body + 8, static_cast<unsigned char>(bytes[body + 7])));
    else if (type == 0x0024)
      out.push_back("width " + std::to_string(static_cast<unsigned char>(bytes[body]) + 1) + "-" +
                    std::to_string(static_cast<unsigned char>(bytes[body + 1]) + 1) + "=" + std::to_string(u16(body + 2)));
    // The stored length steps over records of other types, such as those of the head.
    at = body + static_cast<std::size_t>(length);
  }
  return out;
}

TEST(Spreadsheet, ColumnsWidthsAndArrays) {
  TXls sheet("unused.xls", false);
  sheet.WidthTo(2, 4, 10);
  sheet.WidthTo(5, 3, 10);  // an empty range writes nothing
  // The title goes on row 2, the one given last; row 3 stays empty, the headings take row 4 and
  // the data start on row 5.
  sheet.Array({{base::Value("Ana"), base::Value(12.5)}, {base::Value("Bernardo López"), base::Value(3)}},
              {"Nombre", "Importe"}, "Saldos", true, 2);
  // Automatic widths are the longest text of the column, heading included, plus 2 characters, at
  // 256 units each: "Importe" gives (7 + 2) * 256 = 2304. 12.5 shows six decimals because it was
  // written as a double, while 3 went into the integer record.
  EXPECT_EQ(cellsOf(sheet.bytes()),
            (std::vector<std::string>{"width 2-4=2744", "2,1=Saldos", "4,1=Nombre", "4,2=Importe", "5,1=Ana",
                                      "5,2=12.500000", "6,1=Bernardo López", "6,2=3",
                                      "width 1-1=" + std::to_string((std::string("Bernardo López").size() + 2) * 256),
                                      "width 2-2=2304"}));
}

class SheetOfATableTest : public listings::testing::ListingsTest {};

TEST_F(SheetOfATableTest, TheCurrentTableWithItsFieldNamesAndWidths) {
  // The pointer is then moved to record 3, away from both ends, so that the check on recNo can
  // tell a restored position from a leftover one.
  openClients();
  (void)dbf::currentArea()->goTo(3);
  TXls sheet("unused.xls", false);
  ASSERT_TRUE(sheet.WBrowse("Clientes"));
  const std::vector<std::string> cells = cellsOf(sheet.bytes());
  // Must stop the test here, as the checks below index the list directly.
  ASSERT_GE(cells.size(), 9u);
  EXPECT_EQ(cells[0], "1,1=Clientes");
  // Widths of the field length x 1.2 characters, with the names on the third row.
  EXPECT_EQ(cells[1], "width 1-1=" + std::to_string(static_cast<int>(4 * 1.2 * 256)));
  // Widths and names alternate in the bytes, column by column. For the first, 4 * 1.2 * 256 =
  // 1228.8 is cut to 1228.
  EXPECT_EQ(cells[2], "3,1=CODIGO");
  EXPECT_EQ(cells[3], "width 2-2=" + std::to_string(static_cast<int>(20 * 1.2 * 256)));
  // Every record from the first, texts without their trailing blanks.
  EXPECT_NE(std::find(cells.begin(), cells.end(), "4,1=0001"), cells.end());
  EXPECT_NE(std::find(cells.begin(), cells.end(), "4,2=Ana López"), cells.end());
  // Records start on row 4, so row 8 is the fifth. Its decimals show that it was stored as a
  // double.
  EXPECT_NE(std::find(cells.begin(), cells.end(), "8,4=70000.000000"), cells.end()) << "70000 is a NUMBER";
  EXPECT_EQ(dbf::currentArea()->recNo(), 3u) << "the record pointer is put back";
  // No work area: nothing.
  (void)dbf::closeAllAreas();
  TXls other("unused.xls", false);
  EXPECT_FALSE(other.WBrowse());
}

}  // namespace
