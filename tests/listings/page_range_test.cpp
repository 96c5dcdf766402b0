// A printer's page range in the printer loop (texts, lines and pages outside it dropped, no page
// started after its last) and the "Espere un momento" window while a spreadsheet is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/text.h"
#include "controls/kit/twindow.h"
#include "gui/common_dialogs.h"
#include "listings/printer_table.h"
#include "listings/wait_notice.h"
#include "listings_test_support.h"
#include "os/path.h"
#include "os/syscall.h"

namespace listings {
namespace {

using testing::ListingsTest;

// Writes down the calls that reach paper.
class RangePrinter : public ListingPrinter {
 public:
  // The call log belongs to the fixture and is held by reference, because the printing code owns
  // this object and the tests read the log after the listing is over.
  RangePrinter(std::vector<std::string>& calls, std::optional<std::pair<int, int>> range)
      : calls_(calls), range_(range) {}
  bool Ok() const override { return true; }
  // One line per page forces a new page before each record, so the five clients make five pages
  // and a page number equals the record's position.
  int linesPerPage() const override { return 1; }
  void SetLinFootI(int) override {}
  int EmpiezaDoc(std::string_view) override {
    calls_.push_back("doc");
    return 0;
  }
  int EmpiezaPagina() override {
    calls_.push_back("page");
    return 0;
  }
  int FinPagina() override {
    calls_.push_back("endpage");
    return 0;
  }
  void FinDoc() override { calls_.push_back("enddoc"); }
  void AbortDoc() override { calls_.push_back("abort"); }
  // Entries take the form "line text", for instance "0 Hoja 2"; the column and the two flags are
  // not kept.
  void SayPrinter(int line, int, std::string_view text, bool, bool) override {
    calls_.push_back(std::to_string(line) + " " + std::string(text));
  }
  // The entry starts with a word and not a digit, so the test that picks out texts by their line
  // number passes over the rules.
  void Linea(int line, int, int, int, int, int, int) override { calls_.push_back("line " + std::to_string(line)); }
  void ActivarFuente(FontKind) override {}
  FontKind fontKind() const override { return FontKind::Normal; }
  void SetBold(bool) override {}
  bool bold() const override { return false; }
  // The printer only reports its range and filters nothing itself, so a text missing from the log
  // was dropped by the printer loop.
  std::optional<std::pair<int, int>> pageRange() const override { return range_; }
  void End() override { calls_.push_back("end"); }

 private:
  std::vector<std::string>& calls_;
  std::optional<std::pair<int, int>> range_;
};

class PageRangeTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    openClients();
  }
  // One record per page: the header on line 0, the record on line 1, a rule under it.
  ListingRequest request() {
    ListingRequest r;
    r.title = "Clientes";
    // The callback captures the fixture, so a request must not outlive the test that made it.
    r.callback = [this](int event, int& line, int& page) {
      // For the five records the log reads 1, 2 five times over, a new page and then its detail,
      // followed by 7 and 3 once each.
      events.push_back(event);
      if (event == kEventNewPage) {
        SAYLISTADO(0, 0, base::Value("Hoja " + std::to_string(page)));
        line = 1;
      } else if (event == kEventDetail) {
        // Line -1 stands for the current line, which is why the record is logged as "1 0001" after
        // the header has set the line to 1.
        SAYLISTADO(-1, 0, base::Value(base::trim(field("CODIGO").text())));
        LINLISTADO(line, 0, line, 10);
      }
    };
    return r;
  }
  // Lists to the main printer of the user's table through a recording printer object.
  ListingOutcome list(std::optional<std::pair<int, int>> range) {
    // The factory replaces the real printer for this destination and hands out a new recorder each
    // time, all of them writing to the same log.
    setListingPrinterFactory(kDestPrinter, [this, range](int, std::string_view, bool) {
      return std::make_unique<RangePrinter>(calls, range);
    });
    std::vector<PrinterRecord> printers(1);
    printers[0].cNombre = "Oficina";
    printers[0].cPuerto = "LPT1:";
    addPrinter(printers, printers[0]);
    printers.erase(printers.begin());
    EXPECT_TRUE(writePrinters(printers));
    // Control 410 of dialog "20070" chooses the printer, where the spreadsheet tests press 417.
    // Any other dialog is answered with its first button.
    auto handler = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20070") run.press(410);
      else run.pressButton(1);
    });
    return SELLISTAR(request());
  }
  std::vector<std::string> calls;
  std::vector<int> events;
};

TEST_F(PageRangeTest, OnlyThePagesOfTheRangeReachThePrinter) {
  struct Case {
    const char* id;
    std::optional<std::pair<int, int>> range;
    std::vector<std::string> printed;
  };
  // A printed page leaves two texts, its header and its record, so pages 2 to 3 give four texts
  // and half that number of rules. The last case lies beyond page 5 and must print nothing, yet
  // still end as a listing that went well.
  const Case cases[] = {
      {"every page",
       std::nullopt,
       {"Hoja 1", "1 0001", "Hoja 2", "1 0002", "Hoja 3", "1 0003", "Hoja 4", "1 0004", "Hoja 5", "1 0005"}},
      {"pages 2 to 3", std::make_pair(2, 3), {"Hoja 2", "1 0002", "Hoja 3", "1 0003"}},
      {"the last page only", std::make_pair(5, 5), {"Hoja 5", "1 0005"}},
      {"a range past the listing", std::make_pair(7, 9), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    events.clear();
    // The listing before has walked the table to its end, so each case has to start again from the
    // first record.
    dbf::currentArea()->goTop();
    EXPECT_EQ(list(c.range), ListingOutcome::Listed);
    ASSERT_FALSE(calls.empty());
    // Every event is still raised: totals and page numbers do not depend on what is printed.
    EXPECT_EQ(events, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 7, 3}));
    std::vector<std::string> texts;
    for (const std::string& call : calls) {
      // The header loses its "0 " while the record keeps its "1 ", which gives the forms used in
      // the table: "0 Hoja 2" becomes "Hoja 2" and "1 0002" stays.
      if (call.rfind("0 Hoja", 0) == 0) texts.push_back(call.substr(2));
      else if (call.rfind("1 ", 0) == 0) texts.push_back(call);
    }
    EXPECT_EQ(texts, c.printed);
    // A rule is drawn on each printed page only.
    EXPECT_EQ(static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "line 1")), c.printed.size() / 2);
  }
}

// On paper: the document's first page holds the range's first page; no page is started after the
// range's last and none is ended twice.
TEST_F(PageRangeTest, NoPageIsStartedAfterTheRangesLast) {
  EXPECT_EQ(list(std::make_pair(2, 3)), ListingOutcome::Listed);
  std::vector<std::string> paper;
  for (const std::string& call : calls)
    if (call == "doc" || call == "page" || call == "endpage" || call == "enddoc" || call == "end") paper.push_back(call);
  // The listing has five pages, but a range of 2 to 3 starts two: nothing is started for page 1 or
  // for pages 4 and 5, and the document is closed once.
  EXPECT_EQ(paper, (std::vector<std::string>{"doc", "page", "endpage", "page", "endpage", "enddoc", "end"}));
}

// ---- "Espere un momento" ----

TEST_F(PageRangeTest, AWaitWindowShowsWhileTheSpreadsheetIsWritten) {
  std::vector<std::string> order;
  const std::string target = path("clientes");
  // The observer is called with the window when it is shown and with a null pointer once it has
  // closed, so the pointer must be tested before it is used.
  setWaitNoticeObserver([&](controls::TWindow* window) {
    if (window == nullptr) {
      order.push_back("closed");
      return;
    }
    // The last word tells whether the spreadsheet was on disk at that moment; "before" shows that
    // the window comes up ahead of the file.
    order.push_back("shown " + window->cCaption() + (window->IsVisible() ? " visible" : "") +
                    (std::filesystem::exists(target + ".xls") ? " after" : " before"));
  });
  setDocumentOpener([&](const std::string&) { order.push_back("opened"); });
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      run.press(417);
    } else if (run.title() == "Por favor, escriba el nombre del fichero") {
      // The name is typed without an extension; the file is looked for with ".xls" added.
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  ListingRequest r = request();
  r.end = [&] { order.push_back("end"); };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  // The window must be gone before the request's own end routine runs, and the document is opened
  // last of all.
  EXPECT_EQ(order, (std::vector<std::string>{"shown Atención visible before", "closed", "end", "opened"}));
  EXPECT_STREQ(kWaitText, "Espere un momento, por favor");
}

TEST_F(PageRangeTest, TheWaitWindowClosesWhenTheSpreadsheetCannotBeWritten) {
  std::vector<std::string> order;
  setWaitNoticeObserver([&](controls::TWindow* window) { order.push_back(window ? "shown" : "closed"); });
  setDocumentOpener([&](const std::string&) { order.push_back("opened"); });
  const std::string target = path("clientes");
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      run.press(417);
    } else if (run.title() == "Por favor, escriba el nombre del fichero") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    } else {
      // Dialogs other than the two named above get their first button, so a message raised on the
      // way to the failure is not left unanswered.
      run.pressButton(1);
    }
  });
  ListingRequest r = request();
  // The original callback is copied before it is replaced. The new one calls the copy; going
  // through r.callback would make it call itself without end.
  const ListingCallback listing = r.callback;
  r.callback = [&](int event, int& line, int& page) {
    listing(event, line, page);
    // The disk fills up while the sheet is written, after the walk.
    if (event == kEventEnd) os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 1000);
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Failed);
  // The simulated disk error is lifted at once, before the checks below and the tests that follow
  // touch files.
  os::resetSyscalls();
  // The window closes on failure too, and "opened" is absent because there is no document to show.
  // The check after this one requires that no partial file stays behind.
  EXPECT_EQ(order, (std::vector<std::string>{"shown", "closed"}));
  EXPECT_FALSE(std::filesystem::exists(target + ".xls"));
}

}  // namespace
}  // namespace listings
