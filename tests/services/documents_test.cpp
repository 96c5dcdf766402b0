// Documents attached to records: names, attaching, renaming, copying, deleting, the repair, the
// transaction, the refusals, two processes attaching at once, and a scan stored as a document.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "dbf/workarea.h"
#include "frame/folders.h"
#include "gui/common_dialogs.h"
#include "os/directory.h"
#include "services/documents.h"
#include "services/documents_dialogs.h"
#include "services/documents_window.h"
#include "services/scanning.h"
#include "services_test_support.h"

namespace {

using services::testing::ServicesTest;

// A name has to fit 12 characters: "GD", the number, a period and the extension. Three letters
// leave six digits (2+6+1+3), four leave five (2+5+1+4), so 100000 fits with "jpg" but not with
// "docx". Without an extension the period goes too. Zero, seven-digit numbers and the five-letter
// "xhtml" have no name.
TEST(DocumentNamesTest, NamesFitTheDocNameField) {
  const struct {
    long number;
    const char* ext;
    std::optional<std::string> expected;
  } cases[] = {
      {42, "jpg", "GD000042.jpg"},   {1, "pdf", "GD000001.pdf"},     {999999, "doc", "GD999999.doc"},
      {42, "docx", "GD00042.docx"},  {99999, "xlsx", "GD99999.xlsx"}, {100000, "docx", std::nullopt},
      {7, "", "GD000007"},           {1, "xhtml", std::nullopt},      {1000000, "jpg", std::nullopt},
      {0, "jpg", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> name = services::documentFileName(c.number, c.ext);
    EXPECT_EQ(name, c.expected) << c.number << "." << c.ext;
    // A refused number has no name to measure, so the width is checked only when there is one.
    if (name) {
      EXPECT_LE(name->size(), static_cast<std::size_t>(services::kDocNameWidth));
    }
  }
}

// Reading stops at the first character that cannot belong to the number. In "GD00042.docx" the six
// characters are "00042.", which give 42, and "12a.tx" gives 12. The prefix matches in either
// case; another prefix, or a name too short to hold digits, gives 0.
TEST(DocumentNamesTest, TheNumberIsTheWholePartOfTheSixCharactersAfterGD) {
  const struct {
    const char* name;
    long number;
  } cases[] = {{"GD000007.jpg", 7},  {"gd000012.pdf", 12}, {"GD00042.docx", 42}, {"GD000042", 42},
               {"XX000001.jpg", 0}, {"GD12a.txt", 12},    {"G", 0},             {"GD", 0}};
  for (const auto& c : cases) EXPECT_EQ(services::documentNumberOf(c.name), c.number) << c.name;
}

// Fixture for the document tests. The tables, their temporary files and Images/ all live in the
// test's own folder, and the helpers read back what the services left there: rows() for a table's
// entries, imageFiles() for the files on disk. Most tests compare both, since an entry and its
// file must come and go together.
class DocumentsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    (void)frame::CPATHDBF(dir());
    (void)frame::CPATHTMP(dir());
    ASSERT_TRUE(os::makeFolder(path("sources")));
  }
  void TearDown() override {
    // The document state is reset before the base fixture takes its own down, so that no open
    // table or path setting passes to the next test.
    services::resetDocuments();
    ServicesTest::TearDown();
  }
  std::string images() const { return dir() + "Images/"; }
  // A file to attach, in the sources folder.
  std::string source(const std::string& name, std::string_view content = "contenido") {
    const std::string p = path("sources/" + name);
    fixtures::writeBytes(p, content);
    return p;
  }
  // Element 0 of the alias list is the gestdoc table and element 2 the transaction's scratch. Both
  // helpers dereference the area, so they may be called only while the tables are open.
  dbf::WorkArea& documents() { return *dbf::areaOf(services::_AGESTDOCDBFS()[0]); }
  dbf::WorkArea& scratch() { return *dbf::areaOf(services::_AGESTDOCDBFS()[2]); }
  static std::string text(dbf::WorkArea& area, const char* name) {
    base::Value v;
    // Character fields are padded to their full width, so the text is trimmed before it is
    // compared. A missing field or one that is not text reads as empty.
    return area.fieldGet(name, v) && v.isText() ? base::trim(v.text()) : std::string();
  }
  // {IDDOC, DOCNAME, FLAG} of every entry not deleted, in record order.
  static std::vector<std::vector<std::string>> rows(dbf::WorkArea& area) {
    std::vector<std::vector<std::string>> out;
    // The active order and the record position are saved here and put back at the end, so looking
    // at the rows does not move the table under the code being tested. Order 0 in between gives
    // the physical record order the expected lists are written in.
    const int order = area.orderNumber();
    const std::uint32_t recno = area.recNo();
    (void)area.setOrderNumber(0);
    for (bool more = area.goTop(); more && !area.eof(); more = area.skip(1))
      if (!area.deleted()) out.push_back({text(area, "IDDOC"), text(area, "DOCNAME"), text(area, "FLAG")});
    (void)area.setOrderNumber(order);
    (void)area.goTo(recno);
    return out;
  }
  std::vector<std::string> imageFiles() const {
    std::vector<std::string> names;
    for (const os::DirectoryEntry& e : os::directory(images() + "*.*")) names.push_back(e.name);
    return names;
  }
  std::string attach(const std::string& id, const std::string& file) {
    // The content names its source file, so a test can tell which document ended up under which GD
    // name. A refused attachment comes back as an empty string.
    return services::attachDocument(id, source(file, "datos de " + file)).value_or("");
  }
};

TEST_F(DocumentsTest, TheNextNameFollowsTheLargestNumberInAnyCase) {
  ASSERT_TRUE(os::makeFolder(path("Images")));
  EXPECT_EQ(services::CGETNEXTGESTDOCFILENAME(), "GD000001");
  fixtures::writeBytes(path("Images/GD000007.jpg"), "a");
  fixtures::writeBytes(path("Images/gd000012.pdf"), "b");
  fixtures::writeBytes(path("Images/Otro000099.pdf"), "c");
  // The largest number in the folder is 12, from the lower-case name, so the next is 13; the gap
  // from 1 to 6 is not filled. Otro000099.pdf has another prefix and does not count. The name
  // comes without an extension.
  EXPECT_EQ(services::CGETNEXTGESTDOCFILENAME(), "GD000013");
}

TEST_F(DocumentsTest, OpeningCreatesTheTablesTheImagesFolderAndAnEmptyScratch) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_TRUE(services::ISGESTDOCOPENED());
  EXPECT_TRUE(os::fileExists(path("gestdoc.DBF")));
  EXPECT_TRUE(os::fileExists(path("gdoctipo.DBF")));
  EXPECT_TRUE(os::folderExists(path("Images")));
  const auto orders = documents().orders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].name, "IDX_TIPO");
  EXPECT_EQ(orders[1].name, "IDX_IDDOC");
  EXPECT_EQ(orders[2].name, "IDX_DOC");
  // Order numbers start at 1 while the vector starts at 0: 2 is IDX_IDDOC, the order by record
  // identifier.
  EXPECT_EQ(documents().orderNumber(), 2);
  EXPECT_EQ(documents().fieldLen(documents().fieldPos("DOCNAME")), services::kDocNameWidth);
  EXPECT_EQ(services::currentDocumentsAlias(), services::_AGESTDOCDBFS()[0]);
  // Slot 5 of the statics array holds the alias of the table in use, here gestdoc because no
  // transaction is open.
  EXPECT_EQ(services::_GD_STATICS().array()->at(5).text(), services::_AGESTDOCDBFS()[0]);
  EXPECT_TRUE(services::LCLOSEGESTDOCFILES());
  EXPECT_FALSE(services::ISGESTDOCOPENED());
}

TEST_F(DocumentsTest, DocumentsAreAttachedRenamedReindexedAndDeleted) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_EQ(attach("CLI001", "factura.pdf"), "GD000001.pdf");
  EXPECT_EQ(attach("CLI001", "foto.jpg"), "GD000002.jpg");
  // The numbers run in one sequence across extensions and records. The docx takes 3 written with
  // five digits, so that the name still fits the field.
  EXPECT_EQ(attach("CLI001", "carta.docx"), "GD00003.docx");
  EXPECT_EQ(attach("CLI009", "otro.txt"), "GD000004.txt");
  EXPECT_EQ(fixtures::readBytes(path("Images/GD00003.docx")), "datos de carta.docx");

  // Renamed: every entry moves and is flagged for this session; closing clears the flags.
  EXPECT_TRUE(services::LRENAMEDOCUMENT("CLI002", "CLI001"));
  // Only the entries that moved carry the "L"; the one of CLI009 keeps both its identifier and its
  // blank flag.
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI002", "GD000001.pdf", "L"},
                                                                       {"CLI002", "GD000002.jpg", "L"},
                                                                       {"CLI002", "GD00003.docx", "L"},
                                                                       {"CLI009", "GD000004.txt", ""}}));
  ASSERT_TRUE(services::LCLOSEGESTDOCFILES());
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  for (const auto& r : rows(documents())) EXPECT_EQ(r[2], "") << r[1];
  ASSERT_TRUE(services::LCLOSEGESTDOCFILES());

  // Reindexed: the entry whose file is gone goes; the others stay.
  ASSERT_TRUE(os::eraseFile(path("Images/GD000002.jpg")));
  {
    // The repair shows messages, which need an answer for the call to return.
    auto answer = acceptAll();
    EXPECT_TRUE(services::reindexDocuments());
  }
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI002", "GD000001.pdf", ""},
                                                                       {"CLI002", "GD00003.docx", ""},
                                                                       {"CLI009", "GD000004.txt", ""}}));
  EXPECT_EQ(documents().orderCount(), 3);

  // Deleted: every entry of the record with its file.
  EXPECT_TRUE(services::LDELETEDOCUMENT("CLI002", true));
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI009", "GD000004.txt", ""}}));
  // GD000001.pdf and GD00003.docx went with their entries, and the other record's file stays.
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000004.txt"}));
}

TEST_F(DocumentsTest, AnEntryCutFromALongerNameKeepsItsFileThroughTheRepair) {
  // Written before names were made to fit: the field holds the first 12 characters.
  ASSERT_TRUE(services::CREATEGDOCFILES());
  // This table replaces the one just created, so the index file built for the old one is erased as
  // well. "GD000005.docx" has 13 characters and is held as "GD000005.doc"; GD000006.pdf is given
  // no file at all.
  ASSERT_TRUE(fixtures::makeTable(path("gestdoc.DBF"),
                                  {{"TIPODOC", 'C', 3, 0}, {"IDDOC", 'C', 30, 0}, {"DOCNAME", 'C', 12, 0},
                                   {"DESCRIP", 'C', 255, 0}, {"FLAG", 'C', 1, 0}},
                                  {{base::Value("001"), base::Value("CLI001"), base::Value("GD000005.doc"), {}, {}},
                                   {base::Value("001"), base::Value("CLI001"), base::Value("GD000006.pdf"), {}, {}}}));
  (void)os::eraseFile(path("gestdoc.CDX"));
  fixtures::writeBytes(path("Images/GD000005.docx"), "carta");
  {
    auto answer = acceptAll();
    ASSERT_TRUE(services::GD_REINDEX());
  }
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  // The cut name is matched to GD000005.docx, so its entry stays with the field as it was. The
  // entry for GD000006.pdf has nothing to match and goes.
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI001", "GD000005.doc", ""}}));
  // Opening it finds the file under its full name.
  static std::string opened;
  // The opener is replaced by one that records the path, so no program is started. The variable is
  // static, so the lambda can use it without a capture and it outlives this test.
  services::setDocumentOpener([](const std::string& host) {
    opened = host;
    return true;
  });
  EXPECT_TRUE(services::openDocument("GD000005.doc"));
  EXPECT_EQ(opened, path("Images/GD000005.docx"));
}

// In a folder that cannot be reached every file looks missing, and a repair that went on would
// drop every entry. It has to stop first, with one message that names the folder.
TEST_F(DocumentsTest, TheRepairRefusesWhileTheImagesFolderCannotBeReached) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "factura.pdf");
  ASSERT_TRUE(services::LCLOSEGESTDOCFILES());
  (void)services::CPATHGESTDOC(dir() + "NoExiste\\");
  auto answer = acceptAll();
  EXPECT_FALSE(services::reindexDocuments());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, frame::testing::shown(services::unreachableImagesText(dir() + "NoExiste\\")));
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  // Both the entry and the three orders are still there, so the refusal came before anything in
  // the table was touched.
  EXPECT_EQ(rows(documents()).size(), 1u);
  EXPECT_EQ(documents().orderCount(), 3);
}

TEST_F(DocumentsTest, RefusedFiles) {
  const std::string script = source("script.sh", "#!/bin/sh\n");
  // The execute permission makes the script a program on the host, next to the rows that are
  // programs by their Windows extension.
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  // Extensions are compared without regard to case, as SETUP.PIF and tool.Com show. The script and
  // the missing file are built apart, because one needs its permission set and the other must not
  // be created.
  const struct {
    std::string file;
    services::AttachRefusalKind kind;
  } cases[] = {
      {source("SETUP.PIF"), services::AttachRefusalKind::Executable},
      {source("prog.exe"), services::AttachRefusalKind::Executable},
      {source("tool.Com"), services::AttachRefusalKind::Executable},
      {source("run.bat"), services::AttachRefusalKind::Executable},
      {script, services::AttachRefusalKind::Executable},
      {source("page.xhtml"), services::AttachRefusalKind::LongExtension},
      {path("sources/missing.pdf"), services::AttachRefusalKind::Missing},
      {source("photo.jpg"), services::AttachRefusalKind::None},
      {source("carta.docx"), services::AttachRefusalKind::None},
  };
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  for (const auto& c : cases) {
    EXPECT_EQ(services::attachRefusal(c.file), c.kind) << c.file;
    // The list of dialogs seen grows over the whole test, so it is emptied before each case to let
    // the count below speak for one file.
    seen.clear();
    auto answer = acceptAll();
    const bool attached = services::attachDocument("CLI001", c.file).has_value();
    EXPECT_EQ(attached, c.kind == services::AttachRefusalKind::None) << c.file;
    if (c.kind == services::AttachRefusalKind::Executable) {
      ASSERT_EQ(seen.size(), 1u) << c.file;
      EXPECT_EQ(seen[0].text, "No es posible asociar un archivo ejecutable a un documento.");
      EXPECT_EQ(seen[0].title, " Atención, Error");
    }
  }
  // The two accepted files come last and still get numbers 1 and 2: a refused file neither uses up
  // a number nor leaves anything in the folder.
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.jpg", "GD00002.docx"}));
}

TEST_F(DocumentsTest, ChoosingAProgramFromDiskIsRefused) {
  const std::string program = source("SETUP.PIF");
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The same handler gets the file dialog first and the refusal message after it, and tells them
    // apart by kind.
    if (run.kind() == gui::ModalKind::MessageBox) {
      (void)run.pressButton(1);
      return;
    }
    run.typeText(gui::kPathEdit, program);
    run.pressButton(1);
  });
  // Starts with a value, so that the check below proves a refusal empties it rather than leaving
  // it alone.
  std::string chosen = "x";
  EXPECT_FALSE(services::GETDOCUMENTFROMDISK(chosen, nullptr, "DOCS"));
  EXPECT_EQ(chosen, "");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "No es posible asociar un archivo ejecutable a un documento.");
}

TEST_F(DocumentsTest, ARenameTriesALockedEntryOnceAndSaysSo) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  attach("CLI001", "b.pdf");
  // Another user holds the first entry.
  const int mine = dbf::currentAreaNumber();
  ASSERT_TRUE(dbf::useTable(path("gestdoc"), dbf::UseOptions{"OTRO"}));
  dbf::WorkArea* other = dbf::currentArea();
  ASSERT_TRUE(other->rLock(1));
  ASSERT_TRUE(dbf::selectArea(mine));
  // The result is false as soon as one entry could not be moved, but the rename goes on with the
  // rest. Record 1 stays under CLI001 with a blank flag, while record 2 has moved and carries its
  // "L". A caller that gets false may therefore find a record's documents split between two
  // identifiers.
  EXPECT_FALSE(services::LRENAMEDOCUMENT("CLI002", "CLI001"));
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI001", "GD000001.pdf", ""},
                                                                       {"CLI002", "GD000002.pdf", "L"}}));
  ASSERT_TRUE(other->unlock());
}

TEST_F(DocumentsTest, ACopyKeepsTheOpenTransactionsScratchRows) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  attach("CLI005", "b.jpg");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  (void)services::LGDTRANSACTIONAL(true);
  // Once the transactional mode is on, the current table is the scratch, which GD_BEGINTRANSACTION
  // filled with the entries of CLI001. Attachments go there from now on.
  EXPECT_EQ(services::currentDocumentsAlias(), services::_AGESTDOCDBFS()[2]);
  EXPECT_EQ(attach("CLI001", "c.txt"), "GD000003.txt");
  ASSERT_EQ(rows(scratch()).size(), 2u);

  // The copy goes straight into gestdoc although a transaction is open. Its source and target
  // belong to other records, so the scratch keeps its two rows, the new one still marked "N".
  EXPECT_TRUE(services::LCOPYDOCUMENT("CLI006", "CLI005"));
  EXPECT_EQ(rows(scratch()), (std::vector<std::vector<std::string>>{{"CLI001", "GD000001.pdf", ""},
                                                                     {"CLI001", "GD000003.txt", "N"}}));
  // c.txt is missing here because its entry waits in the scratch, but its file already took number
  // 3, so the copied image gets 4.
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI001", "GD000001.pdf", ""},
                                                                       {"CLI005", "GD000002.jpg", ""},
                                                                       {"CLI006", "GD000004.jpg", ""}}));
  EXPECT_EQ(fixtures::readBytes(path("Images/GD000004.jpg")), "datos de b.jpg");

  // A copy onto an identifier that has documents is refused.
  auto answer = acceptAll();
  EXPECT_FALSE(services::LCOPYDOCUMENT("CLI001", "CLI005"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención, error fatal");
  EXPECT_EQ(rows(documents()).size(), 3u);
}

TEST_F(DocumentsTest, ACrossCopyBringsAnotherCompanysDocumentsWithTheirFiles) {
  // The other company: its tables in Otra\, its files in Otra\Images\.
  ASSERT_TRUE(os::makeFolder(path("Otra")));
  (void)services::CPATHGESTDOC_DBF_TARGET(dir() + "Otra\\");
  // The target's images folder follows from its table folder and is not set apart.
  EXPECT_EQ(services::CPATHGESTDOCTARGET(), dir() + "Otra\\Images\\");
  EXPECT_FALSE(services::LOPENGESTDOCFILES_TARGET());  // nothing is created for the target
  ASSERT_TRUE(services::CREATEGDOCFILES(dir() + "Otra\\"));
  ASSERT_TRUE(os::makeFolders(services::CPATHGESTDOCTARGET()));
  ASSERT_TRUE(fixtures::makeTable(path("Otra/gestdoc.DBF"),
                                  {{"TIPODOC", 'C', 3, 0}, {"IDDOC", 'C', 30, 0}, {"DOCNAME", 'C', 12, 0},
                                   {"DESCRIP", 'C', 255, 0}, {"FLAG", 'C', 1, 0}},
                                  {{base::Value("FOT"), base::Value("ART7"), base::Value("GD000031.jpg"), {}, {}}}));
  (void)os::eraseFile(path("Otra/gestdoc.CDX"));
  fixtures::writeBytes(path("Otra/Images/GD000031.jpg"), "foto");

  auto answer = acceptAll();
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  // Takes number 1 in this company's folder, so the copied file has to be renumbered here and
  // cannot keep the 31 it has in the other.
  attach("ART1", "a.pdf");
  ASSERT_TRUE(services::LOPENGESTDOCFILES_TARGET());
  EXPECT_TRUE(services::LCOPYDOCUMENT("ART9", "ART7", true, 2));
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"ART1", "GD000001.pdf", ""},
                                                                       {"ART9", "GD000002.jpg", ""}}));
  EXPECT_EQ(fixtures::readBytes(path("Images/GD000002.jpg")), "foto");
  // The original is still in the other company's folder: the documents are copied, not moved.
  EXPECT_TRUE(fixtures::readBytes(path("Otra/Images/GD000031.jpg")) == "foto");
  EXPECT_TRUE(services::LCLOSEGESTDOCFILES_TARGET());
  EXPECT_FALSE(services::ISGESTDOCTARGETOPENED());
}

TEST_F(DocumentsTest, ARolledBackTransactionErasesItsNewFiles) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  (void)services::LGDTRANSACTIONAL(true);
  EXPECT_EQ(attach("CLI001", "b.pdf"), "GD000002.pdf");
  // The file is written to the images folder at once, while its entry is only in the scratch. That
  // is why a rollback has files to erase.
  EXPECT_TRUE(os::fileExists(path("Images/GD000002.pdf")));
  EXPECT_TRUE(services::GD_ROLLBACKTRANSACTION());
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.pdf"}));
  // The rollback also closes the document tables, so they must be opened again before further use.
  EXPECT_FALSE(services::ISGESTDOCOPENED());
}

TEST_F(DocumentsTest, ACommittedDeletionErasesTheFileOnlyWhenTheTransactionCloses) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  attach("CLI001", "b.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  (void)services::LGDTRANSACTIONAL(true);
  dbf::WorkArea& s = scratch();
  ASSERT_TRUE(s.goTop());
  // The deletion works on the scratch's current row, hence the move to the top. The name is read
  // first, while that row is still there.
  const std::string first = text(s, "DOCNAME");
  EXPECT_TRUE(services::LDELENTRYFROMGESTDOC(nullptr, false));
  EXPECT_TRUE(os::fileExists(path("Images/" + first)));
  // The commit takes the entry out of gestdoc but leaves its file on disk; GD_CLOSETRANSACTION
  // erases it. The file is checked after each of the three steps to fix the order.
  EXPECT_TRUE(services::GD_COMMITTRANSACTION("CLI001"));
  EXPECT_EQ(rows(documents()).size(), 1u);
  EXPECT_TRUE(os::fileExists(path("Images/" + first)));
  EXPECT_TRUE(services::GD_CLOSETRANSACTION());
  EXPECT_FALSE(os::fileExists(path("Images/" + first)));
  EXPECT_EQ(imageFiles().size(), 1u);
}

// A commit that cannot hold every old entry changes nothing and says so; closing the transaction then
// keeps the files of the entries that stayed and drops the files added in it.
TEST_F(DocumentsTest, ARefusedCommitLeavesTheEntriesAndFilesAsTheyWere) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_EQ(attach("CLI001", "a.pdf"), "GD000001.pdf");
  EXPECT_EQ(attach("CLI001", "b.pdf"), "GD000002.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  (void)services::LGDTRANSACTIONAL(true);
  dbf::WorkArea& s = scratch();
  ASSERT_TRUE(s.goTop());
  // Makes sure the entry deleted next is record 1, so that the lock taken below falls on the other
  // one.
  ASSERT_EQ(text(s, "DOCNAME"), "GD000001.pdf");
  EXPECT_TRUE(services::LDELENTRYFROMGESTDOC(nullptr, false));
  EXPECT_EQ(attach("CLI001", "c.pdf"), "GD000003.pdf");
  // Another user holds the second entry.
  const int mine = dbf::currentAreaNumber();
  ASSERT_TRUE(dbf::useTable(path("gestdoc"), dbf::UseOptions{"OTRO"}));
  dbf::WorkArea* other = dbf::currentArea();
  // Record 2 is not the one deleted in this transaction. Its lock still stops the commit, which
  // must hold every entry the record had before it changes any.
  ASSERT_TRUE(other->rLock(2));
  ASSERT_TRUE(dbf::selectArea(mine));
  auto answer = acceptAll();
  EXPECT_FALSE(services::GD_COMMITTRANSACTION("CLI001"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            "No se han podido guardar los documentos: otro usuario está usando alguno de ellos o no se pudo escribir. "
            "Los documentos quedan como estaban.");
  EXPECT_EQ(seen[0].title, " Atención, Error");
  const std::vector<std::vector<std::string>> before = {{"CLI001", "GD000001.pdf", ""}, {"CLI001", "GD000002.pdf", ""}};
  EXPECT_EQ(rows(documents()), before);
  // The file added in the transaction is still there after the refusal; it goes when the
  // transaction closes.
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.pdf", "GD000002.pdf", "GD000003.pdf"}));
  ASSERT_TRUE(other->unlock());
  // The second opening is closed and the first area selected again, so that closing the
  // transaction starts from the area the services were using.
  ASSERT_TRUE(dbf::closeArea(other->number()));
  ASSERT_TRUE(dbf::selectArea(mine));
  EXPECT_TRUE(services::GD_CLOSETRANSACTION());
  // The deletion of GD000001.pdf was not committed, so its file stays. GD000003.pdf has no entry
  // in gestdoc and is erased.
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.pdf", "GD000002.pdf"}));
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_EQ(rows(documents()), before);
}

// A deletion that was never committed keeps its file when the transaction closes.
TEST_F(DocumentsTest, AnUncommittedDeletionKeepsItsFile) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  (void)services::LGDTRANSACTIONAL(true);
  ASSERT_TRUE(scratch().goTop());
  EXPECT_TRUE(services::LDELENTRYFROMGESTDOC(nullptr, false));
  // No commit comes before this, so the pending deletion is dropped: closing erases only the files
  // of deletions that reached gestdoc.
  EXPECT_TRUE(services::GD_CLOSETRANSACTION());
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.pdf"}));
}

TEST_F(DocumentsTest, ScratchRowsLeftBehindAreCleanedAtOpen) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  attach("CLI001", "a.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  // Shows that the scratch really holds a row before the tables are closed, without which the
  // empty scratch checked later would prove nothing.
  ASSERT_EQ(rows(scratch()).size(), 1u);
  // The session ends without closing its transaction; the scratch stays on disk.
  ASSERT_TRUE(services::LCLOSEGESTDOCFILES());
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_TRUE(rows(scratch()).empty());
  // The next transaction of the record starts from gestdoc, not from the stale rows.
  attach("CLI001", "b.pdf");
  ASSERT_TRUE(services::GD_BEGINTRANSACTION("CLI001"));
  // The two rows are a.pdf and b.pdf, both read from gestdoc. Had the stale a.pdf row survived,
  // there would be three.
  EXPECT_EQ(rows(scratch()).size(), 2u);
}

TEST_F(DocumentsTest, TheWindowAttachesFromDiskAndDeletesWithConfirmation) {
  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  // An entry of another record comes first in the table, so a window that ignored its identifier
  // would show it, or delete the wrong one.
  attach("CLI009", "otro.pdf");
  std::shared_ptr<services::DocumentsWindow> w = services::DocumentsWindow::New("CLI001");
  ASSERT_NE(w, nullptr);
  const std::string chosen = source("contrato.pdf");
  {
    auto answer = answerWith([&](gui::ModalRun& run) {
      (void)run.typeText(gui::kPathEdit, chosen);
      (void)run.pressButton(1);
    });
    EXPECT_TRUE(w->AddFromDisk());
  }
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI009", "GD000001.pdf", ""},
                                                                       {"CLI001", "GD000002.pdf", ""}}));
  // The window shows the record's entry only: deleting deletes that one, with its file.
  w->Refresh();
  {
    // Presses the button that confirms the deletion, which the window asks for before it touches
    // the entry or its file.
    auto answer = answerWith([](gui::ModalRun& run) { (void)run.press(552); });
    EXPECT_TRUE(w->DeleteCurrent());
  }
  EXPECT_EQ(rows(documents()), (std::vector<std::vector<std::string>>{{"CLI009", "GD000001.pdf", ""}}));
  EXPECT_EQ(imageFiles(), (std::vector<std::string>{"GD000001.pdf"}));
  w->End();
}

// Two processes attach at the same time into one images folder: every file gets its own name and
// keeps its own content.
TEST_F(DocumentsTest, TwoProcessesContendingForTheNextNameGetDistinctNames) {
  ASSERT_TRUE(os::makeFolder(path("Images")));
  constexpr int kEach = 25;
  const std::string parentSource = source("padre.pdf", "padre");
  const std::string childSource = source("hijo.pdf", "hijo");
  // The pipe is a starting gate: the child waits in its read until the parent writes one byte, so
  // that both loops run at the same time and really compete for numbers.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  auto attachAll = [&](const std::string& from) {
    int copied = 0;
    for (int i = 0; i < kEach; ++i) {
      // The name is reserved in the folder before anything is copied to it, and the copy then
      // fills that file. Picking a number and creating the file later would let both processes
      // settle on the same one. The copy returns 0 when it succeeds.
      std::optional<std::string> name = services::reserveDocumentFile(images(), "pdf");
      if (name && services::GD_QZCOPYFILE(from, images() + *name) == 0) ++copied;
    }
    return copied;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs neither the fixture's teardown nor the rest of the
  // tests on its copy of the process. Its only report is the exit code: 0 when all 25 copies
  // succeeded.
  if (child == 0) {
    char c;
    (void)::read(go[0], &c, 1);
    ::_exit(attachAll(childSource) == kEach ? 0 : 1);
  }
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  const int copied = attachAll(parentSource);
  int status = 0;
  // The folder may be counted only when the child has finished; before that its files could be
  // missing or half written.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(go[0]);
  ::close(go[1]);
  EXPECT_EQ(copied, kEach);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> files = imageFiles();
  EXPECT_EQ(files.size(), 2u * kEach);
  // A set drops repeats, so 50 numbers from 50 files means that no number was used twice, not even
  // under two extensions or spellings.
  std::set<long> numbers;
  int fromParent = 0, fromChild = 0;
  for (const std::string& f : files) {
    numbers.insert(services::documentNumberOf(f));
    const std::string content = fixtures::readBytes(images() + f);
    // Each comparison adds 1 or 0. With 25 files of either content, neither process overwrote a
    // file of the other.
    fromParent += content == "padre";
    fromChild += content == "hijo";
  }
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(fromParent, kEach);
  EXPECT_EQ(fromChild, kEach);
}

TEST_F(DocumentsTest, AScanWithoutATargetFileScansNothing) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      (void)run.pressButton(1);
      return;
    }
    run.pressButton(2);
  });
  // The target is asked for before the scan. Cancelling that dialog gives a message and an empty
  // result, so this test needs no scanner.
  EXPECT_EQ(services::GOGETSCAN(1, nullptr, nullptr, "SCAN"), std::nullopt);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "Debe seleccionar una ubicación para almacenar la imagen escaneada.");
  EXPECT_EQ(seen[1].title, " Atención, proceso cancelado");
}

// SANE reads its configuration folder once per process: the scan tests point it at a folder of their
// own that lists only the "test" backend, with one device.
std::string saneConfigFolder() {
  // The initialiser runs once, at the first call, so the scan tests in one process share the
  // folder and the environment variable it sets. If the folder cannot be made the result is empty,
  // which the tests check before they go on.
  static std::string folder = [] {
    // A writable array and not a pointer to a literal, because mkdtemp puts the final name in
    // place of the X characters.
    char name[] = "/tmp/documents-sane-XXXXXX";
    const char* made = ::mkdtemp(name);
    if (made == nullptr) return std::string();
    const std::string f(made);
    fixtures::writeBytes(f + "/dll.conf", "test\n");
    fixtures::writeBytes(f + "/test.conf", "number_of_devices 1\n");
    ::setenv("SANE_CONFIG_DIR", f.c_str(), 1);
    return f;
  }();
  return folder;
}

TEST_F(DocumentsTest, APageFromTheTestScannerIsStoredAsADocument) {
  ASSERT_FALSE(saneConfigFolder().empty());
  std::shared_ptr<services::TTwain> twain = services::TTwain::New();
  // Where the test backend is not installed the device is missing from this list, and the test is
  // skipped rather than failed.
  const std::vector<std::string> devices = twain->devices();
  if (!twain->pTwain || std::find(devices.begin(), devices.end(), "test:0") == devices.end())
    GTEST_SKIP() << "SANE's test backend (libsane-test, from Debian's libsane1) is not available here";
  ASSERT_TRUE(twain->SelectSrc());
  EXPECT_EQ(twain->cSource, "test:0");
  const std::string scanned = path("sources/escaneo.png");
  ASSERT_TRUE(twain->AcquirePNG(scanned));
  twain->Release();
  const std::string bytes = fixtures::readBytes(scanned);
  // Must stop the test when it fails: substr throws if the content is shorter than its starting
  // position. A PNG file has the letters "PNG" after its first byte.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  ASSERT_TRUE(services::LOPENGESTDOCFILES());
  EXPECT_EQ(services::attachDocument("CLI001", scanned, "ESC", "Documento escaneado"), "GD000001.png");
  // The stored document equals the scan byte for byte, so attaching does not convert the image.
  EXPECT_EQ(fixtures::readBytes(path("Images/GD000001.png")), bytes);
}

}  // namespace

namespace {

TEST_F(DocumentsTest, AScanIsSavedWhereTheUserChose) {
  ASSERT_FALSE(saneConfigFolder().empty());
  {
    // The probe has a scope of its own, so this test's hold on the scanner ends before GOGETSCAN
    // runs.
    std::shared_ptr<services::TTwain> probe = services::TTwain::New();
    const std::vector<std::string> devices = probe->devices();
    if (!probe->pTwain || std::find(devices.begin(), devices.end(), "test:0") == devices.end())
      GTEST_SKIP() << "SANE's test backend (libsane-test, from Debian's libsane1) is not available here";
  }
  const std::string target = path("sources/escaneo.bmp");
  auto answer = answerWith([&](gui::ModalRun& run) {
    (void)run.typeText(gui::kPathEdit, target);
    (void)run.pressButton(1);
  });
  EXPECT_EQ(services::GOGETSCAN(1, nullptr, nullptr, "SCAN"), os::systemPath(target));
  // "BM" opens a BMP file, so the scan was saved in the format that the chosen .bmp name asks for.
  EXPECT_EQ(fixtures::readBytes(target).substr(0, 2), "BM");
}

}  // namespace

namespace {

TEST_F(DocumentsTest, WithSeveralScannersTheUserChoosesOne) {
  const std::string config = saneConfigFolder();
  ASSERT_FALSE(config.empty());
  // The folder is shared by the scan tests, so the second device is listed only while the devices
  // are read. The file goes back to one device before the skip below, which would otherwise leave
  // two for later tests.
  fixtures::writeBytes(config + "/test.conf", "number_of_devices 2\n");
  std::shared_ptr<services::TTwain> twain = services::TTwain::New();
  const std::vector<std::string> devices = twain->devices();
  fixtures::writeBytes(config + "/test.conf", "number_of_devices 1\n");
  if (devices.size() != 2u) GTEST_SKIP() << "SANE's test backend (libsane-test, from Debian's libsane1) is not available here";
  auto answer = answerWith([](gui::ModalRun& run) {
    (void)run.select(101, 2);
    (void)run.press(1);
  });
  ASSERT_TRUE(twain->SelectSrc());
  // Row 2 of the list is "test:1": rows count from 1 and the backend's devices from 0.
  EXPECT_EQ(twain->cSource, "test:1");
  // One dialog was shown, the choice of the scanner; with a single device SelectSrc took "test:0"
  // in a test that answers no dialog.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "SCANSOURCE");
  twain->Release();
}

}  // namespace
