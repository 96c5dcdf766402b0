// Registration by name of the backup layer's routines (contract in registration.h).
#include "backup/registration.h"

#include "backup/copy_dialog.h"
#include "backup/data/archives.h"
#include "backup/data/backup_run.h"
#include "backup/data/disk_copy.h"
#include "backup/data/product.h"
#include "backup/data/removable_drive.h"
#include "backup/hooks.h"
#include "backup/program.h"
#include "backup/restore.h"
#include "backup/restore_page.h"
#include "backup/run_report.h"
#include "backup/zip_calls.h"
#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "controls/kit/tdialog.h"

namespace backup {

namespace {

using base::Args;
using base::Value;

using base::args::arg;
using base::args::number;
using base::args::text;

// The items keep their order, and an empty list gives an empty array, not an empty Value, so a
// caller can loop over the answer without testing it first.
Value textArray(const std::vector<std::string>& items) {
  base::Array array;
  for (const std::string& item : items) array.push_back(Value(item));
  return Value::makeArray(std::move(array));
}

// An archive entry as the zip calls answer it: {number, attributes, time, compressed size, size, name}.
Value zipItemValue(const ZipItem& item) {
  // Callers find the six parts by position, and UNZIPITEMTOFILE below relies on the entry number
  // being the first. The sizes travel as doubles, which hold whole numbers exactly up to 2^53.
  return Value::makeArray({Value(static_cast<double>(item.number)), Value(static_cast<double>(item.attributes)),
                           Value(item.time), Value(static_cast<double>(item.packed)), Value(static_cast<double>(item.size)),
                           Value(item.name)});
}

void reg(const char* name, base::Effects effects, base::Function fn) {
  base::registerFunction(name, effects, std::move(fn));
}

}  // namespace

// Each entry adapts a typed routine to a call by name: arguments are read by position, numbers are
// cut to int where the routine takes one, and the answer is wrapped in a Value. A routine without
// an answer gives an empty Value. The effects given beside the name describe the routine called,
// so they have to be revised when that routine starts to write files, show windows or change
// settings.
void registerBackupFunctions() {
  reg("LCOMANDLINE", base::Effects::None, [](Args) { return Value(LCOMANDLINE()); });
  reg("CGETDIRECTORIO", base::Effects::ShowsWindows, [](Args) { return Value(CGETDIRECTORIO()); });
  reg("NERRORLEVEL", base::Effects::ChangesSettings, [](Args a) {
    // The form without a level is taken both for a missing argument and for one that is not a
    // number, so a nil or a text is never turned into a level.
    return Value(static_cast<double>(!a.empty() && a[0].isNumber() ? NERRORLEVEL(static_cast<int>(a[0].number()))
                                                                    : NERRORLEVEL()));
  });
  reg("LOGOUT", base::Effects::ChangesSettings, [](Args) { return Value(LOGOUT()); });
  // SALIR does not return, so the lambda has no return statement and must state its type;
  // otherwise it would be deduced as void and would not convert to a function that answers a
  // Value.
  reg("SALIR", base::Effects::ChangesSettings, [](Args a) -> Value { SALIR(static_cast<int>(number(a, 0))); });
  reg("MAKEHELPC", base::Effects::ShowsWindows, [](Args) { return Value(static_cast<double>(MAKEHELPC())); });
  reg("ASPLIT", base::Effects::None, [](Args a) { return textArray(ASPLIT(text(a, 0), text(a, 1))); });
  reg("CPRODUCTOENDIR", base::Effects::None, [](Args) { return Value(CPRODUCTOENDIR()); });
  reg("CGETRELEASE", base::Effects::None, [](Args a) {
    // A nil counts as a missing argument, so the routine's own default applies instead of the text
    // made from a nil.
    return Value(a.empty() || a[0].isNil() ? CGETRELEASE() : CGETRELEASE(text(a, 0)));
  });
  reg("ISRUNNING", base::Effects::None, [](Args a) { return Value(ISRUNNING(static_cast<int>(number(a, 0)))); });
  // A product number left out becomes 1. This concerns calls by name only, as vaultcopyMain calls
  // COPIASEG directly with the detected product.
  reg("COPIASEG", base::Effects::ShowsWindows, [](Args a) { return Value(COPIASEG(static_cast<int>(number(a, 0, 1)), text(a, 1))); });
  reg("CACCESO", base::Effects::ShowsWindows, [](Args) { return Value(CACCESO()); });
  reg("TC_ZIPNAME", base::Effects::None, [](Args a) { return Value(TC_ZIPNAME(text(a, 0), static_cast<int>(number(a, 1)))); });
  reg("TC_ADDLOG", base::Effects::TouchesFiles, [](Args a) { return Value(TC_ADDLOG(text(a, 0))); });
  reg("TC_BORRAFILES", base::Effects::TouchesFiles, [](Args a) {
    TC_BORRAFILES(static_cast<int>(number(a, 0, 1)));
    return Value();
  });
  reg("SAVESNAMES", base::Effects::TouchesFiles, [](Args a) { return Value(SAVESNAMES(text(a, 0))); });
  reg("TC_LCREACONTROL", base::Effects::TouchesFiles, [](Args a) { return Value(TC_LCREACONTROL(text(a, 0), static_cast<int>(number(a, 1)))); });
  reg("TC_BORRADISCO", base::Effects::TouchesFiles, [](Args a) {
    TC_BORRADISCO(text(a, 0));
    return Value();
  });
  reg("DIRECTORYSHORTNAME", base::Effects::None, [](Args a) { return Value(DIRECTORYSHORTNAME(text(a, 0))); });
  reg("LZCOPYFILEEX", base::Effects::TouchesFiles, [](Args a) { return Value(static_cast<double>(LZCOPYFILEEX(text(a, 0), text(a, 1)))); });
  // The restore page and the run report, which the dialog hands over by name.
  reg("TC_RECUPERAR", base::Effects::TouchesFiles, [](Args a) {
    // An argument that is no object, or an object of another class, becomes a null pointer instead
    // of stopping the call, so TC_RECUPERAR can receive null for either dialog.
    auto dialogOf = [a](std::size_t i) {
      return arg(a, i).isObject() ? std::dynamic_pointer_cast<controls::TDialog>(arg(a, i).object())
                                  : std::shared_ptr<controls::TDialog>();
    };
    TC_RECUPERAR(dialogOf(0), dialogOf(1));
    return Value();
  });
  reg("TC_WRITELOG", base::Effects::TouchesFiles, [](Args a) { return Value(TC_WRITELOG(text(a, 0), base::args::logical(a, 1))); });
  reg("ENVIARMAIL", base::Effects::Connects, [](Args a) {
    // The third text comes from the fifth argument. Those at positions 2 and 3 are not read, but a
    // caller must still fill their places.
    ENVIARMAIL(text(a, 0), text(a, 1), text(a, 4));
    return Value();
  });
  reg("GETDATOSENVIO", base::Effects::ShowsWindows, [](Args) { return Value(GETDATOSENVIO()); });
  reg("CUENTAINFORMESERROR", base::Effects::None, [](Args) { return Value(CUENTAINFORMESERROR()); });
  reg("ZIPGETERROR", base::Effects::None, [](Args a) { return Value(ZIPGETERROR(static_cast<int>(number(a, 0)))); });
  reg("ISZIP", base::Effects::None, [](Args a) { return Value(ISZIP(text(a, 0))); });
  reg("UNZIPFILE", base::Effects::TouchesFiles, [](Args a) { return Value(UNZIPFILE(text(a, 0), text(a, 1), text(a, 2))); });
  reg("SHBROWSEFORFOLDER", base::Effects::ShowsWindows, [](Args a) {
    // As in CGETRELEASE, a nil selects the form without a start folder.
    return Value(a.empty() || a[0].isNil() ? SHBROWSEFORFOLDER() : SHBROWSEFORFOLDER(text(a, 0)));
  });
  // The online backup and the long names.
  reg("BACKUPONLINE", base::Effects::StartsPrograms | base::Effects::ShowsWindows | base::Effects::ChangesSettings, [](Args) {
    BACKUPONLINE();
    return Value();
  });
  reg("RESTORESNAMES", base::Effects::TouchesFiles, [](Args a) {
    RESTORESNAMES(text(a, 0));
    return Value();
  });
  // The archive calls by handle: a handle comes back in the first argument (by reference). Opening,
  // setting the folder and closing change what this process holds open; unpacking and the writing
  // calls write files.
  const auto code = [](int c) { return Value(static_cast<double>(c)); };
  // This and code above are captured by copy through [=]: the registered lambdas are called after
  // this function has returned, when a reference to either would dangle.
  const auto handleOf = [](Args a) { return static_cast<int>(number(a, 0)); };
  reg("UNZIPOPENFILE", base::Effects::ChangesSettings, [=](Args a) {
    int handle = 0;
    const int c = UNZIPOPENFILE(handle, text(a, 1));
    // Args is a view of the caller's values, so this assignment reaches the caller's variable. It
    // is made only on kZipOk: after a failed open the variable keeps what it held, and the code
    // answered is the one thing to test.
    if (!a.empty() && c == kZipOk) a[0] = Value(static_cast<double>(handle));
    return code(c);
  });
  reg("UNZIPGETITEM", base::Effects::None, [=](Args a) {
    const std::optional<ZipItem> item = UNZIPGETITEM(handleOf(a), static_cast<std::int64_t>(number(a, 1)));
    // When no entry is found the answer is an empty Value, not an array of blanks, so it has to be
    // tested before it is indexed.
    return item ? zipItemValue(*item) : Value();
  });
  reg("UNZIPFINDITEM", base::Effects::None, [=](Args a) {
    const std::optional<ZipItem> item = UNZIPFINDITEM(handleOf(a), text(a, 1));
    return item ? zipItemValue(*item) : Value();
  });
  reg("UNZIPSETBASEDIR", base::Effects::ChangesSettings, [=](Args a) { return code(UNZIPSETBASEDIR(handleOf(a), text(a, 1))); });
  reg("UNZIPITEMTOFILE", base::Effects::TouchesFiles, [=](Args a) {
    // The entry as UNZIPGETITEM or UNZIPFINDITEM gave it (its number first), or its number.
    const Value& entry = arg(a, 2);
    // Both forms come down to one number: an entry array starting with 7 and a plain 7 both ask
    // for entry 7. An empty array is left as it is, fails the isNumber test below and is passed as
    // -1, as a text would be. The local name hides the number() helper, so the handle is read
    // through handleOf.
    const Value number = entry.isArray() && entry.array() && !entry.array()->empty() ? (*entry.array())[0] : entry;
    return code(UNZIPITEMTOFILE(handleOf(a), text(a, 1), number.isNumber() ? static_cast<std::int64_t>(number.number()) : -1));
  });
  reg("UNZIPCLOSE", base::Effects::ChangesSettings, [=](Args a) { return code(UNZIPCLOSE(handleOf(a))); });
  reg("ZIPCREATEFILE", base::Effects::TouchesFiles, [=](Args a) {
    int handle = 0;
    // The handle follows the same rule as in UNZIPOPENFILE. ZIPADDFILE and ZIPCLOSE take it as
    // their first argument, so a caller goes on to them only after kZipOk.
    const int c = ZIPCREATEFILE(handle, text(a, 1));
    if (!a.empty() && c == kZipOk) a[0] = Value(static_cast<double>(handle));
    return code(c);
  });
  reg("ZIPADDFILE", base::Effects::TouchesFiles, [=](Args a) { return code(ZIPADDFILE(handleOf(a), text(a, 1), text(a, 2))); });
  reg("ZIPCLOSE", base::Effects::TouchesFiles, [=](Args a) { return code(ZIPCLOSE(handleOf(a))); });
}

// The state lives in process-wide variables of several modules, so one test would otherwise see
// the product, run or login mark left by the one before. The registrations by name stay in place.
// State newly added to the layer needs its reset called here too.
void resetForTests() {
  resetProductState();
  resetVaultcopyHooks();
  resetBackupRun();
  resetRestoreRun();
  resetProgramState();
  // The empty braces take out any probe a test installed, and the next line does the same for the
  // media source.
  setFreeSpaceProbe({});
  setRemovableMediaSource({});
  setDialogResult(false);
  resetZipHandles();
}

}  // namespace backup
