// The state of an open COPIASEG that the copy and the restore work on: the installation, the user and
// the aliases of the per-user work tables in the view the dialog opened.
#pragma once

#include <string>
#include <vector>

#include "backup/data/backup_run.h"
#include "dbf/dbfheader.h"

namespace backup {

// The state of an open COPIASEG the run works on.
struct CopySession {
  int product = 1;
  std::string dataFolder;                 // with its final separator
  std::string user;                       // CCODUSER()
  VersionRecord version;
  std::vector<dbf::FieldSpec> companyFields;
  int view = 0;                           // the view of the work tables and Empresa
  std::string catalogueAlias;             // alias of Catal<user> in the view
  std::string companiesAlias;             // alias of TCEmpr<user> in the view
  std::string restoreCompaniesAlias;      // alias of TREmpr<user> in the view
  std::string restoreItemsAlias;          // alias of TRTele<user> in the view
  std::string destination;                // the copy's destination, for the run report
};

namespace detail {

// The name of the installation's n-th company field (1-based); "" past the last.
inline std::string companyField(const CopySession& session, int n) {
  return n >= 1 && n <= static_cast<int>(session.companyFields.size())
             ? session.companyFields[static_cast<std::size_t>(n - 1)].name
             : std::string();
}

}  // namespace detail

}  // namespace backup
