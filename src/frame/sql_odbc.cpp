// ODBC connections, connection texts and the dBASE-folder routines (contract in sql_odbc.h).
//
// unixODBC's driver manager stands in for Windows' ODBC32: the same calls, the same handles.
#include "frame/sql_odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <optional>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"

namespace frame {

namespace {

FolderConnector g_folderConnector;

// The driver's first diagnostic record of a handle.
void diagnosticOf(SQLSMALLINT type, SQLHANDLE handle, OdbcError& error) {
  if (!handle) return;
  SQLCHAR state[6] = {};
  SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length))) {
    error.state = reinterpret_cast<const char*>(state);
    error.detail = reinterpret_cast<const char*>(message);
  }
}

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string fieldValueText(char type) {
  switch (type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return "0";
    case 'L': return "FALSE";
    case 'D':
    case 'T': return "null";
    default: return "''";
  }
}

// The fields of a table, read by opening it in a new work area under an alias and closing it again;
// the caller's current work area stays current. nullopt when it does not open.
struct TableShape {
  std::vector<TableField> fields;
  std::uint32_t records = 0;
};
std::optional<TableShape> shapeOf(const std::string& path, std::string_view alias, bool exclusive) {
  const int previous = dbf::currentAreaNumber();
  dbf::UseOptions options;
  options.alias = std::string(alias);
  options.exclusive = exclusive;
  if (!dbf::useTable(path, options)) return std::nullopt;
  TableShape shape;
  dbf::WorkArea* area = dbf::currentArea();
  for (int i = 1; i <= area->fieldCount(); ++i) shape.fields.push_back({area->fieldName(i), area->fieldType(i)});
  shape.records = area->lastRec();
  dbf::closeCurrentArea();
  (void)dbf::selectArea(previous);
  return shape;
}

CSqlOdbcPtr connectFolder(std::string_view cPath) {
  return g_folderConnector ? g_folderConnector(cPath) : CSqlOdbc::SQLDbfFolder(cPath);
}

// Runs one statement on a folder connection, commits and ends it.
bool runOnFolder(std::string_view cPath, const std::string& sql) {
  CSqlOdbcPtr connection = connectFolder(cPath);
  if (!connection || !connection->lSuccess) return false;
  bool ok = connection->Execute(sql, sql);
  ok = connection->Commit() && ok;
  connection->End();
  return ok;
}

}  // namespace

// =============================================================================================
// TOdbc
// =============================================================================================

TOdbc::~TOdbc() { End(); }

void TOdbc::NewError(std::string_view cText, int nCode) { aErrors.push_back({std::string(cText), nCode, {}, {}}); }

void TOdbc::open(const std::string& connection) {
  aErrors.clear();
  lSuccess = true;
  lShowError = true;
  lAbort = false;
  lCsrDyn = false;
  lDateAsStr = false;
  End();
  SQLHANDLE env = SQL_NULL_HANDLE;
  SQLHANDLE dbc = SQL_NULL_HANDLE;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    lSuccess = false;
    NewError("SQLAllocHandle error from TODbc:New()", SQL_ERROR);
    return;
  }
  hEnv = env;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    lSuccess = false;
    NewError("SQLAllocHandle error from TODbc:New()", SQL_ERROR);
    return;
  }
  hDbc = dbc;
  SQLCHAR completed[1024] = {};
  SQLSMALLINT completedLength = 0;
  const SQLRETURN rc =
      SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())), SQL_NTS,
                       completed, sizeof completed, &completedLength, SQL_DRIVER_NOPROMPT);
  if (!succeeded(rc)) {
    lSuccess = false;
    OdbcError error{"SQLDriverConnect error from TODbc:New()", rc, {}, {}};
    diagnosticOf(SQL_HANDLE_DBC, dbc, error);
    aErrors.push_back(error);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    hDbc = nullptr;
    return;
  }
  cConnect = reinterpret_cast<const char*>(completed);
  const SQLRETURN autoCommit =
      SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  if (!succeeded(autoCommit)) NewError("AutoCommit could not be set from TOdbc:New()", autoCommit);
}

bool TOdbc::Execute(std::string_view cSql, std::string_view cDescription) {
  if (!hDbc) {
    NewError("Execute without a connection", SQL_INVALID_HANDLE);
    return false;
  }
  SQLHANDLE stmt = SQL_NULL_HANDLE;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, hDbc, &stmt))) {
    NewError("SQLAllocHandle error from TOdbc:Execute()", SQL_ERROR);
    return false;
  }
  const std::string sql(cSql);
  const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
  // A statement that changes no row answers SQL_NO_DATA: it ran.
  const bool ok = succeeded(rc) || rc == SQL_NO_DATA;
  if (!ok) {
    OdbcError error{std::string(cDescription.empty() ? cSql : cDescription), rc, {}, {}};
    diagnosticOf(SQL_HANDLE_STMT, stmt, error);
    aErrors.push_back(error);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

bool TOdbc::Commit() {
  if (!hDbc) return false;
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, hDbc, SQL_COMMIT);
  if (succeeded(rc)) return true;
  OdbcError error{"SQLEndTran error from TOdbc:Commit()", rc, {}, {}};
  diagnosticOf(SQL_HANDLE_DBC, hDbc, error);
  aErrors.push_back(error);
  return false;
}

void TOdbc::End() {
  if (hDbc) {
    SQLDisconnect(hDbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hDbc);
    hDbc = nullptr;
  }
  if (hEnv) {
    SQLFreeHandle(SQL_HANDLE_ENV, hEnv);
    hEnv = nullptr;
  }
}

// =============================================================================================
// CSqlOdbc
// =============================================================================================

std::shared_ptr<CSqlOdbc> CSqlOdbc::unconnected(int nType, std::string_view cConnect) {
  auto c = std::make_shared<CSqlOdbc>();
  c->nTypeDataBase = nType;
  c->cConnect = cConnect;
  return c;
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::Def(std::string_view cConnect) {
  auto c = unconnected(kConnectionText, cConnect);
  c->Connect();
  return c;
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::User(std::string_view cDriver) {
  auto c = unconnected(kDriver, "DRIVER=" + std::string(cDriver) + ";");
  c->Connect();
  return c;
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::server(int nType, std::string_view cServer, std::string_view cDataBase,
                                           std::string_view cSession, std::string_view cPassword) {
  auto c = unconnected(nType);
  c->cServer = cServer;
  c->cDataBase = cDataBase;
  c->cSession = cSession;
  c->cPassword = cPassword;
  c->Connect();
  return c;
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::SQLServer(std::string_view cServer, std::string_view cDataBase,
                                              std::string_view cSession, std::string_view cPassword) {
  return server(kSqlServer, cServer, cDataBase, cSession, cPassword);
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::SQLInterbase(std::string_view cServer, std::string_view cDataBase,
                                                 std::string_view cSession, std::string_view cPassword) {
  return server(kInterbase, cServer, cDataBase, cSession, cPassword);
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::ZarnODBC(std::string_view cDSN, std::string_view cSession,
                                             std::string_view cPassword) {
  auto c = unconnected(kDataSource);
  c->cDSN = cDSN;
  c->cSession = cSession;
  c->cPassword = cPassword;
  c->Connect();
  return c;
}

std::shared_ptr<CSqlOdbc> CSqlOdbc::SQLDbfFolder(std::string_view cPath) {
  auto c = unconnected(kDbfFolder);
  c->cPathTables = cPath;
  c->Connect();
  return c;
}

void CSqlOdbc::Connect() { open(GETSTRCONNECT(*this)); }

// =============================================================================================
// Connection texts and SQL values
// =============================================================================================

std::string connectionValue(std::string_view value) {
  if (value.find_first_of(";{}=") == std::string_view::npos) return std::string(value);
  return "{" + base::strTran(value, "}", "}}") + "}";
}

std::string GETSTRCONNECT(const CSqlOdbc& o) {
  const auto v = [](std::string_view s) { return connectionValue(s); };
  const auto t = [](std::string_view s) { return connectionValue(base::allTrim(s)); };
  switch (o.GetType()) {
    case CSqlOdbc::kSqlServer:
      return "DRIVER=SQL Server;UID=" + v(o.GetSession()) + ";PWD=" + v(o.GetPassword()) + ";" + "DATABASE=" +
             v(o.GetDataBase()) + ";APP=Microsoft Open Database Connectivity;SERVER=" + v(o.GetServer());
    case CSqlOdbc::kInterbase: {
      const std::string server = base::allTrim(o.GetServer());
      const std::string database = base::allTrim(o.GetDataBase());
      return "DRIVER=Firebird/InterBase(r) driver;UID=" + t(o.GetSession()) + ";PWD=" + t(o.GetPassword()) +
             ";DBNAME=" + v(server.empty() ? database : server + ":/" + database) + ";CHARSET=WIN1252;";
    }
    case CSqlOdbc::kDriver:
    case CSqlOdbc::kConnectionText: return o.cConnect;
    case CSqlOdbc::kDataSource:
      return "DSN=" + v(o.cDSN) + ";UID=" + v(o.GetSession()) + ";PWD=" + v(o.GetPassword()) + ";";
    case CSqlOdbc::kDbfFolder:
      return "Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;Dbq=" + v(o.GetPathTables()) + ";";
    default: return {};
  }
}

bool GETVALORDEFECTO(const base::Value& aDefaults, std::string_view cField, std::string& cValue) {
  if (!aDefaults.isArray()) return false;
  const std::string field = base::allTrim(cField);
  for (const base::Value& row : *aDefaults.array()) {
    if (!row.isArray() || row.array()->size() < 2) continue;
    const base::Value& name = (*row.array())[0];
    if (!name.isText() || name.text() != field) continue;
    const base::Value& value = (*row.array())[1];
    if (value.isText()) {
      cValue = "'" + base::strTran(value.text(), "'", "''") + "'";
    } else if (value.isLogical()) {
      cValue = value.logical() ? "TRUE" : "FALSE";
    } else if (value.isDate()) {
      cValue = value.date().isEmpty() ? std::string("null") : "'" + base::dToC(value.date()) + "'";
    } else if (value.isNumber()) {
      cValue = base::str(value.number());
    } else {
      return false;
    }
    return true;
  }
  return false;
}

std::string insertIntoStatement(std::string_view cFrom, std::string_view cTo, const std::vector<TableField>& extra,
                                const base::Value& aDefaults, std::string_view cWhere) {
  std::string sql = "INSERT INTO " + std::string(cTo) + " SELECT " + std::string(cFrom) + ".*";
  for (const TableField& field : extra) {
    std::string value = fieldValueText(field.type);
    (void)GETVALORDEFECTO(aDefaults, field.name, value);
    sql += " ," + value + " AS " + field.name;
  }
  sql += " FROM " + std::string(cFrom);
  if (!base::isBlank(cWhere)) sql += " WHERE " + std::string(cWhere);
  return sql;
}

// =============================================================================================
// dBASE-folder routines
// =============================================================================================

bool INSERTINTO(std::string_view cPath, std::string_view cFrom, std::string_view cTo, const base::Value& aDefaults,
                std::string_view cWhere) {
  const std::string folder(cPath);
  const std::optional<TableShape> from = shapeOf(folder + std::string(cFrom), "AOrigen", false);
  if (!from) return false;
  if (from->records == 0) return true;
  const std::optional<TableShape> to = shapeOf(folder + std::string(cTo), "ADestino", true);
  if (!to) return false;
  std::vector<TableField> extra;
  for (std::size_t i = from->fields.size(); i < to->fields.size(); ++i) extra.push_back(to->fields[i]);
  return runOnFolder(cPath, insertIntoStatement(cFrom, cTo, extra, aDefaults, cWhere));
}

bool EXECUTECOMMAND(std::string_view cPath, std::string_view cSql) { return runOnFolder(cPath, std::string(cSql)); }

void setFolderConnector(FolderConnector connector) { g_folderConnector = std::move(connector); }

}  // namespace frame
