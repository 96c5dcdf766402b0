// Whole runs of the update over origins older than generation 9, document by document: a generation-7
// origin (its documents copied by name or by position, its text turned from the DOS code page) and
// the DOS releases (their orders and supplier documents through the DOS field maps). Each converted
// value is checked against the origin; the records the origin deleted stay behind.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/codepage.h"
#include "base/number.h"
#include "base/text.h"
#include "fixtures/installation_dos_tables.h"
#include "fixtures/installation_windows_tables.h"
#include "whole_update_test_support.h"

namespace update2011 {
namespace {

using namespace update2011::testing;
namespace win9 = fixtures::win9;
namespace dos = fixtures::dos;

class OlderOriginDocumentsTest : public WholeUpdateTest {};

// The visible records of a table in natural order, every text turned from the DOS code page when
// `oem` (as the update turns a generation-7 company's text).
Rows readAll(const std::string& table, const std::vector<const char*>& fields, bool oem) {
  Rows rows;
  if (!frame::openForReading(table, "LEIDA")) {
    ADD_FAILURE() << "no se abre " << table;
    return rows;
  }
  dbf::WorkArea& area = *dbf::currentArea();
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    std::map<std::string, Value> row;
    for (const char* name : fields) {
      Value v;
      EXPECT_TRUE(area.fieldGet(name, v)) << table << " " << name;
      row[name] = oem && v.isText() ? Value(base::oemToAnsi(v.text())) : v;
    }
    rows.push_back(std::move(row));
  }
  dbf::closeArea(area.number());
  return rows;
}

// A table a generation-7 origin carries across with its values as they were: its fields compared,
// and how many records of the document set it must hold at least (besides the generated volume).
struct CarriedTable {
  const char* table;
  std::vector<const char*> fields;
  std::size_t documentSetRecords;
};

// A generation-7 origin: every document of the set (client orders, delivery notes and invoices,
// supplier orders, delivery notes and invoices, with their lines and comments) arrives with the
// origin's values, the lines copied by position; client documents are in pesetas; receipts take
// their state from the old paid and unpaid marks; the deleted invoice, its lines, comment and receipt
// stay behind.
TEST_F(OlderOriginDocumentsTest, AGeneration7OriginArrivesDocumentByDocument) {
  update(fixtures::originOf(fixtures::OriginKind::Windows7));
  const std::string originFolder = origin() + "\\DBF\\";
  const CarriedTable tables[] = {
      {"PedCliT", {"nNumPed", "cCodCli", "dFecPed", "cEstado", "cCodAlm", "nTotNeto", "nTotPed", "nTotalIva", "nTotFac"}, 1},
      {"PedCliL", {"nNumPed", "cRef", "cDetalle", "nCanPed", "nCanEnt", "nPreUnit", "nDto", "nIva"}, 2},
      {"AlbCliT", {"nNumAlb", "cCodCli", "dFecAlb", "lFacturado", "nNumPed", "nTipoAlb", "nTotAlb", "nTotFac"}, 2},
      {"AlbCliL", {"nNumAlb", "cRef", "cDetalle", "nCanEnt", "nPreUnit", "nDto", "nIva", "dFecStock"}, 2},
      {"AlbCliC", {"nNumAlb", "cComent"}, 1},
      {"FacCliT", {"cSerie", "nNumFac", "dFecFac", "cCodCli", "nTipoFac", "nNumAlb", "nTotNeto", "nTotalIva", "nTotFac"}, 3},
      {"FacCliL", {"cSerie", "nNumFac", "cRef", "cDetalle", "nCanEnt", "nPreUnit", "nDto", "nIva", "lRegalo"}, 5},
      {"FacCliC", {"cSerie", "nNumFac", "cComent"}, 2},
      {"PedProT", {"nNumPed", "cCodPro", "dFecPed", "cEstado", "nTotPed"}, 1},
      {"PedProL", {"nNumPed", "cRef", "cDetalle", "nCanPed", "nCanEnt", "nPreDiv"}, 1},
      {"AlbProT", {"nNumAlb", "cCodPro", "dFecAlb", "SuAlbaran", "nNumPed", "nTotAlb"}, 1},
      {"AlbProL", {"nNumAlb", "cRef", "cDetalle", "nCanEnt", "nPreDiv"}, 1},
      {"FacProT", {"cSerie", "nNumFac", "cCodPro", "dFecFac", "cSuFac", "nTotNeto", "nTotalIva", "nTotFac"}, 1},
      {"FacProL", {"cSerie", "nNumFac", "cRef", "cDetalle", "nCanEnt", "nPreUnit", "nIva"}, 1},
      {"Recibos", {"cSerie", "nNumFac", "cContador", "cCodCli", "dFecExped", "dFecVcto", "nImporte", "nNumRem"}, 4},
  };
  for (const CarriedTable& c : tables) {
    SCOPED_TRACE(c.table);
    const Rows expected = readAll(originFolder + c.table, c.fields, true);
    const Rows arrived = readAll(to(c.table), c.fields, false);
    ASSERT_EQ(arrived.size(), expected.size());
    EXPECT_GE(arrived.size(), c.documentSetRecords);
    for (std::size_t i = 0; i < arrived.size(); ++i) {
      for (const char* name : c.fields) {
        EXPECT_TRUE(base::exactlyEquals(arrived[i].at(name), expected[i].at(name)))
            << i << " " << name << ": " << textOf(arrived[i].at(name)) << " / " << textOf(expected[i].at(name));
      }
    }
  }

  // The documents of the set are there, by their keys, with the accents of the origin.
  const auto orders = grouped(to("PedCliL"), {"nNumPed"}, {"cRef", "cDetalle"});
  ASSERT_EQ(orders.count(numberKey(win9::clientOrder().number)), 1u);
  EXPECT_EQ(trimmed(orders.at(numberKey(win9::clientOrder().number))[1].at("cDetalle")), win9::clientOrder().lines[1].detail);
  const auto invoices = grouped(to("FacCliT"), {"cSerie", "nNumFac"}, {"cCodDiv", "nValDiv"});
  const auto invoiceLines = grouped(to("FacCliL"), {"cSerie", "nNumFac"}, {"cRef"});
  const auto invoiceComments = grouped(to("FacCliC"), {"cSerie", "nNumFac"}, {"cComent"});
  for (const win9::ClientInvoice& invoice : win9::clientInvoices()) {
    const std::string key = invoice.series + "/" + numberKey(invoice.number);
    SCOPED_TRACE(key);
    EXPECT_EQ(invoices.count(key), invoice.deleted ? 0u : 1u);
    EXPECT_EQ(invoiceLines.count(key) ? invoiceLines.at(key).size() : 0u, invoice.deleted ? 0u : invoice.lines.size());
    EXPECT_EQ(invoiceComments.count(key), invoice.deleted || invoice.comment.empty() ? 0u : 1u);
    if (invoice.deleted) continue;
    // Client documents of an old Windows origin are in pesetas.
    EXPECT_EQ(trimmed(invoices.at(key)[0].at("cCodDiv")), "PTS");
    EXPECT_EQ(numberOf(invoices.at(key)[0].at("nValDiv")), 1);
  }
  for (const char* header : {"PedCliT", "AlbCliT"}) {
    for (const auto& row : readRows(to(header), {"cCodDiv", "nValDiv"})) {
      EXPECT_EQ(trimmed(row.at("cCodDiv")), "PTS") << header;
      EXPECT_EQ(numberOf(row.at("nValDiv")), 1) << header;
    }
  }
  // The rectifying invoice names the invoice it corrects as later releases write it (the old form
  // had the number left-aligned), its link is made from it, and its line takes the stock date of the
  // corrected invoice's line: the goods come back on the date they left.
  const auto rectifying = grouped(to("FacCliT"), {"cSerie", "nNumFac"}, {"cNumFacRec"});
  const auto stockDates = grouped(to("FacCliL"), {"cSerie", "nNumFac"}, {"dFecStock"});
  for (const win9::ClientInvoice& invoice : win9::clientInvoices()) {
    if (invoice.rectifies.empty() || invoice.deleted) continue;
    const std::string key = invoice.series + "/" + numberKey(invoice.number);
    SCOPED_TRACE(key);
    EXPECT_EQ(rectifying.at(key)[0].at("cNumFacRec").textOr("?"), base::padR(invoice.rectifies, 12));
    const std::string corrected = invoice.rectifies.substr(0, 1) + "/" + numberKey(base::val(invoice.rectifies.substr(2)));
    ASSERT_EQ(stockDates.count(corrected), 1u);
    ASSERT_EQ(stockDates.count(key), 1u);
    EXPECT_EQ(stockDates.at(key)[0].at("dFecStock").dateOr({}), stockDates.at(corrected)[0].at("dFecStock").dateOr({}));
    EXPECT_NE(stockDates.at(key)[0].at("dFecStock").dateOr({}), invoice.date);
  }
  const auto links = grouped(to("FacRecD"), {"cFacRec"}, {"cFacOrigen"});
  ASSERT_EQ(links.count(base::allTrim(win9::kRectifyingKey)), 1u);
  EXPECT_EQ(links.at(base::allTrim(win9::kRectifyingKey))[0].at("cFacOrigen").textOr("?"), win9::kRectifiedKey);

  // The delivery note invoiced later names its invoice.
  const auto notes = grouped(to("AlbCliT"), {"nNumAlb"}, {"cFactura"});
  for (const win9::ClientDeliveryNote& note : win9::clientDeliveryNotes()) {
    ASSERT_EQ(notes.count(numberKey(note.number)), 1u) << note.number;
    EXPECT_EQ(notes.at(numberKey(note.number))[0].at("cFactura").textOr("?"), note.invoiced ? "B" + base::str(11, 9) : std::string(10, ' '))
        << note.number;
  }

  // The client risk follows from the converted documents: the delivery note not invoiced (net 6.65)
  // and the receipts not paid (those in a remittance count as paid); the returned ones also unpaid.
  // Each amount is rounded to the company's result decimals: an old Windows origin's company worked in
  // whole pesetas (6.65 counts 7, 22.54 counts 23).
  struct Risk {
    const char* client;
    double reached, unpaid;
  };
  const auto risks = grouped(to("Clientes"), {"cCodCli"}, {"nRiesgoAlc", "nMorosos"});
  for (const Risk& r : {Risk{"000101", 7 + 20 + 23, 20}, Risk{"000102", 10, 10}}) {
    SCOPED_TRACE(r.client);
    ASSERT_EQ(risks.count(r.client), 1u);
    EXPECT_NEAR(numberOf(risks.at(r.client)[0].at("nRiesgoAlc")), r.reached, 0.001);
    EXPECT_NEAR(numberOf(risks.at(r.client)[0].at("nMorosos")), r.unpaid, 0.001);
  }

  // The accumulated stock figures follow from the converted documents. TOR-10: ordered from the
  // supplier 500, 200 received; 30 pending for the client order; 200 in on a delivery note; out 20
  // delivered and 100 invoiced directly. CAÑ-2: 10 in on a supplier invoice; out 4 delivered and 1
  // given away. KIT-1 is a plain article here (kits came later): 2 pending, 1 invoiced.
  struct Figures {
    const char* reference;
    double pendingReceipt, pendingService, entries, exits;
  };
  const auto figures = grouped(to("Articulo"), {"cRef"}, {"nPendRec", "nPendSer", "nEntAcu", "nSalAcu"});
  for (const Figures& f : {Figures{"TOR-10", 300, 30, 200, 120}, Figures{"CAÑ-2", 0, 0, 10, 5}, Figures{"KIT-1", 0, 2, 0, 1}}) {
    SCOPED_TRACE(f.reference);
    ASSERT_EQ(figures.count(f.reference), 1u);
    const auto& row = figures.at(f.reference)[0];
    EXPECT_EQ(numberOf(row.at("nPendRec")), f.pendingReceipt);
    EXPECT_EQ(numberOf(row.at("nPendSer")), f.pendingService);
    EXPECT_EQ(numberOf(row.at("nEntAcu")), f.entries);
    EXPECT_EQ(numberOf(row.at("nSalAcu")), f.exits);
  }

  // Receipts: paid, returned unpaid, else paid when in a remittance, else pending.
  const auto receipts = grouped(to("Recibos"), {"cSerie", "nNumFac", "cContador"}, {"nEstado", "cCodDiv"});
  for (const win9::Receipt& r : win9::receipts()) {
    const std::string key = r.series + "/" + numberKey(r.invoice) + "/" + base::allTrim(r.counter);
    SCOPED_TRACE(key);
    ASSERT_EQ(receipts.count(key), r.deleted ? 0u : 1u);
    if (r.deleted) continue;
    const double state = r.state == 2 ? 2 : r.state == 3 ? 3 : r.remittance != 0 ? 2 : 1;
    EXPECT_EQ(numberOf(receipts.at(key)[0].at("nEstado")), state);
    EXPECT_EQ(trimmed(receipts.at(key)[0].at("cCodDiv")), "PTS");
  }
}

// ---------------------------------------------------------------------------------------------
// DOS releases
// ---------------------------------------------------------------------------------------------

std::string dosCode(int n) { return base::padL(std::to_string(n), 6, '0'); }

// Which table and fields a kind of DOS document arrives in.
struct DosDocumentCase {
  const char* name;
  const std::vector<dos::Document>& (*documents)();
  const char* headers;
  const char* lines;
  const char* number;
  const char* date;
  const char* partner;
  const char* units;
  const char* price;
  bool client;      // a client's document: discount and VAT on its lines
  bool supplierNote;  // a supplier delivery note: its order, and its lines dated with it
};

const DosDocumentCase kDosDocuments[] = {
    {"ClientOrders", dos::clientOrders, "PedCliT", "PedCliL", "nNumPed", "dFecPed", "cCodCli", "nCanPed", "nPreUnit", true, false},
    {"SupplierOrders", dos::supplierOrders, "PedProT", "PedProL", "nNumPed", "dFecPed", "cCodPro", "nCanPed", "nPreDiv", false, false},
    {"SupplierDeliveryNotes", dos::supplierDeliveryNotes, "AlbProT", "AlbProL", "nNumAlb", "dFecAlb", "cCodPro", "nCanEnt", "nPreDiv",
     false, true},
};

class DosDocumentsTest : public OlderOriginDocumentsTest, public ::testing::WithParamInterface<fixtures::OriginKind> {};

// Client orders, supplier orders and supplier delivery notes of each DOS release arrive with their
// lines through the field maps: codes of the new form, references in capitals with the article's
// description, quantities, prices, discounts and the VAT of the article's type; the deleted document
// and its lines stay behind.
TEST_P(DosDocumentsTest, OrdersAndSupplierDeliveryNotesArriveFieldByField) {
  update(fixtures::originOf(GetParam()));
  std::map<std::string, std::string> details, vatTypes;
  for (const auto& a : readRows(to("Articulo"), {"cRef", "cDetalle", "cTipoIva"})) {
    details[trimmed(a.at("cRef"))] = trimmed(a.at("cDetalle"));
    vatTypes[trimmed(a.at("cRef"))] = trimmed(a.at("cTipoIva"));
  }
  std::map<std::string, double> rates;
  for (const auto& v : readRows(to("Ivas"), {"cTipoIva", "nPorcIva"})) rates[trimmed(v.at("cTipoIva"))] = numberOf(v.at("nPorcIva"));

  for (const DosDocumentCase& c : kDosDocuments) {
    SCOPED_TRACE(c.name);
    const Rows headers = readRows(to(c.headers), {c.number, c.date, c.partner, "cCodAlm", "cEstado", "nNumPed"});
    const Rows lines = readRows(to(c.lines), {c.number, "cRef", "cDetalle", c.units, c.price, "nDto", "nIva", "dFecStock"});
    std::size_t seenHeaders = 0, seenLines = 0;
    for (const dos::Document& d : c.documents()) {
      if (d.deleted) continue;
      SCOPED_TRACE(d.number);
      ASSERT_LT(seenHeaders, headers.size());
      const auto& h = headers[seenHeaders++];
      EXPECT_EQ(numberOf(h.at(c.number)), d.number);
      EXPECT_EQ(h.at(c.date).dateOr({}), d.date);
      EXPECT_EQ(trimmed(h.at(c.partner)), dosCode(d.partner));
      EXPECT_EQ(trimmed(h.at("cCodAlm")), "AL1");
      if (c.supplierNote) {
        EXPECT_EQ(numberOf(h.at("nNumPed")), d.order);
      } else {
        EXPECT_EQ(trimmed(h.at("cEstado")), d.state);
      }
      for (const dos::InvoiceLine& line : d.lines) {
        SCOPED_TRACE(line.reference);
        ASSERT_LT(seenLines, lines.size());
        const auto& l = lines[seenLines++];
        const std::string reference = base::upper(line.reference);
        EXPECT_EQ(numberOf(l.at(c.number)), d.number);
        EXPECT_EQ(trimmed(l.at("cRef")), reference);
        EXPECT_EQ(trimmed(l.at("cDetalle")), details[reference]);
        EXPECT_FALSE(details[reference].empty());
        EXPECT_EQ(numberOf(l.at(c.units)), line.units);
        EXPECT_EQ(numberOf(l.at(c.price)), line.price);
        if (c.client) {
          EXPECT_EQ(numberOf(l.at("nDto")), line.discount);
          EXPECT_EQ(numberOf(l.at("nIva")), rates.count(vatTypes[reference]) ? rates[vatTypes[reference]] : 15);
        }
        if (c.supplierNote) {
          EXPECT_EQ(l.at("dFecStock").dateOr({}), d.date);
        }
      }
    }
    EXPECT_EQ(headers.size(), seenHeaders) << "the deleted document stays behind";
    EXPECT_EQ(lines.size(), seenLines) << "the deleted document's lines stay behind";
  }
}

// The sales agents of a DOS origin arrive through the field map of Vendedor, their code in three
// positions and their text turned from the DOS code page; the deleted agent stays behind.
TEST_F(OlderOriginDocumentsTest, TheAgentsOfADosOriginArriveFieldByField) {
  update(fixtures::originOf(fixtures::OriginKind::Dos51));
  const auto agents = grouped(to("Agentes"), {"cCodAge"}, {"cApeAge", "cNbrAge", "cDniNif", "cDirAge", "cPobAge", "cPtlAge", "cTfoAge",
                                                           "cFaxAge", "nIrpfAge", "nCom1", "nCom2", "nCom3", "nCom4", "nCom5",
                                                           "nCom6", "cDes_Tac"});
  std::size_t seen = 0;
  for (const dos::Agent& a : dos::agents()) {
    const std::string key = std::to_string(a.code);
    SCOPED_TRACE(key);
    ASSERT_EQ(agents.count(key), a.deleted ? 0u : 1u);
    if (a.deleted) continue;
    ++seen;
    const auto& row = agents.at(key)[0];
    EXPECT_EQ(trimmed(row.at("cApeAge")), a.surname);
    EXPECT_EQ(trimmed(row.at("cNbrAge")), a.name);
    EXPECT_EQ(trimmed(row.at("cDniNif")), a.nif);
    EXPECT_EQ(trimmed(row.at("cDirAge")), a.address);
    EXPECT_EQ(trimmed(row.at("cPobAge")), a.town);
    EXPECT_EQ(trimmed(row.at("cPtlAge")), a.postCode);
    EXPECT_EQ(trimmed(row.at("cTfoAge")), a.phone);
    EXPECT_EQ(trimmed(row.at("cFaxAge")), a.fax);
    EXPECT_EQ(numberOf(row.at("nIrpfAge")), a.withholding);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(numberOf(row.at(("nCom" + std::to_string(i + 1)).c_str())), a.commission[i]) << i;
    EXPECT_EQ(trimmed(row.at("cDes_Tac")), a.surname);  // the touch-screen text takes the surname
  }
  EXPECT_EQ(agents.size(), seen);
  // The agent's code as the clients name it: three positions.
  const auto clients = grouped(to("Clientes"), {"cCodCli"}, {"cCodAge"});
  for (const dos::Client& c : dos::clients()) {
    if (c.deleted || c.agent == 0) continue;
    ASSERT_EQ(clients.count(dosCode(c.code)), 1u);
    EXPECT_EQ(clients.at(dosCode(c.code))[0].at("cCodAge").textOr("?"), base::str(c.agent, 3));
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, DosDocumentsTest,
                         ::testing::Values(fixtures::OriginKind::Dos41, fixtures::OriginKind::Dos51, fixtures::OriginKind::Dos6));

// ---------------------------------------------------------------------------------------------
// The older image index
// ---------------------------------------------------------------------------------------------

// An origin whose companies kept their pictures in the older image index (Images.dbf, no GestDoc):
// every company gets the documents of its client and its agent, each picture under its new name
// and none under its old one; the entry whose picture is gone is left out, and Error.log says so.
TEST_F(OlderOriginDocumentsTest, TheOlderImageIndexArrivesAsTheDocumentsOfEachCompany) {
  namespace fs = std::filesystem;
  fixtures::OriginPlan plan = fixtures::originOf(fixtures::OriginKind::Windows9);
  plan.olderImages = {{"CLIENTES", "000001", "IMG00001.BMP", "FACHADA DE LA TIENDA"},
                      {"AGENTES", "001", "IMG00002.BMP", "CARNÉ"},
                      {"CLIENTES", "000002", "IMG00003.BMP", "SIN FICHERO", true}};
  const fs::path state = fs::path(os::hostPath(path("estado")));
  fs::create_directories(state);
  const char* saved = ::getenv("XDG_STATE_HOME");
  const std::string savedState = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  update(plan);
  if (saved) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");

  for (const char* company : {"DBF01", "DBF02", "DBF30"}) {
    SCOPED_TRACE(company);
    const std::string folder = destination() + "\\" + company + "\\";
    const Rows documents = readRows(folder + "GestDoc", {"TipoDoc", "IdDoc", "DocName", "DESCRIP"});
    ASSERT_EQ(documents.size(), 2u);
    const std::vector<std::vector<std::string>> expected = {
        {"CLI", "CLIENTE_000001", "GD000001.BMP", "FACHADA DE LA TIENDA", "IMG00001.BMP"},
        {"AGE", "AGENTE_001", "GD000002.BMP", "CARNÉ", "IMG00002.BMP"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ((std::vector<std::string>{trimmed(documents[i].at("TipoDoc")), trimmed(documents[i].at("IdDoc")),
                                          trimmed(documents[i].at("DocName")), trimmed(documents[i].at("DESCRIP"))}),
                (std::vector<std::string>(expected[i].begin(), expected[i].begin() + 4)));
    }
    const std::map<std::string, std::string> pictures = snapshot(folder + "Images");
    EXPECT_EQ(pictures, (std::map<std::string, std::string>{{"GD000001.BMP", fixtures::olderPicture("IMG00001.BMP")},
                                                            {"GD000002.BMP", fixtures::olderPicture("IMG00002.BMP")}}));
  }
  std::ifstream in(state / "zarnsuite" / "Error.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Images.dbf sin convertir (no se encuentra su documento o su fichero): 1 (IMG00003.BMP)"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace update2011
