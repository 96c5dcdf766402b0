// The waiting dialog "ESPERAR" of the bulk recalculation, the update's entry to it, the recalculation
// of one document by number and the readers of saved header totals.
#include "update/documents/recalculation_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "controls/kit/tdialog.h"
#include "controls/labels/tmeter.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "document_fixtures.h"
#include "fixtures/installation.h"
#include "frame/folders.h"
#include "frame/netuse.h"
#include "gui/application.h"
#include "gui/dialog_window.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/syscall.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/documents/saved_totals.h"
#include "update/documents/single_recalculation.h"
#include "update/run/company_workers.h"

namespace update {

namespace {

using base::Value;
using testing::Record;

// The dialog as the bulk run drives it, with what its meter displayed after every step.
class WatchedDialog : public RecalculationDialog {
 public:
  void setValue(double value) override {
    RecalculationDialog::setValue(value);
    shownTexts.push_back(meter().shownText());
    visible.push_back(dialog().IsVisible());
  }
  std::vector<std::string> shownTexts;
  std::vector<bool> visible;
};

class RecalculationDialogTest : public testing::DocumentTest {
 protected:
  // Every table of the nine walks, empty but for the records given to the supplier orders.
  void makeEveryDocumentTable(const std::vector<Record>& supplierOrders = {}, const std::vector<Record>& orderLines = {}) {
    makeCommonTables();
    const struct {
      const char* header;
      const char* lines;
      const char* breakdown;
      const char* number;
      const char* key;
      int pendingTag;
    } documents[] = {
        {"PedProT", "PedProL", "", "nNumPed", "nNumPed", 3},
        {"AlbProT", "AlbProL", "", "nNumAlb", "nNumAlb", 4},
        {"FacProT", "FacProL", "FacProB", "nNumFac", "cSerie+Str(nNumFac,7)", 6},
        {"PreCliT", "PreCliL", "PreCliB", "nNumPre", "nNumPre", 5},
        {"PedCliT", "PedCliL", "PedCliB", "nNumPed", "nNumPed", 4},
        {"AlbCliT", "AlbCliL", "AlbCliB", "nNumAlb", "nNumAlb", 4},
        {"FacCliT", "FacCliL", "FacCliB", "nNumFac", "cSerie+Str(nNumFac,9)", 10},
        {"TicketT", "TicketL", "TicketB", "nNumTicket", "cSerie+Str(nNumTicket,9)", 3},
        {"HTicketT", "HTicketL", "HTicketB", "nNumTicket", "cSerie+Str(nNumTicket,9)", 7},
    };
    for (const auto& d : documents) {
      const bool orders = std::string_view(d.header) == "PedProT";
      make({d.header, testing::documentHeaderFields(d.number), testing::headerTags(d.key, d.pendingTag)},
           orders ? supplierOrders : std::vector<Record>{});
      make({d.lines, testing::documentLineFields(d.number), {d.key}}, orders ? orderLines : std::vector<Record>{});
      if (*d.breakdown != '\0') make({d.breakdown, testing::breakdownFields(d.number), {d.key}});
    }
    make({"Recibos", {{"cSerie", 'C', 1, 0}, {"nNumFac", 'N', 9, 0}}, {"cSerie+Str(nNumFac,9)"}});
    make({"Agrupar", {{"cSerie", 'C', 1, 0}}, {"cSerie"}});
    const std::vector<dbf::FieldSpec> link{{"cFacRec", 'C', 10, 0}, {"cFacOrigen", 'C', 10, 0}, {"cAbono", 'C', 10, 0}};
    for (const char* name : {"FacRecD", "FacRecDP"}) make({name, link, {"cFacOrigen", "cFacRec"}});
    for (const char* name : {"FacRec", "FacRecP"}) make({name, link, {"cAbono", "cAbono", "cFacRec"}});
  }

  const std::vector<Record> twoOrders{{{"nNumPed", 1.0}, {"nPortes", 10.0}}, {{"nNumPed", 2.0}}};
  const std::vector<Record> theirLines{{{"nNumPed", 1.0}, {"nCanPed", 1.0}, {"nPreDiv", 50.0}},
                                       {{"nNumPed", 2.0}, {"nCanPed", 2.0}, {"nPreDiv", 15.0}}};
};

TEST_F(RecalculationDialogTest, TheWaitingDialogShowsTheMeterOfEachTableAsTheRunGoes) {
  makeEveryDocumentTable(twoOrders, theirLines);
  WatchedDialog dialog;
  EXPECT_EQ(dialog.dialog().cResName, "ESPERAR");
  EXPECT_EQ(dialog.dialog().dialogWindow()->title(), "Recalculando totales de documentos");
  EXPECT_FALSE(dialog.dialog().IsVisible());  // hidden until the run has something to show
  EXPECT_EQ(currentRecalculationDialog(), &dialog);
  RECALCULARDOCUMENTOS(dir(), dialog, true);

  // The supplier orders: the meter counts the two documents of the table, then shows it done.
  ASSERT_GE(dialog.shownTexts.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(dialog.shownTexts[i].find("Pedidos de Proveedores"), std::string::npos) << dialog.shownTexts[i];
  EXPECT_NE(dialog.shownTexts[0], dialog.shownTexts[1]);  // the display moves on with each document
  EXPECT_NE(dialog.shownTexts[1], dialog.shownTexts[2]);
  EXPECT_EQ(dialog.visible[1], true);                    // a full run shows the dialog
  EXPECT_EQ(dialog.meter().nTotal, 0);                   // the last table, closed tickets, is empty
  EXPECT_NE(dialog.meter().cText.find("Tickets Cerrados"), std::string::npos);
  EXPECT_TRUE(dialog.dialog().IsVisible());
  dialog.end();
  EXPECT_FALSE(dialog.dialog().IsVisible());

  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 60);
}

// The host paths of the tables opened while the recording table of system calls is in use.
std::vector<std::string> g_bulkRunOpens;
int recordBulkRunOpen(const char* path, int flags, mode_t mode) {
  g_bulkRunOpens.emplace_back(path);
  return os::defaultSyscalls().open(path, flags, mode);
}

// The tables every walk reads (rates, articles, parties, receipts, links) are opened once for the
// nine walks of a bulk run, and closed when it ends; the documents come out as before.
// The waiting dialogs of the recalculation that show while a walk runs: how many times one shows, and
// how many different dialogs do.
class WaitingDialogs : public QObject {
 public:
  WaitingDialogs() {
    gui::ensureApplication();
    qApp->installEventFilter(this);
  }
  ~WaitingDialogs() override { qApp->removeEventFilter(this); }
  int shows = 0;
  int dialogs = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Show && window != nullptr && window->isWindow() &&
        window->windowTitle() == "Recalculando totales de documentos") {
      ++shows;
      if (last_.isNull() || last_.data() != window) ++dialogs;
      last_ = window;
    }
    return false;
  }

 private:
  QPointer<QWidget> last_;
};

// The waiting dialog is not put on the screen to be hidden at once when it is built (a window
// manager may map such a window after the program hid it, and the next show then meets a mapped
// window): the first show of the run opens it, and each later one shows it again.
TEST_F(RecalculationDialogTest, TheWaitingDialogIsFirstShownWhenTheRunShowsIt) {
  WaitingDialogs seen;
  RecalculationDialog dialog;
  gui::runPendingEvents();
  EXPECT_EQ(seen.shows, 0);
  EXPECT_FALSE(dialog.dialog().IsVisible());
  dialog.show();
  EXPECT_EQ(seen.shows, 1);
  EXPECT_TRUE(dialog.dialog().IsVisible());
  dialog.setAside();
  EXPECT_FALSE(dialog.dialog().IsVisible());
  dialog.takeUp();
  dialog.show();
  EXPECT_EQ(seen.shows, 2);
  EXPECT_TRUE(dialog.dialog().IsVisible());
  dialog.end();
  EXPECT_FALSE(dialog.dialog().IsVisible());
}

// Companies converted in workers recalculate their documents by name: each recalculation shows on the
// program's waiting dialog in its company's turn and hides at its end, one dialog for the whole walk,
// ended with it, rather than one built for every company.
TEST_F(RecalculationDialogTest, TheWorkersRecalculationsShowOnOneWaitingDialog) {
  makeEveryDocumentTable(twoOrders, theirLines);
  fixtures::DestinationPlan plan;
  plan.companies = fixtures::companiesWithCodes("EMPRESA", 4);
  ASSERT_TRUE(fixtures::buildDestination(destination(), plan));
  runSetUp().destinationFolder = destination();
  runSetUp().originFolder = path("ORIGEN");
  ASSERT_TRUE(frame::LNETUSE(destination() + "\\DBF\\Empresa", true, 1, "Empresa"));
  ASSERT_TRUE(dbf::areaOf("Empresa")->createTag("CodEmp", "CodEmp"));
  setCompanyWorkers(1);
  WaitingDialogs seen;
  int recalculated = 0;
  forEachCompanyAside(
      [&](CompanyTurn& turn) {
        if (turn.convertsCommonTables()) return true;
        ++recalculated;
        base::Value args[] = {base::Value(dir())};
        (void)base::callFunction("RECALCULARDOCUMENTOS", args);
        return true;
      },
      companyWorkers());
  setCompanyWorkers(0);
  EXPECT_EQ(recalculated, 0) << "the workers' own memory is not the program's";
  EXPECT_GE(seen.shows, 3);  // each company's run shows it
  EXPECT_EQ(seen.dialogs, 1);
  EXPECT_EQ(currentRecalculationDialog(), nullptr);
}

TEST_F(RecalculationDialogTest, TheBulkRunOpensTheTablesItsWalksShareOnce) {
  makeEveryDocumentTable(twoOrders, theirLines);
  g_bulkRunOpens.clear();
  os::syscalls().open = recordBulkRunOpen;
  {
    WatchedDialog dialog;
    RECALCULARDOCUMENTOS(dir(), dialog, true);
    dialog.end();
  }
  os::resetSyscalls();
  const auto opens = [](const char* name) {
    int count = 0;
    for (const std::string& path : g_bulkRunOpens) {
      if (path.size() > std::string_view(name).size() && path.ends_with(std::string("/") + name)) ++count;
    }
    return count;
  };
  for (const char* shared : {"Ivas.dbf", "Articulo.dbf", "Clientes.dbf", "Proveedo.dbf", "Recibos.dbf", "Agrupar.dbf",
                             "FacRec.dbf", "FacRecD.dbf", "FacRecP.dbf", "FacRecDP.dbf"}) {
    EXPECT_EQ(opens(shared), 1) << shared;
  }
  EXPECT_EQ(opens("PedProT.dbf"), 1);
  EXPECT_EQ(opens("HTicketL.dbf"), 1);
  for (const char* alias : {"Ivas", "Articulo", "Clientes", "Proveedo", "Recibos", "FacRecDP", "PedProT"}) {
    EXPECT_EQ(dbf::areaOf(alias), nullptr) << alias << " is left open";
  }
  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 60);
}

// Each line of a bulk run is valued by its own article and each rate row takes the surcharge rate of
// its own VAT rate, however often articles and rates come back in the run; a later run sees the
// articles as they are by then.
TEST_F(RecalculationDialogTest, EachLineOfABulkRunIsValuedByItsArticleAsItIsThen) {
  makeEveryDocumentTable();
  const std::string key = "cSerie+Str(nNumFac,9)";
  const auto invoice = [](double number) {
    return Record{{"cSerie", "A"}, {"nNumFac", number}, {"nTipoIva", 1.0}, {"lRecargo", true}};
  };
  const auto line = [](double number, const char* article, double price, double rate) {
    return Record{{"cSerie", "A"}, {"nNumFac", number}, {"cRef", article}, {"nCanEnt", 1.0}, {"nPreUnit", price}, {"nIva", rate}};
  };
  make({"FacCliT", testing::documentHeaderFields("nNumFac"), testing::headerTags(key, 10)}, {invoice(1), invoice(2), invoice(3)});
  make({"FacCliL", testing::documentLineFields("nNumFac"), {key}},
       {line(1, "ANTICIPO", 100, 21), line(1, "TORNILLO", 10, 10), line(2, "TORNILLO", 20, 21),
        line(2, "ANTICIPO", 50, 10), line(3, "TORNILLO", 30, 10), line(3, "TORNILLO", 5, 4)});
  const auto run = [this] {
    WatchedDialog dialog;
    RECALCULARDOCUMENTOS(dir(), dialog, true);
    dialog.end();
  };
  // The invoice, then its breakdown row of the rate: {advances, surcharge rate}.
  const auto figures = [this](const char* invoiceKey, double rate) {
    open("FacCliT");
    open("FacCliB");
    EXPECT_TRUE(area("FacCliT").seek(Value(invoiceKey), false)) << invoiceKey;
    const double advances = numberIn("FacCliT", "nTotAnti");
    double surchargeRate = -1;
    for (bool on = area("FacCliB").seek(Value(invoiceKey), false); on && !area("FacCliB").eof(); (void)area("FacCliB").skip()) {
      if (numberIn("FacCliB", "nNumFac") == numberIn("FacCliT", "nNumFac") && numberIn("FacCliB", "nIva") == rate) {
        surchargeRate = numberIn("FacCliB", "nRec");
      }
    }
    (void)dbf::closeArea(dbf::areaNumberOf("FacCliT"));
    (void)dbf::closeArea(dbf::areaNumberOf("FacCliB"));
    return std::pair{advances, surchargeRate};
  };
  const struct {
    const char* invoice;
    double rate;
    double advancesBefore, advancesAfter;  // TORNILLO not an advance, then one
    double surchargeRate;
  } cases[] = {
      {"A        1", 21, 100, 110, 5.2},
      {"A        1", 10, 100, 110, 1.4},
      {"A        2", 21, 50, 70, 5.2},
      {"A        2", 10, 50, 70, 1.4},
      {"A        3", 10, 0, 35, 1.4},
      {"A        3", 4, 0, 35, 0.5},
  };
  run();
  for (const auto& c : cases) {
    const auto [advances, surchargeRate] = figures(c.invoice, c.rate);
    EXPECT_DOUBLE_EQ(advances, c.advancesBefore) << c.invoice;
    EXPECT_DOUBLE_EQ(surchargeRate, c.surchargeRate) << c.invoice << " " << c.rate;
  }

  open("Articulo");
  ASSERT_TRUE(area("Articulo").seek(Value("TORNILLO"), false));
  ASSERT_TRUE(area("Articulo").fieldPut(area("Articulo").fieldPos("lAnticipo"), Value(true)));
  ASSERT_TRUE(dbf::closeArea(dbf::areaNumberOf("Articulo")));
  run();
  for (const auto& c : cases) {
    const auto [advances, surchargeRate] = figures(c.invoice, c.rate);
    EXPECT_DOUBLE_EQ(advances, c.advancesAfter) << c.invoice;
    EXPECT_DOUBLE_EQ(surchargeRate, c.surchargeRate) << c.invoice << " " << c.rate;
  }
}

// A walk that fails ends the bulk run with the run-time error naming its table: the run is never
// taken for done with documents left at the totals of before, and the walks after it do not run.
TEST_F(RecalculationDialogTest, AWalkThatFailsEndsTheRunNamingItsTable) {
  struct Case {
    const char* what;
    std::function<void()> spoil;  // after the tables are made
    const char* description;
    const char* table;  // named by the error
    bool ordersDone;    // the supplier orders' walk, the first, ran to its end
  };
  std::unique_ptr<dbf::Table> holder;
  const Case cases[] = {
      {"a table that is not there", [&] { ASSERT_TRUE(dbf::eraseTable(path("AlbCliL.dbf"))); }, "Open error",
       "AlbCliL.dbf", true},
      {"a table another holder has open",
       [&] {
         holder = dbf::Table::open(path("FacCliT.dbf"));
         ASSERT_TRUE(holder);
       },
       "Open error", "FacCliT.dbf", true},
      {"an index that is not an index", [&] { fixtures::writeBytes(path("PreCliL.cdx"), std::string(2048, 'x')); },
       "Corruption detected", "PreCliL.dbf", true},
      {"a disk that takes no write", [] { os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000); },
       "Write error", "PedProT.dbf", false},
  };
  for (const Case& c : cases) {
    dbf::closeAllAreas();
    makeEveryDocumentTable(twoOrders, theirLines);
    os::ManualClock clock;
    auto handler = acceptAll();
    c.spoil();
    try {
      WatchedDialog dialog;
      RECALCULARDOCUMENTOS(dir(), dialog, true);
      ADD_FAILURE() << c.what << ": the run ended as a success";
    } catch (const base::RuntimeError& e) {
      EXPECT_EQ(e.description, c.description) << c.what;
      EXPECT_EQ(e.operation.rfind(std::string(c.table) + ": ", 0), 0u) << c.what << ": " << e.operation;
    }
    os::resetSyscalls();
    holder.reset();
    EXPECT_FALSE(documentTotalsFlags().quiet) << c.what;
    EXPECT_EQ(currentRecalculationDialog(), nullptr) << c.what;
    EXPECT_EQ(dbf::areaOf("Ivas"), nullptr) << c.what << ": a table the walks share is left open";
    open("PedProT");
    EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), c.ordersDone ? 60 : 0) << c.what;
    dbf::closeAllAreas();
  }
}

TEST_F(RecalculationDialogTest, TheUpdateRunsTheBulkRecalculationUnderItsDialogByName) {
  makeEveryDocumentTable(twoOrders, theirLines);
  registerDocumentTotalsFunctions();
  Value folder(dir());
  ASSERT_TRUE(base::tryCallFunction("RECALCULARDOCUMENTOSUPGRADE2011", base::Args(&folder, 1)).has_value());
  EXPECT_EQ(currentRecalculationDialog(), nullptr);  // ended once the run is over
  EXPECT_TRUE(seen.empty());                          // never modal: nothing waits on a person
  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 60);
  EXPECT_TRUE(area("PedProT").fieldGet(area("PedProT").fieldPos("lCalcula")).logicalOr(false));
}

TEST_F(RecalculationDialogTest, TheBulkRecalculationByNameShowsItsProgressOnTheWaitingDialog) {
  makeEveryDocumentTable(twoOrders, theirLines);
  registerDocumentTotalsFunctions();
  Value args[] = {Value(dir()), Value(), Value(true)};
  {
    // The dialog of a recalculation under way shows the run.
    WatchedDialog dialog;
    ASSERT_TRUE(base::tryCallFunction("RECALCULARDOCUMENTOS", args).has_value());
    ASSERT_GE(dialog.shownTexts.size(), 3u);
    EXPECT_NE(dialog.shownTexts[0].find("Pedidos de Proveedores"), std::string::npos) << dialog.shownTexts[0];
    EXPECT_NE(dialog.shownTexts[0], dialog.shownTexts[1]);
    EXPECT_TRUE(dialog.dialog().IsVisible());
  }
  EXPECT_EQ(currentRecalculationDialog(), nullptr);
  // Without one, the run opens its own for its time, never modal, and ends it.
  ASSERT_TRUE(base::tryCallFunction("RECALCULARDOCUMENTOS", args).has_value());
  EXPECT_EQ(currentRecalculationDialog(), nullptr);
  EXPECT_TRUE(seen.empty());
  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 60);
}

// ---- One document by number ---------------------------------------------------------------------

TEST_F(RecalculationDialogTest, OneDocumentIsRecalculatedByKindAndNumber) {
  makeEveryDocumentTable(twoOrders, theirLines);
  frame::CPATHDBF(dir());
  // Kind 1, the supplier order number 2: only that document changes.
  EXPECT_TRUE(RECALCULARDOCUMENTOPORNUMERO("1", "", 2));
  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 0);  // number 1 untouched
  (void)area("PedProT").skip();
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 30);
  dbf::closeAllAreas();

  struct Case {
    const char* kind;
    bool answer;
  } cases[] = {{"0", false}, {"10", false}, {"X", false}, {"", false}, {"1", true}, {"9", true}};
  for (const Case& c : cases) EXPECT_EQ(RECALCULARDOCUMENTOPORNUMERO(c.kind, "A", 5), c.answer) << c.kind;
  // By name, with the series given and ignored.
  registerDocumentTotalsFunctions();
  Value args[] = {Value("1"), Value(""), Value(1.0)};
  EXPECT_TRUE(base::callFunction("RECALCULARDOCUMENTOPORNUMERO", args).logicalOr(false));
  open("PedProT");
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 60);
}

TEST_F(RecalculationDialogTest, ADocumentWhoseTablesDoNotOpenIsAFailure) {
  frame::CPATHDBF(dir());
  auto handler = acceptAll();
  EXPECT_FALSE(RECALCULARPEDIDOPROVEEDORPORNUMERO(1));
  EXPECT_FALSE(seen.empty());  // the view layer's open-error message
}

// ---- Readers of saved header totals ------------------------------------------------------------

TEST_F(RecalculationDialogTest, TheReadersAnswerTheSavedTotals) {
  make({"Cabecera", testing::documentHeaderFields("nNumPre"), {}},
       {{{"nTotPre", 90.0}, {"nTotPed", 80.0}, {"nTotAlb", 70.0}, {"nTotBruto", 100.0}, {"nTotAnti", 5.0},
         {"nPortes", 12.0}}});
  open("Cabecera");
  SavedHeaderFigures f;
  EXPECT_DOUBLE_EQ(NTOTPRE("Cabecera", &f), 90);
  EXPECT_DOUBLE_EQ(f.gross, 100);
  EXPECT_DOUBLE_EQ(NTOTPED("Cabecera", &f), 80);
  EXPECT_TRUE(f.hasAdvances);
  EXPECT_DOUBLE_EQ(f.advances, 5);
  EXPECT_DOUBLE_EQ(NTOTALB("Cabecera", &f), 70);
  EXPECT_DOUBLE_EQ(NTOTPEDPRO("Cabecera"), 80);
  EXPECT_DOUBLE_EQ(NTOTALBPRO("Cabecera"), 70);
  EXPECT_DOUBLE_EQ(NTOTALBPRO("Cabecera", true), 58);

  // By name, the out arguments are written back into the caller's values.
  registerDocumentTotalsFunctions();
  Value ped[] = {Value("Cabecera"), Value(), Value(), Value(false), Value(0.0), Value(0.0)};
  EXPECT_DOUBLE_EQ(base::callFunction("NTOTPED", ped).number(), 80);
  EXPECT_TRUE(ped[3].logicalOr(false));
  EXPECT_DOUBLE_EQ(ped[4].number(), 100);
  EXPECT_DOUBLE_EQ(ped[5].number(), 5);
  Value alb[] = {Value("Cabecera"), Value(), Value(true)};
  EXPECT_DOUBLE_EQ(base::callFunction("NTOTALBPRO", alb).number(), 58);
  Value pre[] = {Value("Cabecera"), Value(), Value(0.0)};
  EXPECT_DOUBLE_EQ(base::callFunction("NTOTPRE", pre).number(), 90);
  EXPECT_DOUBLE_EQ(pre[2].number(), 100);
}

TEST_F(RecalculationDialogTest, TheSupplierInvoiceReaderFillsItsTotalsAndVatTableFromTheHeader) {
  makeCommonTables();
  auto fields = testing::documentHeaderFields("nNumFac");
  for (const char* n : {"nBase1", "nBase2", "nBase3", "nBaseBrut1", "nBaseBrut2", "nBaseBrut3"})
    fields.push_back(testing::amount(n));
  for (const char* n : {"nIva1", "nIva2", "nIva3", "nRec1", "nRec2", "nRec3"}) fields.push_back(testing::rate(n));
  make({"FacProT", fields, {}},
       {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nTipoIva", 1.0}, {"nBase1", 100.0}, {"nIva1", 21.0},
         {"nBaseBrut1", 100.0}, {"nTotFac", 121.0}}});
  open("Ivas");
  open("FacProT");
  Totals totals;
  VatTable vat(4);
  EXPECT_DOUBLE_EQ(NTOTFACPRO(totals, "FacProT", "Ivas", vat), 121);
  EXPECT_DOUBLE_EQ(totals.slot(1), 100);
  EXPECT_DOUBLE_EQ(vat.row(1).rate, 21);

  registerDocumentTotalsFunctions();
  Value args[] = {Value::makeArray({}), Value("FacProT"), Value(), Value("Ivas"), Value(), Value::makeArray({})};
  EXPECT_DOUBLE_EQ(base::callFunction("NTOTFACPRO", args).number(), 121);
  ASSERT_EQ(args[0].array()->size(), 8u);
  EXPECT_DOUBLE_EQ((*args[0].array())[0].number(), 100);
  ASSERT_EQ(args[5].array()->size(), 4u);
  // The header's bases are handed over in the working order: the net base is the fourth cell.
  const auto& cells = *(*args[5].array())[0].array();
  ASSERT_EQ(cells.size(), 6u);
  const double expected[6] = {21, 100, 0, 100, 0, 0};
  for (std::size_t c = 0; c < 6; ++c) EXPECT_DOUBLE_EQ(cells[c].number(), expected[c]) << "cell " << c + 1;
}

}  // namespace
}  // namespace update
