// The web destination: the fixture listed to paged HTML, parsed back by Python's HTML parser, with
// every text escaped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/text.h"
#include "listings/web_listing.h"
#include "listings_test_support.h"

namespace listings {
namespace {

using testing::ListingsTest;

TEST(WebListing, TextsAreEscaped) {
  EXPECT_EQ(htmlEscape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;");
  EXPECT_EQ(htmlEscape("Díaz; 12,50"), "Díaz; 12,50");
}

TEST(WebListing, RightAlignedTextEndsAtTheColumnAfter) {
  TQZWebLS web("t", false);
  web.SayPrinter(0, 9, "abc", true, false);
  web.SayPrinter(0, 9, "abc", false, false);
  ASSERT_EQ(web.entries().size(), 2u);
  EXPECT_DOUBLE_EQ(web.entries()[0].right, web.entries()[1].left + 2.54);
  EXPECT_EQ(web.entries()[0].align, 'R');
}

// Parses an HTML file with Python's html.parser: one line per page with its texts joined by "|".
std::string parsePages(const std::string& file) {
  if (std::system("python3 -c 'import html.parser' >/dev/null 2>&1") != 0) return {};
  fixtures::TempFolder dir;
  const std::string py = dir.file("pages.py");
  std::ofstream(py) << R"PY(
import sys
from html.parser import HTMLParser
class Pages(HTMLParser):
    def __init__(self):
        super().__init__()
        self.pages = []
        self.inText = False
        self.title = ""
        self.inTitle = False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "title": self.inTitle = True
        if tag == "div" and a.get("class") == "page": self.pages.append([])
        self.inText = tag == "div" and a.get("class", "").startswith("t ")
    def handle_endtag(self, tag):
        self.inText = False
        self.inTitle = False
    def handle_data(self, data):
        if self.inTitle: self.title += data
        if self.inText: self.pages[-1].append(data)
p = Pages()
p.feed(open(sys.argv[1], encoding="cp1252").read())
print("title", p.title)
for page in p.pages: print("|".join(page))
)PY";
  std::string out;
  if (FILE* p = popen(("PYTHONIOENCODING=cp1252 python3 " + py + " " + file + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class WebTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (temp) savedTemp_ = temp;
    ::setenv("TEMP", folder.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    ListingsTest::TearDown();
  }
  bool hadTemp_ = false;
  std::string savedTemp_;
};

TEST_F(WebTest, FixtureListedAsPagedHtml) {
  openClients();
  std::vector<std::string> opened;
  setDocumentOpener([&](const std::string& f) { opened.push_back(f); });
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(415);
  });
  ListingRequest r;
  r.title = "Clientes <todos>";
  r.groupKey = [] { return field("GRUPO"); };
  r.callback = [](int event, int& line, int& page) {
    if (event == kEventNewPage) {
      SAYLISTADO(0, 0, base::Value("Hoja " + std::to_string(page) + " & <grupo>"));
      line = 2;
    } else if (event == kEventDetail) {
      SAYLISTADO(-1, 0, field("CODIGO"));
      SAYLISTADO(-1, 6, base::Value(base::trim(field("NOMBRE").text())));
      LINLISTADO(NLINEAL(), 0, NLINEAL(), 30);
    }
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  ASSERT_EQ(opened.size(), 1u);
  const std::string html = fixtures::readBytes(opened[0]);
  EXPECT_NE(html.find("Eugenio &quot;Queno&quot;"), std::string::npos);
  EXPECT_NE(html.find("&amp; &lt;grupo&gt;"), std::string::npos);
  const std::string pages = parsePages(opened[0]);
  if (pages.empty()) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(pages,
            "title Clientes <todos>\n"
            "Hoja 1 & <grupo>|0001|Ana López|0002|Bernardo\n"
            "Hoja 2 & <grupo>|0003|Carmen|0004|Dolores; Díaz\n"
            "Hoja 3 & <grupo>|0005|Eugenio \"Queno\"\n");
}

}  // namespace
}  // namespace listings
