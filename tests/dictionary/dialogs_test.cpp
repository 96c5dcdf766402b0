// The dialogs of the dictionary window over a generated installation: the field dialog with its coded
// values, the index tag dialog, the table dialog, the import of a folder's tables and the expression
// builder with its function picker. Accept writes through the rule routines, cancel leaves every
// table as it was, and the refusals show their messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/edits/tget.h"
#include "dbf/table.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/expression_builder.h"
#include "dictionary/expression_check.h"
#include "dictionary/field_dialog.h"
#include "dictionary/field_editing.h"
#include "dictionary/import_dialog.h"
#include "dictionary/index_dialog.h"
#include "dictionary/index_editing.h"
#include "dictionary/table_dialog.h"
#include "dictionary/table_editing.h"
#include "dictionary/table_structure.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "popup_probe.h"
#include "frame/views.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "os/file.h"

namespace {

using base::Value;
using dbf::FieldSpec;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;
using frame::testing::shown;
using Strings = std::vector<std::string>;

// The order counts: field numbers start at one, so SALDO is number 3 for the quick report, and a
// field added to these gets order 5.
const std::vector<FieldSpec> kClientFields = {
    {"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}, {"SALDO", 'N', 10, 2}, {"ALTA", 'D', 8, 0}};

// A dictionary that knows CLIENTES (in data/, exact folder) with its four fields and two tags, and
// FACTURAS without fields.
class DialogsTest : public DictionaryTest {
 protected:
  // The file and its tags are written first, then the Tablas rows, and only then is the dictionary
  // opened, because replaceTableDescription fills Campos and Indices from the file on disk. It
  // ends with the dictionary closed and seen empty, so a test can take a snapshot first and calls
  // open() itself.
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary();
    ASSERT_TRUE(os::makeFolder(path("data")));
    dataDir = path("data") + "/";
    writeTable(dataDir + "CLIENTES.dbf", kClientFields, {{"CODIGO", "UPPER(CODIGO)"}, {"NOMBRE", "UPPER(NOMBRE)"}});
    addRows("Tablas", {{Value("CLIENTES"), Value(dataDir), Value("CLIENTES"), Value("Clientes"), Value(true),
                        Value("S"), Value(false)},
                       {Value("FACTURAS"), Value(dataDir), Value("FACTURAS"), Value("Facturas"), Value(true),
                        Value("S"), Value(false)}});
    open();
    {
      // Answers whatever the description asks, and is gone before the test puts up its own answer.
      auto quiet = acceptAll();
      ASSERT_TRUE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
    }
    close();
    seen.clear();
  }
  // Runs even after an ASSERT has cut a test short, and closes nothing more when the test has
  // closed the dictionary itself.
  void TearDown() override {
    close();
    DictionaryTest::TearDown();
  }

  void writeTable(const std::string& file, const std::vector<FieldSpec>& fields,
                  const std::vector<std::pair<std::string, std::string>>& tags) {
    ASSERT_TRUE(dbf::createTable(file, fields));
    if (tags.empty()) return;
    // The table is worked on as the current area; the number noted here brings back the caller's
    // area at the end.
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(file, options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const auto& [name, key] : tags) ASSERT_TRUE(area->createTag(name, key));
    ASSERT_TRUE(dbf::closeArea(area->number()));
    (void)dbf::selectArea(previous);
  }
  void open() {
    // Lives only for the opening, so a test puts its own answer in place afterwards.
    auto answer = acceptAll();
    dict_ = TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict_->Activate());
  }
  // Resetting the pointer lets a second call pass without effect, which TearDown relies on.
  void close() {
    if (dict_) dict_->End();
    dict_.reset();
  }
  // Makes the Campos row of a field current.
  void goToField(const std::string& field) {
    dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
    ASSERT_NE(campos, nullptr);
    // Goes through the records by number and stops on the first live one with that name, in
    // whatever table. Returning from the middle leaves the area on that record, which
    // MngCampo(true) then edits.
    for (std::uint32_t r = 1; r <= campos->lastRec(); ++r) {
      ASSERT_TRUE(campos->goTo(r));
      Value v;
      if (!campos->deleted() && campos->fieldGet("CAMPO", v) && base::allTrim(v.text()) == field) return;
    }
    FAIL() << field;
  }
  // The same walk over Indices, for MngIndice with Modify and no table name.
  void goToTag(const std::string& tag) {
    dbf::WorkArea* indices = dbf::areaOf(TDictQZ::alias(SetTable::Indices));
    ASSERT_NE(indices, nullptr);
    for (std::uint32_t r = 1; r <= indices->lastRec(); ++r) {
      ASSERT_TRUE(indices->goTo(r));
      Value v;
      if (!indices->deleted() && indices->fieldGet("TAG", v) && base::allTrim(v.text()) == tag) return;
    }
    FAIL() << tag;
  }
  // The message boxes seen, as shown.
  Strings messages() const {
    Strings out;
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::MessageBox) out.push_back(s.text);
    return out;
  }
  // Every dictionary table's rows as texts, to tell that nothing changed.
  Strings snapshot() {
    // Opens the files by their own handles, apart from the dictionary's areas. The tests call it
    // while the dictionary is closed, so that what was written is on disk.
    Strings out;
    for (const char* table : {"Tablas", "Campos", "Indices", "CampoRes", "Relacion"}) {
      auto t = dbf::Table::open(path(std::string(table) + ".dbf"));
      if (!t) continue;
      for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
        std::string line = table;
        if (!t->go(r)) continue;
        // A star marks a deleted record, so a deletion shows even though the record is still in
        // the file.
        line += t->isDeleted() ? "*" : " ";
        for (int f = 0; f < t->fieldCount(); ++f) {
          Value v;
          t->fieldValue(f, v);
          // Text goes in with its padding and a logical value as T or F; a value that is neither
          // text, number nor logical adds only its bar.
          line += "|" + (v.isText() ? v.text() : v.isNumber() ? base::str(v.number()) : v.isLogical() ? (v.logical() ? "T" : "F") : "");
        }
        out.push_back(line);
      }
      (void)t->close();
    }
    return out;
  }
  // A control of a page of the folder of the open dialog.
  static gui::ControlWidget* pageControl(gui::ModalRun& run, int folderId, int page, int id) {
    // Controls on a page are reached through the folder widget. Gives null when the id is not a
    // folder or the folder has no such page, which callers test before using the control.
    auto* folder = dynamic_cast<gui::FolderWidget*>(run.control(folderId));
    if (folder == nullptr || folder->page(page) == nullptr) return nullptr;
    return folder->page(page)->control(id);
  }
  // Live Campos rows of CLIENTES as "CAMPO TIPO LONGITUD.DECIMAL".
  Strings clientFields() {
    Strings out;
    // Five columns are read side by side: index i stands for the same record in each. For the
    // first client field the result is "CODIGO C 6.0".
    const auto tabla = column("Campos", "TABLA"), campo = column("Campos", "CAMPO"), tipo = column("Campos", "TIPO"),
               longitud = column("Campos", "LONGITUD"), decimal = column("Campos", "DECIMAL");
    for (std::size_t i = 0; i < tabla.size(); ++i)
      if (base::allTrim(tabla[i]) == "CLIENTES")
        out.push_back(base::allTrim(campo[i]) + " " + tipo[i] + " " + longitud[i] + "." + decimal[i]);
    return out;
  }

  std::string dataDir;
  std::shared_ptr<TDictQZ> dict_;
};

// =============================================================================================
// The field dialog
// =============================================================================================

TEST_F(DialogsTest, AddingAFieldWritesItsRowAfterTheTablesOthers) {
  open();
  // CODIGO is the current row, yet the new field must come last and not right behind it.
  goToField("CODIGO");
  std::string title;
  // Starts at the opposite of what is expected, so the check fails if the control is not found.
  bool valuesEnabled = true;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20124") return;
    title = run.title();
    // Typed in lower case and expected in Campos as PAIS.
    EXPECT_TRUE(run.typeText(dictionary::kFieldNameGet, "pais"));
    EXPECT_TRUE(run.typeText(dictionary::kFieldDescriptionGet, "País"));
    EXPECT_TRUE(run.typeText(dictionary::kFieldWidthGet, "20"));
    EXPECT_TRUE(run.select(dictionary::kFieldFolder, 2));
    if (auto* add = pageControl(run, dictionary::kFieldFolder, 2, dictionary::kFieldAddValue))
      valuesEnabled = add->isControlEnabled();
    EXPECT_TRUE(run.press(400));
  });
  // false adds a field to the named table; true, used further down, edits the current Campos row.
  // The answer is true once the row has been saved and false after a cancel.
  EXPECT_TRUE(dictionary::MngCampo(false, "CLIENTES"));
  close();
  EXPECT_EQ(title, "Añadir campo");
  EXPECT_FALSE(valuesEnabled);
  EXPECT_EQ(clientFields(), (Strings{"CODIGO C 6.0", "NOMBRE C 30.0", "SALDO N 10.2", "ALTA D 8.0", "PAIS C 20.0"}));
  EXPECT_EQ(column("Campos", "ORDEN").back(), "5");
  EXPECT_EQ(base::rTrim(column("Campos", "DESCRIPC").back()), "País");
  EXPECT_EQ(column("Campos", "VISIBLE").back(), "S");
  EXPECT_TRUE(messages().empty());
}

struct SizeCase {
  int typeItem;  // 1 Carácter, 2 Número
  const char* width;
  const char* decimals;
  // Decides what MngCampo answers, whether a message comes and whether a fifth field is there
  // afterwards.
  bool accepted;
};

TEST_F(DialogsTest, TheWidthRulesRefuseWithTheirMessageAndKeepTheDialogOpen) {
  // Each limit is tried from both sides: a number may be 19 wide but not 20, a text 511 but not
  // 512. Decimals may reach the width less two: 17 leaves room for 15, while 16 leaves only 14 and
  // so 15 is refused.
  const std::vector<SizeCase> cases = {
      {2, "20", "0", false}, {2, "19", "0", true},    {1, "512", "0", false},
      {1, "511", "0", true}, {2, "16", "15", false}, {2, "17", "15", true},
  };
  int n = 0;
  for (const SizeCase& c : cases) {
    ++n;
    // A new name per case, F1 to F6, keeps the duplicate check out of it.
    const std::string name = "F" + std::to_string(n);
    open();
    goToField("CODIGO");
    seen.clear();
    bool stayedOpen = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20124") return;
      // The type goes first because choosing one sets the width anew and can wipe out a width
      // typed before.
      run.select(dictionary::kFieldTypeCombo, c.typeItem);
      run.typeText(dictionary::kFieldNameGet, name);
      run.typeText(dictionary::kFieldWidthGet, c.width);
      run.typeText(dictionary::kFieldDecimalsGet, c.decimals);
      run.press(400);
      // A refused press leaves the dialog open, and it then has to be cancelled or MngCampo would
      // not return.
      stayedOpen = run.isOpen();
      if (run.isOpen()) run.press(401);
    });
    EXPECT_EQ(dictionary::MngCampo(false, "CLIENTES"), c.accepted) << name;
    close();
    EXPECT_EQ(stayedOpen, !c.accepted) << name;
    EXPECT_EQ(messages().size(), c.accepted ? 0u : 1u) << name;
    const Strings fields = clientFields();
    EXPECT_EQ(fields.size(), 4u + (c.accepted ? 1u : 0u)) << name;
    seen.clear();
    // The accepted ones are taken out again for the next case.
    if (c.accepted) {
      open();
      goToField(name);
      auto yes = acceptAll();
      EXPECT_TRUE(dictionary::DelCampo("CLIENTES", name));
      close();
    }
  }
}

TEST_F(DialogsTest, ChoosingATypeSetsAndLocksTheWidth) {
  open();
  std::string dateWidth, textWidth;
  bool dateWidthEnabled = true, textWidthEnabled = false, textDecimalsEnabled = true;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20124") return;
    // With 12 already typed, the 8 read below can only come from choosing the date type.
    run.typeText(dictionary::kFieldWidthGet, "12");
    run.select(dictionary::kFieldTypeCombo, 4);  // Fecha
    dateWidth = base::allTrim(run.controlText(dictionary::kFieldWidthGet));
    dateWidthEnabled = run.control(dictionary::kFieldWidthGet)->isControlEnabled();
    // Going back to text does not bring the 12 back: the width becomes 0 and has to be typed,
    // while the decimals stay locked.
    run.select(dictionary::kFieldTypeCombo, 1);  // Carácter
    textWidth = base::allTrim(run.controlText(dictionary::kFieldWidthGet));
    textWidthEnabled = run.control(dictionary::kFieldWidthGet)->isControlEnabled();
    textDecimalsEnabled = run.control(dictionary::kFieldDecimalsGet)->isControlEnabled();
    run.press(401);
  });
  EXPECT_FALSE(dictionary::MngCampo(false, "CLIENTES"));
  EXPECT_EQ(dateWidth, "8");
  EXPECT_FALSE(dateWidthEnabled);
  EXPECT_EQ(textWidth, "0");
  EXPECT_TRUE(textWidthEnabled);
  EXPECT_FALSE(textDecimalsEnabled);
}

TEST_F(DialogsTest, ADuplicateFieldNameIsRefused) {
  const Strings before = snapshot();
  open();
  goToField("CODIGO");
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20124") return;
    // A valid width is given first, so the name is the only reason left for a refusal.
    run.typeText(dictionary::kFieldWidthGet, "10");
    run.typeText(dictionary::kFieldNameGet, "NOMBRE");
    run.press(400);
    if (run.isOpen()) run.press(401);
  });
  EXPECT_FALSE(dictionary::MngCampo(false, "CLIENTES"));
  close();
  ASSERT_FALSE(messages().empty());
  // The number of messages is left open: there must be at least one, and no other text may appear.
  for (const std::string& m : messages()) EXPECT_EQ(m, "Valor ya existente.");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DialogsTest, CancellingTheFieldDialogLeavesTheTablesAsTheyWere) {
  const Strings before = snapshot();
  open();
  goToField("NOMBRE");
  {
    auto cancel = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() != "20124") return;
      run.typeText(dictionary::kFieldDescriptionGet, "Otra");
      // This alone resets the width in the dialog, so a write made before accept would show in the
      // snapshot.
      run.select(dictionary::kFieldTypeCombo, 2);
      run.press(401);
    });
    EXPECT_FALSE(dictionary::MngCampo(true));
  }
  close();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DialogsTest, ModifyingAFieldKeepsItsPlaceAndReplacesItsCodedValues) {
  // One value is there beforehand, to see that it outlives the save and that the new one follows
  // it.
  addRows("CampoRes", {{Value("CLIENTES"), Value("NOMBRE"), Value("X"), Value("Equis")}});
  open();
  goToField("NOMBRE");
  std::string title, shownValues;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The value dialog opens while the field dialog is still being answered, so this lambda is
    // entered a second time from inside add->press().
    if (run.resourceName() == dictionary::kValueDialog) {
      run.typeText(dictionary::kValueGet, "A");
      run.typeText(dictionary::kValueTextGet, "Alta");
      run.press(400);
      return;
    }
    if (run.resourceName() != "20124") return;
    title = run.title();
    run.typeText(dictionary::kFieldDescriptionGet, "Nombre del cliente");
    run.select(dictionary::kFieldFolder, 2);
    auto* browse = pageControl(run, dictionary::kFieldFolder, 2, dictionary::kFieldValuesBrowse);
    if (browse) shownValues = browse->text();
    auto* add = pageControl(run, dictionary::kFieldFolder, 2, dictionary::kFieldAddValue);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isControlEnabled());
    // Returns once the value dialog is closed, so the 400 that follows saves the field with A in
    // its list.
    EXPECT_TRUE(add->press());
    run.press(400);
  });
  EXPECT_TRUE(dictionary::MngCampo(true));
  close();
  EXPECT_EQ(title, "Modificar campo");
  EXPECT_EQ(clientFields(), (Strings{"CODIGO C 6.0", "NOMBRE C 30.0", "SALDO N 10.2", "ALTA D 8.0"}));
  const auto description = column("Campos", "DESCRIPC");
  // Index 1 is NOMBRE, the second field, here and in the VALORES column below.
  EXPECT_EQ(base::rTrim(description[1]), "Nombre del cliente");
  EXPECT_EQ(column("Campos", "VALORES")[1], "T");
  EXPECT_EQ(column("CampoRes", "VALOR"), (Strings{"X  ", "A  "}));
  EXPECT_EQ(base::rTrim(column("CampoRes", "RESULTA")[1]), "Alta");
}

// The coded values' right-click menu stays open after the click is handled; "Añadir" chosen from
// it opens the value dialog.
TEST_F(DialogsTest, TheCodedValuesRightClickMenuStaysAndAddsAValue) {
  addRows("CampoRes", {{Value("CLIENTES"), Value("NOMBRE"), Value("X"), Value("Equis")}});
  open();
  goToField("NOMBRE");
  std::vector<std::string> opened;
  bool shown = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    opened.push_back(run.resourceName());
    // The comma with void() lets the lambda return without a value while still pressing cancel in
    // the value dialog.
    if (run.resourceName() != "20124") return run.press(401), void();
    run.select(dictionary::kFieldFolder, 2);
    auto* browse = pageControl(run, dictionary::kFieldFolder, 2, dictionary::kFieldValuesBrowse);
    ASSERT_NE(browse, nullptr);
    popup_probe::clickThroughWindow(browse->widget(), QPoint(30, browse->widget()->height() / 2), Qt::RightButton);
    // Looked at after the click has been handled, which is when a menu closed too early would be
    // gone.
    shown = popup_probe::shownPopup() != nullptr;
    EXPECT_TRUE(popup_probe::chooseFromPopup("Añadir"));
    run.press(401);
  });
  (void)dictionary::MngCampo(true);
  close();
  EXPECT_TRUE(shown);
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[0], "20124");
  EXPECT_EQ(opened[1], dictionary::kValueDialog);
}

TEST_F(DialogsTest, TheCodedValuesListAddsModifiesAndDeletes) {
  std::vector<std::pair<std::string, std::string>> values = {{"A", "Alta"}, {"B", "Baja"}};
  // Counts from one: 2 stands for values[1], the line B.
  int at = 2;
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      run.typeText(dictionary::kValueTextGet, "Bloqueo");
      run.press(400);
    });
    // The second argument chooses the action: 1 adds, 2 modifies and 3 deletes the line that at
    // points to.
    EXPECT_TRUE(dictionary::ValorCampo(values, 2, &at));
  }
  EXPECT_EQ(values[1].second, "Bloqueo");
  {
    auto cancel = answerWith([](gui::ModalRun& run) { run.press(401); });
    EXPECT_FALSE(dictionary::ValorCampo(values, 1, &at));
  }
  EXPECT_EQ(values.size(), 2u);
  {
    auto yes = acceptAll();
    EXPECT_TRUE(dictionary::ValorCampo(values, 3, &at));
  }
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{{"A", "Alta"}}));
  EXPECT_EQ(at, 1);
}

// =============================================================================================
// The index tag dialog
// =============================================================================================

TEST_F(DialogsTest, AddingATagTestsItsKeyAndSavesIt) {
  open();
  std::string title;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20117") return;
    title = run.title();
    run.typeText(dictionary::kIndexTagGet, "saldo");
    // An expression over a real field of the table, so the key's test passes without a message.
    run.typeText(dictionary::kIndexKeyGet, "STR(SALDO,10,2)");
    run.typeText(dictionary::kIndexDescriptionGet, "Por saldo");
    run.press(400);
  });
  EXPECT_TRUE(dictionary::MngIndice("CLIENTES", dictionary::ModelActionKind::Add));
  close();
  EXPECT_EQ(title, "Añadir índice");
  EXPECT_EQ(column("Indices", "TAG").back(), "SALDO          ");
  EXPECT_EQ(column("Indices", "ORDEN").back(), "3");
  EXPECT_EQ(base::rTrim(column("Indices", "EXPRESION").back()), "STR(SALDO,10,2)");
  EXPECT_TRUE(messages().empty());
}

struct TagRefusal {
  const char* name;
  const char* tag;
  const char* key;
  // Empty when the wording is not compared; one message must still appear.
  std::string message;
};

TEST_F(DialogsTest, ARefusedTagIsNotSavedAndTheDialogStaysOpen) {
  // Lower-case codigo is taken as the existing CODIGO. NOEXISTE is no known function, and an empty
  // key is refused as well.
  const std::vector<TagRefusal> cases = {
      {"duplicate", "codigo", "CODIGO", dictionary::kDuplicateTagText},
      {"wrong key", "nuevo", "NOEXISTE(CODIGO)", ""},
      {"empty key", "nuevo", "", ""},
  };
  const Strings before = snapshot();
  for (const TagRefusal& c : cases) {
    open();
    seen.clear();
    bool stayedOpen = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20117") return;
      run.typeText(dictionary::kIndexTagGet, c.tag);
      run.typeText(dictionary::kIndexKeyGet, c.key);
      run.press(400);
      stayedOpen = run.isOpen();
      run.press(401);
    });
    EXPECT_FALSE(dictionary::MngIndice("CLIENTES", dictionary::ModelActionKind::Add)) << c.name;
    close();
    EXPECT_TRUE(stayedOpen) << c.name;
    ASSERT_EQ(messages().size(), 1u) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(messages()[0], c.message) << c.name;
    }
    EXPECT_EQ(snapshot(), before) << c.name;
  }
}

TEST_F(DialogsTest, EditingATagRewritesItsRowAndCancelLeavesIt) {
  const Strings before = snapshot();
  open();
  goToTag("NOMBRE");
  {
    auto cancel = answerWith([](gui::ModalRun& run) {
      run.typeText(dictionary::kIndexDescriptionGet, "Otra");
      run.press(401);
    });
    // Without a table name the dialog works on the current Indices row, hence goToTag just before.
    EXPECT_FALSE(dictionary::MngIndice({}, dictionary::ModelActionKind::Modify));
  }
  close();
  EXPECT_EQ(snapshot(), before);
  // Closing lost the current record, so the dictionary is opened and NOMBRE looked up again.
  open();
  goToTag("NOMBRE");
  bool tagEnabled = true;
  {
    auto accept = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20117") return;
      // The tag's name can be typed when adding but is locked when an existing tag is modified.
      tagEnabled = run.control(dictionary::kIndexTagGet)->isControlEnabled();
      run.typeText(dictionary::kIndexKeyGet, "UPPER(NOMBRE+CODIGO)");
      run.press(400);
    });
    EXPECT_TRUE(dictionary::MngIndice({}, dictionary::ModelActionKind::Modify));
  }
  close();
  EXPECT_FALSE(tagEnabled);
  EXPECT_EQ(base::rTrim(column("Indices", "EXPRESION")[1]), "UPPER(NOMBRE+CODIGO)");
  EXPECT_EQ(column("Indices", "TAG").size(), 2u);
}

// =============================================================================================
// The table dialog and the opening of a table's file
// =============================================================================================

TEST_F(DialogsTest, RenamingATableCarriesItsFieldsAndTags) {
  open();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20122") return;
    EXPECT_FALSE(run.control(dictionary::kTableFileGet)->isControlEnabled());
    run.typeText(dictionary::kTableNameGet, "clients");
    run.typeText(dictionary::kTableDescriptionGet, "Clientes nuevos");
    run.press(400);
  });
  EXPECT_TRUE(dictionary::EditTable("CLIENTES"));
  close();
  EXPECT_EQ(column("Tablas", "TABLA"), (Strings{"CLIENTS   ", "FACTURAS  "}));
  EXPECT_EQ(base::rTrim(column("Tablas", "DESCRIPC")[0]), "Clientes nuevos");
  // The fixture gave fields and tags to CLIENTES only, so no row of either table may keep the old
  // name.
  for (const std::string& t : column("Campos", "TABLA")) EXPECT_EQ(t, "CLIENTS   ");
  for (const std::string& t : column("Indices", "TABLA")) EXPECT_EQ(t, "CLIENTS   ");
}

TEST_F(DialogsTest, TheTableDialogRefusesATakenOrEmptyNameAndCancelKeepsTheRow) {
  struct Case {
    const char* name;
    const char* description;
    std::string message;
  };
  // A name taken by the other table, an empty name and an empty description. In the last case the
  // table keeps its own name, which must not count as taken.
  const std::vector<Case> cases = {{"FACTURAS", "Clientes", dictionary::kDuplicateTableText},
                                   {"", "Clientes", dictionary::kEmptyValueText},
                                   {"CLIENTES", "", dictionary::kEmptyValueText}};
  const Strings before = snapshot();
  for (const Case& c : cases) {
    open();
    seen.clear();
    bool stayedOpen = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20122") return;
      run.typeText(dictionary::kTableNameGet, c.name);
      run.typeText(dictionary::kTableDescriptionGet, c.description);
      run.press(400);
      stayedOpen = run.isOpen();
      run.press(401);
    });
    EXPECT_FALSE(dictionary::EditTable("CLIENTES")) << c.name;
    close();
    EXPECT_TRUE(stayedOpen) << c.name;
    EXPECT_EQ(messages(), Strings{c.message}) << c.name;
    EXPECT_EQ(snapshot(), before) << c.name;
  }
}

TEST_F(DialogsTest, TheFolderIsTypedOnlyWithAnExactFolder) {
  open();
  bool withExact = false, withoutExact = true;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20122") return;
    // The fixture marks CLIENTES with an exact folder, so the get starts enabled; clearing the
    // check must lock it at once.
    withExact = run.control(dictionary::kTableFolderGet)->isControlEnabled();
    run.check(dictionary::kTableExactCheck, false);
    withoutExact = run.control(dictionary::kTableFolderGet)->isControlEnabled();
    run.press(401);
  });
  EXPECT_FALSE(dictionary::EditTable("CLIENTES"));
  EXPECT_TRUE(withExact);
  EXPECT_FALSE(withoutExact);
}

TEST_F(DialogsTest, OpenTableOpensTheFileFromItsExactFolder) {
  open();
  int view = 0;
  // Found although typed in lower case. view receives what RESTOREVIEW needs to bring the areas
  // back afterwards.
  const Strings aliases = dictionary::OpenTable("clientes", &view);
  ASSERT_EQ(aliases.size(), 1u);
  dbf::WorkArea* area = dbf::areaOf(aliases[0]);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->fieldCount(), 4);
  EXPECT_TRUE(frame::RESTOREVIEW(view));
  {
    auto quiet = acceptAll();
    EXPECT_TRUE(dictionary::OpenTable("NADA", &view).empty());
  }
  EXPECT_EQ(messages(), Strings{"Tabla NADA no encontrada"});
}

// =============================================================================================
// The import of a folder's tables
// =============================================================================================

TEST_F(DialogsTest, ImportingAFolderAddsItsTickedTables) {
  ASSERT_TRUE(os::makeFolder(path("import")));
  const std::string folder = path("import") + "/";
  // PROVEEDO is written before ARTICULO, but the new rows are expected in order of file name.
  writeTable(folder + "PROVEEDO.dbf", {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}}, {});
  writeTable(folder + "ARTICULO.dbf", {{"REFER", 'C', 13, 0}}, {});
  open();
  std::string title;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // Two windows come in turn: the folder chooser, known by its path control, and then the list
    // of files. Its lines start ticked, so accepting at once imports both.
    if (run.resourceName() == "20118") {
      title = run.title();
      run.press(400);
    } else if (run.control(gui::kPathEdit) != nullptr) {
      run.typeText(gui::kPathEdit, path("import"));
      run.press(1);
    }
  });
  EXPECT_TRUE(dictionary::ImportTables());
  close();
  // rfind with position 0 finds the text only at the very start, so this checks the beginning of
  // the title and leaves the folder after it open.
  EXPECT_EQ(title.rfind("Seleccione ficheros a importar. Directorio", 0), 0u);
  EXPECT_EQ(column("Tablas", "TABLA"), (Strings{"CLIENTES  ", "FACTURAS  ", "ARTICULO  ", "PROVEEDO  "}));
}

TEST_F(DialogsTest, ClearingTheTicksImportsNothing) {
  ASSERT_TRUE(os::makeFolder(path("import")));
  writeTable(path("import") + "/PROVEEDO.dbf", {{"CODIGO", 'C', 6, 0}}, {});
  const Strings before = snapshot();
  open();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20118") {
      EXPECT_TRUE(run.press(dictionary::kImportNone));
      EXPECT_TRUE(run.press(400));
    } else if (run.control(gui::kPathEdit) != nullptr) {
      run.typeText(gui::kPathEdit, path("import"));
      run.press(1);
    }
  });
  // True because the list was accepted, even though it had no ticked line.
  EXPECT_TRUE(dictionary::ImportTables());
  close();
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DialogsTest, AFolderWithoutTablesIsSaidAndNothingIsShown) {
  ASSERT_TRUE(os::makeFolder(path("empty")));
  open();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.control(gui::kPathEdit) != nullptr) {
      run.typeText(gui::kPathEdit, path("empty"));
      run.press(1);
    }
  });
  EXPECT_FALSE(dictionary::ImportTables());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("No se han encontrado bases de datos en el directorio ", 0), 0u);
}

TEST_F(DialogsTest, OnlyTheTickedLinesAreImported) {
  ASSERT_TRUE(os::makeFolder(path("import")));
  const std::string folder = path("import") + "/";
  writeTable(folder + "PROVEEDO.dbf", {{"CODIGO", 'C', 6, 0}}, {});
  writeTable(folder + "ARTICULO.dbf", {{"REFER", 'C', 13, 0}}, {});
  // Reads the folder alone, before the dictionary is open; rows are written only by importTicked,
  // after open().
  std::vector<dictionary::ImportLine> lines = dictionary::importLines(folder);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].cFile.substr(0, 8), "ARTICULO");
  lines[0].lTicked = false;
  open();
  std::vector<int> steps;
  // The answer counts the imported tables, while the callback runs for each line, ticked or not: 1
  // imported, steps 1 and 2.
  EXPECT_EQ(dictionary::importTicked(folder, lines, [&](int n) { steps.push_back(n); }), 1);
  close();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(column("Tablas", "TABLA"), (Strings{"CLIENTES  ", "FACTURAS  ", "PROVEEDO  "}));
}

// =============================================================================================
// The expression builder and its function picker
// =============================================================================================

TEST_F(DialogsTest, TheFunctionPickerOffersOneKindAndAnswersTheNameWithoutItsParenthesis) {
  std::string title, first, second;
  auto answer = answerWith([&](gui::ModalRun& run) {
    title = run.title();
    first = run.controlText(dictionary::kFunctionParameters);
    run.select(dictionary::kFunctionBrowse, 3);  // "round()"
    second = run.controlText(dictionary::kFunctionParameters);
    run.press(400);
  });
  // The list shows round() and the answer keeps the opening parenthesis, ready for arguments to be
  // typed after it.
  EXPECT_EQ(dictionary::TI_UFUNCION("N"), std::optional<std::string>("round("));
  EXPECT_EQ(title, " Seleccione función");
  // The parameters of the current line show under the list.
  EXPECT_EQ(first, " Valor numérico ");
  EXPECT_EQ(second, " Valor numérico, número de decimales. ");
  {
    auto cancel = answerWith([](gui::ModalRun& run) { run.press(401); });
    EXPECT_EQ(dictionary::TI_UFUNCION("C"), std::nullopt);
  }
  EXPECT_EQ(dictionary::TI_UFUNCION("X"), std::nullopt);  // no function of that kind: no dialog
}

TEST_F(DialogsTest, TheBuilderPutsTogetherATagKeyAndTestsIt) {
  open();
  std::string keyAfter;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // Three dialogs are nested: the tag dialog 20117 opens the builder 20112, which opens the
    // function picker 20119. A press that opens one returns after it has closed, so this lambda
    // can be running at three depths at once.
    if (run.resourceName() == "20119") {
      run.press(400);  // the first of its kind
      return;
    }
    if (run.resourceName() == "20112") {
      // SALDO plus a blank plus " * " gives two blanks before the star; the text is trimmed on the
      // right before abs( is added, which leaves one blank after it.
      run.typeText(dictionary::kBuilderText, "SALDO");
      run.press(260);                                    // " * "
      run.press(dictionary::kBuilderNumberFunctions);    // "abs("
      run.press(421);                                    // the test: a message
      // A failed test does not keep the builder from being accepted; the expression reaches the
      // key get as it is.
      run.press(400);
      return;
    }
    if (run.resourceName() != "20117") return;
    run.press(dictionary::kIndexKeyBuilder);
    keyAfter = run.controlText(dictionary::kIndexKeyGet);
    // The tag dialog itself is cancelled, which is why MngIndice answers false and the unfinished
    // key is not saved.
    run.press(401);
  });
  EXPECT_FALSE(dictionary::MngIndice("CLIENTES", dictionary::ModelActionKind::Add));
  close();
  // Each piece goes after the right-trimmed text and a blank.
  EXPECT_EQ(base::rTrim(keyAfter), "SALDO  * abs(");
  // "SALDO * abs(" does not compile: the test says so.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("Expresión incorrecta", 0), 0u);
}

TEST_F(DialogsTest, TheBuilderOffersTheTablesFieldsFromTheDictionary) {
  open();
  std::vector<std::string> asked;
  // The fields button calls this routine by name. Here it notes its arguments from the second on
  // and answers NOMBRE at once, without a list to choose from.
  base::registerFunction("TI_UDBLFINBIN", base::Effects::None, [&](base::Args a) {
    for (std::size_t i = 1; i < a.size(); ++i) asked.push_back(a[i].isText() ? a[i].text() : std::string("?"));
    return Value("NOMBRE");
  });
  std::string built;
  bool testEnabled = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // UPPER( and NOMBRE are joined by one blank; " ) " brings a blank of its own besides the added
    // one, hence two before the closing parenthesis.
    run.typeText(dictionary::kBuilderText, "UPPER(");
    run.press(dictionary::kBuilderFields);
    run.press(280);  // " ) "
    built = run.controlText(dictionary::kBuilderText);
    testEnabled = run.control(dictionary::kBuilderTest)->isControlEnabled();
    run.press(401);
  });
  EXPECT_FALSE(dictionary::ExpBuilder("clientes", nullptr));
  EXPECT_EQ(base::rTrim(built), "UPPER( NOMBRE  )");
  EXPECT_TRUE(testEnabled);
  // The table asked for as clientes is passed on in capitals and padded to ten characters, as it
  // stands in the TABLA column.
  EXPECT_EQ(asked, (Strings{"Campos disponibles", TDictQZ::alias(SetTable::Campos), "CAMPO", "TABLA", "CLIENTES  "}));
}

TEST_F(DialogsTest, ANewFieldNeedsATableTheDictionaryKnows) {
  const Strings before = snapshot();
  open();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20124") return;
    EXPECT_TRUE(run.typeText(dictionary::kFieldTableGet, "NADA"));
    EXPECT_FALSE(run.typeText(dictionary::kFieldNameGet, "PAIS"));  // the table's check keeps the focus
    run.press(401);
  });
  // With an empty table name the table has to be typed in the dialog.
  EXPECT_FALSE(dictionary::MngCampo(false, ""));
  close();
  EXPECT_EQ(messages(), Strings{"Tabla no existe"});
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DialogsTest, CancellingTheBuilderLeavesTheGet) {
  // "A .and." has 7 characters and is filled up to 100. A text of 110 goes past that width and is
  // not cut: the blank and the sign make it 112.
  EXPECT_EQ(dictionary::appendToExpression("A", ".and."), base::padR("A .and.", 100));
  const std::string longText(110, 'X');
  EXPECT_EQ(dictionary::appendToExpression(longText, "+"), longText + " +");
  auto cancel = answerWith([](gui::ModalRun& run) {
    run.typeText(dictionary::kBuilderText, "OTRA");
    run.press(401);
  });
  // No get is passed here, and cancelling answers false.
  EXPECT_FALSE(dictionary::ExpBuilder("CLIENTES", nullptr));
}

// =============================================================================================
// The windows' buttons and the routines by name
// =============================================================================================

TEST_F(DialogsTest, TheBrowseWindowsOpenTheDialogs) {
  open();
  Strings opened;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The folder chooser has no resource name, so its title is noted instead.
    opened.push_back(run.resourceName().empty() ? run.title() : run.resourceName());
    run.close();
  });
  auto campos = dictionary::Campos(*dict_, "CLIENTES");
  ASSERT_TRUE(campos && campos->bAdd && campos->bEdit);
  campos->bAdd();
  // The edit button acts on the current record, so the row is chosen first.
  goToField("NOMBRE");
  campos->bEdit();
  auto indices = dictionary::Indices(*dict_, "CLIENTES");
  ASSERT_TRUE(indices && indices->bAdd && indices->bEdit);
  indices->bAdd();
  goToTag("CODIGO");
  indices->bEdit();
  auto tablas = dictionary::Tablas(*dict_);
  ASSERT_TRUE(tablas && tablas->bEdit);
  tablas->bEdit();
  ASSERT_EQ(tablas->aExtraButtons.size(), 4u);
  tablas->aExtraButtons[3].bAction();  // "Importar": the folder chooser, closed
  EXPECT_EQ(opened, (Strings{"20124", "20124", "20117", "20117", "20122", "Seleccione directorio"}));
  // Called while the dictionary is still open, since the windows were made from *dict_ and
  // TearDown ends it.
  dictionary::resetDictionaryWindows();
}

TEST_F(DialogsTest, TheQuickReportReadsEachFieldsNameAndValue) {
  open();
  int view = 0;
  const Strings aliases = dictionary::OpenTable("CLIENTES", &view);
  ASSERT_EQ(aliases.size(), 1u);
  // Puts the alias and the field number in a vector that lives through the call, and runs the
  // routine by its registered name.
  auto call = [](const char* name, Value alias, int n) {
    std::vector<Value> args = {std::move(alias), Value(n)};
    return base::callFunction(name, args);
  };
  EXPECT_EQ(call("FINFO1", Value(aliases[0]), 3).text(), "SALDO");
  EXPECT_EQ(call("FINFO1", Value(aliases[0]), 1).text(), "CODIGO");
  // No records: the blank value of the field's type.
  EXPECT_EQ(call("FINFO2", Value(aliases[0]), 1).text(), "      ");
  // Past the table's four fields the name is an empty text. With an unknown alias FINFO1 still
  // gives an empty text, but FINFO2 gives nil.
  EXPECT_EQ(call("FINFO1", Value(aliases[0]), 9).text(), "");
  EXPECT_EQ(call("FINFO1", Value("NADA"), 1).text(), "");
  EXPECT_TRUE(call("FINFO2", Value("NADA"), 1).isNil());
  EXPECT_TRUE(frame::RESTOREVIEW(view));
}

TEST_F(DialogsTest, ThePlusKeyOfTheTableFieldOpensTheTablesPicker) {
  std::vector<std::string> asked;
  // Takes the place of the picker's window: it notes the title and the get's text at that moment,
  // so a plus that had been typed would show in the second part.
  dictionary::setCodePicker([&](const dictionary::PickerRequest& r) { asked.push_back(r.cTitle + ":" + r.oGet->cText()); });
  open();
  goToField("CODIGO");
  auto plus = [](gui::ControlWidget* control) {
    ASSERT_NE(control, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(control->widget(), &press);
  };
  auto answer = answerWith([&](gui::ModalRun& run) {
    // In the field dialog the table get is on page 1 of the folder; in the tag dialog it belongs
    // to the dialog itself.
    if (run.resourceName() == "20124") plus(pageControl(run, dictionary::kFieldFolder, 1, dictionary::kFieldTableGet));
    if (run.resourceName() == "20117") plus(run.control(dictionary::kIndexTableGet));
    run.close();
  });
  (void)dictionary::MngCampo(false, "CLIENTES");
  (void)dictionary::MngIndice("CLIENTES", dictionary::ModelActionKind::Add);
  // The key is not typed: the field keeps its table.
  EXPECT_EQ(asked, (Strings{"Tablas:CLIENTES  ", "Tablas:CLIENTES  "}));
}

}  // namespace
