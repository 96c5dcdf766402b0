// ODBC connections: connection texts by kind, SQL values of defaults, the copy statement between
// tables, and real connections through the SQLite ODBC driver (skipped when the driver is missing).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "base/settings.h"
#include "frame/sql_odbc.h"
#include "frame_test_support.h"

namespace {

using base::Value;
using frame::CSqlOdbc;
using frame::testing::FrameTest;

// Builds the defaults in the form the SQL routines take them: an array of {field, value} pairs.
Value rows(std::initializer_list<std::pair<const char*, Value>> items) {
  base::Array out;
  for (const auto& [name, value] : items) out.push_back(Value::makeArray({Value(name), value}));
  return Value::makeArray(std::move(out));
}

TEST(ConnectionTextTest, ValuesWithSeparatorsGoInsideBraces) {
  EXPECT_EQ(frame::connectionValue("plain"), "plain");
  // A bare semicolon would end the value and make DRIVER=x a keyword of its own; inside braces it
  // stays part of the value.
  EXPECT_EQ(frame::connectionValue("a;DRIVER=x"), "{a;DRIVER=x}");
  // A closing brace would end the braced value early, so it is doubled: p}w becomes {p}}w}.
  EXPECT_EQ(frame::connectionValue("p}w"), "{p}}w}");
  EXPECT_EQ(frame::connectionValue(""), "");
}

TEST(ConnectionTextTest, TextsByKind) {
  // Every one of these fails to connect here (no such driver or source): the error is recorded.
  auto server = CSqlOdbc::SQLServer("SRV", "Datos", "sa", "clave");
  // The text can be asked for even though the connection failed, since it depends on the object's
  // settings and not on an open handle.
  EXPECT_EQ(frame::GETSTRCONNECT(*server),
            "DRIVER=SQL Server;UID=sa;PWD=clave;DATABASE=Datos;APP=Microsoft Open Database Connectivity;SERVER=SRV");
  // A failed connection still gives an object. The caller must look at lSuccess, and the reason is
  // in aErrors.
  EXPECT_FALSE(server->lSuccess);
  ASSERT_FALSE(server->aErrors.empty());
  EXPECT_EQ(server->aErrors[0].text, "SQLDriverConnect error from TODbc:New()");

  // The blanks around each argument are trimmed. A server of one blank counts as none, so DBNAME
  // is the path alone.
  auto firebird = CSqlOdbc::SQLInterbase(" ", " C:\\DATOS\\EMP.FDB ", " SYSDBA ", " masterkey ");
  EXPECT_EQ(frame::GETSTRCONNECT(*firebird),
            "DRIVER=Firebird/InterBase(r) driver;UID=SYSDBA;PWD=masterkey;DBNAME=C:\\DATOS\\EMP.FDB;CHARSET=WIN1252;");
  // The text is built anew at each request, so a server set later shows up in front of the path as
  // "srv:/".
  firebird->SetServer("srv");
  EXPECT_EQ(frame::GETSTRCONNECT(*firebird),
            "DRIVER=Firebird/InterBase(r) driver;UID=SYSDBA;PWD=masterkey;DBNAME=srv:/C:\\DATOS\\EMP.FDB;"
            "CHARSET=WIN1252;");

  // The password holds a semicolon and a DSN of its own; in braces it remains one value and the
  // source stays Zarn.
  auto source = CSqlOdbc::ZarnODBC("Zarn", "u", "x;DSN=other");
  EXPECT_EQ(frame::GETSTRCONNECT(*source), "DSN=Zarn;UID=u;PWD={x;DSN=other};");
  EXPECT_FALSE(source->lSuccess);

  auto folder = CSqlOdbc::SQLDbfFolder("C:\\QZ\\DBF01\\");
  EXPECT_EQ(frame::GETSTRCONNECT(*folder), "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=C:\\QZ\\DBF01\\;");
  EXPECT_EQ(folder->GetType(), 6);
  // The folder is given back with its final backslash, as it was passed.
  EXPECT_EQ(folder->GetPathTables(), "C:\\QZ\\DBF01\\");

  // With no arguments the driver has its default and the other parts are empty, leaving only their
  // semicolons.
  auto driver = CSqlOdbc::User();
  EXPECT_EQ(frame::GETSTRCONNECT(*driver), "DRIVER=SQL Server;;");
  // Nothing is connected here, and a connection text given whole comes back unchanged.
  auto text = CSqlOdbc::unconnected(CSqlOdbc::kConnectionText, "DSN=x;");
  EXPECT_EQ(frame::GETSTRCONNECT(*text), "DSN=x;");
}

TEST(SqlValuesTest, DefaultsWrittenForSql) {
  base::resetSettings();
  // Dates are written in the format of the settings, so 1 July 2011 becomes '01-07-11'. The
  // settings are shared by the whole program, hence the reset before and after.
  base::settings().dateFormat = "dd-mm-yy";
  const Value defaults = rows({{"CSERIE", Value("A")},
                               {"CNOTA", Value("O'Brien")},
                               {"LACTIVO", Value(true)},
                               {"LBAJA", Value(false)},
                               {"DALTA", Value(base::makeDate(2011, 7, 1))},
                               {"DBAJA", Value(base::Date{})},
                               {"NIMPORTE", Value(12.5)}});
  // The field name is trimmed but its case counts: "  CSERIE  " finds the default and "cserie"
  // does not. Quotes inside a text are doubled, an empty date becomes null, and a number keeps
  // leading blanks and two decimals.
  struct Case {
    const char* field;
    const char* expected;
  } cases[] = {{"CSERIE", "'A'"},          {"CNOTA", "'O''Brien'"},     {"LACTIVO", "TRUE"},
               {"LBAJA", "FALSE"},         {"DALTA", "'01-07-11'"},     {"DBAJA", "null"},
               {"NIMPORTE", "        12.50"}, {"  CSERIE  ", "'A'"},   {"cserie", "unchanged"},
               {"OTRO", "unchanged"}};
  for (const Case& c : cases) {
    // Filled beforehand, so a field without a default can be seen to leave the caller's value
    // alone.
    std::string value = "unchanged";
    (void)frame::GETVALORDEFECTO(defaults, c.field, value);
    EXPECT_EQ(value, c.expected) << c.field;
  }
  base::resetSettings();
}

TEST(SqlValuesTest, CopyStatement) {
  // One field of each type, to show what a new field gets when no default is given: '' for C, 0
  // for N, FALSE for L and null for D.
  const std::vector<frame::TableField> extra = {{"CNUEVO", 'C'}, {"NNUEVO", 'N'}, {"LNUEVO", 'L'}, {"DNUEVO", 'D'}};
  EXPECT_EQ(frame::insertIntoStatement("Origen", "Destino", extra, Value(), ""),
            "INSERT INTO Destino SELECT Origen.* ,'' AS CNUEVO ,0 AS NNUEVO ,FALSE AS LNUEVO ,null AS DNUEVO "
            "FROM Origen");
  // A default given for the field wins over the one for its type, and a condition adds the WHERE
  // part.
  EXPECT_EQ(frame::insertIntoStatement("Origen", "Destino", {{"CNUEVO", 'C'}}, rows({{"CNUEVO", Value("X")}}),
                                       "NNUM > 3"),
            "INSERT INTO Destino SELECT Origen.* ,'X' AS CNUEVO FROM Origen WHERE NNUM > 3");
  // With no new fields only the source's own columns are selected, and a condition made of blanks
  // adds no WHERE.
  EXPECT_EQ(frame::insertIntoStatement("A", "B", {}, Value(), "  "), "INSERT INTO B SELECT A.* FROM A");
}

// ---- Through a real driver ----------------------------------------------------------------------

class SqliteOdbcTest : public FrameTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because path() is needed for the connection text on the next
    // line.
    FrameTest::SetUp();
    connectionText = "DRIVER=SQLite3;Database=" + path("datos.sqlite") + ";";
    // This connection both tells whether the driver is there and serves the tests afterwards. A
    // skip in SetUp keeps the test body from running.
    probe = CSqlOdbc::Def(connectionText);
    if (!probe->lSuccess) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
  }
  void TearDown() override {
    // The connector set by a test refers to that test's local variables, so it must not stay in
    // place after the test.
    frame::setFolderConnector(nullptr);
    probe.reset();
    FrameTest::TearDown();
  }
  // The rows of a query, each column as text, "NULL" for a null.
  std::vector<std::vector<std::string>> query(const std::string& sql) {
    // Reads through plain ODBC calls on the probe's handle, so what Execute did is checked by
    // other means than the class itself.
    std::vector<std::vector<std::string>> out;
    SQLHANDLE stmt = SQL_NULL_HANDLE;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, probe->hDbc, &stmt)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS)));
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
      std::vector<std::string> row;
      // ODBC numbers result columns from 1.
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        char buffer[256] = {};
        SQLLEN length = 0;
        SQLGetData(stmt, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buffer, sizeof buffer, &length);
        // A null is told only by the length; the buffer would look the same as for an empty text.
        // Values longer than 255 characters would be cut.
        row.push_back(length == SQL_NULL_DATA ? "NULL" : buffer);
      }
      out.push_back(row);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return out;
  }
  std::string connectionText;
  std::shared_ptr<CSqlOdbc> probe;
};

TEST_F(SqliteOdbcTest, ConnectsRunsAndRecordsFailures) {
  EXPECT_EQ(probe->GetType(), CSqlOdbc::kConnectionText);
  EXPECT_FALSE(probe->cConnect.empty());
  EXPECT_TRUE(probe->Execute("CREATE TABLE t (a TEXT)"));
  EXPECT_TRUE(probe->Execute("INSERT INTO t VALUES ('x')"));
  // ODBC may answer SQL_NO_DATA for a DELETE that finds no row, and SQL_SUCCEEDED does not cover
  // that code, so it needs to be accepted separately.
  EXPECT_TRUE(probe->Execute("DELETE FROM t WHERE a = 'none'"));  // no row changed: it ran
  EXPECT_TRUE(probe->Commit());
  EXPECT_TRUE(probe->aErrors.empty());
  EXPECT_FALSE(probe->Execute("SELEC nonsense", "the bad one"));
  ASSERT_EQ(probe->aErrors.size(), 1u);
  // The second argument of Execute is the text recorded with the error.
  EXPECT_EQ(probe->aErrors[0].text, "the bad one");
  EXPECT_EQ(query("SELECT a FROM t"), (std::vector<std::vector<std::string>>{{"x"}}));
  probe->End();
  EXPECT_EQ(probe->hDbc, nullptr);
  // After End the handle is null, and a statement is answered with false.
  EXPECT_FALSE(probe->Execute("SELECT 1"));
}

TEST_F(SqliteOdbcTest, CopiesRowsBetweenTablesWithDefaultsForTheNewFields) {
  // The structures come from the tables' files, the rows travel through the driver.
  ASSERT_TRUE(fixtures::makeTable(path("Origen.dbf"), {{"CCOD", 'C', 3, 0}, {"NNUM", 'N', 4, 0}},
                                  {{Value("a"), Value(1)}, {Value("b"), Value(5)}}));
  // Destino has two fields that Origen lacks. CSERIE gets the default passed below, and LACTIVO
  // falls back to the one for its type.
  ASSERT_TRUE(fixtures::makeTable(path("Destino.dbf"), {{"CCOD", 'C', 3, 0}, {"NNUM", 'N', 4, 0},
                                                        {"CSERIE", 'C', 1, 0}, {"LACTIVO", 'L', 1, 0}}));
  ASSERT_TRUE(probe->Execute("CREATE TABLE Origen (CCOD TEXT, NNUM INTEGER)"));
  ASSERT_TRUE(probe->Execute("INSERT INTO Origen VALUES ('a', 1), ('b', 5)"));
  ASSERT_TRUE(probe->Execute("CREATE TABLE Destino (CCOD TEXT, NNUM INTEGER, CSERIE TEXT, LACTIVO INTEGER)"));
  std::vector<std::string> folders;
  // Stands in for the connection to a folder of tables: it notes the folder asked for and connects
  // to the SQLite file instead.
  frame::setFolderConnector([&](std::string_view cPath) {
    folders.emplace_back(cPath);
    return CSqlOdbc::Def(connectionText);
  });
  // Only the row with 5 passes NNUM > 2. The quote in B' has to be doubled in the statement to
  // arrive as it is, and FALSE is read back as 0.
  EXPECT_TRUE(frame::INSERTINTO(dir(), "Origen", "Destino", rows({{"CSERIE", Value("B'")}}), "NNUM > 2"));
  // The whole copy asks for one connection, with the folder exactly as it was given.
  EXPECT_EQ(folders, (std::vector<std::string>{dir()}));
  EXPECT_EQ(query("SELECT CCOD, NNUM, CSERIE, LACTIVO FROM Destino"),
            (std::vector<std::vector<std::string>>{{"b", "5", "B'", "0"}}));
  EXPECT_TRUE(frame::EXECUTECOMMAND(dir(), "DELETE FROM Destino"));
  EXPECT_TRUE(query("SELECT * FROM Destino").empty());
  EXPECT_FALSE(frame::EXECUTECOMMAND(dir(), "DELETE FROM NoTable"));
}

TEST_F(FrameTest, CopyFromAnEmptyTableTouchesNothing) {
  ASSERT_TRUE(fixtures::makeTable(path("Origen.dbf"), {{"CCOD", 'C', 3, 0}}));
  int connections = 0;
  frame::setFolderConnector([&](std::string_view) {
    ++connections;
    return CSqlOdbc::unconnected(CSqlOdbc::kDbfFolder);
  });
  // With no rows to copy the answer is true before the destination matters, which is why a table
  // that does not exist can be named here.
  EXPECT_TRUE(frame::INSERTINTO(dir(), "Origen", "NoExiste"));
  EXPECT_EQ(connections, 0);
  auto handler = acceptAll();
  // A missing source is a failure, unlike an empty one.
  EXPECT_FALSE(frame::INSERTINTO(dir(), "NoExiste", "Origen"));
  // The connector refers to the local counter, so it is taken away before the test ends.
  frame::setFolderConnector(nullptr);
}

}  // namespace
