// Company settings: the accessors loaded from a Claves table, two companies loaded in turn (nothing of
// the first survives, also after a failed load), the alias "Claves" already in use, the accessors with
// rules of their own and the access by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company_settings.h"
#include "frame/currency.h"
#include "frame/folders.h"
#include "frame/masks.h"
#include "frame/personalizacion.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame_test_support.h"
#include <filesystem>

namespace {

using base::Value;
using frame::testing::FrameTest;

// These tests write small Claves tables into folders of the test's own directory, point CPATHDBF
// at one of them and load it with LCLAVES. What was loaded is then read back through the typed
// accessors, through setting by name and through base::callFunction. The settings live outside the
// fixture, so a value stored by one step is seen by the next one until a load or a reset replaces
// it. Later tests fill the company currencies, the record copies and the e-invoicing object in the
// same way. The rows are matched to this list by position, so a column added here moves the values
// after it in companyA and companyB.
const std::vector<dbf::FieldSpec> kClavesFields{
    {"CTITLIS", 'C', 20, 0},   {"CSERIE", 'C', 2, 0},     {"NTIPOIVA", 'N', 1, 0},   {"CCODDIVEMP", 'C', 3, 0},
    {"LDUALEMP", 'L', 1, 0},   {"NENTCANT", 'N', 2, 0},   {"NDECCANT", 'N', 1, 0},   {"CDNICIF", 'C', 12, 0},
    {"NIRPFA", 'N', 5, 2},     {"NIRPFB", 'N', 5, 2},     {"NDESGLOSE", 'N', 2, 0},  {"NDESGLOTIC", 'N', 2, 0},
    {"NTIPENLACE", 'N', 1, 0}, {"CPATHCONTA", 'C', 30, 0}, {"CDRIVERC", 'C', 8, 0},  {"CINDEXC", 'C', 8, 0},
    {"NPROPERTY", 'N', 2, 0},  {"CCODEMP", 'C', 5, 0},    {"LCTRLBAMIN", 'L', 1, 0}, {"NCOSTE", 'N', 1, 0},
};

// A company: its Claves record in a folder of its own.
struct Company {
  std::string folder;
  fixtures::Row record;
};

// Offers two companies with different records plus a folder without a table, so that a test can go
// from a good load to another good one or to a failed one. The e-invoicing fixture further down
// derives from it.
class CompanySettingsTest : public FrameTest {
 protected:
  // The settings are reset after the base set-up and before any table is written, so a test starts
  // with unset accessors. The folder NONE is left empty on purpose: a load from it finds no Claves
  // table and answers false.
  void SetUp() override {
    FrameTest::SetUp();
    frame::resetCompanySettings();
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "A"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "B"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "NONE"));
    ASSERT_TRUE(fixtures::makeTable(path("A/Claves.dbf"), kClavesFields, {companyA}));
    ASSERT_TRUE(fixtures::makeTable(path("B/Claves.dbf"), kClavesFields, {companyB}));
  }
  // Undone in the reverse order of SetUp: the settings first, the base fixture last.
  void TearDown() override {
    frame::resetCompanySettings();
    FrameTest::TearDown();
  }
  // CPATHDBF takes the folder with its closing separator. It stays set after the call, also when
  // LCLAVES answers false, so what a test asks for later reads from this same folder.
  bool load(std::string_view sub) {
    frame::CPATHDBF(dir() + std::string(sub) + "/");
    return frame::LCLAVES();
  }

  // Each value is picked to show a rule: NPROPERTY 3 is read as 2, the tax number has blanks on
  // both sides and only four characters, and NDESGLOSE 8 with NDESGLOTIC 0 makes the first one
  // count. A change here has to be followed in the expectations of the tests.
  fixtures::Row companyA{Value("Empresa A"), Value("A1"), Value(2), Value("EUR"), Value(true), Value(7), Value(2),
                         Value("  B123  "), Value(15.0), Value(7.0), Value(8), Value(0), Value(0),
                         Value("C:\\CONTA"), Value("DBFNTX"), Value("CDX"), Value(3), Value("00001"), Value(true),
                         Value(1)};
  // Gives 18 values for the 20 columns, so LCTRLBAMIN and NCOSTE stay blank in the record. The
  // empty accounting driver, the NDESGLOSE of 0 and the tax number of 11 characters lead the
  // accessors into the branches that companyA does not reach.
  fixtures::Row companyB{Value("Empresa B"), Value("B2"), Value(1), Value("PTS"), Value(false), Value(4), Value(0),
                         Value("X1234567890"), Value(0.0), Value(2.0), Value(0), Value(6), Value(0),
                         Value(""), Value(""), Value(""), Value(1), Value("00002")};
};

// The names in the table are those of the accessors, which are not always those of the columns.
// The title is expected with the blanks that fill its 20 characters, while the accounting path,
// from a column of 30, is expected without them.
TEST_F(CompanySettingsTest, AccessorsReadTheirFieldsOrTheirRule) {
  ASSERT_TRUE(load("A"));
  struct Case {
    const char* accessor;
    Value expected;
  };
  const std::vector<Case> cases{
      {"CTITLIS", Value("Empresa A           ")},
      {"CSERIE", Value("A1")},
      {"NTIPOIVA", Value(2)},
      {"CCODDIVEMP", Value("EUR")},
      {"LDUALEMP", Value(true)},
      {"NDECCANT", Value(2)},
      {"LCTRLBAJMIN", Value(true)},     // from LCTRLBAMIN
      {"NCOSTESTRUCT", Value(1)},       // from NCOSTE
      {"NPROPERTY", Value(2)},          // the field minus 1
      {"LOPENCONTA", Value(true)},      // NDESGLOSE not 0
      {"LDATOSCONTA", Value(true)},
      {"NDESGLOSE", Value(8)},
      {"CDNICIF", Value("00000B123")},  // trimmed, zero-padded to 9
      {"CRUTACONTA", Value("C:\\CONTA")},
      {"CDRIVERDREMTAL", Value("DBFNTX")},
      {"CINDEXDREMTAL", Value("CDX")},
      {"CCODEMP", Value("00001")},
      {"CLOCALIDAD", Value()},           // not a field of this table: unset
  };
  for (const Case& c : cases) {
    // Called by name, so the registration of each accessor is tested together with its value. An
    // unset setting comes back as a nil Value, which is what CLOCALIDAD expects.
    const Value got = base::callFunction(c.accessor);
    EXPECT_TRUE(base::exactlyEquals(got, c.expected)) << c.accessor;
  }
  // The kinds "C" and "" answer the rate in NIRPFA, here 15, and "B" answers the one in NIRPFB,
  // here 7.
  EXPECT_EQ(frame::NTIPOIRPF("C"), 15.0);
  EXPECT_EQ(frame::NTIPOIRPF(""), 15.0);
  EXPECT_EQ(frame::NTIPOIRPF("B"), 7.0);
  // The mask is built from NENTCANT 7 and NDECCANT 2: seven digits with their thousands
  // separators, then two decimals.
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999,999.99");
  // The picture is as long as NDESGLOSE: for 8, three digits and five further characters.
  EXPECT_EQ(frame::CPICSUBC(), "999!!!!!");
  EXPECT_EQ(frame::CSERIE(), "A1");
}

// Both loads run without a reset between them, so a value of A that B did not overwrite would show
// up here.
TEST_F(CompanySettingsTest, TheSecondCompanyReplacesEveryValueOfTheFirst) {
  ASSERT_TRUE(load("A"));
  ASSERT_TRUE(load("B"));
  EXPECT_EQ(frame::CSERIE(), "B2");
  EXPECT_EQ(frame::CCODDIVEMP(), "PTS");
  // The column is blank in B but exists, so the setting has to be a logical and not unset. The
  // default of true in the next check would come back if the setting had been left unset, and the
  // check would fail.
  EXPECT_TRUE(frame::setting("LCTRLBAJMIN").isLogical());
  EXPECT_FALSE(frame::settingLogical("LCTRLBAJMIN", true));
  EXPECT_EQ(frame::NDESGLOSE(), 6);  // NDESGLOSE 0: NDESGLOTIC
  EXPECT_FALSE(frame::LOPENCONTA());
  // CDRIVERC is empty in B, and an empty driver is answered as "ADS".
  EXPECT_EQ(frame::CDRIVERDREMTAL(), "ADS");
  // The stored number X1234567890 has 11 characters and is cut to the first 9. A shorter one is
  // filled with zeros on the left instead.
  EXPECT_EQ(frame::CDNICIF(), "X12345678");
  EXPECT_EQ(frame::CCODEMP(), "00002");
  // NENTCANT 4 and NDECCANT 0 give four digits and no decimal point.
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999");
}

// A load that fails must clear what the one before it stored, or the program would go on working
// with the data of the wrong company.
TEST_F(CompanySettingsTest, AFailedLoadLeavesNothingOfThePreviousCompany) {
  ASSERT_TRUE(load("A"));
  frame::setting("CNOMEMPRESA", Value("Nombre"));  // set by the product, not by Claves
  EXPECT_FALSE(load("NONE"));
  // Goes through the definitions rather than a list of names, so a setting added later is covered
  // as well. The flag loaded picks out those that a load of Claves fills; the others, such as
  // CNOMEMPRESA, must keep their value.
  for (const frame::SettingDef& def : frame::settingDefinitions()) {
    if (def.loaded) {
      EXPECT_TRUE(frame::setting(def.name).isNil()) << def.name;
    }
  }
  // The typed accessors turn an unset setting into an empty text or 0, so their callers need no
  // check for nil.
  EXPECT_EQ(frame::CSERIE(), "");
  EXPECT_EQ(frame::CRUTACONTA(), "");
  EXPECT_EQ(frame::CDNICIF(), "");
  EXPECT_EQ(frame::NTIPOIRPF("A"), 0);
  EXPECT_EQ(frame::CCODEMP(), "");
  EXPECT_TRUE(frame::ASTCLAVES().isNil());
  // With no digits loaded the mask falls back to its widest form, ten digits and six decimals.
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999,999,999.999999");
  EXPECT_EQ(frame::settingText("CNOMEMPRESA"), "Nombre");
  // A later good load works as the first one.
  ASSERT_TRUE(load("B"));
  EXPECT_EQ(frame::CSERIE(), "B2");
}

// The area opened first holds the table of B under the very alias a load might ask for. A load
// that read through that alias would answer the series B2 instead of A1.
TEST_F(CompanySettingsTest, LoadsWhileAnotherTableHoldsTheAliasClaves) {
  dbf::UseOptions options;
  options.alias = "Claves";
  ASSERT_TRUE(dbf::useTable(path("B/Claves.dbf"), options));
  // Noted before the load, because the load has to give the caller back the area that was
  // selected, with its table still open.
  const int selected = dbf::currentAreaNumber();
  ASSERT_TRUE(load("A"));
  EXPECT_EQ(frame::CSERIE(), "A1");
  EXPECT_EQ(dbf::currentAreaNumber(), selected);
  EXPECT_NE(dbf::areaOf("Claves"), nullptr);
}

// The copy keeps the order of the columns and counts from 0, so element 1 is CSERIE, the second
// column of the table.
TEST_F(CompanySettingsTest, AstClavesHoldsTheWholeRecord) {
  ASSERT_TRUE(load("A"));
  const Value rec = frame::ASTCLAVES();
  ASSERT_TRUE(rec.isArray());
  EXPECT_EQ(rec.array()->size(), kClavesFields.size());
  EXPECT_EQ((*rec.array())[1].text(), "A1");
}

// Accessors come in two forms when called with a value: some answer the old value and some the new
// one. Callers by name rely on the difference, so it must not be evened out.
TEST_F(CompanySettingsTest, AccessorFormsOldAndNewValue) {
  // Old value answered, the new one stored; an empty value is stored too.
  EXPECT_TRUE(base::callFunction("CSERIE").isNil());
  std::vector<Value> one{Value("S1")};
  // Nothing was stored before, so the old value answered is nil although S1 is stored by this very
  // call.
  EXPECT_TRUE(base::callFunction("CSERIE", one).isNil());
  std::vector<Value> empty{Value("")};
  // An empty text is a value and not a missing argument: the call answers S1 and leaves "" behind.
  // Taking it for a plain read would make it impossible to clear a setting.
  EXPECT_EQ(base::callFunction("CSERIE", empty).text(), "S1");
  EXPECT_EQ(base::callFunction("CSERIE").text(), "");
  // New value answered; CPATHINTERNET trimmed.
  std::vector<Value> url{Value("  http://x  ")};
  EXPECT_EQ(base::callFunction("CPATHINTERNET", url).text(), "http://x");
  std::vector<Value> logo{Value("logo.bmp")};
  EXPECT_EQ(base::callFunction("CLOGOEMPRESA", logo).text(), "logo.bmp");
  // The user's level starts at 0; record copies give their elements.
  EXPECT_DOUBLE_EQ(base::callFunction("NNIVEL").number(), 0);
  std::vector<Value> level{Value(3)};
  // Answers the level from before the call, 0, while 3 is already stored, as the typed accessor
  // shows next.
  EXPECT_DOUBLE_EQ(base::callFunction("NNIVEL", level).number(), 0);
  EXPECT_DOUBLE_EQ(frame::NNIVEL(), 3);
  // The value comes out of ASTEMPRESA, so it is unset as long as no record copy has been stored.
  EXPECT_TRUE(frame::LPUNTOVERDE().isNil());
  base::Array empresa(49);
  // Element 38 counted from 0 is the 39th field, the one LPUNTOVERDE reads. The array has the 49
  // elements of a whole company record.
  empresa[38] = Value(true);
  frame::setting("ASTEMPRESA", Value::makeArray(std::move(empresa)));
  EXPECT_TRUE(frame::LPUNTOVERDE().logicalOr(false));
  // Unset logicals of the processes read .F.
  EXPECT_FALSE(frame::LORGANIZA());
  // Passing true answers the old .F.; the new value is seen from the next call on.
  EXPECT_FALSE(frame::LUPGRADE2011(true));
  EXPECT_TRUE(frame::LUPGRADE2011());
}

// No table is loaded here: the rules are applied to values stored through the accessors
// themselves, and a setting that was never stored has its rule as well, as the driver shows.
TEST_F(CompanySettingsTest, RulesOfTheTransformingAccessors) {
  EXPECT_EQ(frame::CDRIVERDREMTAL(), "ADS");
  (void)frame::CDNICIF("  1234  ");
  // The blanks around 1234 are dropped and five zeros bring the four characters to nine.
  EXPECT_EQ(frame::CDNICIF(), "000001234");
  (void)frame::NTIPOIRPF("C", 19);
  (void)frame::NTIPOIRPF("B", 7);
  // "A" and "C" share one rate, so 19 stored for "C" is read for "A". The unknown kind "X" takes
  // the rate of "B", unlike the empty kind, which takes that of "A".
  EXPECT_EQ(frame::NTIPOIRPF("A"), 19);
  EXPECT_EQ(frame::NTIPOIRPF("B"), 7);
  EXPECT_EQ(frame::NTIPOIRPF("X"), 7);
  // Three answers are possible: true, false and no value at all. Storing for "19" answers the
  // earlier state, which is no value, and the true is read by the next call. The code "99" does
  // not take a value, so it still has none after the store.
  EXPECT_FALSE(frame::LMPAGO("19").has_value());
  EXPECT_FALSE(frame::LMPAGO("19", true).has_value());
  EXPECT_EQ(frame::LMPAGO("19"), std::optional<bool>(true));
  EXPECT_FALSE(frame::LMPAGO("99", true).has_value());
  EXPECT_FALSE(frame::LMPAGO("99").has_value());
  (void)frame::NDESGLOSE(8);
  EXPECT_EQ(frame::CPICSUBC(), "999!!!!!");
  (void)frame::NDESGLOSE(0);
  // A length of 0 gives an empty picture rather than one with no room for a character.
  EXPECT_EQ(frame::CPICSUBC(), "");
}

TEST_F(CompanySettingsTest, AccountingPathGetsItsSeparatorBeforeEmp) {
  struct Case {
    const char* stored;
    bool newLayout;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"C:\\CONTA", true, "C:\\CONTA\\EMP\\"},
      {"C:\\CONTA\\ ", true, "C:\\CONTA\\EMP\\"},
      {"", true, "EMP\\"},
      {"C:\\CONTA", false, "C:\\CONTA"},
  };
  for (const Case& c : cases) {
    (void)frame::CRUTACONTA(c.stored);
    // Set in each round, since the layout is kept between calls and the last row needs it off
    // again.
    frame::LNEWCONTA(c.newLayout);
    EXPECT_EQ(frame::CPATHCONTA(), c.expected) << c.stored;
  }
}

}  // namespace

namespace {

// The currencies of every company: Empresa in the start folder, each company's Claves in "..\DBF" + code.
TEST_F(CompanySettingsTest, CompanyCurrenciesOfEveryCompany) {
  namespace fs = std::filesystem;
  // The company folders are looked for one level above the working directory, so the test needs a
  // folder beside them to stand in.
  ASSERT_TRUE(fs::create_directory(dir() + "EXE"));
  ASSERT_TRUE(fs::create_directory(dir() + "DBF00001"));
  ASSERT_TRUE(fs::create_directory(dir() + "DBF0 2"));  // never read: the blank becomes "0"
  ASSERT_TRUE(fs::create_directory(dir() + "DBF00002"));
  // Just the three columns that the currencies are taken from; the table needs no others for this.
  const std::vector<dbf::FieldSpec> fields{
      {"CCODDIVEMP", 'C', 3, 0}, {"LDUALEMP", 'L', 1, 0}, {"LDOBLECONV", 'L', 1, 0}};
  ASSERT_TRUE(fixtures::makeTable(path("DBF00001/Claves.dbf"), fields, {{Value("EUR"), Value(true), Value(false)}}));
  ASSERT_TRUE(fixtures::makeTable(path("DBF00002/Claves.dbf"), fields, {{Value("PTS"), Value(false), Value(true)}}));
  // The code is CodEmp, wherever the table has it; the name comes first here on purpose.
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CNOMBRE", 'C', 10, 0}, {"CODEMP", 'C', 5, 0}},
                                  {{Value("Uno"), Value("00001")}, {Value("Dos"), Value("000 2")},
                                   {Value("Tres"), Value("00003")}}));
  frame::CPATHSTART(dir());
  // Has to come before CARGADIVEMP, because "..\DBF" is resolved from the working directory.
  // Empresa is found through CPATHSTART instead, so the two places are set separately.
  ASSERT_EQ(::chdir((dir() + "EXE").c_str()), 0);

  // Answers true although the third company has no folder: one Claves that cannot be opened does
  // not stop the reading of the others.
  ASSERT_TRUE(frame::CARGADIVEMP());
  const frame::CompanyCurrency first = frame::ADIVEMP("00001");
  EXPECT_EQ(first.currency.textOr(""), "EUR");
  EXPECT_TRUE(first.dual.logicalOr(false));
  // Asked with the code as Empresa holds it, blank included. The "0" in place of the blank belongs
  // to the folder name and not to the key of the lookup.
  const frame::CompanyCurrency second = frame::ADIVEMP("000 2");
  EXPECT_EQ(second.currency.textOr(""), "PTS");
  EXPECT_TRUE(second.doubleConversion.logicalOr(false));
  // A company whose Claves does not open is skipped: three unset values.
  const frame::CompanyCurrency third = frame::ADIVEMP("00003");
  EXPECT_TRUE(third.currency.isNil());
  EXPECT_TRUE(third.dual.isNil());
  EXPECT_TRUE(third.doubleConversion.isNil());
}

}  // namespace

namespace {

TEST_F(CompanySettingsTest, CompanyCurrenciesNeedTheCompanyCodeField) {
  // A company table without CodEmp names no company: nothing is read from a folder of another field.
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CCODIGO", 'C', 5, 0}}, {{Value("00001")}}));
  frame::CPATHSTART(dir());
  // The table opens, so the answer is true even though no company could be read from it. Only the
  // lookup afterwards shows that nothing was found.
  ASSERT_TRUE(frame::CARGADIVEMP());
  EXPECT_TRUE(frame::ADIVEMP("00001").currency.isNil());
  // No company table at all.
  frame::CPATHSTART(dir() + "NONE/");
  // NONE exists but holds no Empresa table, and that is what makes the answer false.
  EXPECT_FALSE(frame::CARGADIVEMP());
}

// The record copies the products store: the company's Empresa record and the point-of-sale settings.
TEST_F(CompanySettingsTest, RecordCopiesOfTheCompanyAndThePointOfSale) {
  std::vector<dbf::FieldSpec> fields;
  fixtures::Row row;
  // Builds 49 fields, F1 to F49, counted from 1. F39 is the one logical among the texts, since
  // LPUNTOVERDE reads the 39th element of the copy.
  for (int i = 1; i <= 49; ++i) {
    fields.push_back({"F" + std::to_string(i), i == 39 ? 'L' : 'C', i == 39 ? 1 : 4, 0});
    row.push_back(i == 39 ? Value(true) : Value("V" + std::to_string(i)));
  }
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), fields, {row}));
  dbf::UseOptions options;
  options.alias = "FEmpresa";
  // Opened before the copy is made: ACAMPOSLEE is given no table and reads the record of the area
  // in use.
  ASSERT_TRUE(dbf::useTable(path("Empresa.dbf"), options));
  EXPECT_TRUE(frame::ASTEMPRESA(frame::ACAMPOSLEE()).isNil());  // old value answered
  ASSERT_TRUE(frame::ASTEMPRESA().isArray());
  EXPECT_EQ(frame::ASTEMPRESA().array()->size(), 49u);
  EXPECT_TRUE(frame::LPUNTOVERDE().logicalOr(false));
  EXPECT_TRUE(base::callFunction("LPUNTOVERDE").logicalOr(false));

  base::Array tickets(43);
  // The accessors carry the number of the element counted from 1, so ASTTICKE37 reads index 36 and
  // ASTTICKE38 index 37.
  tickets[36] = Value("T37");
  tickets[37] = Value(38);
  EXPECT_TRUE(frame::ASTTICKETS(Value::makeArray(std::move(tickets))).isNil());
  EXPECT_EQ(frame::ASTTICKE37().textOr(""), "T37");
  EXPECT_EQ(frame::ASTTICKE38().numberOr(0), 38);
  // A load of Claves does not touch them, a failed one neither.
  ASSERT_TRUE(load("A"));
  EXPECT_FALSE(load("NONE"));
  EXPECT_EQ(frame::ASTEMPRESA().array()->size(), 49u);
  EXPECT_EQ(frame::ASTTICKE37().textOr(""), "T37");
}

// ---- The e-invoicing settings ---------------------------------------------------------------------

const std::vector<dbf::FieldSpec> kEInvoiceFields{
    {"CSERIE", 'C', 2, 0},     {"NPORTAL", 'N', 2, 0},    {"NTIPOIDPOR", 'N', 1, 0}, {"CUSERPORT", 'C', 10, 0},
    {"CCONTRPORT", 'C', 10, 0}, {"NFORMATENV", 'N', 1, 0}, {"NFORMATFIR", 'N', 1, 0}, {"CFORMATFIR", 'C', 8, 0},
};

// A contact as the full products' class builds it: it remembers the user of the portal it was built from.
class Contact : public base::Object {
 public:
  explicit Contact(std::string user) : user(std::move(user)) {}
  std::string className() const override { return "CCONTACTOUBL"; }
  // The one trace of the record the contact came from. The tests compare it to tell a contact
  // built anew from one left over.
  std::string user;
};

// Adds two companies whose Claves has just the e-invoicing columns. A load succeeds on them as
// well, since a column missing from the table leaves its setting unset.
class PersonalizacionTest : public CompanySettingsTest {
 protected:
  void SetUp() override {
    CompanySettingsTest::SetUp();
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "E1"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "E2"));
    ASSERT_TRUE(fixtures::makeTable(path("E1/Claves.dbf"), kEInvoiceFields,
                                    {{Value("S1"), Value(3), Value(1), Value("usuario1"), Value("contrato1"), Value(2),
                                      Value(4), Value("XADES")}}));
    ASSERT_TRUE(fixtures::makeTable(path("E2/Claves.dbf"), kEInvoiceFields,
                                    {{Value("S2"), Value(5), Value(2), Value("usuario2"), Value("contrato2"), Value(1),
                                      Value(1), Value("PADES")}}));
  }
  // The hook CCONTACTOUBL of a full product: a contact from the record under the alias it is given.
  void supplyContactHook() {
    base::registerFunction("CCONTACTOUBL", base::Effects::None, [this](base::Args a) {
      ++contactsBuilt;
      // The alias comes as the first argument. Without one, or with an alias that is not open, the
      // contact is still built, with an empty user.
      dbf::WorkArea* area = a.empty() ? nullptr : dbf::areaOf(a[0].textOr(""));
      Value user;
      if (area) (void)area->fieldGet("CUSERPORT", user);
      return Value(base::ObjectPtr(std::make_shared<Contact>(base::allTrim(user.textOr("")))));
    });
  }
  // Answers "(none)" both for an unset contact and for an object of another class, so a test can
  // compare texts without looking at the pointer first.
  static std::string contactUser(const frame::CPersonalizacion& p) {
    auto* c = p.oContactoUBL.isObject() ? dynamic_cast<Contact*>(p.oContactoUBL.object().get()) : nullptr;
    return c ? c->user : std::string("(none)");
  }
  int contactsBuilt = 0;
};

// The third row goes back to the first company: settings kept from its earlier load or from E2
// would both be noticed. The texts are expected as wide as their columns, 10, 10 and 8 characters.
TEST_F(PersonalizacionTest, EachLoadBuildsTheSettingsOfItsCompany) {
  struct Case {
    const char* company;
    double portal, idKind, mailFormat, signFormat;
    const char* user;
    const char* contract;
    const char* signName;
  };
  const std::vector<Case> cases{
      {"E1", 3, 1, 2, 4, "usuario1  ", "contrato1 ", "XADES   "},
      {"E2", 5, 2, 1, 1, "usuario2  ", "contrato2 ", "PADES   "},
      {"E1", 3, 1, 2, 4, "usuario1  ", "contrato1 ", "XADES   "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(c.company));
    const frame::CPersonalizacionPtr p = frame::OPERSONALIZACION();
    ASSERT_NE(p, nullptr) << c.company;
    EXPECT_EQ(p->nPortal, c.portal) << c.company;
    EXPECT_EQ(p->nTipoIdentificacionPortal, c.idKind) << c.company;
    EXPECT_EQ(p->nFormatoExportacionEnvioEmail, c.mailFormat) << c.company;
    EXPECT_EQ(p->nFormatoExportacionFirmaDigital, c.signFormat) << c.company;
    EXPECT_EQ(p->cUserPort, c.user) << c.company;
    EXPECT_EQ(p->cContratoPort, c.contract) << c.company;
    EXPECT_EQ(p->cFormatoExportacionFirmaDigital, c.signName) << c.company;
    EXPECT_TRUE(p->oContactoUBL.isNil()) << c.company;  // no program here supplies the contact class
  }
}

// The failed attempt is not remembered as a result. Once CPATHDBF points to a folder with a table,
// the next call builds the settings without a load.
TEST_F(PersonalizacionTest, AFailedLoadLeavesNoSettingsOfThePreviousCompany) {
  ASSERT_TRUE(load("E1"));
  ASSERT_NE(frame::OPERSONALIZACION(), nullptr);
  EXPECT_FALSE(load("NONE"));
  // Asked now, it reads the folder that failed: nothing, rather than the first company's portal.
  EXPECT_EQ(frame::OPERSONALIZACION(), nullptr);
  EXPECT_TRUE(base::callFunction("OPERSONALIZACION").isNil());
  frame::CPATHDBF(dir() + "E2/");
  const frame::CPersonalizacionPtr p = frame::OPERSONALIZACION();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nPortal, 5);
}

// The first call finds no settings and builds them from the folder in CPATHDBF, opening the table
// in an area of its own. Afterwards the caller's area is selected again, and later calls answer
// the same object until a load replaces it.
TEST_F(PersonalizacionTest, BuiltOnceFromTheCurrentCompanyWhenNoLoadRan) {
  frame::CPATHDBF(dir() + "E1/");
  const int selected = dbf::currentAreaNumber();
  const frame::CPersonalizacionPtr first = frame::OPERSONALIZACION();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nPortal, 3);
  EXPECT_EQ(dbf::currentAreaNumber(), selected);
  EXPECT_EQ(dbf::areaOf("Claves1"), nullptr);  // closed again
  frame::CPATHDBF(dir() + "E2/");
  EXPECT_EQ(frame::OPERSONALIZACION(), first);  // once: a change of folder alone does not rebuild it
  const Value byName = base::callFunction("OPERSONALIZACION");
  ASSERT_TRUE(byName.isObject());
  EXPECT_EQ(byName.object()->className(), "CPERSONALIZACION");
}

// Each of the three states alone is enough to leave the contact out, so each row turns on one of
// them.
TEST_F(PersonalizacionTest, TheContactIsBuiltOnlyWhereTheProgramRunsTheProducts) {
  supplyContactHook();
  struct Case {
    const char* what;
    bool upgrade2011, organising, terminal;
    const char* user;
  };
  const std::vector<Case> cases{
      {"a product's own run", false, false, false, "usuario1"},
      {"inside the 2011 update", true, false, false, "(none)"},
      {"organising the files", false, true, false, "(none)"},
      {"as a terminal", false, false, true, "(none)"},
  };
  for (const Case& c : cases) {
    (void)frame::LUPGRADE2011(c.upgrade2011);
    (void)frame::LORGANIZA(c.organising);
    const bool terminal = c.terminal;
    // Registered anew for each row, with the flag copied into the function. Like the two settings
    // above, it has to be in place before the load, because the settings built for that load
    // depend on it.
    base::registerFunction("LTERMINAL", base::Effects::None, [terminal](base::Args) { return Value(terminal); });
    ASSERT_TRUE(load("E1"));
    EXPECT_EQ(contactUser(*frame::OPERSONALIZACION()), c.user) << c.what;
  }
  // Set again from another record, the contact is built anew from it.
  (void)frame::LUPGRADE2011(false);
  (void)frame::LORGANIZA(false);
  base::registerFunction("LTERMINAL", base::Effects::None, [](base::Args) { return Value(false); });
  ASSERT_TRUE(load("E1"));
  const frame::CPersonalizacionPtr p = frame::OPERSONALIZACION();
  // Taken after the settings were built, so that the difference counts just the contact made by
  // SetValores.
  const int before = contactsBuilt;
  dbf::UseOptions options;
  options.alias = "Otra";
  ASSERT_TRUE(dbf::useTable(path("E2/Claves.dbf"), options));
  // Fills the same object from the record under the given alias. The portal changes along with the
  // contact, and whoever already holds the pointer sees the new values.
  p->SetValores("Otra");
  EXPECT_EQ(contactsBuilt, before + 1);
  EXPECT_EQ(contactUser(*p), "usuario2");
  EXPECT_EQ(p->nPortal, 5);
}

}  // namespace
