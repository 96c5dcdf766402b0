// Small document tables for the valuation and totals tests: each table is written with the fields
// the routines read, rows given by field name, and its index tags in order (tag n is order n).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company_settings.h"
#include "frame/masks.h"
#include "update/documents/totals.h"
#include "update/documents/valuation.h"
#include "update_layer_test_support.h"

namespace update::testing {


using Record = std::map<std::string, base::Value>;

// make() uses the name twice, as the file name before ".dbf" and as the alias the table opens
// under. The order of the fields gives their positions, and a table with no tags is written
// without an index.
struct TableShape {
  std::string name;
  std::vector<dbf::FieldSpec> fields;
  std::vector<std::string> tags;  // key expressions; the first is order 1
};

// Width 14 counts the decimal point and any sign, so the largest amount that fits is
// 99999999999.99.
inline dbf::FieldSpec amount(const char* name) { return {name, 'N', 14, 2}; }
// Six characters with two decimals hold up to 999.99.
inline dbf::FieldSpec rate(const char* name) { return {name, 'N', 6, 2}; }
inline dbf::FieldSpec logical(const char* name) { return {name, 'L', 1, 0}; }

// A meter that counts what the walks tell it.
struct RecalculationMeterStub : RecalculationMeter {
  // Copies the text, since the view may point at a buffer that is gone when the test reads texts.
  void setText(std::string_view text) override { texts.emplace_back(text); }
  void show() override { ++shown; }
  std::vector<std::string> texts;
  int shown = 0;
};

// ---- Shapes -------------------------------------------------------------------------------------

inline std::vector<dbf::FieldSpec> totalsFields(bool withDifferences) {
  std::vector<dbf::FieldSpec> f{amount("nTotBruto"), amount("nTotNeto"), amount("nTotFac"), amount("nTotalIva"),
                                amount("nTotalRec"), amount("nSuplidos"), amount("nTotIrpf"), amount("nTotRecFin"),
                                amount("nTotPV"), amount("nTotAnti"), amount("nBaseCom"), amount("nImpCom"),
                                amount("nBaseEsp"), logical("lCalcula")};
  if (withDifferences) {
    // Each amount above has a twin ending in D; lCalcula has none. DBF field names stop at ten
    // characters, so nTotRecFin gives up its last letter and becomes NTOTRECFID. These are in
    // capitals, and a Record must spell them the same way because make() compares names exactly.
    for (const char* n : {"NTOTBRUTOD", "NTOTNETOD", "NTOTFACD", "NSUPLIDOSD", "NBASECOMD", "NIMPCOMD", "NBASEESPD",
                          "NTOTALIVAD", "NTOTALRECD", "NTOTIRPFD", "NTOTRECFID", "NTOTPVD", "NTOTANTID"}) {
      f.push_back(amount(n));
    }
  }
  return f;
}

// One layout serves every kind of document: only the number field's name changes, and nTotPed,
// nTotAlb and nTotPre are all present whichever kind is built.
inline std::vector<dbf::FieldSpec> documentHeaderFields(const char* numberField) {
  std::vector<dbf::FieldSpec> f{{"cSerie", 'C', 1, 0},  {numberField, 'N', 9, 0},   {"cCodCli", 'C', 6, 0},
                                {"cCodDiv", 'C', 3, 0}, amount("nPortes"),          rate("nIvaPortes"),
                                rate("nDtoEsp"),        rate("nDpp"),               logical("lIvaIncl"),
                                {"nTipoIva", 'N', 1, 0}, rate("nPorcIva"),          logical("lRecargo"),
                                rate("nIrpf"),          rate("nRecFinanc"),         {"nTRecFin", 'N', 1, 0},
                                rate("nComision"),      logical("lAnticipo"),       logical("lGetLinRec"),
                                rate("nDto"),           amount("nTotal"),           amount("nTotPed"),
                                amount("nTotAlb"),      amount("nTotPre")};
  // Brings in lCalcula too, which the last expression of headerTags() needs in the table.
  for (const dbf::FieldSpec& t : totalsFields(true)) f.push_back(t);
  return f;
}

inline std::vector<dbf::FieldSpec> documentLineFields(const char* numberField) {
  return {{"cSerie", 'C', 1, 0},   {numberField, 'N', 9, 0},  {"cRef", 'C', 10, 0},  {"nCanPed", 'N', 10, 3},
          {"nCanEnt", 'N', 10, 3}, {"nCant", 'N', 10, 3},     {"nUnidades", 'N', 10, 3}, {"nPreUnit", 'N', 14, 3},
          {"nPreDiv", 'N', 14, 3}, rate("nDto"),              amount("nDtoLin"),     rate("nIva"),
          logical("lSuplidos"),    {"nPrePV", 'N', 12, 3},    rate("nComision"),     amount("nTotLinea"),
          amount("nTotBruto"),     amount("nImpPV"),          {"nPreSinIva", 'N', 14, 3}};
}

// The fields ending in D repeat the amounts but not the two rates; nBaseBruta becomes nBaseBrutD
// to stay within ten characters.
inline std::vector<dbf::FieldSpec> breakdownFields(const char* numberField) {
  return {{"cSerie", 'C', 1, 0}, {numberField, 'N', 9, 0}, amount("nBase"),   rate("nIva"),       amount("nImpIva"),
          rate("nRec"),          amount("nImpRec"),        amount("nImpPV"),  amount("nAnticipo"), amount("nBaseBruta"),
          amount("nBaseD"),      amount("nImpIvaD"),       amount("nImpRecD"), amount("nImpPVD"), amount("nAnticipoD"),
          amount("nBaseBrutD")};
}

// Tag n of a header: order 1 the document key, the lCalcula tag at `pendingTag`, others filling in.
inline std::vector<std::string> headerTags(const std::string& key, int pendingTag) {
  // With pendingTag 4 the key is repeated up to three tags and the lCalcula tag lands fourth.
  // pendingTag must be at least 2: the key is always first, so 1 would still give order 2.
  std::vector<std::string> tags{key};
  while (static_cast<int>(tags.size()) < pendingTag - 1) tags.push_back(key);
  tags.push_back("IIF(lCalcula,'1','0')");
  return tags;
}

// ---- Fixture ------------------------------------------------------------------------------------

class DocumentTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // The flags outlive a test, so they are cleared at both ends: no test starts with values left
    // by another.
    resetDocumentTotalsFlags();
    (void)frame::CMASRES({}, 10, 2);  // totals in two decimals
  }
  void TearDown() override {
    resetDocumentTotalsFlags();
    UpdateTest::TearDown();
  }

  // Writes the table into the test folder with its tags.
  void make(const TableShape& shape, const std::vector<Record>& records = {}) {
    // A failed ASSERT leaves only this function, not the test that called it.
    std::vector<fixtures::Row> rows;
    for (const Record& record : records) {
      // One value per field, in field order; fields the record doesn't name keep a default Value.
      fixtures::Row row(shape.fields.size());
      for (const auto& [name, value] : record) {
        std::size_t i = 0;
        while (i < shape.fields.size() && shape.fields[i].name != name) ++i;
        // Stops a misspelt name, or one in another case, before row[i] would write past the end.
        ASSERT_LT(i, shape.fields.size()) << shape.name << " has no field " << name;
        row[i] = value;
      }
      rows.push_back(row);
    }
    ASSERT_TRUE(fixtures::makeTable(path(shape.name + ".dbf"), shape.fields, rows));
    if (shape.tags.empty()) return;
    // Opened only to create the tags, then closed so that open() can take the same alias.
    ASSERT_TRUE(dbf::useTable(path(shape.name + ".dbf"), dbf::UseOptions{shape.name, true}));
    int n = 1;
    // Names run T1, T2 and so on, in the order of the list.
    for (const std::string& key : shape.tags) ASSERT_TRUE(dbf::currentArea()->createTag("T" + std::to_string(n++), key));
    (void)dbf::closeCurrentArea();
  }

  // Opens a table made by make() under its name, exclusively, in order 1.
  void open(const std::string& name) {
    ASSERT_TRUE(dbf::useTable(path(name + ".dbf"), dbf::UseOptions{name, true}));
    (void)dbf::currentArea()->setOrderNumber(dbf::currentArea()->orderCount() > 0 ? 1 : 0);
    // Done after the order is set, so the first record is the first by key; a table without tags
    // uses order 0.
    dbf::currentArea()->goTop();
  }

  // The alias must already be open, as the pointer is used unchecked.
  dbf::WorkArea& area(const std::string& alias) { return *dbf::areaOf(alias); }
  // A value that isn't a number reads as -999, so it can't pass for an expected zero.
  double numberIn(const std::string& alias, const char* field) { return area(alias).fieldGet(area(alias).fieldPos(field)).numberOr(-999); }

  // The common tables: VAT rates with their surcharge rates, an article that is an advance and a
  // client.
  void makeCommonTables() {
    // These tables are only written here; a test still calls open() for those it reads. Ivas has
    // no tag, so its rates are met in the order written: 21, 10, 4, 7.
    make({"Ivas", {rate("nPorcIva"), rate("nPorcReq")}, {}},
         {{{"nPorcIva", 21.0}, {"nPorcReq", 5.2}}, {{"nPorcIva", 10.0}, {"nPorcReq", 1.4}},
          {{"nPorcIva", 4.0}, {"nPorcReq", 0.5}}, {{"nPorcIva", 7.0}, {"nPorcReq", 1.0}}});
    make({"Articulo", {{"cRef", 'C', 10, 0}, logical("lAnticipo")}, {"cRef"}},
         {{{"cRef", "ANTICIPO"}, {"lAnticipo", true}}, {{"cRef", "TORNILLO"}}});
    // The two clients differ in lReq: 000002 sets it and 000001 leaves it out.
    make({"Clientes", {{"cCodCli", 'C', 6, 0}, logical("lReq"), {"nIva", 'N', 1, 0}, {"cSerieFact", 'C', 1, 0}},
          {"cCodCli"}},
         {{{"cCodCli", "000001"}, {"nIva", 1.0}}, {{"cCodCli", "000002"}, {"nIva", 1.0}, {"lReq", true}}});
    // No records are given, so the table exists with its tag but is empty.
    make({"Proveedo", {{"cCodPro", 'C', 6, 0}}, {"cCodPro"}});
  }
};

}  // namespace update::testing
