// The text listing: placement of values on lines and columns, compared byte for byte.
#include <gtest/gtest.h>

#include "base/date.h"
#include "fixtures/tables.h"
#include "listings/text_writer.h"

namespace {

using listings::TextListing;
using listings::TFileC;

// Spells out n line ends, which keeps the expected texts with 40 of them readable.
std::string crlf(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

// Runs the calls on a new listing in a temporary folder and returns the bytes of the file.
std::string writeWith(const std::function<void(TextListing&)>& body) {
  fixtures::TempFolder dir;
  const std::string name = dir.file("out.txt");
  {
    // Lives in a block of its own so that the listing is closed and destroyed before the file is
    // read.
    TextListing t(TFileC::New(name));
    body(t);
    EXPECT_TRUE(t.close());
  }
  return fixtures::readBytes(name);
}

TEST(TextListing, LinesColumnsAndPages) {
  struct Row {
    const char* id;
    std::function<void(TextListing&)> body;
    std::string expected;
  };
  // Positions count from 0. A right-aligned "12.50" at column 9 fills 5 to 9, after five blanks;
  // "abcd" centred on 5 starts at 5 - 4 / 2 = 3; a line from column 2 to 6 includes both ends, so
  // it has five dashes. The listing moves forward only: text for a column already passed is
  // appended.
  const Row rows[] = {
      {"columns by blanks", [](TextListing& t) { t.SAYFILE(0, 3, base::Value("ab")); t.SAYFILE(0, 8, base::Value("cd")); },
       "   ab   cd"},
      {"lines 3 and 7 four line ends apart",
       [](TextListing& t) { t.SAYFILE(3, 0, base::Value("a")); t.SAYFILE(7, 0, base::Value("b")); },
       "\r\n\r\n\r\na\r\n\r\n\r\n\r\nb"},
      {"a lower line starts a page with four line ends",
       [](TextListing& t) { t.SAYFILE(40, 0, base::Value("x")); t.SAYFILE(2, 1, base::Value("y")); },
       crlf(40) + "x" + crlf(4) + " y"},
      {"overlapping text follows the previous one",
       [](TextListing& t) { t.SAYFILE(0, 0, base::Value("abcdef")); t.SAYFILE(0, 3, base::Value("XY")); },
       "abcdefXY"},
      {"right-aligned ends at the column",
       [](TextListing& t) { t.SAYFILE(0, 9, base::Value(12.5), "999.99", true); },
       "     12.50"},
      {"centred on the column", [](TextListing& t) { t.SAYFILE(0, 5, base::Value("abcd"), {}, false, true); }, "   abcd"},
      {"numbers as Str", [](TextListing& t) { t.SAYFILE(0, 0, base::Value(42)); }, "        42"},
      {"logicals", [](TextListing& t) { t.SAYFILE(0, 0, base::Value(true)); t.SAYFILE(0, 2, base::Value(false)); }, "T F"},
      {"other types", [](TextListing& t) { t.SAYFILE(0, 0, base::Value()); }, "Error de tipo"},
      {"horizontal line", [](TextListing& t) { t.LINEAFILE(1, 2, 1, 6); }, "\r\n  -----"},
      {"a line that is not horizontal draws nothing", [](TextListing& t) { t.LINEAFILE(1, 2, 3, 6); }, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(writeWith(r.body), r.expected) << r.id;
}

TEST(TextListing, WordsWrapAndWideWordsAreCut) {
  struct Row {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // A word wider than the width is cut and its rest dropped, not carried to the next line. Width 0
  // means no wrapping, an empty text still gives one line, and repeated blanks become one.
  const Row rows[] = {
      {"uno dos tres", 7, {"uno dos", "tres"}},
      {"supercalifragilistico y", 5, {"super", "y"}},
      {"abc", 0, {"abc"}},
      {"", 4, {""}},
      {"a  b", 10, {"a b"}},
  };
  for (const Row& r : rows) EXPECT_EQ(listings::wrapToWidth(r.text, r.width), r.lines) << r.text;
}

}  // namespace
