// The web destination: the fixture listed to paged HTML, parsed back by Python's HTML parser, with
// every text escaped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/registry.h"
#include "base/text.h"
#include "gui/control_widgets.h"
#include "listings/web_listing.h"
#include "listings_test_support.h"
#include "os/file.h"
#include "os/path.h"

namespace listings {
namespace {

using testing::TempListingsTest;

// The ampersand in the input must come out as one &amp;, and those that start the other entities
// must not be escaped again. The second case shows that accented letters, semicolons and commas
// pass through untouched.
TEST(WebListing, TextsAreEscaped) {
  EXPECT_EQ(output::htmlEscape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;");
  EXPECT_EQ(output::htmlEscape("Díaz; 12,50"), "Díaz; 12,50");
}

// Parses page files with Python's HTML parser: one line per page with its texts joined by "|"
// (blanks written as &nbsp; read back as blanks), after a first line with the title.
std::string parsePages(const std::vector<std::string>& files) {
  // An empty result means that the pages could not be parsed, and the caller takes it as a reason
  // to skip its comparison. The probe imports html.parser itself, so a Python without that module
  // counts as absent too.
  if (std::system("python3 -c 'import html.parser' >/dev/null 2>&1") != 0) return {};
  fixtures::TempFolder dir;
  const std::string py = dir.file("pages.py");
  // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
  // and closed before Python opens it.
  std::ofstream(py) << R"PY(
import sys
from html.parser import HTMLParser
class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.texts = []
        self.inText = False
        self.title = ""
        self.inTitle = False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "title": self.inTitle = True
        if tag == "p" and (a.get("class") or "").startswith("FNT_"):
            self.inText = True
            self.texts.append("")
    def handle_endtag(self, tag):
        if tag == "p": self.inText = False
        if tag == "title": self.inTitle = False
    def handle_data(self, data):
        if self.inTitle: self.title += data
        if self.inText: self.texts[-1] += data.replace("\xa0", " ")
first = True
for name in sys.argv[1:]:
    p = Page()
    p.feed(open(name, encoding="cp1252").read())
    if first: print("title", p.title)
    first = False
    print("|".join(p.texts))
)PY";
  // The pages are read as cp1252, and this makes Python print in the same encoding. Otherwise the
  // bytes of accented letters would depend on the locale of the machine.
  std::string command = "PYTHONIOENCODING=cp1252 python3 " + py;
  // Single quotes keep a path with blanks or backslashes as one argument. The order of the files
  // is the order of the lines in the result.
  for (const std::string& f : files) command += " '" + f + "'";
  std::string out;
  // With stderr joined to the output, a Python traceback ends up in the returned text and fails
  // the comparison, instead of leaving it empty and passing for a missing Python.
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class WebTest : public TempListingsTest {};

// Both calls name column 9 and differ only in alignment. Left-aligned text starts at the column's
// left edge, 10 + 9 * 2.54 = 32.86 mm, while right-aligned text ends one column width further on,
// at 35.4, so its last character fills column 9.
TEST_F(WebTest, RightAlignedTextEndsAtTheColumnAfter) {
  TQZWebLS web("t", false, false, path("Html"));
  ASSERT_TRUE(web.Ok());
  web.SayPrinter(0, 9, "abc", true, false);
  web.SayPrinter(0, 9, "abc", false, false);
  ASSERT_EQ(web.entries().size(), 2u);
  EXPECT_DOUBLE_EQ(web.entries()[0].nRight, web.entries()[1].nLeft + 2.54);
  EXPECT_EQ(web.entries()[0].cAdjust, "R");
  EXPECT_EQ(web.entries()[1].cAdjust, "I");
  // The grid's six fonts are the first entries: normal print is font 1, bold compressed 5.
  EXPECT_EQ(web.entries()[0].nFont, 1);
  web.ActivarFuente(FontKind::Compressed);
  web.SetBold(true);
  web.SayPrinter(1, 0, "x", false, false);
  EXPECT_EQ(web.entries().back().nFont, 5);
  // Font numbers count from 1 and the array from 0, so font 5 is acFonts[4].
  EXPECT_EQ(web.web()->acFonts[4].nSize, 7);
  EXPECT_EQ(web.web()->acFonts[0].className(), "FNT_NORMAL");
  EXPECT_EQ(web.web()->acFonts[4].className(), "FNT_COMPRI_B");
  EXPECT_TRUE(web.web()->acFonts[4].lBold);
}

// Pictured amounts come padded to the picture's width; the page shows them trimmed, so each must
// start where its digits stand on the grid: right-aligned or not, a column of amounts ends at one x.
TEST_F(WebTest, PaddedAmountsEndAtOneColumnOnThePage) {
  struct Case {
    const char* text;
    bool right;
    int column;
    double left;  // millimetres: 10 of margin plus 2.54 a column
  };
  // The amounts are eight characters wide. Right-aligned at column 19 they end at 10 + 20 * 2.54 =
  // 60.8, so the four characters of "0,00" start at 60.8 - 10.16 = 50.64. Left-aligned at column
  // 12 the field starts at 40.48, and four leading blanks lead to the same 50.64. The last case
  // has a trailing blank: its digits start at 40.48 + 5.08 = 45.56 and end one column short of
  // 60.8.
  const Case cases[] = {
      {"    0,00", true, 19, 50.64},  {"   37,19", true, 19, 48.1},  {"1.004,13", true, 19, 40.48},
      {"    0,00", false, 12, 50.64}, {"   37,19", false, 12, 48.1}, {"1.004,13", false, 12, 40.48},
      {"  12,50 ", false, 12, 45.56},
  };
  TQZWebLS web("t", false, false, path("Html"));
  ASSERT_TRUE(web.Ok());
  int line = 0;
  // Each case gets its own row, and the entries are kept in call order, so entry i below belongs
  // to case i.
  for (const Case& c : cases) web.SayPrinter(line++, c.column, c.text, c.right, false);
  ASSERT_EQ(web.entries().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const output::CaptureItem& e = web.entries()[i];
    EXPECT_NEAR(e.nLeft, cases[i].left, 1e-9);
    // The width counts the trimmed characters only: 4 * 2.54 = 10.16 for "0,00", not the 20.32 of
    // the padded text.
    EXPECT_NEAR(e.nRight - e.nLeft, base::allTrim(cases[i].text).size() * 2.54, 1e-9);
  }
  // Entry 0 is right-aligned and entry 5 left-aligned, so both ways must reach the same right
  // edge.
  EXPECT_NEAR(web.entries()[0].nRight, 60.8, 1e-9);
  EXPECT_NEAR(web.entries()[5].nRight, 60.8, 1e-9);
  // The page file places each amount at its own left edge.
  ASSERT_TRUE(web.web()->WritePages());
  std::ifstream in(os::hostPath(web.web()->cHTMLDir + output::TQZWeb::pageName(0, 1)), std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The page writes millimetres with six decimals, so the search text must carry them all.
  for (const char* left : {"left:50.640000mm;", "left:48.100000mm;", "left:40.480000mm;"})
    EXPECT_NE(page.find(left), std::string::npos) << left;
}

TEST_F(WebTest, ColouredTextsAndPlacesInMillimetresOrPixels) {
  TQZWebLS web("t", false, false, path("Html"));
  ASSERT_TRUE(web.Ok());
  web.PutPrnColor(255, 0);
  web.SayPrinter(0, 0, "rojo", false, false);
  // The colour holds for every text said until it is taken off; the next text must be back at 0.
  web.DelPrnColor();
  web.SayPrinter(1, 0, "negro", false, false);
  // 600 pixels of the measuring device are 25.4 millimetres.
  web.SayPrinterAt(30, 15, "mm", false, false, false, true);
  // The last two flags are swapped from the call above, which makes these pixels: 600 gives 25.4
  // mm from the top and 1200 gives 50.8 from the left.
  web.SayPrinterAt(600, 1200, "px", false, false, true, false);
  ASSERT_EQ(web.entries().size(), 4u);
  EXPECT_EQ(web.entries()[0].nColor, 255);
  EXPECT_EQ(web.entries()[1].nColor, 0);
  EXPECT_DOUBLE_EQ(web.entries()[2].nTop, 30);
  EXPECT_DOUBLE_EQ(web.entries()[2].nLeft, 15);
  EXPECT_DOUBLE_EQ(web.entries()[3].nTop, 25.4);
  EXPECT_DOUBLE_EQ(web.entries()[3].nLeft, 50.8);
}

TEST_F(WebTest, AnImageGoesBesideThePagesAtItsPlaceAndSize) {
  TQZWebLS web("t", false, false, path("Html"));
  ASSERT_TRUE(web.Ok());
  const std::string logo = path("logo.bmp");
  // Two bytes are enough, because the place and size come from the call and not from the picture.
  fixtures::writeBytes(logo, "BM");
  // A missing file is refused and must add no entry, which the count of one below confirms.
  EXPECT_FALSE(web.QZDibDraw(5, 10, path("falta.bmp"), 20, 30));
  ASSERT_TRUE(web.QZDibDraw(5, 10, logo, 20, 30));
  ASSERT_EQ(web.entries().size(), 1u);
  const output::CaptureItem& e = web.entries()[0];
  EXPECT_EQ(e.kind, output::CaptureKind::Image);
  // The entry keeps the bare file name, without its folder, so the image has to stand in the
  // folder of the pages, as the last check requires.
  EXPECT_EQ(e.cData, "logo.bmp");
  EXPECT_DOUBLE_EQ(e.nTop, 5);
  EXPECT_DOUBLE_EQ(e.nLeft, 10);
  EXPECT_DOUBLE_EQ(e.nHeight, 20);
  EXPECT_DOUBLE_EQ(e.nWidth, 30);
  EXPECT_TRUE(os::fileExists(web.web()->cHTMLDir + "logo.bmp"));
}

// The listing's destination question answered with a web button, the placing dialog with a new
// folder; whether the set is mailed follows the button (415 the page, 416 by mail).
TEST_F(WebTest, FixtureListedAsPagedHtmlAndPlaced) {
  struct Case {
    int button;
    bool mail;
  } cases[] = {{415, false}, {416, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    openClients();
    std::vector<std::vector<std::string>> mailed;
    base::registerFunction("ZARNSENDMAIL", base::Effects::None, [&](base::Args a) {
      std::vector<std::string> files;
      for (const base::Value& f : *a[9].array()) files.push_back(f.text());
      mailed.push_back(files);
      return base::Value(0);
    });
    // A folder for each button keeps the second pass from finding the files that the first one
    // placed.
    const std::string sub = "Set" + std::to_string(c.button);
    // Starts as the opposite of what is expected, so the check fails if the placing dialog never
    // opens.
    bool mailTicked = !c.mail;
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20070") run.press(c.button);
      if (run.resourceName() != "20180") return;
      // The tick is read before button 400 is pressed, while the dialog's controls still show the
      // state it opened with.
      mailTicked = run.control(301)->isChecked();
      run.typeText(100, path("Web"));
      run.typeText(101, sub);
      run.typeText(102, "Indice");
      run.press(400);
    });
    ListingRequest r;
    r.title = "Clientes <todos>";
    r.groupKey = [] { return field("GRUPO"); };
    r.callback = [](int event, int& line, int& page) {
      if (event == kEventNewPage) {
        SAYLISTADO(0, 0, base::Value("Hoja " + std::to_string(page) + " & <grupo>"));
        // The heading takes row 0, and the details of the page go on from row 2.
        line = 2;
      } else if (event == kEventDetail) {
        SAYLISTADO(-1, 0, field("CODIGO"));
        SAYLISTADO(-1, 6, base::Value(base::trim(field("NOMBRE").text())));
        LINLISTADO(NLINEAL(), 0, NLINEAL(), 30);
      }
    };
    EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
    EXPECT_EQ(mailTicked, c.mail);
    const std::string set = path("Web\\" + sub + "\\");
    std::vector<std::string> pages;
    for (const char* name : {"P0000001.htm", "P0000002.htm", "P0000003.htm"}) {
      ASSERT_TRUE(os::fileExists(set + name)) << name;
      pages.push_back(os::hostPath(set + name));
    }
    // Together with the three files found above, this fixes the set at exactly three pages.
    EXPECT_FALSE(os::fileExists(set + "P0000004.htm"));
    ASSERT_TRUE(os::fileExists(set + "Indice.htm"));
    // The navigator carries the page count in its script, and it must agree with the files placed.
    EXPECT_NE(fixtures::readBytes(os::hostPath(set + "Indice.htm")).find("var nPaginas = 3;"), std::string::npos);
    const std::string html = fixtures::readBytes(pages[2]);
    EXPECT_NE(html.find("Eugenio&nbsp;&quot;Queno&quot;"), std::string::npos);
    EXPECT_NE(fixtures::readBytes(pages[0]).find("&amp;&nbsp;&lt;grupo&gt;"), std::string::npos);
    // Finding the escaped form is not enough: the raw tag must not appear anywhere in the page
    // either.
    EXPECT_EQ(fixtures::readBytes(pages[0]).find("<grupo>"), std::string::npos);
    // Mailed only when asked by mail: the navigator, then the pages, from the placed folder.
    if (c.mail) {
      ASSERT_EQ(mailed.size(), 1u);
      ASSERT_EQ(mailed[0].size(), 4u);
      EXPECT_EQ(mailed[0][0], set + "Indice.htm");
    } else {
      EXPECT_TRUE(mailed.empty());
    }
    const std::string parsed = parsePages(pages);
    (void)dbf::closeAllAreas();
    // Only the parsed comparison is skipped; the checks on files, escapes and mail have already
    // run. The areas are closed before this point, so the next pass can open the clients again.
    if (parsed.empty()) continue;  // python3 is not available
    EXPECT_EQ(parsed,
              "title Clientes <todos>\n"
              "Hoja 1 & <grupo>|0001|Ana López|0002|Bernardo\n"
              "Hoja 2 & <grupo>|0003|Carmen|0004|Dolores; Díaz\n"
              "Hoja 3 & <grupo>|0005|Eugenio \"Queno\"\n");
  }
}

// The placing dialog's help button asks for its help topic.
TEST_F(WebTest, ThePlacingDialogsHelpButtonAsksForItsTopic) {
  openClients();
  std::vector<double> topics;
  base::registerFunction("HELPTOPIC", base::Effects::None, [&topics](base::Args a) {
    // A call with no argument, or with one that is not a number, is recorded as -1, so it shows up
    // as a wrong topic rather than being lost.
    topics.push_back(a.empty() ? -1 : a[0].numberOr(-1));
    return base::Value();
  });
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(415);
    if (run.resourceName() == "20180") {
      // Help must leave the dialog open, since 401 is pressed in the same run to cancel it.
      run.press(402);
      run.press(401);
    }
  });
  ListingRequest r;
  r.title = "Clientes";
  r.callback = [&](int event, int&, int&) {
    if (event == kEventDetail) SAYLISTADO(-1, 0, field("CODIGO"));
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  // The recorder holds a reference to the local topics, so it is replaced before that vector goes
  // out of scope.
  base::registerFunction("HELPTOPIC", base::Effects::None, [](base::Args) { return base::Value(); });
  // Comparing the whole list also checks that help was asked for exactly once.
  EXPECT_EQ(topics, (std::vector<double>{999900400}));
}

// Cancelling the placing dialog leaves nothing behind: no set and no work files of the listing.
TEST_F(WebTest, CancellingThePlacingLeavesNoPages) {
  openClients();
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(415);
    if (run.resourceName() == "20180") run.press(401);
  });
  std::string workFolder;
  ListingRequest r;
  r.title = "Clientes";
  r.callback = [&](int event, int&, int&) {
    if (event == kEventDetail) SAYLISTADO(-1, 0, field("CODIGO"));
    // The work folder is noted while the listing runs, when its printer is the current one. With
    // any other kind of printer the cast gives null and the name stays empty.
    if (auto* web = dynamic_cast<TQZWebLS*>(currentListingPrinter())) workFolder = web->web()->cHTMLDir;
  };
  // Cancelling the placing does not change the outcome: the listing itself ran to its end and
  // still counts as listed.
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  // Without this the next check could pass merely because no folder name had been noted.
  ASSERT_FALSE(workFolder.empty());
  EXPECT_FALSE(os::folderExists(workFolder));
}

}  // namespace
}  // namespace listings
