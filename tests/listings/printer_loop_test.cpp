// The printer and web loop of the engine over a recording printer object: pages, footers, group
// changes without page breaks, overflow from an output routine and printer errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "listings/listing_headers.h"
#include "listings/printer_table.h"
#include "listings_test_support.h"

namespace listings {
namespace {

using testing::ListingsTest;

// Writes down every call as a line of text.
class RecordingPrinter : public ListingPrinter {
 public:
  // The call list is held by reference and belongs to the fixture, so it can still be read once
  // the engine has destroyed the printer. A failAtPage of 0 means no page fails.
  RecordingPrinter(std::vector<std::string>& calls, int lines, int failAtPage = 0)
      : calls_(calls), lines_(lines), failAtPage_(failAtPage) {}
  bool Ok() const override { return true; }
  // The footer is taken off the page here: 8 lines with a footer of 3 leave 5 for the engine to
  // fill.
  int linesPerPage() const override { return lines_ - footer_; }
  void SetLinFootI(int lines) override { footer_ = lines; }
  int EmpiezaDoc(std::string_view title) override {
    calls_.push_back("doc " + std::string(title));
    return 0;
  }
  // pages_ counts calls to this method, not pages of the document: a web listing starts its first
  // page with EmpiezaDoc. The call is written down before the result is chosen, so a failing page
  // also leaves its "page" entry.
  int EmpiezaPagina() override {
    ++pages_;
    calls_.push_back("page");
    return failAtPage_ && pages_ == failAtPage_ ? -4 : 0;
  }
  int FinPagina() override {
    calls_.push_back("endpage");
    return 0;
  }
  void FinDoc() override { calls_.push_back("enddoc"); }
  void AbortDoc() override { calls_.push_back("abort"); }
  // Bold is read from the state at the moment of the call, so an entry such as "say 1,0 total
  // bold" proves which font was active when the text arrived.
  void SayPrinter(int line, int column, std::string_view text, bool right, bool centred) override {
    calls_.push_back("say " + std::to_string(line) + "," + std::to_string(column) + " " + std::string(text) +
                     (bold_ ? " bold" : "") + (right ? " right" : "") + (centred ? " centred" : ""));
  }
  // Places are cut to whole numbers, and the three unnamed flags are left out of the entry. The
  // unit brings its own spaces, as in "at 30,15 mm logo".
  void SayPrinterAt(double line, double column, std::string_view text, bool, bool, bool pixels,
                    bool millimetres) override {
    calls_.push_back("at " + std::to_string(static_cast<int>(line)) + "," + std::to_string(static_cast<int>(column)) +
                     (pixels ? " px " : "") + (millimetres ? " mm " : "") + std::string(text));
  }
  void PutPrnColor(int text, int back) override {
    calls_.push_back("colour " + std::to_string(text) + "/" + std::to_string(back));
  }
  void DelPrnColor() override { calls_.push_back("colour back"); }
  bool proportionalFont() const override { return proportional; }
  // Public so that a test can set it on the object before handing it to the engine.
  bool proportional = false;
  void Linea(int, int, int, int, int, int, int) override {}
  void ActivarFuente(FontKind kind) override { kind_ = kind; }
  FontKind fontKind() const override { return kind_; }
  void SetBold(bool bold) override { bold_ = bold; }
  bool bold() const override { return bold_; }
  void Activate() override { calls_.push_back("show"); }
  void End() override { calls_.push_back("end"); }

 private:
  std::vector<std::string>& calls_;
  int lines_;
  int footer_ = 0;
  int failAtPage_;
  int pages_ = 0;
  FontKind kind_ = FontKind::Normal;
  bool bold_ = false;
};

class PrinterLoopTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    // Opens the table whose records the listings walk through; the expected events below count
    // five of them.
    openClients();
  }
  // Chooses `destination` in the question and lists through a recording printer of `lines` lines.
  ListingOutcome list(ListingRequest r, int destination, int lines, int failAtPage = 0) {
    // The line count and the failing page are copied because the factory stays registered after
    // this function returns, when its parameters are gone.
    setListingPrinterFactory(destination, [&, lines, failAtPage](int, std::string_view, bool) {
      return std::make_unique<RecordingPrinter>(calls, lines, failAtPage);
    });
    const int button = destination == kDestWeb ? 415 : 416;
    // Resource 20070 is the destination question; any other modal gets its first button, so a
    // message cannot hold up the run.
    auto handler = answerWith([button](gui::ModalRun& run) {
      if (run.resourceName() == "20070") run.press(button);
      else run.pressButton(1);
    });
    return SELLISTAR(r);
  }
  ListingRequest request() {
    ListingRequest r;
    r.title = "Clientes";
    r.callback = [this](int event, int& line, int& page) {
      events.push_back(event);
      if (event == kEventNewPage) {
        SAYLISTADO(0, 0, base::Value("Hoja " + std::to_string(page)));
        line = 2;
      } else if (event == kEventDetail) {
        SAYLISTADO(-1, 0, base::Value(base::trim(field("CODIGO").text())));
      } else if (event == kEventFooter) {
        SAYLISTADO(line, 0, base::Value("pie"));
      }
    };
    r.end = [this] { ++ends; };
    return r;
  }
  std::vector<std::string> calls;
  std::vector<int> events;
  int ends = 0;
};

TEST_F(PrinterLoopTest, FooterBeforeEachPageChangeNeverAfterTheLast) {
  ListingRequest r = request();
  r.footerLines = 3;
  // 3 detail lines fit (lines 2..4 of 8 - 3 footer lines + 1): five records make two pages.
  EXPECT_EQ(list(r, kDestWeb, 8), ListingOutcome::Listed);
  // 1 is a new page, 2 a detail, 9 the footer and 3 the end. Four records fill the first page, 9
  // closes it, and the fifth goes under a new heading; the last page finishes with 7 and 3 and has
  // no 9.
  EXPECT_EQ(events, (std::vector<int>{1, 2, 2, 2, 2, 9, 1, 2, 7, 3}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(calls.back(), "end");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "show"), calls.end()) << "the web page is shown";
}

TEST_F(PrinterLoopTest, ATextsColoursAndPlaceInPixelsOrMillimetresReachThePrinter) {
  ListingRequest r = request();
  r.callback = [](int event, int& line, int&) {
    if (event == kEventNewPage) {
      SayOptions o;
      // Only this text sets a colour, so only its entry is enclosed by "colour" and "colour back".
      // 16777215 is the background used when none is given.
      o.textColour = 255;
      SAYLISTADO(0, 3, base::Value("rojo"), o);
      SayOptions mm;
      mm.millimetres = true;
      SAYLISTADO(30, 15, base::Value("logo"), mm);
      SayOptions px;
      px.pixels = true;
      // A place in pixels far below the grid's last line starts no page.
      SAYLISTADO(5000, 120, base::Value("sello"), px);
      line = 2;
    }
  };
  EXPECT_EQ(list(r, kDestWeb, 60), ListingOutcome::Listed);
  const std::vector<std::string> expected = {"colour 255/16777215", "say 0,3 rojo", "colour back", "at 30,15 mm logo",
                                             "at 5000,120 px sello"};
  // Searches for the five entries as one unbroken run, so an extra call between them fails the
  // test as surely as a missing one.
  const auto at = std::search(calls.begin(), calls.end(), expected.begin(), expected.end());
  std::string all;
  for (const std::string& c : calls) all += c + "|";
  EXPECT_NE(at, calls.end()) << all;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "page"), 0) << "one page, started with the document";
}

TEST_F(PrinterLoopTest, GroupChangeWithoutPageBreakRaisesGroupEvents) {
  ListingRequest r = request();
  r.groupKey = [] { return field("GRUPO"); };
  r.pageBreakOnGroup = false;
  EXPECT_EQ(list(r, kDestWeb2, 60), ListingOutcome::Listed);
  // The five records fall in groups of 2, 2 and 1. Each group closes with 7, and 16 follows only
  // when another group comes after it; the single 1 shows that everything stayed on one page.
  EXPECT_EQ(events, (std::vector<int>{1, 2, 2, 7, 16, 2, 2, 7, 16, 2, 7, 3}));
}

TEST_F(PrinterLoopTest, EveryGroupOnItsOwnPage) {
  ListingRequest r = request();
  // Each record has its own code, so each makes a group. With pageBreakOnGroup left at its
  // default, a group change raises 1 in place of 16, which gives five pages.
  r.groupKey = [] { return field("CODIGO"); };
  EXPECT_EQ(list(r, kDestWeb, 60), ListingOutcome::Listed);
  EXPECT_EQ(events, (std::vector<int>{1, 2, 7, 1, 2, 7, 1, 2, 7, 1, 2, 7, 1, 2, 7, 3}));
}

TEST_F(PrinterLoopTest, TextBeyondThePageStartsANewPageAndKeepsTheFont) {
  ListingRequest r = request();
  r.callback = [this](int event, int& line, int&) {
    events.push_back(event);
    if (event == kEventNewPage) line = 1;
    if (event == kEventEnd) {
      BOLDACTIVATE();
      SAYLISTADO(50, 0, base::Value("total"));
      BOLDDEACTIVATE();
    }
  };
  EXPECT_EQ(list(r, kDestWeb, 20), ListingOutcome::Listed);
  EXPECT_EQ(events.back(), 1) << "the header of the new page comes before the total";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "say 1,0 total bold"), calls.end())
      << "the text continues after the header, in the font it asked";
}

TEST_F(PrinterLoopTest, AColumnLineOnAProportionalFontPlacesEachColumnOnItsOwn) {
  ListingRequest r = request();
  r.callback = [this](int event, int& line, int&) {
    events.push_back(event);
    if (event == kEventNewPage) line = 1;
    // Only the first detail writes: the new page and that detail make two events, and later ones
    // exceed the limit. This leaves one column line to compare.
    if (event != kEventDetail || events.size() > 2) return;
    ColumnLine c;
    c.kind = ColumnLineKind::Values;
    c.firstColumn = 5;
    // One blank separates the columns, so from column 5 they start at 5, 12 and 23. On a
    // proportional font the centred one is placed at 12 + 10 / 2 = 17 and the right one at 23 + 8
    // - 1 = 30.
    c.widths = {6, 10, 8};
    c.aligns = {"L", "C", "R"};
    c.values = {base::Value("A1"), base::Value(true), base::Value(12.5)};
    c.line = 3;
    LINEALISTADO(c);
  };
  // A main printer in the user's table, so the printer destination is offered.
  std::vector<PrinterRecord> printers;
  PrinterRecord main;
  main.cNombre = "Oficina";
  addPrinter(printers, main);
  ASSERT_TRUE(writePrinters(printers));
  for (const bool proportional : {false, true}) {
    calls.clear();
    // Must be emptied for each run, since the callback uses its size to recognise the first
    // detail.
    events.clear();
    setListingPrinterFactory(kDestPrinter, [&, proportional](int, std::string_view, bool) {
      auto p = std::make_unique<RecordingPrinter>(calls, 60);
      p->proportional = proportional;
      return p;
    });
    auto handler = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20070") run.press(410);
      else run.pressButton(1);
    });
    // The table is listed twice, so each run has to start from the first record.
    ASSERT_TRUE(dbf::currentArea()->goTop());
    EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
    std::vector<std::string> says;
    for (const std::string& c : calls)
      if (c.rfind("say ", 0) == 0) says.push_back(c);
    if (!proportional) {
      // A fixed pitch: the line as one text at the first column.
      EXPECT_EQ(says, (std::vector<std::string>{"say 3,5 A1         SI        12.50"}));
    } else {
      // Each column at its own place: left at its start, centred on its middle, right on its last
      // character.
      EXPECT_EQ(says, (std::vector<std::string>{"say 3,5 A1", "say 3,17 SI centred", "say 3,30 12.50 right"}));
    }
  }
}

TEST_F(PrinterLoopTest, APrinterErrorEndsTheDocumentWithItsMessage) {
  ListingRequest r = request();
  setListingPrinterFactory(kDestPrinter, [&](int, std::string_view, bool) {
    return std::make_unique<RecordingPrinter>(calls, 4, 2);
  });
  // A printer destination needs a main printer in the user's table.
  std::vector<PrinterRecord> printers(1);
  printers[0].cNombre = "Oficina";
  printers[0].cPuerto = "LPT1:";
  // The first record serves only as a template: addPrinter appends the one that gets a role and
  // number, and the template is erased before the table is written.
  addPrinter(printers, printers[0]);
  printers.erase(printers.begin());
  ASSERT_TRUE(writePrinters(printers));
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(410);
    else run.pressButton(1);
  });
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Failed);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].controls[101], "Oficina en LPT1:");
  EXPECT_EQ(seen.back().title, "ERROR DE LISTADO");
  // The -4 from the printer reaches the user as this text.
  EXPECT_EQ(seen.back().text, "Espacio en disco insuficiente");
  // A failed document is aborted and not finished, yet the request's end routine still runs once.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "abort"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "enddoc"), calls.end());
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace listings
