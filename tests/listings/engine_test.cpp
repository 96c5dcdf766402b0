// The listing engine: the events of a walk, the destinations, the one-listing-at-a-time guard, and a
// listing of the fixture to a text file (byte-compared) and to a spreadsheet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "base/text.h"
#include "base/transform.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "listings/file_c.h"
#include "listings/progress_dialog.h"
#include "listings_test_support.h"
#include "os/path.h"
#include "os/syscall.h"

namespace listings {
namespace {

using testing::ListingsTest;

// Runs whole listings over the client table and checks which events the walk raises, what the
// dialogs ask and what ends up on disk. Each test takes a ListingRequest from the fixture,
// replaces the callbacks it cares about and hands it to SELLISTAR, whose outcome tells how the
// walk ended. The destination comes from a switch that lists straight to a file or from a scripted
// answer to the question dialog. Callbacks run during the walk, so they read the current record
// and can abort, start a second listing or press a button. The current folder is moved to the
// test's own where a file is named by the engine.
struct Seen {
  int event;
  std::string code;
};

// Gathers the events and end calls of a listing. The seen list that the tests read is not declared
// here and holds the dialogs that appeared, not records of the Seen type above.
class EngineTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    // The requests read fields of the current record, so the table has to be open before a test
    // starts a listing.
    openClients();
  }
  // Builds the request the tests start from: it records each event with the code of the current
  // record, leaves out client 0003 and groups by GRUPO. Two of the callbacks hold this, so a
  // request must not be used after its fixture is gone.
  ListingRequest request() {
    ListingRequest r;
    r.callback = [this](int event, int&, int&) { events.push_back({event, base::trim(field("CODIGO").text())}); };
    // Refusing one record in the middle shows that the filter works: the listings hold 0001, 0002,
    // 0004 and 0005.
    r.accept = [] { return base::trim(field("CODIGO").text()) != "0003"; };
    r.groupKey = [] { return field("GRUPO"); };
    r.end = [this] { ++ends; };
    return r;
  }
  std::vector<int> eventNumbers() const {
    std::vector<int> out;
    for (const Seen& s : events) out.push_back(s.event);
    return out;
  }
  std::vector<Seen> events;
  int ends = 0;
  std::map<int, bool> enabled;
};

TEST_F(EngineTest, GroupsWithPageBreaksStartAPageForEveryGroup) {
  // The engine names a direct listing by itself, relative to the current folder, so the process
  // moves into the test's folder first.
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  LSETDIRECTOAFICHERO(true);
  EXPECT_EQ(SELLISTAR(request()), ListingOutcome::Listed);
  // 1 is a new page, 2 a record, 7 the end of a group and 3 the end of the listing. So 0001 and
  // 0002 share the first page, while 0004 and 0005 each get a page and a group end of their own.
  EXPECT_EQ(eventNumbers(), (std::vector<int>{1, 2, 2, 7, 1, 2, 7, 1, 2, 7, 3}));
  EXPECT_EQ(ends, 1);
  // When a group closes, the walk already stands on the first record of the next one: events[3]
  // closes the group of 0002 but carries 0004. A callback that prints totals must therefore have
  // kept what it needs from the group.
  EXPECT_EQ(events[3].code, "0004") << "the group end is raised on the record that changes the key";
  EXPECT_EQ(NDESTINOLISTADO(), kDestNone);
  EXPECT_TRUE(seen.empty()) << "listing directly to a file asks nothing";
}

TEST_F(EngineTest, GroupsWithoutPageBreaksKeepThePage) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  LSETDIRECTOAFICHERO(true);
  ListingRequest r = request();
  r.pageBreakOnGroup = false;
  int lastPage = 0;
  r.callback = [&](int event, int&, int& page) {
    events.push_back({event, {}});
    lastPage = page;
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  // The same walk without the breaks: the groups still end with 7, but the page event 1 comes
  // once, at the start.
  EXPECT_EQ(eventNumbers(), (std::vector<int>{1, 2, 2, 7, 2, 7, 2, 7, 3}));
  EXPECT_EQ(lastPage, 1);
}

TEST_F(EngineTest, NothingToListSaysSoAndRunsTheEndCallback) {
  auto handler = acceptAll();
  ListingRequest r = request();
  // With no record accepted the walk has nothing to show: no event is raised, one message appears,
  // and the end callback still runs so that the caller can clean up.
  r.accept = [] { return false; };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Empty);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Proceso cancelado");
  EXPECT_EQ(seen[0].text, "No hay datos con las condiciones pedidas");
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(EngineTest, ASecondListingWhileOneRunsIsRefused) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  auto handler = acceptAll();
  LSETDIRECTOAFICHERO(true);
  // The optional tells a second listing that was never tried from one that gave an outcome.
  std::optional<ListingOutcome> inner;
  ListingRequest r = request();
  r.callback = [&](int event, int&, int&) {
    // The walk raises several page events, and the check on inner keeps the second listing to a
    // single attempt.
    if (event == kEventNewPage && !inner) {
      EXPECT_TRUE(busy());
      inner = SELLISTAR(request());
    }
  };
  // The refused call must not disturb the one in progress, which goes on to its normal end.
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(*inner, ListingOutcome::Busy);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  // The guard is released with the listing, or the next one would be refused as well.
  EXPECT_FALSE(busy());
}

TEST_F(EngineTest, AbortStopsTheWalkWithoutTheEndEvents) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  LSETDIRECTOAFICHERO(true);
  ListingRequest r = request();
  r.callback = [&](int event, int&, int&) {
    events.push_back({event, {}});
    // The first record aborts, so neither the group end 7 nor the end 3 follows; the end callback
    // runs nevertheless.
    if (event == kEventDetail) ABORTAR(true);
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Cancelled);
  EXPECT_EQ(eventNumbers(), (std::vector<int>{1, 2}));
  // The abort mark is cleared on the way out, so it cannot stop the next listing.
  EXPECT_FALSE(LABORTADO());
  EXPECT_EQ(ends, 1);
}

// The fixture listed to a text file, compared byte for byte.
TEST_F(EngineTest, TextFileOfTheFixture) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  LSETDIRECTOAFICHERO(true);
  ListingRequest r = request();
  r.callback = [](int event, int& line, int& page) {
    switch (event) {
      case kEventNewPage:
        SAYLISTADO(0, 0, base::Value("CLIENTES"));
        SAYLISTADO(0, 30, base::Value("Hoja " + std::to_string(page)));
        // line belongs to the engine and is set by reference: the first record goes on row 2,
        // which leaves row 1 empty below the heading.
        line = 2;
        break;
      case kEventDetail: {
        // Row -1 stands for the current line, so the three calls of one record land side by side;
        // the engine moves down between records.
        SAYLISTADO(-1, 0, field("CODIGO"));
        SAYLISTADO(-1, 5, base::Value(base::trim(field("NOMBRE").text())));
        SayOptions o;
        o.picture = "@E 999,999.99";
        // Right alignment makes 37 the last column of the amount. The picture is ten characters
        // wide, so the figure fills columns 28 to 37.
        o.right = true;
        SAYLISTADO(-1, 37, field("IMPORTE"), o);
        break;
      }
      case kEventEnd:
        // The rule runs over columns 0 to 37, both included, which gives the 38 dashes of the
        // expected text.
        LINLISTADO(line, 0, line, 37);
        SAYLISTADO(line + 1, 0, base::Value("Fin"));
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  const std::string name = CLISTADOFICHERO();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.substr(0, 3), "lst");
  auto amount = [](double v) { return base::transform(base::Value(v), "@E 999,999.99"); };
  auto detail = [&](const std::string& code, const std::string& name, double v) {
    const std::string left = code + " " + name;
    // Pads code and name to 28 characters, the column where the ten characters of the amount
    // begin.
    return left + std::string(28 - left.size(), ' ') + amount(v);
  };
  // Eight letters and 22 spaces bring the page text to column 30, where the callback puts it.
  const std::string header1 = "CLIENTES" + std::string(22, ' ') + "Hoja ";
  // In the text file a page change is four line ends, that is three empty lines, and no form feed.
  // The heading comes back with the next page number for each group, and the closing text has no
  // line end after it.
  const std::string expected = header1 + "1\r\n\r\n" + detail("0001", "Ana López", 12.5) + "\r\n" +
                               detail("0002", "Bernardo", -3) + "\r\n\r\n\r\n\r\n" + header1 + "2\r\n\r\n" +
                               detail("0004", "Dolores; Díaz", 1234.56) + "\r\n\r\n\r\n\r\n" + header1 +
                               "3\r\n\r\n" + detail("0005", "Eugenio \"Queno\"", 70000) + "\r\n" +
                               std::string(38, '-') + "\r\nFin";
  EXPECT_EQ(fixtures::readBytes(path(name)), expected);
}

TEST_F(EngineTest, TheQuestionOffersWhatWorksWithoutAPrinter) {
  const std::string target = path("clientes.txt");
  // One handler serves the dialogs of the listing: the question is known by its resource name, the
  // file dialog that follows by its title.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      enabled[410] = run.control(410)->isControlEnabled();
      enabled[412] = run.control(412)->isControlEnabled();
      enabled[413] = run.control(413)->isControlEnabled();
      enabled[414] = run.control(414)->isControlEnabled();
      enabled[415] = run.control(415)->isControlEnabled();
      enabled[416] = run.control(416)->isControlEnabled();
      enabled[417] = run.control(417)->isControlEnabled();
      // The button states are read before this press, since it ends the question and leads to the
      // file name.
      run.press(414);
    } else if (run.title() == " Fichero de listado") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  EXPECT_EQ(SELLISTAR(request()), ListingOutcome::Listed);
  EXPECT_FALSE(enabled[410]);
  EXPECT_FALSE(enabled[412]);
  EXPECT_TRUE(enabled[413]) << "the viewer shows a listing without a printer";
  EXPECT_TRUE(enabled[415]) << "a web page is measured on the virtual device";
  EXPECT_TRUE(enabled[416]);
  EXPECT_TRUE(enabled[414]);
  EXPECT_TRUE(enabled[417]);
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0].controls[101], "No hay impresoras instaladas en la aplicación");
  // CLISTADOFICHERO gives the name in the program's own form, so it is turned into a host path
  // before it is compared.
  EXPECT_EQ(os::hostPath(CLISTADOFICHERO()), target);
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(EngineTest, TheQuestionByNameGivesItsAnswersBackByReference) {
  // The three ways out of the question: button 414 chooses a file, 417 a spreadsheet, and 400
  // cancels, which is reported as destination -1.
  struct Case {
    int button;
    int destination;
  } cases[] = {{414, kDestFile}, {417, kDestSpreadsheet}, {400, -1}};
  for (const Case& c : cases) {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20070") run.press(c.button);
    });
    // The first argument combines the destinations on offer. The vector is passed by reference, so
    // the answers are read from the same elements after the call.
    std::vector<base::Value> args = {base::Value(kDestFile | kDestSpreadsheet), base::Value(0), base::Value(true),
                                     base::Value(""), base::Value(2), base::Value(3)};
    // The result is 1 even when the question was cancelled, so a caller has to look at the second
    // argument to learn what was chosen.
    EXPECT_EQ(base::callFunction("SELDESTINO", args).number(), 1) << c.button;
    EXPECT_EQ(args[1].number(), c.destination) << c.button;
    EXPECT_EQ(args[4].number(), 2);
    EXPECT_EQ(args[5].number(), 3);
  }
}

TEST_F(EngineTest, CancellingTheQuestionRunsTheEndCallback) {
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(400);
  });
  // Cancelled before the walk starts: no event is raised, but the end callback runs once, as it
  // does after a listing.
  EXPECT_EQ(SELLISTAR(request()), ListingOutcome::Cancelled);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(EngineTest, SpreadsheetDestinationWritesAndOpensTheSheet) {
  std::vector<std::string> opened;
  // Records the name it is given in place of opening the sheet, so the test starts no program.
  setDocumentOpener([&](const std::string& f) { opened.push_back(f); });
  // Given without an extension; the engine adds .xls both to the file and to the name it reports.
  const std::string target = path("clientes");
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      run.press(417);
    } else if (run.title() == "Por favor, escriba el nombre del fichero") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  ListingRequest r = request();
  r.callback = [](int event, int&, int&) {
    if (event == kEventDetail) {
      SAYLISTADO(-1, 0, field("CODIGO"));
      SAYLISTADO(-1, 10, field("IMPORTE"), SayOptions{"@E 999,999.99"});
    }
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(os::hostPath(opened[0]), target + ".xls");
  EXPECT_EQ(os::hostPath(CLISTADOFICHERO()), target + ".xls");
  const std::string bytes = fixtures::readBytes(target + ".xls");
  // Must hold before the checks below: size() - 4 would wrap round on a shorter file.
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x09\x00\x04\x00", 4));
  // Comparing the last bytes as well as the first shows that the sheet was written to its end. The
  // strings need their length because they contain zeros.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0A\x00\x00\x00", 4));
}

TEST_F(EngineTest, ASpreadsheetBeyondTheFormatsColumnsIsCutAndSaysSo) {
  setDocumentOpener([](const std::string&) {});
  const std::string target = path("ancho.xls");
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      run.press(417);
    } else if (run.title() == "Por favor, escriba el nombre del fichero") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    } else {
      // The remaining dialog is the notice that the listing was cut, and button 1 closes it.
      run.pressButton(1);
    }
  });
  ListingRequest r = request();
  // Puts 300 values on each record's line, at columns 0, 2, 4 up to 598, which is more than the
  // 256 columns the format can hold.
  r.callback = [](int event, int&, int&) {
    if (event == kEventDetail)
      for (int c = 0; c < 300; ++c) SAYLISTADO(-1, c * 2, base::Value("x"));
  };
  // A cut sheet still counts as listed, and the file is kept; the message is what tells the person
  // about the loss.
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().title, "Atención");
  EXPECT_EQ(seen.back().text, "La hoja de cálculo admite 256 columnas y 16384 filas: el listado se ha recortado.");
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(EngineTest, NoSpreadsheetNameCancels) {
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(417);
    else if (run.title() == "Por favor, escriba el nombre del fichero") run.close();
  });
  // Closing the name dialog cancels the whole listing, with a message and with the end callback,
  // and does not lead back to the question.
  EXPECT_EQ(SELLISTAR(request()), ListingOutcome::Cancelled);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Operación cancelada");
  EXPECT_EQ(ends, 1);
}

// A text listing into a file that exists: written beside it and renamed over it only when it is
// complete; a write that fails in the middle, or a cancelled listing, leaves the earlier file.
TEST_F(EngineTest, TheTextFileReplacesTheEarlierOneOnlyWhenComplete) {
  struct Case {
    const char* id;
    int failWrite;  // the write call that fails (0: none)
    bool abort;
    ListingOutcome outcome;
    bool replaced;
  };
  const Case cases[] = {
      {"complete", 0, false, ListingOutcome::Listed, true},
      {"write fails in the middle", 2, false, ListingOutcome::Failed, false},
      {"cancelled", 0, true, ListingOutcome::Cancelled, false},
  };
  // Lists the file names in the folder, to be compared before and after a listing so that a
  // leftover under an unforeseen name is found too.
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (e.path().filename().string().rfind("GesPrn", 0) != 0) out.insert(e.path().filename().string());  // the printer table
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string target = path("clientes.txt");
    fixtures::writeBytes(target, "EARLIER LISTING");
    // An earlier case leaves the table wherever its walk stopped, so each case starts again from
    // the first record.
    dbf::currentArea()->goTop();
    events.clear();
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20070") {
        run.press(414);
      } else if (run.title() == " Fichero de listado") {
        run.typeText(gui::kPathEdit, target);
        run.press(1);
      } else {
        run.pressButton(1);  // yes, replace it; then the error's message
      }
    });
    // Taken once the earlier file is in place, so the same set is right whether that file is
    // replaced or kept.
    const std::set<std::string> before = names();
    ListingRequest r = request();
    int details = 0;
    r.callback = [&](int event, int&, int&) {
      if (event != kEventDetail) return;
      ++details;
      // Armed at the first record and not before the listing, so that writes made earlier do not
      // use up the count. With failWrite 2 the first write from here on succeeds and the second
      // reports a full disk.
      if (details == 1 && c.failWrite > 0) os::failNthCall(os::SyscallKind::Pwrite, c.failWrite, ENOSPC);
      SAYLISTADO(-1, 0, field("CODIGO"));
      // Aborts after the second record has been printed, when the listing already has something to
      // lose.
      if (details == 2 && c.abort) ABORTAR(true);
    };
    EXPECT_EQ(SELLISTAR(r), c.outcome);
    // Taken off before the file is read and before the next case, which must run with normal
    // system calls.
    os::resetSyscalls();
    const std::string now = fixtures::readBytes(target);
    if (c.replaced)
      EXPECT_EQ(now.substr(0, 4), "0001");
    else
      EXPECT_EQ(now, "EARLIER LISTING");
    // No temporary file is left beside it.
    EXPECT_EQ(names(), before);
  }
}

// The progress dialog 20044 over a text listing: its labels, the main window disabled while the
// listing runs, and its button 551 stopping the listing; a stopped listing leaves no file behind,
// neither under the chosen name nor in the temporary folder, and names none as the last one written.
TEST_F(EngineTest, TheProgressDialogShowsTheListingAndItsButtonStopsIt) {
  struct Case {
    const char* id;
    bool direct;      // listed directly to a temporary file (no questions)
    bool stop;        // the button is pressed at the second record
  };
  const Case cases[] = {
      {"chosen file, stopped", false, true},
      {"temporary file, stopped", true, true},
      {"chosen file, to the end", false, false},
  };
  // The engine disables the main window during a listing, so the test has to provide one.
  auto main = controls::TWindow::New(0, 0, 300, 400, "Principal");
  controls::setMainWindow(main.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string target = path("clientes.txt");
    (void)std::remove(target.c_str());
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    LSETDIRECTOAFICHERO(c.direct);
    dbf::currentArea()->goTop();
    seen.clear();
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20070") {
        run.press(414);
      } else if (run.title() == " Fichero de listado") {
        run.typeText(gui::kPathEdit, target);
        run.press(1);
      } else {
        run.pressButton(1);
      }
    });
    // The files of the folder, but the user's printer table that the destination question makes.
    auto files = [&] {
      std::set<std::string> out;
      for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        if (e.path().filename().string().rfind("GesPrn", 0) != 0) out.insert(e.path().filename().string());
      return out;
    };
    // Taken after any earlier target was removed, so a stopped listing has to bring the folder
    // back to exactly this set.
    const std::set<std::string> before = files();
    ListingRequest r = request();
    int details = 0;
    std::map<int, std::string> shown;
    bool mainDisabled = false;
    r.callback = [&](int event, int&, int&) {
      if (event != kEventDetail) return;
      SAYLISTADO(-1, 0, field("CODIGO"));
      // Each record is counted but only the second goes further, so the labels are read and the
      // button is pressed in mid-walk, once per case. The count then tells whether a third record
      // was still visited.
      if (++details != 2) return;
      controls::TDialog* dlg = listingProgressDialog();
      // Inside a lambda a failed ASSERT leaves the callback and not the test, so the checks after
      // the listing still run.
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->cResName, "20044");
      for (int id : {101, 102, 103, 104}) shown[id] = dlg->dialogWindow()->control(id)->text();
      // Noted here because the window is enabled again by the time SELLISTAR returns.
      mainDisabled = !main->IsEnabled();
      // The press happens inside the callback; the record in hand is finished and the walk ends
      // before the next one.
      if (c.stop) dlg->dialogWindow()->control(551)->press();
    };
    const ListingOutcome outcome = SELLISTAR(r);
    EXPECT_EQ(listingProgressDialog(), nullptr);
    EXPECT_TRUE(mainDisabled) << "the main window waits while the listing runs";
    EXPECT_TRUE(main->IsEnabled()) << "and is given back afterwards";
    EXPECT_EQ(shown[101], "Sin Titulo");
    EXPECT_EQ(shown[102], "--");
    EXPECT_EQ(shown[103], "00:00");
    // With a direct listing the engine picks the name, so the label is compared only when the test
    // chose it.
    if (!c.direct) {
      EXPECT_EQ(os::hostPath(shown[104]), target);
    }
    EXPECT_FALSE(LABORTADO());
    const std::set<std::string> after = files();
    if (c.stop) {
      EXPECT_EQ(outcome, ListingOutcome::Cancelled);
      EXPECT_EQ(details, 2) << "the walk stops at the next record";
      EXPECT_EQ(after, before) << "no file, whole or half, is left";
      EXPECT_EQ(CLISTADOFICHERO(), "") << "no file is named as the listing's";
    } else {
      EXPECT_EQ(outcome, ListingOutcome::Listed);
      EXPECT_EQ(fixtures::readBytes(target).substr(0, 4), "0001");
      EXPECT_EQ(os::hostPath(CLISTADOFICHERO()), target);
    }
  }
  // The main window is owned by this test, so it is taken out of the registration before it is
  // destroyed.
  controls::setMainWindow(nullptr);
}

// A moved-from TFileC holds nothing: neither its destructor nor a Close touches the file it gave.
TEST_F(EngineTest, AMovedFileObjectNeverClosesTwice) {
  // A file under a given name and a temporary one both have to hand over cleanly.
  for (int mode : {TFileC::kByName, TFileC::kTemporary}) {
    const std::string name = path("movido.lst");
    TFileC moved = TFileC::New(name, true, mode, "lst");
    ASSERT_TRUE(moved.lOpen());
    // An optional lets the test destroy the object at a chosen moment, with reset, while the other
    // one is still in use.
    std::optional<TFileC> first(std::move(moved));
    // After the move the source counts as not open: closing it succeeds without effect and writing
    // takes 0 bytes.
    EXPECT_FALSE(moved.lOpen());
    EXPECT_TRUE(moved.Close());
    EXPECT_EQ(moved.nWrite(base::Value("x")), 0u);
    TFileC second = TFileC::New(path("otro.lst"));
    // second already holds a file of its own here, so this tries assignment over an open object
    // and not just construction.
    second = std::move(*first);
    first.reset();  // the moved-from object dies
    // The write comes after first has been destroyed; it takes three bytes only if that destructor
    // left the file open.
    EXPECT_EQ(second.nWrite(base::Value("abc")), 3u);
    // The name is asked of the object instead of taken from the variable above, so that the check
    // fits both modes.
    const std::string written = second.cFileName();
    EXPECT_TRUE(second.Close());
    EXPECT_EQ(fixtures::readBytes(os::hostPath(written)), "abc");
  }
}

TEST(ListingErrors, Texts) {
  EXPECT_EQ(listingErrorText(-1), "Error General");
  EXPECT_EQ(listingErrorText(-2), "Error por interrupcion del usuario");
  EXPECT_EQ(listingErrorText(-3), "Trabajo Cancelado");
  EXPECT_EQ(listingErrorText(-4), "Espacio en disco insuficiente");
  EXPECT_EQ(listingErrorText(-5), "Memoria insuficiente");
  // A number without a text gives an empty string.
  EXPECT_EQ(listingErrorText(0), "");
}

}  // namespace
}  // namespace listings
