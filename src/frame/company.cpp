// CEMPCODIGO and EMPRESET (contract in company.h).
#include "frame/company.h"

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "os/file.h"

namespace frame {

namespace {

std::optional<std::string> g_empCodigo;

}  // namespace

std::string CEMPCODIGO() { return g_empCodigo.value_or(""); }

std::string CEMPCODIGO(std::string_view cCode) {
  if (!base::isBlank(cCode)) g_empCodigo = std::string(cCode);
  return CEMPCODIGO();
}

bool EMPRESET(std::optional<std::string> cCode) {
  const std::string code = cCode ? *cCode : CEMPCODIGO();
  const std::string start = CPATHSTART();
  if (!os::fileExists(start + "Empresa.Dbf") && os::fileExists(start + "Empresa.seg"))
    (void)os::copyFile(start + "Empresa.seg", start + "Empresa.dbf", false);
  if (!QZ_LPRIMERO()) return false;
  QZ_LPRIMERO(false);
  bool released = false;
  const int previous = dbf::currentAreaNumber();
  if (LNETUSE(start + "Empresa", false, 1, "FEmpresa")) {
    dbf::WorkArea* area = dbf::currentArea();
    const int number = area->number();
    (void)area->setOrderNumber(1);
    if (!base::isBlank(code) && area->seek(base::Value(code), false) && area->found() && !area->eof() &&
        area->rLock()) {
      const int usePos = area->fieldPos("USO");
      bool written = true;
      if (usePos != 0) {
        const double uses = area->fieldGet(usePos).numberOr(0);
        if (uses > 0) written = area->fieldPut(usePos, base::Value(uses - 1));
      }
      // A use count the table did not take is no release: the company would still count this user.
      released = area->unlock() && written;
    }
    released = dbf::closeArea(number) && released;
  }
  (void)dbf::selectArea(previous);
  // Set again on every way out: a failed open must not leave the company release blocked.
  QZ_LPRIMERO(true);
  return released;
}

void resetCompanyState() { g_empCodigo.reset(); }

}  // namespace frame
