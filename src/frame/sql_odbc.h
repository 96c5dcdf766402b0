// ODBC connections: TOdbc (environment and connection handles, errors, statements, commit) and its
// child CSqlOdbc with ready-made connection texts by kind of database, and the routines that copy or
// change dBASE tables through the dBASE driver.
//
// Failures are never raised: each is a row of the connection's error list and lSuccess tells whether
// the connection exists. Connection texts put a value that holds ';', '{', '}' or '=' inside braces
// (ODBC's quoting), so a password or a folder can never add attributes of its own to the text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace frame {

struct OdbcError {
  std::string text;   // what failed ("SQLDriverConnect error from TODbc:New()")
  int code = 0;       // the ODBC return code
  std::string state;  // the driver's SQLSTATE, "" when none
  std::string detail; // the driver's message, "" when none
};

class TOdbc : public base::Object {
 public:
  std::string className() const override { return "TODBC"; }
  ~TOdbc() override;

  void* hEnv = nullptr;  // SQLHENV
  void* hDbc = nullptr;  // SQLHDBC
  std::string cConnect;  // the connection text (completed by the driver once connected)
  std::string cDSN;
  std::vector<OdbcError> aErrors;
  bool lSuccess = false;
  bool lShowError = true;
  bool lAbort = false;
  bool lCsrDyn = false;
  bool lDateAsStr = false;

  void NewError(std::string_view cText, int nCode);
  // Runs one statement; false (an error recorded) when the driver refuses it.
  bool Execute(std::string_view cSql, std::string_view cDescription = {});
  // Ends the current transaction with a commit; false when refused.
  bool Commit();
  // Disconnects and frees the handles (also on destruction).
  void End();

 protected:
  // Connects with the text (SQLDriverConnect, which may complete it) and switches auto-commit on.
  void open(const std::string& connection);
};

class CSqlOdbc : public TOdbc {
 public:
  std::string className() const override { return "CSQLODBC"; }

  // Connection kinds (nTypeDataBase).
  enum Kind { kSqlServer = 1, kInterbase = 2, kDriver = 3, kConnectionText = 4, kDataSource = 5, kDbfFolder = 6 };

  // The constructors: each sets its kind, keeps its arguments and connects.
  static std::shared_ptr<CSqlOdbc> Def(std::string_view cConnect = {});
  static std::shared_ptr<CSqlOdbc> User(std::string_view cDriver = "SQL Server;");
  static std::shared_ptr<CSqlOdbc> SQLServer(std::string_view cServer = {}, std::string_view cDataBase = {},
                                             std::string_view cSession = {}, std::string_view cPassword = {});
  static std::shared_ptr<CSqlOdbc> SQLInterbase(std::string_view cServer = {}, std::string_view cDataBase = {},
                                                std::string_view cSession = {}, std::string_view cPassword = {});
  static std::shared_ptr<CSqlOdbc> ZarnODBC(std::string_view cDSN, std::string_view cSession = {},
                                            std::string_view cPassword = {});
  static std::shared_ptr<CSqlOdbc> SQLDbfFolder(std::string_view cPath);

  // Connect(): the text of GETSTRCONNECT, errors cleared, flags to their start, then the connection.
  void Connect();

  const std::string& GetServer() const { return cServer; }
  const std::string& GetDataBase() const { return cDataBase; }
  const std::string& GetSession() const { return cSession; }
  const std::string& GetPassword() const { return cPassword; }
  int GetType() const { return nTypeDataBase; }
  const std::string& GetPathTables() const { return cPathTables; }
  void SetServer(std::string_view v) { cServer = v; }
  void SetDataBase(std::string_view v) { cDataBase = v; }
  void SetSession(std::string_view v) { cSession = v; }
  void SetPassword(std::string_view v) { cPassword = v; }

  // A connection object of a kind with its values, not connected (GETSTRCONNECT's tests build these).
  static std::shared_ptr<CSqlOdbc> unconnected(int nType, std::string_view cConnect = {});
  // A connection to a database server of the given type, connected.
  static std::shared_ptr<CSqlOdbc> server(int nType, std::string_view cServer, std::string_view cDataBase,
                                          std::string_view cSession, std::string_view cPassword);

 protected:
  int nTypeDataBase = 0;
  std::string cServer;
  std::string cDataBase;
  std::string cSession;
  std::string cPassword;
  std::string cPathTables;
};
using CSqlOdbcPtr = std::shared_ptr<CSqlOdbc>;

// GETSTRCONNECT(): the connection text of a connection by its kind:
//   1 "DRIVER=SQL Server;UID=" user ";PWD=" password ";DATABASE=" database
//     ";APP=Microsoft Open Database Connectivity;SERVER=" server
//   2 "DRIVER=Firebird/InterBase(r) driver;UID=" user ";PWD=" password ";DBNAME=" database, or server
//     ":/" database with a server, ";CHARSET=WIN1252;" (all trimmed; the system's texts are Western)
//   3, 4 the stored text
//   5 "DSN=" source ";UID=" user ";PWD=" password ";"
//   6 "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" folder ";"
std::string GETSTRCONNECT(const CSqlOdbc& oConnection);

// A connection value inside braces when it holds ';', '{', '}' or '=' ("}" doubled), else as it is.
std::string connectionValue(std::string_view value);

// GETVALORDEFECTO(): when aDefaults (rows {field name, value}) has a row for the trimmed field name
// (exact comparison), cValue becomes that value as an SQL literal: a text in quotes (its quotes
// doubled), a logical TRUE or FALSE, a date in quotes in the current date format (null when empty),
// a number as Str writes it. False (cValue unchanged) when there is no row.
bool GETVALORDEFECTO(const base::Value& aDefaults, std::string_view cField, std::string& cValue);

// The statement INSERTINTO runs: "INSERT INTO " cTo " SELECT " cFrom ".*" + " ," value " AS " name
// for every field of cTo beyond cFrom's fields + " FROM " cFrom [+ " WHERE " cWhere].
struct TableField {
  std::string name;
  char type = 'C';
};
std::string insertIntoStatement(std::string_view cFrom, std::string_view cTo, const std::vector<TableField>& extra,
                                const base::Value& aDefaults, std::string_view cWhere);

// INSERTINTO(): appends every row of table cFrom to table cTo, both in folder cPath, through the dBASE
// driver; fields correspond by position, cTo's extra fields get '' / 0 / FALSE / null or their default.
// .T. without touching anything when cFrom holds no record. cWhere is a condition the program writes.
bool INSERTINTO(std::string_view cPath, std::string_view cFrom, std::string_view cTo,
                const base::Value& aDefaults = {}, std::string_view cWhere = {});

// EXECUTECOMMAND(): runs one statement the program writes over the dBASE tables of cPath and commits.
bool EXECUTECOMMAND(std::string_view cPath, std::string_view cSql);

// How INSERTINTO and EXECUTECOMMAND reach a folder of tables: a kind-6 connection unless a test puts
// another connection in place (nullptr brings the kind-6 one back).
using FolderConnector = std::function<CSqlOdbcPtr(std::string_view cPath)>;
void setFolderConnector(FolderConnector connector);

}  // namespace frame
