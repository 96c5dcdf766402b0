// The editors of the dictionary's tables, fields and tags: a table's description brought up to date
// from its changed file, the rules of a field's size, the test of an expression, the relative
// folder, a field's deletion and renames of tables and fields; and what a failure leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "base/registry.h"
#include "dbf/table.h"
#include "dictionary/expression_check.h"
#include "dictionary/field_editing.h"
#include "dictionary/field_rules.h"
#include "dictionary/index_editing.h"
#include "dictionary/relative_folder.h"
#include "dictionary/table_editing.h"
#include "dictionary/table_structure.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "frame/folders.h"
#include "frame/locks.h"
#include "frame/record_copy.h"
#include "os/file.h"
#include "os/save_file.h"
#include "os/syscall.h"

namespace {

using base::Value;
using dbf::FieldSpec;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;
using frame::testing::shown;

// ---------------------------------------------------------------------------------------------
// A dictionary that knows one generated application table, CLIENTES, in the folder data/
// ---------------------------------------------------------------------------------------------

struct TagSpec {
  std::string name;
  std::string key;
};

// The structure the dictionary first knows. Its order matters: the differences pair old and new
// fields by position, and the cases below count on these four as the old side.
const std::vector<FieldSpec> kClientFields = {
    {"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}, {"SALDO", 'N', 10, 2}, {"ALTA", 'D', 8, 0}};
const std::vector<TagSpec> kClientTags = {{"CODIGO", "UPPER(CODIGO)"}, {"NOMBRE", "UPPER(NOMBRE)"}};

// A test starts with the dictionary closed, CLIENTES present in Tablas and on disk, and no rows in
// Campos or Indices. Those come from describeClients(), which reads the file, or from addRows(),
// which writes just the rows a test needs. Results are read after close().
class TableEditorTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary();
    ASSERT_TRUE(os::makeFolder(path("data")));
    // The slash belongs to the value: file names are appended to it directly, here and in the
    // calls that take the folder.
    dataDir = path("data") + "/";
    writeClients(kClientFields, kClientTags, {});
    addRows("Tablas", {{Value("CLIENTES"), Value(dataDir), Value("CLIENTES"), Value("Clientes"), Value(true),
                        Value("S"), Value(false)}});
  }
  void TearDown() override {
    if (dict_) dict_->End();
    DictionaryTest::TearDown();
  }

  // (Re)writes data/CLIENTES with its records carried over by name (renamed: new name -> old name)
  // and the given tags.
  void writeClients(const std::vector<FieldSpec>& fields, const std::vector<TagSpec>& tags,
                    const std::map<std::string, std::string>& renamed) {
    // The table is rebuilt, not altered: its records are read into memory, the file is erased and
    // created with the new fields, and the records are appended again. The dictionary is not
    // touched, so afterwards its description is out of date, which is what the update tests need.
    const std::string file = dataDir + "CLIENTES.dbf";
    // Each record is a map from field name to value, so a field that changes place or width still
    // finds its value.
    std::vector<std::map<std::string, Value>> records;
    if (os::fileExists(file)) {
      auto old = dbf::Table::open(file);
      ASSERT_TRUE(old);
      for (std::uint32_t r = 1; r <= old->recordCount(); ++r) {
        ASSERT_TRUE(old->go(r));
        std::map<std::string, Value> record;
        for (const FieldSpec& f : old->structure()) {
          Value v;
          old->fieldValue(old->fieldIndex(f.name), v);
          record[f.name] = v;
        }
        records.push_back(record);
      }
      (void)old->close();
      ASSERT_TRUE(dbf::eraseTable(file));
    } else {
      // The first call finds no file and starts from these records. ALTA is not given, so it keeps
      // the blank that append() leaves. The three codes let a test check that no record was lost.
      records = {{{"CODIGO", Value("000001")}, {"NOMBRE", Value("ALFA")}, {"SALDO", Value(10.5)}},
                 {{"CODIGO", Value("000002")}, {"NOMBRE", Value("BETA")}, {"SALDO", Value(-3)}},
                 {{"CODIGO", Value("000003")}, {"NOMBRE", Value("GAMMA")}, {"SALDO", Value(0)}}};
    }
    ASSERT_TRUE(dbf::createTable(file, fields));
    // The caller's current area is remembered and selected again at the end, because useTable()
    // makes the new area the current one.
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(file, options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const auto& record : records) {
      ASSERT_TRUE(area->append());
      for (const FieldSpec& f : fields) {
        // For a renamed field the value is looked up under its old name: RAZON maps to NOMBRE and
        // receives ALFA, BETA and GAMMA. A field with no old value, such as TELEFONO, is not found
        // in the record and stays blank.
        auto from = renamed.count(f.name) ? renamed.at(f.name) : f.name;
        auto it = record.find(from);
        if (it != record.end() && !it->second.isNil()) (void)area->fieldPut(f.name, it->second);
      }
    }
    // The keys are built on the new structure, so a caller that renames or drops a field must pass
    // tags that no longer name it, as renameField does with UPPER(RAZON).
    for (const TagSpec& tag : tags) ASSERT_TRUE(area->createTag(tag.name, tag.key));
    ASSERT_TRUE(dbf::closeArea(area->number()));
    (void)dbf::selectArea(previous);
  }

  // May be called several times in a test, with a close() between. Pointers to work areas taken
  // before the close must be fetched again.
  void open() {
    auto answer = acceptAll();
    dict_ = TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict_->Activate());
  }
  void close() {
    if (dict_) dict_->End();
    // With dict_ null, a second close() and TearDown() do nothing, so End() runs once for each
    // open.
    dict_.reset();
  }
  // CLIENTES described in the dictionary from its file, with a description of its own for CODIGO.
  void describeClients() {
    // Leaves the dictionary open; the callers close it before they read columns or rewrite the
    // table.
    open();
    ASSERT_TRUE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
    // The file cannot supply this text. It is therefore the sign of whether a later update kept
    // what was entered by hand or rebuilt the row from the file alone.
    dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
    for (std::uint32_t r = 1; r <= campos->lastRec(); ++r) {
      ASSERT_TRUE(campos->goTo(r));
      if (base::allTrim(campos->fieldGet(campos->fieldPos("CAMPO")).text()) != "CODIGO") continue;
      // The row is written under its lock and committed before the lock is released, so another
      // holder that locks it next finds the change already written.
      ASSERT_TRUE(campos->rLock());
      ASSERT_TRUE(campos->fieldPut("DESCRIPC", Value("Código de cliente")));
      ASSERT_TRUE(campos->commit());
      ASSERT_TRUE(campos->unlock());
    }
  }
  // What the dictionary holds about CLIENTES, read from the closed files: "name type width.dec".
  std::vector<std::string> describedFields() {
    // Five columns are read one after another and joined by row number, which works because the
    // files are closed and the rows cannot change between the reads. The order of the result is
    // the order of the rows in Campos.
    std::vector<std::string> out;
    const auto tabla = column("Campos", "TABLA");
    const auto campo = column("Campos", "CAMPO");
    const auto tipo = column("Campos", "TIPO");
    const auto longitud = column("Campos", "LONGITUD");
    const auto decimal = column("Campos", "DECIMAL");
    for (std::size_t i = 0; i < tabla.size(); ++i)
      if (base::allTrim(tabla[i]) == "CLIENTES")
        out.push_back(base::allTrim(campo[i]) + " " + tipo[i] + " " + longitud[i] + "." + decimal[i]);
    return out;
  }
  std::vector<std::string> describedTags() {
    std::vector<std::string> out;
    const auto tabla = column("Indices", "TABLA");
    const auto tag = column("Indices", "TAG");
    const auto key = column("Indices", "EXPRESION");
    for (std::size_t i = 0; i < tabla.size(); ++i)
      if (base::allTrim(tabla[i]) == "CLIENTES") out.push_back(base::allTrim(tag[i]) + "=" + base::allTrim(key[i]));
    return out;
  }
  std::string descriptionOf(const std::string& field) {
    const auto campo = column("Campos", "CAMPO");
    const auto descripc = column("Campos", "DESCRIPC");
    for (std::size_t i = 0; i < campo.size(); ++i)
      if (base::allTrim(campo[i]) == field) return base::allTrim(descripc[i]);
    return "<none>";
  }

  std::shared_ptr<TDictQZ> dict_;
  std::string dataDir;
};

// ---------------------------------------------------------------------------------------------
// Structure changes of the real table, and the description brought up to date
// ---------------------------------------------------------------------------------------------

struct StructureCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* id;
  std::vector<FieldSpec> fields;
  std::vector<TagSpec> tags;
  // New name to old name, as writeClients() takes it; it is not given to the update, which sees
  // just the changed file.
  std::map<std::string, std::string> renamed;
  std::vector<std::string> wantFields;
  std::vector<std::string> wantTags;
  std::string codigoDescription;  // what the dictionary says of CODIGO afterwards
};

// Each case differs from the starting table in one respect, so a failure points to one kind of
// change. renameField has to change its tag as well, since the old key names a field that is gone.
// Being a local static, the list is built at the first call, after the constants it copies.
const std::vector<StructureCase>& structureCases() {
  static const std::vector<StructureCase> cases = {
      {"addField",
       {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}, {"SALDO", 'N', 10, 2}, {"ALTA", 'D', 8, 0}, {"TELEFONO", 'C', 15, 0}},
       kClientTags,
       {},
       {"CODIGO C 6.0", "NOMBRE C 30.0", "SALDO N 10.2", "ALTA D 8.0", "TELEFONO C 15.0"},
       {"CODIGO=UPPER(CODIGO)", "NOMBRE=UPPER(NOMBRE)"},
       "Código de cliente"},
      {"widenField",
       {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 40, 0}, {"SALDO", 'N', 12, 2}, {"ALTA", 'D', 8, 0}},
       kClientTags,
       {},
       {"CODIGO C 6.0", "NOMBRE C 40.0", "SALDO N 12.2", "ALTA D 8.0"},
       {"CODIGO=UPPER(CODIGO)", "NOMBRE=UPPER(NOMBRE)"},
       "Código de cliente"},
      {"renameField",
       {{"CODIGO", 'C', 6, 0}, {"RAZON", 'C', 30, 0}, {"SALDO", 'N', 10, 2}, {"ALTA", 'D', 8, 0}},
       {{"CODIGO", "UPPER(CODIGO)"}, {"RAZON", "UPPER(RAZON)"}},
       {{"RAZON", "NOMBRE"}},
       {"CODIGO C 6.0", "RAZON C 30.0", "SALDO N 10.2", "ALTA D 8.0"},
       {"CODIGO=UPPER(CODIGO)", "RAZON=UPPER(RAZON)"},
       "Código de cliente"},
      {"deleteField",
       {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}, {"ALTA", 'D', 8, 0}},
       kClientTags,
       {},
       {"CODIGO C 6.0", "NOMBRE C 30.0", "ALTA D 8.0"},
       {"CODIGO=UPPER(CODIGO)", "NOMBRE=UPPER(NOMBRE)"},
       "Código de cliente"},
      {"addTag",
       kClientFields,
       {{"CODIGO", "UPPER(CODIGO)"}, {"NOMBRE", "UPPER(NOMBRE)"}, {"ALTA", "DTOS(ALTA)"}},
       {},
       {"CODIGO C 6.0", "NOMBRE C 30.0", "SALDO N 10.2", "ALTA D 8.0"},
       {"CODIGO=UPPER(CODIGO)", "NOMBRE=UPPER(NOMBRE)", "ALTA=DTOS(ALTA)"},
       "Código de cliente"},
      {"dropTag",
       kClientFields,
       {{"CODIGO", "UPPER(CODIGO)"}},
       {},
       {"CODIGO C 6.0", "NOMBRE C 30.0", "SALDO N 10.2", "ALTA D 8.0"},
       {"CODIGO=UPPER(CODIGO)"},
       "Código de cliente"},
  };
  return cases;
}

// Joins the fixture's helpers with the parameter, so one test body runs once for each
// StructureCase.
class StructureChangeTest : public TableEditorTest, public ::testing::WithParamInterface<StructureCase> {};

// The sequence is describe, close, change the file, update, close, compare. The second close is
// needed because describedFields() and describedTags() read the files and not the open areas.
TEST_P(StructureChangeTest, TheDescriptionFollowsTheFileAndTheDataStays) {
  const StructureCase& c = GetParam();
  describeClients();
  close();
  writeClients(c.fields, c.tags, c.renamed);
  const auto codes = column("data/CLIENTES", "CODIGO");
  // Checked before the update, so that a record lost by writeClients() is not blamed on the code
  // under test.
  ASSERT_EQ(codes, (std::vector<std::string>{"000001", "000002", "000003"}));

  open();
  std::vector<dictionary::DifferenceRow> diffs;
  ASSERT_TRUE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir, &diffs));
  // Old and new fields are paired by position and the longer list sets the count. addField gives
  // max(4, 5) = 5 rows, the last with no old field; deleteField gives max(4, 3) = 4 rows, the last
  // with no new one.
  ASSERT_EQ(diffs.size(), std::max(kClientFields.size(), c.fields.size()));
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    EXPECT_EQ(diffs[i].oldField.has_value(), i < kClientFields.size()) << i;
    EXPECT_EQ(diffs[i].newField.has_value(), i < c.fields.size()) << i;
    if (diffs[i].newField) {
      EXPECT_EQ(diffs[i].newField->cCampo, c.fields[i].name);
    }
  }
  close();

  EXPECT_EQ(describedFields(), c.wantFields);
  EXPECT_EQ(describedTags(), c.wantTags);
  // The text entered by describeClients() has to survive the update, although the rest of the
  // description is taken from the file.
  EXPECT_EQ(descriptionOf("CODIGO"), c.codigoDescription);
  // The update reads the file and never writes it.
  EXPECT_EQ(column("data/CLIENTES", "CODIGO"), codes);
  EXPECT_EQ(column("data/CLIENTES", "CODIGO").size(), 3u);
  // replaceTableDescription() asks and reports nothing when it succeeds; the question belongs to
  // ActualTabla().
  EXPECT_TRUE(seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, StructureChangeTest, ::testing::ValuesIn(structureCases()),
                         [](const auto& info) { return std::string(info.param.id); });

// Follows the whole command: the question, the choice of the file, the update and the browse of
// the differences. The file now has two of the four fields described.
TEST_F(TableEditorTest, ActualTablaAsksForTheTableFileAndShowsTheDifferences) {
  describeClients();
  close();
  writeClients({{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}}, {{"CODIGO", "UPPER(CODIGO)"}}, {});
  open();
  std::vector<std::string> asked;
  // Answers in place of the file dialog and notes its mask and title. The name comes back as
  // Clientes.DBF while the table is CLIENTES, so the comparison of names must ignore letter case.
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args a) {
    asked.push_back(a[0].text() + "|" + a[1].text());
    return Value(dataDir + "Clientes.DBF");
  });
  int browsed = 0;
  std::string browsedTitle;
  std::uint32_t browsedRows = 0;
  base::registerFunction("TI_BROWSE", base::Effects::None, [&](base::Args a) {
    ++browsed;
    browsedTitle = a[0].text();
    // Read inside the call because the scratch table is the current area only while the browse is
    // being opened.
    browsedRows = dbf::currentArea()->lastRec();
    return Value();
  });
  {
    auto yes = acceptAll();
    EXPECT_TRUE(dictionary::ActualTabla("CLIENTES"));
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"*.dbf|Seleccione fichero"}));
  // The question is the one box: the registered TI_BROWSE opens none of its own.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("¿ Desea actualizar la estructura del fichero y sus indices ?"));
  EXPECT_EQ(browsed, 1);
  EXPECT_EQ(browsedTitle, "Diferencias");
  // Four old fields against two new ones give max(4, 2) = 4 rows.
  EXPECT_EQ(browsedRows, 4u);
  close();
  EXPECT_EQ(describedFields(), (std::vector<std::string>{"CODIGO C 6.0", "NOMBRE C 30.0"}));
}

// Differences the scratch table does not take (a full disk) are not shown as if they were all: the
// message says so and the browse does not open.
TEST_F(TableEditorTest, DifferencesTheScratchTableRefusesAreNotShown) {
  // The command runs twice over the same bytes. The first run counts the writes made before the
  // browse opens, and the second makes the last of them fail, so the failure falls on the scratch
  // table and not on the update itself.
  describeClients();
  close();
  writeClients({{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 30, 0}}, {{"CODIGO", "UPPER(CODIGO)"}}, {});
  // A copy of the dictionary's files, put back between the runs so that both start alike and make
  // the same writes. The iterator does not enter data/, which needs no copy because the update
  // does not write there.
  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.is_regular_file()) saved[entry.path().string()] = fixtures::readBytes(entry.path().string());
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args) { return Value(dataDir + "Clientes.DBF"); });
  int browsed = 0;
  int writesBeforeBrowse = 0;
  base::registerFunction("TI_BROWSE", base::Effects::None, [&](base::Args) {
    ++browsed;
    // The count is taken when the browse is called; later writes, such as those of closing, must
    // not be in it.
    writesBeforeBrowse = os::syscallCount(os::SyscallKind::Pwrite);
    return Value();
  });
  // The first run counts the writes up to the browse: the last of them is the scratch table's.
  open();
  // Counting starts after open() in this run, and the failure is set after open() in the next, so
  // that the write numbers mean the same in both.
  os::countSyscalls();
  {
    auto yes = acceptAll();
    EXPECT_TRUE(dictionary::ActualTabla("CLIENTES"));
  }
  os::resetSyscalls();
  close();
  ASSERT_EQ(browsed, 1);
  // With a count of 0 there would be no write to fail, and the second run would prove nothing.
  ASSERT_GT(writesBeforeBrowse, 0);
  // Files that the first run added are removed before the saved ones are written back; otherwise
  // the second run could find them and take another path.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.is_regular_file() && !saved.count(entry.path().string())) std::filesystem::remove(entry.path());
  for (const auto& [file, bytes] : saved) fixtures::writeBytes(file, bytes);

  browsed = 0;
  // Drops the first run's boxes, so that the count of two below belongs to the second run.
  seen.clear();
  open();
  // If the first run made 12 writes before the browse, the 12th of this run gets ENOSPC.
  os::failNthCall(os::SyscallKind::Pwrite, writesBeforeBrowse, ENOSPC, 100000);
  {
    auto yes = acceptAll();
    (void)dictionary::ActualTabla("CLIENTES");
  }
  // Lifted before close(), so that ending the dictionary can write normally.
  os::resetSyscalls();
  close();
  EXPECT_EQ(browsed, 0);
  // The question comes first and the message about the scratch table second; no browse follows.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, shown("No se han podido escribir las diferencias en la tabla temporal."));
}

// ---------------------------------------------------------------------------------------------
// Failures leave the dictionary as it was
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, AFileThatCannotBeOpenedLeavesTheDescriptionWhole) {
  describeClients();
  close();
  // Taken before the failure, to compare with what remains after it.
  const auto fields = describedFields();
  const auto tags = describedTags();
  // Two empty lists would also be equal, so the comparison below means something only if there was
  // a description to lose.
  ASSERT_EQ(fields.size(), 4u);
  // The Tablas row stays and just the file goes, so the update knows the table but cannot open it.
  ASSERT_TRUE(dbf::eraseTable(dataDir + "CLIENTES.dbf"));
  open();
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
  }
  close();
  EXPECT_EQ(describedFields(), fields);
  EXPECT_EQ(describedTags(), tags);
}

// The holder is a child process that opens the table and keeps it until told to let go. The
// refused update must leave the four old fields, and the same call must succeed once the child has
// ended.
TEST_F(TableEditorTest, ATableAnotherProcessHoldsExclusivelyIsRefusedAndTheDescriptionStays) {
  describeClients();
  close();
  const auto fields = describedFields();
  // The file already differs from its description, so an update that went ahead in spite of the
  // holder would show as one field instead of four.
  writeClients({{"CODIGO", 'C', 6, 0}}, {}, {});

  // Two pipes keep the processes in step: on ready the child reports that it holds the table, and
  // on done the parent tells it to finish.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // Forked while the dictionary is closed, so the child does not inherit its open files.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = dbf::Table::open(dataDir + "CLIENTES.dbf", dbf::OpenOptions{true, false});
    const char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    // Blocks until the parent writes to done. The child then leaves by _exit(), which runs none of
    // the test program's own cleanup, and the system closes the table it holds.
    char wait;
    (void)!::read(done[0], &wait, 1);
    ::_exit(0);
  }
  char c = 0;
  // Waits for the child's report: before it arrives the table might not be held yet, and the
  // update could pass by chance. An 'n' means that the child could not open it, and the test
  // stops.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  open();
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
  }
  close();
  EXPECT_EQ(describedFields(), fields);

  (void)!::write(done[1], "q", 1);
  int status = 0;
  // Waiting for the child's end makes sure its hold on the table is gone before the second
  // attempt.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  // Once the other holder is gone the update goes through.
  open();
  EXPECT_TRUE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
  close();
  EXPECT_EQ(describedFields(), (std::vector<std::string>{"CODIGO C 6.0"}));
}

// The chosen file is PROVEEDO while the table is CLIENTES. The question is asked first and the
// file is judged after it, hence two boxes. CLIENTES itself has been changed too, so an update
// that ignored the chosen name would be noticed.
TEST_F(TableEditorTest, ActualTablaRefusesAFileOfAnotherNameAndChangesNothing) {
  describeClients();
  close();
  const auto fields = describedFields();
  writeClients({{"CODIGO", 'C', 6, 0}}, {}, {});
  open();
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args) { return Value(dataDir + "PROVEEDO.DBF"); });
  {
    auto yes = acceptAll();
    EXPECT_FALSE(dictionary::ActualTabla("CLIENTES"));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, shown("El fichero no existe o no tiene el mismo nombre"));
  close();
  EXPECT_EQ(describedFields(), fields);
}

// An update that changed rows as it reached them would already have altered row 1 when it met the
// lock on row 2. The unchanged list shows that the locks are obtained before the first change.
TEST_F(TableEditorTest, ARowAnotherHolderHasLockedStopsTheUpdateBeforeAnyChange) {
  describeClients();
  close();
  const auto fields = describedFields();
  writeClients({{"CODIGO", 'C', 6, 0}}, {}, {});

  // Another holder of Campos (another descriptor of this process) keeps its second row locked.
  auto other = dbf::Table::open(path("Campos.dbf"));
  ASSERT_TRUE(other);
  // The lock is held through the whole attempt and let go only when this table is closed, after
  // the dictionary.
  ASSERT_TRUE(other->lockRecord(2));
  open();
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::replaceTableDescription("CLIENTES", "CLIENTES", dataDir));
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, shown("El registro que se intenta procesar está bloqueado"));
  close();
  (void)other->close();
  EXPECT_EQ(describedFields(), fields);
}

// ---------------------------------------------------------------------------------------------
// The rules of a field's size and type
// ---------------------------------------------------------------------------------------------

struct SizeCase {
  // Either the code or the Spanish name; fieldSizeProblem() takes both.
  const char* type;
  int width;
  int decimals;
  bool ok;
};

// A number is 1 to 19 wide, has at most 15 decimals and must be at least two wider than its
// decimals: 17.15 and 4.2 pass, 16.15 and 3.2 do not, and 18.16 fails on the decimals alone. Text
// is 1 to 511 wide and takes no decimals.
TEST(FieldRules, WidthsAndDecimals) {
  const std::vector<SizeCase> cases = {
      {"N", 1, 0, true},    {"N", 19, 0, true},   {"N", 20, 0, false},   {"N", 0, 0, false},
      {"N", -1, 0, false},  {"N", 17, 15, true},  {"N", 16, 15, false},  {"N", 18, 16, false},
      {"N", 4, 2, true},    {"N", 3, 2, false},   {"N", 10, -1, false},  {"C", 511, 0, true},
      {"C", 512, 0, false}, {"C", 0, 0, false},   {"C", 10, 2, false},   {"D", 8, 0, true},
      {"L", 1, 0, true},    {"Número", 20, 0, false}, {"Carácter", 511, 0, true}, {"Fecha", 8, 0, true},
  };
  for (const SizeCase& c : cases) {
    // An empty optional means the size is allowed; otherwise it holds the text for the user, which
    // must not be blank.
    const auto problem = dictionary::fieldSizeProblem(c.type, c.width, c.decimals);
    EXPECT_EQ(!problem.has_value(), c.ok) << c.type << " " << c.width << "." << c.decimals;
    if (problem) {
      EXPECT_FALSE(problem->empty());
    }
  }
}

// The two lists run in parallel, so a name and its code share a position and must be added or
// moved together. Turning a code into a name also accepts F for Fecha, though the list of codes
// holds D.
TEST(FieldRules, TypeNamesAndCodes) {
  EXPECT_EQ(dictionary::TI_ATIPOS(), (std::vector<std::string>{"Carácter", "Número", "Lógico", "Fecha", "Hora"}));
  EXPECT_EQ(dictionary::TI_ACTIPOS(), (std::vector<std::string>{"C", "N", "L", "D", "H"}));
  EXPECT_EQ(dictionary::typeCodeOfName("Fecha"), "D");
  EXPECT_EQ(dictionary::typeCodeOfName("Número"), "N");
  EXPECT_EQ(dictionary::typeNameOfCode("F"), "Fecha");
  EXPECT_EQ(dictionary::typeNameOfCode("H"), "Hora");
}

// TI_LCAMBIA returns a new state and leaves the given one alone, so each check starts from width
// 12 and 2 decimals. Fecha sets the width to 8 and locks it; Carácter clears it to 0, which the
// size rule refuses until a width is entered; Hora keeps both values.
TEST(FieldRules, ATypeChangeSetsTheWidthAndDecimals) {
  using dictionary::FieldSizeState;
  const FieldSizeState start{12, 2, true, true};
  const FieldSizeState fecha = dictionary::TI_LCAMBIA("Fecha", start);
  EXPECT_EQ(fecha.nWidth, 8);
  EXPECT_FALSE(fecha.lWidthEnabled);
  EXPECT_FALSE(fecha.lDecimalsEnabled);
  const FieldSizeState caracter = dictionary::TI_LCAMBIA("Carácter", start);
  EXPECT_EQ(caracter.nWidth, 0);
  EXPECT_TRUE(caracter.lWidthEnabled);
  EXPECT_FALSE(caracter.lDecimalsEnabled);
  const FieldSizeState logico = dictionary::TI_LCAMBIA("Lógico", start);
  EXPECT_EQ(logico.nWidth, 1);
  const FieldSizeState hora = dictionary::TI_LCAMBIA("Hora", start);
  EXPECT_EQ(hora.nWidth, 12);
  EXPECT_EQ(hora.nDecimals, 2);
}

// ---------------------------------------------------------------------------------------------
// The test of an expression
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, TheTextOfAnExpressionMustCompileAndCallKnownRoutinesAndItsFaultIsSaidInSpanish) {
  // This check gets the text and no table, so a field that does not exist is not found here;
  // CheckExpresion() finds it when it evaluates the expression.
  struct Case {
    const char* text;
    const char* fault;  // "" when the text passes
  };
  // Positions count from 1, and a fault at the end lies one past the last character: "Upper(
  // Codigo" has 13, so the missing bracket is at 14. A name inside quotes is not taken for a call,
  // while a nested call is checked like the outer one. An unknown routine is reported in capitals
  // and without a position.
  const std::vector<Case> cases = {
      {"Upper( Codigo ) + Str( Saldo, 10, 2 )", ""},
      {"CLIENTES->( Codigo )", ""},
      {"IIf( Saldo > 0, \"A\", 'B' )", ""},
      {"\"NOEXISTE( dentro de un texto )\"", ""},
      {"Upper( Codigo", "Falta ')' (posición 14)"},
      {"Codigo +", "Fin inesperado de la expresión (posición 9)"},
      {"Codigo )", "No se esperaba ')' (posición 8)"},
      {"Codigo ? 1", "Carácter no válido '?' (posición 8)"},
      {"\"abierto", "Falta la comilla que cierra el texto (posición 1)"},
      {"&", "Falta un nombre tras '&' (posición 2)"},
      {"CLIENTES->", "Falta el nombre de un campo tras '->' (posición 11)"},
      {"{ | 1 | 1 }", "Falta el nombre de un parámetro (posición 5)"},
      {"1 := 2", "Solo se asigna un valor a una variable o un campo (posición 3)"},
      {"0d20241340", "Fecha no válida (posición 1)"},
      {"IIf( Saldo > 0 )", "IIF necesita 2 o 3 argumentos (posición 1)"},
      {"NoExiste( Codigo )", "Función no definida: NOEXISTE"},
      {"Upper( NoExiste2( Codigo ) )", "Función no definida: NOEXISTE2"},
  };
  for (const Case& c : cases) EXPECT_EQ(dictionary::expressionTextFault(c.text), shown(c.fault)) << c.text;
}

// The text is checked first, then the table is opened, then the expression is evaluated on it. A
// fault in the text gives type "UE"; a sound text whose table cannot be opened passes as "U", with
// a notice that it was not checked; a field the table lacks fails with "U".
TEST_F(TableEditorTest, CheckExpresionOnTheTable) {
  open();
  struct Case {
    const char* table;
    const char* text;
    bool answer;
    std::string type;
    std::string message;  // "" when none
    // Used when message is empty: a fault in the text is compared as a whole box, while the other
    // verdicts are compared by how they begin.
    std::string fault = {};  // the whole box when the text itself is wrong
  };
  const std::vector<Case> cases = {
      {"CLIENTES", "", true, "U", ""},
      {"CLIENTES", "Upper( Codigo )", true, "C", dictionary::kExpressionCorrectText},
      {"CLIENTES", "Saldo * 2", true, "N", dictionary::kExpressionCorrectText},
      {"CLIENTES", "NoHay + 1", false, "U", dictionary::kExpressionWrongText},
      {"CLIENTES", "Upper( Codigo", false, "UE", "", "Expresión incorrecta\n\rFalta ')' (posición 14)"},
      {"CLIENTES", "Codigo +", false, "UE", "", "Expresión incorrecta\n\rFin inesperado de la expresión (posición 9)"},
      {"NOTABLA", "Upper( Codigo )", true, "U", dictionary::kExpressionUncheckedText},
      // An unknown routine is refused even when its table cannot be opened.
      {"NOTABLA", "NoExiste( Codigo )", false, "UE", "", "Expresión incorrecta\n\rFunción no definida: NOEXISTE"},
  };
  for (const Case& c : cases) {
    seen.clear();
    Value answer;
    {
      auto ok = acceptAll();
      // With the fourth argument true the answer is an array of verdict and type; without it, as
      // in the call at the end of this test, it is a plain logical. The third argument asks for a
      // box on success too.
      answer = dictionary::CheckExpresion(c.table, c.text, true, true);
    }
    ASSERT_TRUE(answer.isArray()) << c.text;
    EXPECT_EQ((*answer.array())[0].logical(), c.answer) << c.text;
    EXPECT_EQ((*answer.array())[1].text(), c.type) << c.text;
    // An empty expression counts as correct and opens no box, even with the success message asked
    // for.
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u) << c.text;
    EXPECT_EQ(seen[0].title, "Atención");
    if (!c.message.empty()) {
      // Just the start is compared, since the box may say more after the verdict.
      EXPECT_EQ(seen[0].text.substr(0, shown(c.message).size()), shown(c.message)) << c.text;
    } else {
      // The compiler's message, in Spanish, follows the verdict.
      EXPECT_EQ(seen[0].text, shown(c.fault)) << c.text;
    }
  }
  // Without the success message a correct expression says nothing.
  seen.clear();
  {
    auto ok = acceptAll();
    EXPECT_TRUE(dictionary::CheckExpresion("CLIENTES", "Codigo", false).logical());
  }
  EXPECT_TRUE(seen.empty());
}

// ---------------------------------------------------------------------------------------------
// The relative folder
// ---------------------------------------------------------------------------------------------

TEST(RelativeFolder, FromTheProgramFolder) {
  // The result is in capitals, starts with ".\" at or below the program's folder, and has one
  // "..\" for each level to climb. From C:\App\Exe to C:\Otro\Dbf just the drive is shared, so it
  // climbs two levels and then descends through OTRO and DBF. Another drive, or a folder without
  // one, has no relative form and gives nullopt.
  struct Case {
    const char* folder;
    const char* program;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"C:\\App\\Dbf\\", "C:\\App\\Exe\\", "..\\DBF\\"},
      {"C:\\App\\Exe\\", "C:\\App\\Exe\\", ".\\"},
      {"C:\\App\\Exe\\Dbf01\\", "C:\\App\\Exe\\", ".\\DBF01\\"},
      // Letter case does not make another folder.
      {"c:\\APP\\exe\\Dbf01\\", "C:\\App\\Exe\\", ".\\DBF01\\"},
      {"C:\\app\\DBF\\", "C:\\App\\Exe\\", "..\\DBF\\"},
      {"C:\\Otro\\Dbf\\", "C:\\App\\Exe\\", "..\\..\\OTRO\\DBF\\"},
      {"C:\\App\\", "C:\\App\\Exe\\", "..\\"},
      {"D:\\App\\Dbf\\", "C:\\App\\Exe\\", std::nullopt},
      {"\\App\\Dbf\\", "C:\\App\\Exe\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dictionary::relativeFolder(c.folder, c.program), c.want) << c.folder;
}

// ---------------------------------------------------------------------------------------------
// Deleting a field, and renames
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, DelCampoDeletesTheFieldOfThatWholeName) {
  // NUMERO begins with NUM and CLIENTESB begins with CLIENTES, so a search that stopped at the
  // length of the name asked for would delete the wrong row.
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("NUMERO"), Value("N")},
                     {Value("CLIENTES"), Value(2), Value("NUM"), Value("N")},
                     {Value("CLIENTESB"), Value(1), Value("NUM"), Value("N")}});
  open();
  {
    auto yes = acceptAll();
    EXPECT_TRUE(dictionary::DelCampo("CLIENTES", "NUM"));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("¿ Desea eliminar este campo ?"));
  close();
  // One row is gone and both near namesakes are still there.
  EXPECT_EQ(column("Campos", "CAMPO"), (std::vector<std::string>{"NUMERO         ", "NUM            "}));
  EXPECT_EQ(column("Campos", "TABLA"), (std::vector<std::string>{"CLIENTES  ", "CLIENTESB "}));
}

// The check before a deletion is broader than namesWord(): COD is kept although the key names
// Codigo, because its letters occur there. A field that is merely part of a longer name therefore
// counts as used.
TEST_F(TableEditorTest, DelCampoKeepsAFieldOfATagKeyAndAnsweringNoDeletesNothing) {
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("COD"), Value("C")}});
  addRows("Indices", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("Upper( Codigo )")}});
  open();
  {
    auto yes = acceptAll();
    // The result is true although the field stays: it does not tell whether a row was deleted, so
    // a caller has to look at Campos for that.
    EXPECT_TRUE(dictionary::DelCampo("CLIENTES", "COD"));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text,
            shown("No se puede borrar este campo, forma parte de la expresión\n\rde un índice o de una relación"));
  {
    // The second button is No, which gives false and leaves the row alone.
    auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_FALSE(dictionary::DelCampo("CLIENTES", "COD"));
  }
  close();
  EXPECT_EQ(column("Campos", "CAMPO").size(), 1u);
  // namesWord() compares whole words and ignores letter case; the "->" before NUM ends the word
  // CLIENTES, while NUMERO is one longer word.
  EXPECT_TRUE(dictionary::namesWord("CLIENTES->NUM + 1", "num"));
  EXPECT_FALSE(dictionary::namesWord("NUMERO + 1", "NUM"));
}

TEST_F(TableEditorTest, ARenamedTableTakesEveryLinkByNameWithIt) {
  // CLIENTESB must keep its name, which shows that links are matched on the whole name and not on
  // its beginning.
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("C")},
                     {Value("CLIENTESB"), Value(1), Value("CODIGO"), Value("C")}});
  addRows("Indices", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("Upper( Codigo )")}});
  // CLIENTES is the origin of one relation and the destination of the other, so both columns have
  // to be followed.
  addRows("Relacion", {{Value("CLIENTES"), Value("FPAGO"), Value("FPAGOS"), Value("Codigo"), {}, Value(1)},
                       {Value("FACTURAS"), Value("CLIENTE"), Value("CLIENTES"), Value("Codigo"), {}, Value(2)}});
  addRows("CampoRes", {{Value("CLIENTES"), Value("TIPO"), Value("1"), Value("Uno")}});
  addRows("Expresio", {{Value("EXP1"), Value("Una"), Value("CLIENTES"), Value("Codigo")}});
  open();
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  ASSERT_TRUE(tablas->goTop());
  // The copy holds the whole row with TABLA first. Just that value is changed, and the old name is
  // passed separately because the links are found by it.
  Value values = frame::recordCopy(*tablas);
  (*values.array())[0] = Value("CLIENTE2");
  {
    auto answer = acceptAll();
    EXPECT_TRUE(dictionary::TI_SAVETABLE(values, "CLIENTES"));
  }
  EXPECT_TRUE(seen.empty());
  close();
  EXPECT_EQ(column("Tablas", "TABLA"), (std::vector<std::string>{"CLIENTE2  "}));
  EXPECT_EQ(column("Campos", "TABLA"), (std::vector<std::string>{"CLIENTE2  ", "CLIENTESB "}));
  EXPECT_EQ(column("Indices", "TABLA"), (std::vector<std::string>{"CLIENTE2  "}));
  EXPECT_EQ(column("Relacion", "TABORIGEN"), (std::vector<std::string>{"CLIENTE2  ", "FACTURAS  "}));
  EXPECT_EQ(column("Relacion", "TABDESTINO"), (std::vector<std::string>{"FPAGOS    ", "CLIENTE2  "}));
  EXPECT_EQ(column("CampoRes", "TABLA"), (std::vector<std::string>{"CLIENTE2  "}));
  EXPECT_EQ(column("Expresio", "TABLA"), (std::vector<std::string>{"CLIENTE2  "}));
}

// Two refusals in turn: the new name belongs to another table, and then a report uses the table.
// The lists at the end show that neither attempt changed Tablas or Campos.
TEST_F(TableEditorTest, ARenameToATakenNameOrOfATableReportsUseChangesNothing) {
  addRows("Tablas", {{Value("PROVEEDO"), Value(""), Value("PROVEEDO"), Value("Proveedo")}});
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("C")}});
  open();
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  ASSERT_TRUE(tablas->goTop());
  Value values = frame::recordCopy(*tablas);
  (*values.array())[0] = Value("PROVEEDO");
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::TI_SAVETABLE(values, "CLIENTES"));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("Nombre duplicado"));
  close();
  // Added while the dictionary is closed, since addRows() writes to the files. The third value is
  // the table the report uses.
  addRows("Informes", {{Value("INF1"), Value("CAT"), Value("CLIENTES")}});
  open();
  seen.clear();
  // The earlier pointer belonged to an area that close() ended, so the area is looked up again,
  // and the copy is taken afresh because the first one was changed.
  tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  ASSERT_TRUE(tablas->goTop());
  values = frame::recordCopy(*tablas);
  (*values.array())[0] = Value("CLIENTE2");
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::TI_SAVETABLE(values, "CLIENTES"));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("No se puede cambiar el nombre de la tabla: la usan informes del diccionario"));
  close();
  EXPECT_EQ(column("Tablas", "TABLA"), (std::vector<std::string>{"CLIENTES  ", "PROVEEDO  "}));
  EXPECT_EQ(column("Campos", "TABLA"), (std::vector<std::string>{"CLIENTES  "}));
}

// The arguments are the table, the old name and the new one. CODIGO is held by a tag's key, FPAGO
// by a relation and ZONA by a stored expression; FPago and Zona are written in mixed case, so the
// search ignores it. NOTAS is named nowhere and may change.
TEST_F(TableEditorTest, AFieldIsNotRenamedWhileAKeyARelationOrAnExpressionNamesIt) {
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("C")},
                     {Value("CLIENTES"), Value(2), Value("NOMBRE"), Value("C")},
                     {Value("CLIENTES"), Value(3), Value("FPAGO"), Value("C")},
                     {Value("CLIENTES"), Value(4), Value("ZONA"), Value("C")},
                     {Value("CLIENTES"), Value(5), Value("NOTAS"), Value("C")}});
  addRows("Indices", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("Upper( Codigo )")}});
  addRows("Relacion", {{Value("CLIENTES"), Value("FPago"), Value("FPAGOS"), Value("Codigo"), {}, Value(1)}});
  addRows("Expresio", {{Value("EXP1"), Value("Una"), Value("CLIENTES"), Value("Trim( Zona )")}});
  open();
  EXPECT_TRUE(dictionary::fieldNameProblem("CLIENTES", "CODIGO", "CLAVE").has_value());
  EXPECT_TRUE(dictionary::fieldNameProblem("CLIENTES", "FPAGO", "FORMAPAGO").has_value());
  EXPECT_TRUE(dictionary::fieldNameProblem("CLIENTES", "ZONA", "AREA").has_value());
  EXPECT_FALSE(dictionary::fieldNameProblem("CLIENTES", "NOTAS", "OBSERVA").has_value());
  // The name differs just in letter case, so this is no rename and the key that uses CODIGO does
  // not matter.
  EXPECT_FALSE(dictionary::fieldNameProblem("CLIENTES", "CODIGO", "codigo").has_value());
  EXPECT_EQ(dictionary::fieldNameProblem("CLIENTES", "NOTAS", "NOMBRE"), std::string("Valor ya existente."));
  EXPECT_TRUE(dictionary::fieldNameProblem("CLIENTES", "NOTAS", "").has_value());
  // A new field only needs a free name.
  EXPECT_FALSE(dictionary::fieldNameProblem("CLIENTES", "", "TELEFONO").has_value());
}

// ---------------------------------------------------------------------------------------------
// Saving a field
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, SavingAFieldRefusesASizeItsTypeDoesNotAllowAndWritesNothing) {
  // The existing field has ORDEN 4 although it is the only row, so a new field must take the
  // highest order plus one, 5, and not the number of rows plus one, 2.
  addRows("Campos", {{Value("CLIENTES"), Value(4), Value("CODIGO"), Value("C"), Value(6)}});
  open();
  struct Case {
    const char* type;
    int width;
    int decimals;
    bool ok;
  };
  const std::vector<Case> cases = {{"Número", 20, 0, false},  {"Número", 19, 0, true},   {"Carácter", 512, 0, false},
                                   {"Carácter", 511, 0, true}, {"Número", 16, 15, false}, {"Número", 17, 15, true}};
  // Counts the saved fields and also names the next one, CAMPO1 to CAMPO3. The names stay free, so
  // a refusal can come just from the size.
  int written = 0;
  for (const Case& c : cases) {
    seen.clear();
    dictionary::FieldValues values;
    values.cTabla = "CLIENTES";
    values.cCampo = "CAMPO" + std::to_string(written + 1);
    values.cTipo = c.type;
    values.nLongitud = c.width;
    values.nDecimal = c.decimals;
    {
      auto answer = acceptAll();
      // An empty old name means a new field.
      EXPECT_EQ(dictionary::TI_LSAVECAMPO(values, ""), c.ok) << c.type << " " << c.width << "." << c.decimals;
    }
    if (c.ok) {
      ++written;
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].title, "Atención");
    }
  }
  close();
  EXPECT_EQ(column("Campos", "CAMPO").size(), 1u + static_cast<std::size_t>(written));
  // Each new field goes after the table's last.
  EXPECT_EQ(column("Campos", "ORDEN"), (std::vector<std::string>{"4", "5", "6", "7"}));
  // The values carry the Spanish names, while the file receives the codes: Número is stored as N
  // and Carácter as C.
  EXPECT_EQ(column("Campos", "TIPO"), (std::vector<std::string>{"C", "N", "C", "N"}));
}

// Two saves: TIPO becomes CLASE and brings new coded values, and CODIGO is refused the name CLAVE
// because a tag's key uses it.
TEST_F(TableEditorTest, SavingAFieldReplacesItsCodedValuesAndRefusesARenameWhileAKeyUsesIt) {
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("TIPO"), Value("C"), Value(1)},
                     {Value("CLIENTES"), Value(2), Value("CODIGO"), Value("C"), Value(6)}});
  // The first row is to be replaced. The second belongs to TIPOS, which begins with TIPO, and must
  // be left alone.
  addRows("CampoRes", {{Value("CLIENTES"), Value("TIPO"), Value("A"), Value("Antiguo")},
                       {Value("CLIENTES"), Value("TIPOS"), Value("X"), Value("De otro campo")}});
  addRows("Indices", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("Upper( Codigo )")}});
  open();
  dictionary::FieldValues tipo;
  tipo.cTabla = "CLIENTES";
  tipo.cCampo = "CLASE";
  tipo.cTipo = "Carácter";
  tipo.nLongitud = 1;
  tipo.aValores = {{"1", "Uno"}, {"2", "Dos"}};
  {
    auto answer = acceptAll();
    EXPECT_TRUE(dictionary::TI_LSAVECAMPO(tipo, "TIPO"));
  }
  EXPECT_TRUE(seen.empty());
  dictionary::FieldValues codigo;
  codigo.cTabla = "CLIENTES";
  codigo.cCampo = "CLAVE";
  codigo.nLongitud = 6;
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::TI_LSAVECAMPO(codigo, "CODIGO"));
  }
  // The box comes from the refused rename; the first save passed without one.
  ASSERT_EQ(seen.size(), 1u);
  close();
  EXPECT_EQ(column("Campos", "CAMPO"), (std::vector<std::string>{"CLASE          ", "CODIGO         "}));
  // The column follows the coded values: T for CLASE, which has two, and F for CODIGO, which has
  // none.
  EXPECT_EQ(column("Campos", "VALORES"), (std::vector<std::string>{"T", "F"}));
  // The old row of TIPO is gone, and the two new ones stand after the row of TIPOS under the
  // field's new name.
  EXPECT_EQ(column("CampoRes", "CAMPO"),
            (std::vector<std::string>{"TIPOS          ", "CLASE          ", "CLASE          "}));
  EXPECT_EQ(column("CampoRes", "RESULTA")[1], "Uno                 ");
}

// ---------------------------------------------------------------------------------------------
// Importing a table
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, ImportingAFileAddsItsTableFieldsAndTagsOnce) {
  // Campos starts empty, so the rows read at the end all come from the imports; the refused import
  // of CLIENTES must not add its four fields.
  open();
  {
    auto answer = acceptAll();
    EXPECT_FALSE(dictionary::DoImport(dataDir + "CLIENTES.dbf"));  // CLIENTES is already there
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.rfind("Ya existe una tabla con el nombre CLIENTES.", 0), 0u);
  close();

  ASSERT_TRUE(dbf::createTable(dataDir + "PROVEEDO.dbf", std::vector<FieldSpec>{{"CODIGO", 'C', 6, 0}, {"NIF", 'C', 12, 0}}));
  dbf::UseOptions options;
  options.exclusive = true;
  // The new table is opened to give it a tag and closed again before the import reads it. ZONAS
  // gets no tag and shows that a table without one is imported too.
  ASSERT_TRUE(dbf::useTable(dataDir + "PROVEEDO.dbf", options));
  ASSERT_TRUE(dbf::currentArea()->createTag("NIF", "NIF"));
  ASSERT_TRUE(dbf::closeCurrentArea());
  ASSERT_TRUE(dbf::createTable(dataDir + "ZONAS.dbf", std::vector<FieldSpec>{{"ZONA", 'C', 3, 0}}));

  open();
  seen.clear();
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args) { return Value(dataDir + "PROVEEDO.DBF"); });
  {
    auto answer = acceptAll();
    // Import1Table() asks for the file through CGETFILEEX, while DoImport() is given its name. A
    // missing file gives false without a box, unlike a table name that is already taken.
    EXPECT_TRUE(dictionary::Import1Table());
    EXPECT_TRUE(dictionary::DoImport(dataDir + "ZONAS.dbf"));
    EXPECT_FALSE(dictionary::DoImport(dataDir + "NOHAY.dbf"));
  }
  EXPECT_TRUE(seen.empty());
  close();
  EXPECT_EQ(column("Tablas", "TABLA"), (std::vector<std::string>{"CLIENTES  ", "PROVEEDO  ", "ZONAS     "}));
  // The file carries no description, so the table's name is used, with a capital first and small
  // letters after it.
  EXPECT_EQ(base::allTrim(column("Tablas", "DESCRIPC")[1]), "Proveedo");
  EXPECT_EQ(column("Campos", "CAMPO"), (std::vector<std::string>{"CODIGO         ", "NIF            ", "ZONA           "}));
  EXPECT_EQ(column("Campos", "ANCHOMAX"), (std::vector<std::string>{"6", "12", "3"}));
  EXPECT_EQ(column("Indices", "TAG"), (std::vector<std::string>{"NIF            "}));
}

// With the setting on, the two digits at the end of DIARIO01 are dropped and the table is DIARIO.
// With PRODUCTO.EXE in the same folder they are kept.
TEST_F(TableEditorTest, AnAccountingTableLosesItsCompanyCodeUnlessTheProgramIsBesideIt) {
  frame::LDREMTAL(true);
  EXPECT_EQ(dictionary::importedTableName(dataDir + "DIARIO01.DBF"), "DIARIO");
  // The file's presence is what counts; its content is not a program.
  ASSERT_TRUE(os::writeFileAtomically(dataDir + "PRODUCTO.EXE", "x"));
  EXPECT_EQ(dictionary::importedTableName(dataDir + "DIARIO01.DBF"), "DIARIO01");
  // The setting outlasts the call that makes it, so the test turns it off again. The name then
  // keeps its digits and is put in capitals.
  frame::LDREMTAL(false);
  EXPECT_EQ(dictionary::importedTableName(dataDir + "Diario01.dbf"), "DIARIO01");
}

// ---------------------------------------------------------------------------------------------
// Saving a tag
// ---------------------------------------------------------------------------------------------

TEST_F(TableEditorTest, ATagIsSavedOnlyWithAKeyThatEvaluatesOnItsTable) {
  // The existing tag has ORDEN 3, so the one accepted below must get 4, which a count of rows
  // would not give.
  addRows("Indices", {{Value("CLIENTES"), Value(3), Value("CODIGO"), Value("Upper( Codigo )")}});
  open();
  struct Case {
    const char* table;
    const char* tag;
    const char* key;
    bool saved;
    std::string message;
  };
  // One case passes, and the others fail for one reason each: a tag already there, a field the
  // table lacks, an unknown function, an unknown table and an empty key. The final lists show that
  // no refused tag left a row behind.
  const std::vector<Case> cases = {
      {"CLIENTES", "NOMBRE", "Upper( Nombre )", true, ""},
      {"CLIENTES", "CODIGO", "Codigo", false, dictionary::kDuplicateTagText},
      {"CLIENTES", "MALA", "Upper( NoHay )", false, dictionary::kExpressionWrongText},
      {"CLIENTES", "RARA", "NoExiste( Codigo )", false, dictionary::kExpressionWrongText},
      {"NOTABLA", "OTRA", "Codigo", false, "La tabla no existe en el diccionario"},
      {"CLIENTES", "VACIA", "", false, "La expresión no puede estar vacía"},
  };
  for (const Case& c : cases) {
    seen.clear();
    dictionary::IndexValues values{c.table, c.tag, c.key, "", false};
    {
      auto answer = acceptAll();
      EXPECT_EQ(dictionary::acceptIndex(values, true), c.saved) << c.tag;
    }
    if (c.message.empty()) {
      EXPECT_TRUE(seen.empty()) << c.tag;
    } else {
      ASSERT_EQ(seen.size(), 1u) << c.tag;
      // The box may add detail after the verdict, as with an unknown function, so just its
      // beginning is compared.
      EXPECT_EQ(seen[0].text.rfind(shown(c.message), 0), 0u) << c.tag << ": " << seen[0].text;
    }
  }
  close();
  EXPECT_EQ(column("Indices", "TAG"), (std::vector<std::string>{"CODIGO         ", "NOMBRE         "}));
  EXPECT_EQ(column("Indices", "ORDEN"), (std::vector<std::string>{"3", "4"}));
}

// TI_BROWSE is not replaced here, so the real browse opens and is recorded as the second box,
// after the question. This checks its title and buttons; the test that replaces it checks the
// number of rows.
TEST_F(TableEditorTest, TheDifferencesShowInAPlainBrowseOfTheScratchTable) {
  describeClients();
  close();
  writeClients({{"CODIGO", 'C', 6, 0}}, {}, {});
  open();
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args) { return Value(dataDir + "CLIENTES.DBF"); });
  {
    auto answer = acceptAll();
    EXPECT_TRUE(dictionary::ActualTabla("CLIENTES"));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Diferencias");
  EXPECT_EQ(seen[1].buttons, (std::vector<std::string>{"&Salir", "&Imprimir"}));
}

}  // namespace
