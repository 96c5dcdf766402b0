// Registration by name of the store, the suite files, the exit and the zip drive (contract in
// config_paths.h).
#include <optional>

#include "base/registry.h"
#include "frame/config_paths.h"
#include "frame/exit.h"
#include "frame/registration_p.h"
#include "frame/suite_files.h"
#include "frame/zip_drive.h"

namespace frame {

namespace {

using namespace registering;

// A company or user argument: nullopt (the routine's default) unless a text is given.
std::optional<std::string> optionalText(Args a, std::size_t i) {
  // A company or user passed as a number is not converted: it counts as omitted, and the store
  // then uses its own default code.
  return given(a, i) && a[i].isText() ? std::optional<std::string>(a[i].text()) : std::nullopt;
}
// An omitted mode becomes kModeClaveUsuario, the default of the C++ declarations too, so calls by
// name and calls from C++ reach the same rows.
int mode(Args a, std::size_t i) { return static_cast<int>(number(a, i, kModeClaveUsuario)); }

// Gives routines without a result an unset Value, so that their lambdas answer a Value like the
// others.
Value done() { return Value(); }

void registerStore() {
  // The caller gets the shared instance itself, not a copy, so a field changed through it changes
  // for every holder.
  reg("MODOBUSQUEDAPATH", base::Effects::None, [](Args) { return Value(base::ObjectPtr(MODOBUSQUEDAPATH())); });
  reg("LCREATECONFIGPATH", base::Effects::WritesTables, [](Args) { return Value(LCREATECONFIGPATH()); });
  reg("SETCONFIGPATH", base::Effects::WritesTables, [](Args a) {
    return Value(SETCONFIGPATH(text(a, 0), text(a, 1), mode(a, 2), optionalText(a, 3), optionalText(a, 4)));
  });
  // Without the value argument, mode, company and user each sit one place earlier than in
  // SETCONFIGPATH. The effect is None because reading never creates the table.
  reg("CGETCONFIGPATH", base::Effects::None,
      [](Args a) { return Value(CGETCONFIGPATH(text(a, 0), mode(a, 1), optionalText(a, 2), optionalText(a, 3))); });
  reg("DELCONFIGEMP", base::Effects::WritesTables, [](Args a) { return Value(DELCONFIGEMP(text(a, 0))); });
  reg("DUPCONFIGEMP", base::Effects::WritesTables, [](Args a) { return Value(DUPCONFIGEMP(text(a, 0), text(a, 1))); });
  // The last three arguments are lUnique, lClear and lNamedFile in that order; all are logical, so
  // the compiler would not notice a swap.
  reg("CREAINDICE2", base::Effects::WritesTables, [](Args a) {
    return Value(CREAINDICE2(text(a, 0), text(a, 1), text(a, 2), logical(a, 3), logical(a, 4), logical(a, 5)));
  });
}

void registerSuiteFiles() {
  reg("ISINTHECLOUD", base::Effects::None, [](Args) { return Value(ISINTHECLOUD()); });
  reg("CQZPGPATH", base::Effects::None, [](Args) { return Value(CQZPGPATH()); });
  reg("CFILE2RELPATH", base::Effects::TouchesFiles, [](Args a) { return Value(CFILE2RELPATH(text(a, 0), arg(a, 1), arg(a, 2))); });
  reg("MEMOREADEX", base::Effects::None, [](Args a) { return Value(MEMOREADEX(text(a, 0))); });
  reg("GETFILESBQ", base::Effects::None, [](Args) { return Value(GETFILESBQ()); });
  reg("SABIASQUE", base::Effects::ShowsWindows, [](Args) { return Value(SABIASQUE()); });
}

void registerExit() {
  // LTERMINAR without an argument acts as LTERMINAR with true.
  reg("LTERMINAR", base::Effects::ChangesSettings, [](Args a) { return Value(LTERMINAR(logical(a, 0, true))); });
  reg("TERMINAR", base::Effects::ChangesSettings, [](Args) {
    TERMINAR();
    return done();
  });
  reg("CIERRE", base::Effects::ChangesSettings, [](Args) {
    CIERRE();
    return done();
  });
  reg("LOGOUT", base::Effects::ChangesSettings, [](Args) { return Value(LOGOUT()); });
  reg("DLGCOPIAS", base::Effects::ShowsWindows, [](Args) {
    DLGCOPIAS();
    return done();
  });
  reg("LMOSTRARCOPIAS", base::Effects::None, [](Args) { return Value(LMOSTRARCOPIAS()); });
  // Any argument is stored, nil included.
  reg("MOSTRARDLGCOPIAS", base::Effects::ShowsWindows, [](Args a) { return Value(a.empty() ? MOSTRARDLGCOPIAS() : MOSTRARDLGCOPIAS(a[0])); });
  reg("CHEQUEAFILES", base::Effects::TouchesFiles, [](Args a) { return Value(CHEQUEAFILES(logical(a, 0))); });
}

void registerZipDrive() {
  // The registered name keeps its leading underscore; the C++ name carries it at the end, because
  // C++ reserves names that begin with an underscore and a capital.
  reg("_ZIPFILES", base::Effects::TouchesFiles, [](Args a) { return Value(ZIPFILES_(text(a, 0), text(a, 1), text(a, 2))); });
  reg("_UNZIPFILES", base::Effects::TouchesFiles, [](Args a) { return Value(UNZIPFILES_(text(a, 0), text(a, 1), text(a, 2))); });
  reg("CFILENOPATHEX", base::Effects::None, [](Args a) { return Value(CFILENOPATHEX(text(a, 0))); });
  reg("CGETFOLDER", base::Effects::ShowsWindows, [](Args a) { return Value(CGETFOLDER(text(a, 0), given(a, 1) ? text(a, 1) : ".\\")); });
  reg("SETCURFILETIME", base::Effects::TouchesFiles, [](Args a) {
    // Without an argument the call does nothing and still answers an unset value.
    if (given(a, 0)) SETCURFILETIME(text(a, 0));
    return done();
  });
  reg("CHECKATTRIBUTES", base::Effects::TouchesFiles, [](Args a) {
    CHECKATTRIBUTES(text(a, 0));
    return done();
  });
}

}  // namespace

// Each call also resets module state, so registering again in a running program drops the cloud
// answer, the backup wish, the reminder flag and the zip runner in use.
void registerConfigPathFunctions() {
  resetSuiteFilesState();
  resetExitState();
  setZipRunner({});
  registerStore();
  registerSuiteFiles();
  registerExit();
  registerZipDrive();
}

}  // namespace frame
