// Office documents and mail merge: connection texts, the CSV export read back by Python's csv module,
// the missing container component and the programs started with argument vectors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/registry.h"
#include "frame/folders.h"
#include "gui/common_dialogs.h"
#include "listings_test_support.h"
#include "os/file.h"
#include "os/path.h"

namespace listings {
namespace {

using testing::ListingsTest;

TEST(Connections, DefaultDirIsExtracted) {
  struct Row {
    const char* connection;
    const char* folder;
  };
  // Only the first row yields a folder: the text between "DefaultDir=" and the next semicolon. The
  // second row has the key and a value but no closing semicolon, so it gives an empty text, just
  // as a missing key and a key without an equals sign do.
  const Row rows[] = {
      {"DSN=x;DefaultDir=C:\\DATOS;Driver=y;", "C:\\DATOS"},
      {"DefaultDir=C:\\DATOS", ""},
      {"Driver=y;", ""},
      {"DefaultDir;x", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(EXTRACTDEFAULTDIRFROMCONNECTIONSTRING(r.connection), r.folder) << r.connection;
}

TEST(Connections, QueryStringForms) {
  // The prefix matches in lower case and comes back as "ODBC;". The old DSN is dropped, and the
  // folder loses its outer blanks before it goes into the full connection text.
  EXPECT_EQ(EVALQUERYSTRING("odbc;dsn=Mi;DefaultDir=C:\\A;", " C:\\A "), "ODBC;" + dbaseConnectionFull("C:\\A"));
  // Here only the quoted value of Source_DSN is replaced; "x " before it and " y" after it stay as
  // they were.
  EXPECT_EQ(EVALQUERYSTRING("x Source_DSN=\"abc\" y", "C:\\B"),
            "x Source_DSN=\"" + dbaseConnectionFull("C:\\B") + "\" y");
  // Without the closing quote there is no end to the value, so the text comes back unchanged.
  EXPECT_EQ(EVALQUERYSTRING("x Source_DSN=\"abc y", "C:\\B"), "x Source_DSN=\"abc y");
  EXPECT_EQ(EVALQUERYSTRING("nothing here", "C:\\B"), "nothing here");
}

TEST(Connections, NewFolderReplacesTheOldOne) {
  EXPECT_EQ(GENERATENEWCONNECTIONSTRING("ODBC;DSN=Q;DefaultDir=c:\\old;", "D:\\NEW\\OLD"),
            "ODBC;" + dbaseConnectionFull("D:\\NEW\\OLD"));
  // No default folder: the full form with an empty folder, and nothing is put in.
  EXPECT_EQ(GENERATENEWCONNECTIONSTRING("ODBC;DSN=Q;", "D:\\NEW"), "ODBC;" + dbaseConnectionFull(""));
  // The old folder is X1 and it is replaced wherever it occurs, whatever its case: both X1 and x1
  // become X1X1. Since the new folder contains the old one, the expected text also shows that what
  // was put in is not searched again.
  EXPECT_EQ(GENERATENEWCONNECTIONSTRING("A;DefaultDir=X1;B=x1;", "X1X1"), "A;DefaultDir=X1X1;B=X1X1;");
}

TEST(Csv, FieldsAreQuotedOnlyWhenNeeded) {
  EXPECT_EQ(csvField("plain"), "plain");
  EXPECT_EQ(csvField("a;b"), "\"a;b\"");
  // A quote inside the value is doubled and the whole field is wrapped in one more pair, so say
  // "hi" ends in three quotes: two for the inner one and one that closes the field.
  EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");
  // The separator is a semicolon unless another is passed, so the same comma is plain text here
  // and needs quotes on the next line.
  EXPECT_EQ(csvField("a,b"), "a,b");
  EXPECT_EQ(csvField("a,b", ','), "\"a,b\"");
}

// Runs Python's csv module over a file; empty when no python3 can run.
std::string readWithPythonCsv(const std::string& file) {
  // The probe imports the module the script needs. Its failure gives an empty text, which the
  // caller takes as the sign to skip rather than fail.
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) return {};
  fixtures::TempFolder dir;
  const std::string py = dir.file("read.py");
  // The stream is a temporary, so the script is flushed and closed when this statement ends,
  // before Python opens it. newline='' leaves line breaks to the csv module, and a CRLF inside a
  // field is printed as <CRLF> to keep one output line per record. The leading count shows a field
  // that was split by mistake.
  std::ofstream(py) << "import csv, sys\n"
                       "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                       "    for row in csv.reader(f, delimiter=';'):\n"
                       "        print(len(row), '|'.join(row).replace('\\r\\n', '<CRLF>'))\n";
  std::string out;
  // PYTHONIOENCODING keeps the printed text in cp1252, the encoding the file is read in. Errors
  // are sent to the same pipe, so a script that fails returns its message and breaks the
  // comparison instead of passing for a missing Python.
  if (FILE* p = popen(("PYTHONIOENCODING=cp1252 python3 " + py + " " + file + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class OfficeTest : public ListingsTest {};

TEST_F(OfficeTest, CsvOfTheFixtureRoundTripsThroughPythonCsv) {
  openClients();
  // A value with a line break too.
  ASSERT_TRUE(dbf::currentArea()->goTo(2));
  ASSERT_TRUE(dbf::currentArea()->rLock());
  ASSERT_TRUE(dbf::currentArea()->fieldPut("NOMBRE", base::Value("Ber\r\nnardo")));
  // The export begins at the current record, so the table goes back to row 1 after the edit; left
  // on row 2, the file would lack code 0001.
  ASSERT_TRUE(dbf::currentArea()->goTo(1));
  const std::string file = path("clientes.csv");
  ASSERT_TRUE(GENCSV(file));
  const std::string out = readWithPythonCsv(file);
  // The skip comes after GENCSV has been checked, so a machine without Python still tests that the
  // export succeeds.
  if (out.empty()) GTEST_SKIP() << "python3 is not available";
  // Every line must count 4 fields, even "Dolores; Díaz", which holds the separator. Amounts with
  // a fraction show both decimals (12.5 gives 12.50), while whole ones show none (-3, 0, 70000).
  // With no field list the header is in lower case.
  EXPECT_EQ(out,
            "4 codigo|nombre|grupo|importe\n"
            "4 0001|Ana López|A|12.50\n"
            "4 0002|Ber<CRLF>nardo|A|-3\n"
            "4 0003|Carmen|B|0\n"
            "4 0004|Dolores; Díaz|B|1234.56\n"
            "4 0005|Eugenio \"Queno\"|C|70000\n");
}

TEST_F(OfficeTest, CsvStartsAtTheCurrentRecordAndAnEmptyTableGivesTheHeader) {
  openClients();
  ASSERT_TRUE(dbf::currentArea()->goTo(5));
  // Named fields limit the columns and keep their spelling in the header, "CODIGO;GRUPO"; the
  // export without a list further down writes "codigo". Record 5 is the last, so a single data row
  // follows.
  ASSERT_TRUE(GENCSV(path("tail.csv"), {"CODIGO", "GRUPO"}));
  EXPECT_EQ(fixtures::readBytes(path("tail.csv")), "CODIGO;GRUPO\r\n0005;C\r\n");
  ASSERT_TRUE(fixtures::makeTable(path("Vacia.dbf"), {{"CODIGO", 'C', 4, 0}}));
  dbf::UseOptions o;
  ASSERT_TRUE(dbf::useTable(path("Vacia.dbf"), o));
  ASSERT_TRUE(GENCSV(path("vacia.csv")));
  EXPECT_EQ(fixtures::readBytes(path("vacia.csv")), "codigo\r\n");
}

TEST_F(OfficeTest, ExistsMeansExistsEvenWhileHeldOpen) {
  const std::string file = path("doc.odt");
  fixtures::writeBytes(file, "x");
  // The handle stays open in exclusive mode until the test ends, so a check that tried to open the
  // file and took a refusal for absence would fail here.
  auto held = os::OpenFile::open(file, os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(QZFILEEXISTS(file));
  EXPECT_FALSE(QZFILEEXISTS(path("missing.odt")));
}

TEST_F(OfficeTest, MissingDocumentIsSaid) {
  auto handler = acceptAll();
  EXPECT_FALSE(OLEEXECUTE("Listado", path("missing.doc")));
  // The count is asserted rather than expected because the next lines index seen[0], which must
  // exist.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, "Fichero " + path("missing.doc") + " no encontrado. Imposible ejecutar.");
}

TEST_F(OfficeTest, DocumentOpensInTheOfficeProgramAndContainersAreDestroyedOnce) {
  std::vector<std::string> log;
  std::vector<std::vector<std::string>> started;
  setOfficeLog([&](const std::string& l) { log.push_back(l); });
  // The starter only notes the program followed by its arguments and answers true, as if the
  // program had started; no process is run.
  setOfficeStarter([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  });
  const std::string doc = path("carta.doc");
  fixtures::writeBytes(doc, "x");
  EXPECT_TRUE(OLEEXECUTE("Listado", doc, "C:\\DATOS"));
  EXPECT_TRUE(OLEEXECUTE("Listado", doc, "C:\\DATOS"));
  // The container component is missing, so both calls fall back to starting a program, and the
  // same document opened twice is started twice.
  ASSERT_EQ(started.size(), 2u);
  // Only the last argument is checked; which office program is picked is left open.
  EXPECT_EQ(started[0].back(), doc);
  ASSERT_EQ(openedDocuments().size(), 2u);
  // Each opening gets its own entry, numbered from 1 in cargo in the order of the calls, even for
  // the same document.
  EXPECT_EQ(openedDocuments()[0]->cargo, 1);
  EXPECT_EQ(openedDocuments()[1]->cargo, 2);
  EXPECT_TRUE(openedDocuments()[0]->isDestroyed());
  // Each call of the missing component wrote one line and answered its failure value.
  const std::size_t before = log.size();
  EXPECT_GT(before, 0u);
  for (const std::string& l : log) EXPECT_NE(l.find("HBOleCnt.dll"), std::string::npos) << l;
  // Both containers were destroyed when their loading failed, so emptying the list must not call
  // the component again; a second release would add lines to the log.
  DESTROYOLEDOCUMENTS();
  EXPECT_TRUE(openedDocuments().empty());
  EXPECT_EQ(log.size(), before) << "destroyed containers are not released again";
  CDocContainer c;
  EXPECT_EQ(c.handle(), 0);
  EXPECT_FALSE(c.LoadDocument(doc));
  EXPECT_EQ(c.GetNewConnectionString(), "");
}

TEST_F(OfficeTest, TheContainersFileIsAskedAndItsViewCallsAnswerZero) {
  std::vector<std::string> log;
  setOfficeLog([&](const std::string& l) { log.push_back(l); });
  const std::string doc = path("carta.doc");
  fixtures::writeBytes(doc, "x");
  CDocContainer c;
  std::string title;
  // One handler serves both calls of OpenFile: it closes the dialog while this is false and picks
  // the document once it is true.
  bool choose = false;
  auto handler = answerWith([&](gui::ModalRun& run) {
    title = run.title();
    if (choose) {
      run.typeText(gui::kPathEdit, doc);
      run.press(1);
    } else {
      run.close();
    }
  });
  EXPECT_EQ(c.OpenFile(), "");
  EXPECT_EQ(title, "Seleccione un fichero");
  // Clearing the log here makes the one-line count below cover the second OpenFile alone.
  log.clear();
  choose = true;
  const std::string chosen = c.OpenFile();
  EXPECT_TRUE(chosen.ends_with("carta.doc")) << chosen;
  // The file chosen is loaded through the missing component: its line.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("OLECONTAINERLOADDOC"), std::string::npos) << log[0];
  log.clear();
  // Each of these calls writes one line, in the order of the calls, which is what lets the lines
  // be checked by index below.
  EXPECT_EQ(c.OnFocus(), 0);
  EXPECT_EQ(c.OnCommand(5), 0);
  EXPECT_EQ(c.UIActivateView(1), 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0].find("OLEONFOCUS"), std::string::npos);
  EXPECT_NE(log[1].find("OLEONCOMMAND"), std::string::npos);
  EXPECT_NE(log[2].find("OLEUIACTIVATEVIEW"), std::string::npos);
}

TEST_F(OfficeTest, TheComponentsCallsByNameAnswerTheirFailureValueWithOneLogLine) {
  std::vector<std::string> log;
  setOfficeLog([&](const std::string& l) { log.push_back(l); });
  // The failure value keeps the type a caller expects from each function: 0 for numbers, false for
  // logicals, an empty text for the connection string and Nil for the destroy call.
  struct Case {
    const char* name;
    base::Value answer;
  } cases[] = {
      {"CREATEOLECONTAINER", base::Value(0)},
      {"GETOLECONTAINERHWND", base::Value(0)},
      {"OLECONTAINERLOADDOC", base::Value(false)},
      {"OLECONTAINERCLOSEDOC", base::Value(false)},
      {"OLECONTAINERDESTROY", base::Value()},
      {"OLEGETNEWCONNECTIONSTRING", base::Value("")},
      {"OLEOPENDATASOURCE", base::Value(0)},
      {"OLEREFRESH", base::Value(0)},
  };
  for (const Case& c : cases) {
    log.clear();
    std::vector<base::Value> args = {base::Value(7), base::Value("carta.doc")};
    const base::Value got = base::callFunction(c.name, args);
    // The second half accepts Nil for Nil, as OLECONTAINERDESTROY answers, without relying on how
    // equals treats two Nil values.
    EXPECT_TRUE(base::equals(got, c.answer) || (got.isNil() && c.answer.isNil())) << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find(c.name), std::string::npos) << log[0];
  }
  // The list holds twelve entries, four more than the eight names called above, so a call added to
  // it has to be counted here.
  EXPECT_EQ(oleComponentCalls().size(), 12u);
  // A container the component did not make has no window to ask for.
  CDocContainer c;
  log.clear();
  EXPECT_EQ(c.hWnd(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(OfficeTest, CGetFileAsksInTheOpenDialog) {
  const std::string doc = path("carta.doc");
  fixtures::writeBytes(doc, "x");
  std::string title;
  auto handler = answerWith([&](gui::ModalRun& run) {
    title = run.title();
    run.typeText(gui::kPathEdit, doc);
    run.press(1);
  });
  std::vector<base::Value> args = {base::Value("Documentos | *.doc"), base::Value("Elija"), base::Value(1),
                                   base::Value(dir())};
  const base::Value chosen = base::callFunction("CGETFILE", args);
  // The second argument is the one that becomes the dialog's title. For the answer only the end of
  // the path is compared, which leaves the form of its folder open.
  EXPECT_EQ(title, "Elija");
  EXPECT_TRUE(chosen.text().ends_with("carta.doc")) << chosen.text();
}

TEST_F(OfficeTest, MailMergeTemplateOfOpenOfficeStartsTheMergeProgramWithArguments) {
  openClients();
  frame::CPATHDBF(dir());
  frame::CPATHTMP(dir());
  frame::CPATHEXE(dir());
  // openClients serves here only to write the table's file. The work areas are then emptied so
  // that the merge has to open the table itself, which it does under the alias checked at the end.
  dbf::resetWorkAreas();
  std::vector<std::vector<std::string>> started;
  setOfficeStarter([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  });
  // Suite 1 takes the .ott template and the merge program. The quotes in the name must reach the
  // arguments and the CSV's file name untouched, which works because arguments travel as a vector
  // and no command line has to be escaped.
  executeDocumentWithSuite(1, "Carta \"uno\"", "Clientes");
  ASSERT_EQ(started.size(), 1u);
  // The files are named to the program by their host paths.
  EXPECT_EQ(started[0], (std::vector<std::string>{dir() + "Trestwin.exe", os::hostPath(dir() + "Carta \"uno\".csv"),
                                                  os::hostPath(dir() + "office\\Carta \"uno\".ott"), "Clientes"}));
  // Thirty characters are the 27 of the header, the 2 of its line end and the first digit of code
  // 0001, enough to show that rows follow the header.
  EXPECT_EQ(fixtures::readBytes(path("Carta \"uno\".csv")).substr(0, 30), "codigo;nombre;grupo;importe\r\n0");
  EXPECT_EQ(dbf::areaOf("DBFAlias"), nullptr) << "the table is closed again";
}

// A document named in the Windows form reaches the opener by the file it maps to: the folder
// "Office" of the disk for the "office\\" the system writes.
TEST_F(OfficeTest, TheDocumentOfMicrosoftOfficeOpensByItsHostPath) {
  frame::CPATHEXE(dir());
  ASSERT_TRUE(os::makeFolder(dir() + "Office"));
  fixtures::writeBytes(path("Office/Carta.dot"), "x");
  std::vector<std::vector<std::string>> started;
  setOfficeStarter([&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  });
  setOfficeLog([](const std::string&) {});
  executeDocumentWithSuite(0, "Carta", "Clientes");
  ASSERT_EQ(started.size(), 1u);
  // The program and the document are all there is: suite 0 opens the template directly, with no
  // CSV and no table name.
  ASSERT_EQ(started[0].size(), 2u);
  EXPECT_EQ(started[0][1], os::hostPath(path("Office/Carta.dot")));
  // A backslash left over would be read as part of the file name on this platform, and the program
  // would not find the document.
  EXPECT_EQ(started[0][1].find('\\'), std::string::npos) << started[0][1];
}

// The merge program missing: the user is told, not only the log.
TEST_F(OfficeTest, AMissingMailMergeProgramIsSaid) {
  openClients();
  frame::CPATHDBF(dir());
  frame::CPATHTMP(dir());
  frame::CPATHEXE(dir());
  dbf::resetWorkAreas();
  setOfficeLog([](const std::string&) {});
  auto handler = acceptAll();
  // No starter is set in this test, and the private folder given as the program folder holds no
  // Trestwin.exe, so the start itself fails.
  executeDocumentWithSuite(1, "Carta", "Clientes");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, "No se pudo iniciar el programa de combinación de correspondencia " + dir() + "Trestwin.exe");
}

TEST_F(OfficeTest, NoSuiteDoesNothing) {
  std::vector<std::vector<std::string>> started;
  setOfficeStarter([&](const std::string& p, const std::vector<std::string>&) {
    started.push_back({p});
    return true;
  });
  // Suite -1 means that no office suite is chosen. The starter would note any program, so an empty
  // list shows that the call ended without trying one.
  executeDocumentWithSuite(-1, "Carta", "Clientes");
  EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace listings
