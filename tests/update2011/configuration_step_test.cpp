// The configuration tables step over builder-made origins of several generations: currencies,
// VAT types of DOS origins, provinces, payment methods, print formats, the company settings and
// the common tables converted once a run.
#include "update2011/configuration_step.h"

#include "conversion_step_test_support.h"
#include "os/save_file.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/update_routines.h"
#include "update2011/memfile.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using TextRows = std::vector<std::map<std::string, std::string>>;

// Each test calls prepare() first, because it deletes both roots, copies the builder's
// installations back and sets the generation. It then writes the tables the case depends on,
// installs the accepting handler, runs the step and reads the destination back as trimmed texts. A
// table written before prepare() would be lost.
class ConfigurationStepTest : public testing::ConversionStepTest {
 protected:
  // Company folders come first and roots second, destination before origin in each pair.
  // originCompany() picks its folder from the run's generation, so this works only after
  // prepare().
  void runStep() { TABLAS(company(), originCompany(), destination(), origin()); }
};

// The origin's methods keep their order and the two delivered ones follow. The second row gives no
// nPorc1, so it reads back as 0; nVencApart 2 and nInternet 0 are expected on origin rows only.
TEST_F(ConfigurationStepTest, PaymentMethodsAlwaysEndWithTheDeliveredOnes) {
  prepare(windows9("2010 R01"), kGenerationWindowsMenu);
  writeRows(originCompany(), "FPago.dbf",
            {{{"cCodPago", Value("CO")}, {"cDesPago", Value("MI CONTADO")}, {"nPorc1", Value(50)}},
             {{"cCodPago", Value("30")}, {"cDesPago", Value("A 30 DIAS")}}});
  auto handler = acceptAll();
  runStep();
  // Byte 130 is the accented e of the DOS code pages 437 and 850. It is joined as a char because a
  // hex escape in the literal would also swallow the "d" that follows, a hex digit.
  const std::string card = std::string("Tarjeta de cr") + char(130) + "dito";
  const TextRows expected = {
      {{"cCodPago", "CO"}, {"cDesPago", "MI CONTADO"}, {"nPorc1", "50"}, {"nVencApart", "2"}, {"nInternet", "0"}},
      {{"cCodPago", "30"}, {"cDesPago", "A 30 DIAS"}, {"nPorc1", "0"}, {"nVencApart", "2"}, {"nInternet", "0"}},
      {{"cCodPago", "@T"}, {"cDesPago", card}, {"nPorc1", "100"}, {"nVencApart", "0"}, {"nInternet", "1"}},
      {{"cCodPago", "@C"}, {"cDesPago", "Contrareembolso - Entrega"}, {"nPorc1", "100"}, {"nVencApart", "0"}, {"nInternet", "1"}}};
  EXPECT_EQ(rows(company() + "FPago", {"cCodPago", "cDesPago", "nPorc1", "nVencApart", "nInternet"}), expected);
}

struct CurrencyCase {
  const char* name;
  fixtures::OriginKind kind;
  // Has to agree with kind: the kind decides what the builder writes, while the generation decides
  // which folder originCompany() names.
  int generation;
  // Written as rows() returns it, without trailing decimals. A rate of 100 with an increase of 10
  // per cent gives "110".
  const char* foreignRate;  // nValDiv of "USD" after the step
  const char* entPrec;      // nEntPrec of "USD"
};

// The same dollar enters through three origin layouts. Generation 9 keeps 200 although its
// increase is 10, where applying it would give 220; the other two turn 100 into 110. The euro and
// the peseta are in no origin row written here, so the step itself has to supply them.
TEST_F(ConfigurationStepTest, CurrenciesByOriginAlwaysEndWithEuroAndPeseta) {
  const CurrencyCase cases[] = {
      {"generation 9 of 2010: appended as they are", fixtures::OriginKind::Windows9, kGenerationWindowsMenu, "200", "5"},
      {"generation 7: rate with its increase, digits from the price decimals", fixtures::OriginKind::Windows7,
       kGenerationWindows, "110", "7"},
      {"DOS: from Moneda", fixtures::OriginKind::Dos6, kGenerationDos6, "110", "9"},
  };
  for (const CurrencyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp and TearDown once per test, so each case closes the previous
    // fixture and opens a new one. The calls stay paired: the first TearDown matches the
    // framework's SetUp, and its final TearDown matches the last SetUp here.
    TearDown();
    SetUp();
    fixtures::OriginPlan plan = windows9("2010 R01");
    // Only the kind changes; the rest of the generation 9 plan, its release included, is shared by
    // the three cases.
    plan.kind = c.kind;
    prepare(plan, c.generation);
    if (c.generation == kGenerationDos6) {
      // MO3 is the rate and MO5 the increase in per cent. The last argument asks for the table to
      // be written as OEM text, as DOS tables are.
      writeRows(originCompany(), "Moneda.dbf",
                {{{"MO1", Value("USD")}, {"MO2", Value("DOLAR")}, {"MO3", Value(100)}, {"MO5", Value(10)}}}, true);
    } else {
      // nEntPrec 5 is expected back only for generation 9. Generation 7 must ignore it and give 7,
      // worked out with the two price decimals written to Claves below.
      writeRows(originCompany(), "Divisas.dbf",
                {{{"cCodDiv", Value("USD")}, {"cDetDiv", Value("DOLAR")}, {"nValDiv", Value(c.generation == 9 ? 200 : 100)},
                  {"nIncDiv", Value(10)}, {"nEntPrec", Value(5)}}});
      writeRows(originCompany(), "Claves.dbf", {{{"nDecPrecio", Value(2)}, {"cCodDivEmp", Value("PTS")}}});
    }
    auto handler = acceptAll();
    runStep();
    const std::string table = company() + "Divisas";
    // rowWhere() returns an empty map when no record matches, so at() throws and the test fails if
    // the dollar was not converted.
    const auto usd = rowWhere(table, "cCodDiv", "USD", {"nValDiv", "nEntPrec"});
    EXPECT_EQ(usd.at("nValDiv"), c.foreignRate);
    EXPECT_EQ(usd.at("nEntPrec"), c.entPrec);
    // A DOS origin's settings name no company currency: the euro is selected.
    const std::string selected = c.generation == kGenerationDos6 ? "T" : "F";
    const auto euro = rowWhere(table, "cCodDiv", "EUR", {"nValDiv", "nValEuro", "lZonaEuro", "lSelect"});
    // The key field is part of the expected map because rowWhere() adds it to the fields asked
    // for. 166.386 is the fixed number of pesetas to one euro.
    EXPECT_EQ(euro, (std::map<std::string, std::string>{
                        {"cCodDiv", "EUR"}, {"nValDiv", "166.386"}, {"nValEuro", "1"}, {"lZonaEuro", "F"}, {"lSelect", selected}}));
    const auto peseta = rowWhere(table, "cCodDiv", "PTS", {"nValEuro", "nTasaConv", "lZonaEuro", "lSelect"});
    // The peseta mirrors the euro: here the 166.386 stands in nValEuro, and lZonaEuro is true for
    // the peseta but false for the euro.
    EXPECT_EQ(peseta.at("nValEuro"), "166.386");
    EXPECT_EQ(peseta.at("lZonaEuro"), "T");
    EXPECT_EQ(peseta.at("lSelect"), "F");
  }
}

struct DosRatesCase {
  const char* name;
  bool withFile;
  const char* general;  // nPorcIva of "G"
  const char* reduced;  // nPorcReq of "R"
};

// The file holds just two variables: T_I1 sets the general rate to 18 and T_R2 the reduced type's
// surcharge to 2. The other figures are the same in both cases, so each variable absent from the
// file falls back to its own default.
TEST_F(ConfigurationStepTest, DosVatTypesComeFromTheSavedRatesOrTheirDefaults) {
  const DosRatesCase cases[] = {{"saved rates", true, "18", "2"}, {"no saved rates: the defaults", false, "16", "1"}};
  for (const DosRatesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prepare(fixtures::originOf(fixtures::OriginKind::Dos51), kGenerationDos51);
    // The builder's file goes in both cases, so one case really has no file and the other holds
    // only the two variables written next.
    ASSERT_TRUE(os::eraseFile(origin() + "/TIPOSIVA.MEM"));
    if (c.withFile) {
      // The file object ends with this block, before the step reads the rates. commit() is reached
      // only if the write succeeded.
      std::optional<os::SaveFile> file = os::SaveFile::open(origin() + "/TIPOSIVA.MEM");
      ASSERT_TRUE(file && file->write(encodeMemFile({{"T_I1", Value(18.0)}, {"T_R2", Value(2.0)}})) && file->commit());
    }
    auto handler = acceptAll();
    EXPECT_NO_THROW(runStep());
    const TextRows expected = {{{"cTipoIva", "G"}, {"cDetIva", "General"}, {"nPorcIva", c.general}, {"nPorcReq", "4"}},
                           {{"cTipoIva", "R"}, {"cDetIva", "Reducido"}, {"nPorcIva", "7"}, {"nPorcReq", c.reduced}},
                           {{"cTipoIva", "S"}, {"cDetIva", "Super Reducido"}, {"nPorcIva", "4"}, {"nPorcReq", "0.5"}}};
    EXPECT_EQ(rows(company() + "Ivas", {"cTipoIva", "cDetIva", "nPorcIva", "nPorcReq"}), expected);
  }
}

// The numeric code becomes text padded with zeros to four characters: 8 gives "0008" and 28 gives
// "0028".
TEST_F(ConfigurationStepTest, ProvincesOfGeneration7TakeTheirNumberAsCodeAndStayOpen) {
  prepare(fixtures::originOf(fixtures::OriginKind::Windows7), kGenerationWindows);
  // The field list is spelled out here, instead of using writeRows(), so that the code is a
  // two-digit number.
  ASSERT_TRUE(fixtures::makeTable(originCompany() + "Provinc.dbf", {{"nCodProv", 'N', 2}, {"cNomProv", 'C', 30}, {"cCodZona", 'C', 4}},
                                  {{Value(8), Value("BARCELONA"), Value("0001")}, {Value(28), Value("MADRID"), Value("0002")}}));
  auto handler = acceptAll();
  runStep();
  // An assertion that stops the test, since the pointer is dereferenced below. The step must leave
  // this area open because CGETPROV looks provinces up in it, here without regard to case.
  ASSERT_NE(dbf::areaOf("Provincias"), nullptr);
  EXPECT_EQ(CGETPROV("Barcelona"), "0008");
  // Closed before rows() opens the same table under its own alias.
  dbf::closeArea(dbf::areaOf("Provincias")->number());
  const TextRows expected = {{{"cCodProv", "0008"}, {"cNomProv", "BARCELONA"}, {"cCodZona", "0001"}},
                         {{"cCodProv", "0028"}, {"cNomProv", "MADRID"}, {"cCodZona", "0002"}}};
  EXPECT_EQ(rows(company() + "Provinc", {"cCodProv", "cNomProv", "cCodZona"}), expected);
}

// All sizes become values of a single property. nOrden numbers them from 1 in the origin's record
// order, so S stays before M although it sorts after it.
TEST_F(ConfigurationStepTest, SizesOfAnOriginWithoutPropertiesBecomeThePropertyTalla) {
  prepare(windows9("2008 R01"), kGenerationWindowsMenu);
  writeRows(originCompany(), "Tallas.dbf",
            {{{"cTalla", Value("S")}, {"cComent", Value("PEQUEÑA")}}, {{"cTalla", Value("M")}, {"cComent", Value("MEDIANA")}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Prop", {"cCodProp", "cLitProp", "lTabla"}),
            (TextRows{{{"cCodProp", "TALLA"}, {"cLitProp", "Talla"}, {"lTabla", "T"}}}));
  EXPECT_EQ(rows(company() + "PropD", {"cProp", "cDescrip", "nOrden"}),
            (TextRows{{{"cProp", "S"}, {"cDescrip", "PEQUEÑA"}, {"nOrden", "1"}}, {{"cProp", "M"}, {"cDescrip", "MEDIANA"}, {"nOrden", "2"}}}));
}

struct FormatCase {
  const char* name;
  const char* version;
  std::vector<std::pair<const char*, const char*>> originHeaders;
  std::vector<std::string> expected;  // type + code of the visible headers, in natural order
};

// The delivered set is 15FRP, 15ABC and 13TKC. A delivered header goes when the origin brings a
// header of its type, and the origin's are appended after those that stay. With 13XYZ in the
// origin, 13TKC goes and both of type 15 stay; with 15OWN, 13TKC stays and 15FRP survives only for
// the older release.
TEST_F(ConfigurationStepTest, DeliveredPrintFormatsGoWhereTheOriginBringsItsOwnTypes) {
  const FormatCase cases[] = {
      {"no header of type 15: the delivered ones stay", "2010 R01", {{"13", "XYZ"}}, {"15FRP", "15ABC", "13XYZ"}},
      {"type 15 from an origin older than 2006: 15FRP stays", "2005 R01", {{"15", "OWN"}}, {"15FRP", "13TKC", "15OWN"}},
      {"type 15 from a newer origin: all replaced", "2010 R01", {{"15", "OWN"}}, {"13TKC", "15OWN"}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prepare(windows9(c.version), kGenerationWindowsMenu);
    // These go into the destination's company folder, where they play the part of the delivered
    // formats.
    writeRows(company(), "WCabDoc.dbf",
              {{{"cTipo", Value("15")}, {"cCodigo", Value("FRP")}}, {{"cTipo", Value("15")}, {"cCodigo", Value("ABC")}},
               {{"cTipo", Value("13")}, {"cCodigo", Value("TKC")}}});
    std::vector<testing::Fields> headers;
    for (const auto& [type, code] : c.originHeaders) headers.push_back({{"cTipo", Value(type)}, {"cCodigo", Value(code)}});
    writeRows(originCompany(), "WCabDoc.dbf", headers);
    auto handler = acceptAll();
    runStep();
    std::vector<std::string> found;
    // rows() skips deleted records, as prepare() turns that setting on, so a header the step marks
    // as deleted does not appear here.
    for (const auto& row : rows(company() + "WCabDoc", {"cTipo", "cCodigo"})) found.push_back(row.at("cTipo") + row.at("cCodigo"));
    EXPECT_EQ(found, c.expected);
  }
}

struct SettingsCase {
  const char* name;
  int originFields;  // fields of the origin's Claves
  const char* numPed, *driver, *trans, *decPorc;
};

// The release is the same in every case, so the differences come from the number of fields alone.
// lNumPed and cDriverC change between 40 and 75 fields, nTrans between 75 and 140, and nDecPorc
// between 140 and 150.
TEST_F(ConfigurationStepTest, SettingsTakeTheDefaultsOfTheFieldsTheOriginLacked) {
  const SettingsCase cases[] = {
      {"fewer than 50 fields", 40, "T", "DBFNTX", "1", "2"},
      {"75 fields", 75, "F", "", "1", "2"},
      {"140 fields", 140, "F", "", "0", "2"},
      {"150 fields", 150, "F", "", "0", "0"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prepare(windows9("2011 R03"), kGenerationWindowsMenu);
    std::vector<dbf::FieldSpec> fields = {{"cCodigo", 'C', 2}};
    // Fillers that only bring the count up to originFields; counting starts at 2 because cCodigo
    // is the first field.
    for (int i = 2; i <= c.originFields; ++i) fields.push_back({"xR" + std::to_string(i), 'C', 1});
    ASSERT_TRUE(fixtures::makeTable(originCompany() + "Claves.dbf", fields, {{Value("01")}}));
    auto handler = acceptAll();
    runStep();
    const TextRows found = rows(company() + "Claves", {"lNumPed", "cDriverC", "nTrans", "nDecPorc"});
    EXPECT_EQ(found, (TextRows{{{"lNumPed", c.numPed}, {"cDriverC", c.driver}, {"nTrans", c.trans}, {"nDecPorc", c.decPorc}}}));
  }
}

struct ReleaseCase {
  const char* version;
  const char* ivaSop;      // cCtaIvaSop (a fix of origins older than 2010)
  const char* vencApart;   // nVencApart (older than 2011 R03)
  const char* recAso;      // cCtaRecAso (older than 2011 with foreign goods)
};

// Only cCtaIvaSop tells the two releases apart: 2009 gets 472 and 2010 stays blank. Both are older
// than 2011 R03, so both get nVencApart 2. The 4720 matches the first four characters of the
// account 47200001 in the reduced VAT row.
TEST_F(ConfigurationStepTest, SettingsFixesFollowTheOriginsRelease) {
  const ReleaseCase cases[] = {{"2009 R01", "472", "2", "4720"}, {"2010 R01", "", "2", "4720"}};
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.version);
    TearDown();
    SetUp();
    prepare(windows9(c.version), kGenerationWindowsMenu);
    writeRows(originCompany(), "Claves.dbf", {{{"cCodigo", Value("01")}}});
    writeRows(originCompany(), "Ivas.dbf",
              {{{"cTipoIva", Value("G")}, {"nPorcIva", Value(18)}}, {{"cTipoIva", Value("R")}, {"cSCtaReaSo", Value("47200001")}}});
    auto handler = acceptAll();
    runStep();
    EXPECT_EQ(rows(company() + "Claves", {"cCtaIvaSop", "nVencApart", "cCtaRecAso"}),
              (TextRows{{{"cCtaIvaSop", c.ivaSop}, {"nVencApart", c.vencApart}, {"cCtaRecAso", c.recAso}}}));
  }
}

// Old values change form on the way: a lower-case "s" counts as yes, the numeric account 430
// becomes text, and the "S" for decimals becomes 2. IVA_POR 2 is not copied as it stands but
// becomes the rate 7.
TEST_F(ConfigurationStepTest, DosSettingsComeFromTheOldSettingsTable) {
  prepare(fixtures::originOf(fixtures::OriginKind::Dos6), kGenerationDos6);
  ASSERT_TRUE(fixtures::makeTable(origin() + "/Claves.dbf",
                                  {{"N_PED", 'N', 6}, {"N_REC", 'C', 1}, {"CTA_CLI", 'N', 3}, {"CAN_DEC", 'C', 1}, {"IVA_POR", 'N', 1}},
                                  {{Value(41), Value("s"), Value(430), Value("S"), Value(2)}}));
  // Gives the destination the one settings record that the step fills in.
  writeRows(company(), "Claves.dbf", {{{"cCodigo", Value("01")}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "Claves", {"nPedCli", "lPagados", "cCtaCli", "nDecCant", "nIvaPortes", "lNumPed"}),
            (TextRows{{{"nPedCli", "41"}, {"lPagados", "T"}, {"cCtaCli", "430"}, {"nDecCant", "2"}, {"nIvaPortes", "7"}, {"lNumPed", "T"}}}));
  // The carriage rate is also left in the company turn, outside the table, and must agree with
  // nIvaPortes.
  EXPECT_EQ(companyTurn().carried().carriageVat, 7);
}

TEST_F(ConfigurationStepTest, CommonTablesAreConvertedForTheFirstCompanyOnly) {
  prepare(windows9("2010 R01"), kGenerationWindowsMenu);
  writeRows(origin() + "\\DBF\\", "Agenda.dbf", {{{"cApellidos", Value("GARCÍA")}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(common() + "Agenda", {"cApellidos"}), (TextRows{{{"cApellidos", "GARCÍA"}}}));

  // The first run leaves this area open, so it is closed before the tables are rewritten, copied
  // and converted again.
  dbf::closeArea(dbf::areaOf("Provincias")->number());
  // A marker that no origin holds: if the second turn converted the common tables again, GARCÍA
  // would replace it.
  writeRows(common(), "Agenda.dbf", {{{"cApellidos", Value("PUESTO A MANO")}}});
  // The second company starts as a copy of the first one's already converted folder and reads the
  // same origin company.
  for (const os::DirectoryEntry& e : os::directory(destination() + "/DBF01/*.*")) {
    ASSERT_TRUE(os::makeFolders(destination() + "/DBF02"));
    ASSERT_TRUE(os::copyFile(destination() + "/DBF01/" + e.name, destination() + "/DBF02/" + e.name, true));
  }
  {
    // The second company's turn: the first one converted the common tables.
    const update::CompanyTurn second("02", 0, false);
    TABLAS(destination() + "\\DBF02\\", origin() + "\\DBF01\\", destination(), origin());
  }
  EXPECT_EQ(rows(common() + "Agenda", {"cApellidos"}), (TextRows{{{"cApellidos", "PUESTO A MANO"}}}));
  // DBF02 already held converted VAT types, so equal counts show that converting over them does
  // not add a second set.
  EXPECT_EQ(rows(destination() + "\\DBF02\\Ivas", {"cTipoIva"}).size(), rows(company() + "Ivas", {"cTipoIva"}).size());
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// A nation's code is matched against both the two-letter and three-letter codes, ignoring case:
// "esp" gives ES and "FR" gives FR. A code found in neither leaves cIso blank, even where the
// origin had its own value, as with XY.
TEST_F(ConfigurationStepTest, NationsTakeTheirIsoCodeFromTheDeliveredTable) {
  prepare(windows9("2008 R01"), kGenerationWindowsMenu);
  writeRows(common(), "NacIso.dbf", {{{"cIso", Value("FR")}, {"cIso3", Value("FRA")}}, {{"cIso", Value("ES")}, {"cIso3", Value("ESP")}}});
  writeRows(origin() + "\\DBF\\", "Naciones.dbf",
            {{{"cCodigo", Value("esp")}, {"cNombre", Value("ESPAÑA")}}, {{"cCodigo", Value("FR")}, {"cNombre", Value("FRANCIA")}},
             {{"cCodigo", Value("XYZ")}, {"cNombre", Value("NINGUNA")}, {"cIso", Value("XY")}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(common() + "Naciones", {"cNombre", "cIso"}),
            (TextRows{{{"cNombre", "ESPAÑA"}, {"cIso", "ES"}}, {{"cNombre", "FRANCIA"}, {"cIso", "FR"}}, {{"cNombre", "NINGUNA"}, {"cIso", ""}}}));
}

TEST_F(ConfigurationStepTest, RemittanceAccountsOfOriginsBefore2011GetTheirIban) {
  prepare(windows9("2010 R01"), kGenerationWindowsMenu);
  writeRows(originCompany(), "Cta_Rem.dbf",
            {{{"cCtaRem", Value("01")}, {"cEntidad", Value("2100")}, {"cAgencia", Value("0418")}, {"cCuenta", Value("0200051332")}}});
  auto handler = acceptAll();
  runStep();
  // The expected value comes from CIBAN itself, so this checks that the step passes the bank,
  // branch and account and stores the result, not the arithmetic of the IBAN.
  EXPECT_EQ(rows(company() + "Cta_Rem", {"cCtaRem", "cIBAN"}),
            (TextRows{{{"cCtaRem", "01"}, {"cIBAN", CIBAN("2100", "0418", "0200051332")}}}));
}

// The origin has a header of type 12 only, so the delivered 12FAC line goes, 14VLC stays untouched
// and the origin's 13XYZ line is not taken. Lines that come from the origin get nFmtFecha 1, while
// the delivered one keeps 0.
TEST_F(ConfigurationStepTest, FormatLinesOfMigratedTypesAreReplacedAndFixed) {
  prepare(fixtures::originOf(fixtures::OriginKind::Windows7), kGenerationWindows);
  writeRows(company(), "WCabDoc.dbf", {{{"cTipo", Value("12")}, {"cCodigo", Value("FAC")}}, {{"cTipo", Value("14")}, {"cCodigo", Value("VLC")}}});
  writeRows(company(), "WLinDoc.dbf",
            {{{"cCodigo", Value("12FAC")}, {"cCampo", Value("DELIVERED")}}, {{"cCodigo", Value("14VLC")}, {"cCampo", Value("OTHER")}}});
  writeRows(originCompany(), "WCabDoc.dbf", {{{"cTipo", Value("12")}, {"cCodigo", Value("MIO")}}});
  // Of the three 12MIO lines, the supplier's cNacionPro one is dropped, and the one with nClave
  // 435 comes out with a literal text and no field.
  writeRows(originCompany(), "WLinDoc.dbf",
            {{{"cCodigo", Value("12MIO")}, {"cCampo", Value("nTotal")}},
             {{"cCodigo", Value("12MIO")}, {"cFichero", Value("( Proveedor )")}, {"cCampo", Value("cNacionPro")}},
             {{"cCodigo", Value("13XYZ")}, {"cCampo", Value("NOT MIGRATED")}},
             {{"cCodigo", Value("12MIO")}, {"nClave", Value(435)}}});
  auto handler = acceptAll();
  runStep();
  EXPECT_EQ(rows(company() + "WLinDoc", {"cCodigo", "cCampo", "nFmtFecha", "cLiteral"}),
            (TextRows{{{"cCodigo", "14VLC"}, {"cCampo", "OTHER"}, {"nFmtFecha", "0"}, {"cLiteral", ""}},
                  {{"cCodigo", "12MIO"}, {"cCampo", "nTotal"}, {"nFmtFecha", "1"}, {"cLiteral", ""}},
                  {{"cCodigo", "12MIO"}, {"cCampo", ""}, {"nFmtFecha", "1"}, {"cLiteral", "Entrega Inicial (Euros)"}}}));
}

}  // namespace
}  // namespace update2011
