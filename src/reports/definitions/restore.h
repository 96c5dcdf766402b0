// The factory copy of the report definitions (DInfo1 to DInfo8 in the report folder) and the restore
// of one report to its delivered state; the charts tree's run of a chart and its keys.
//
// The factory tables are only ever read. The restore works with Informes and the factory tables held
// exclusively.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace controls {
class TDialog;
}
namespace dictionary {
class TDictQZ;
}

namespace reports {

inline constexpr const char* kSupervisorOnlyText = "Esta opción es de uso exclusivo del usuario Supervisor.";
inline constexpr const char* kExclusiveReportsText = "Es necesario tener acceso exclusivo al fichero de informes.";
inline constexpr const char* kFactoryOpenText = "Imposible abrir ficheros para la restauración.";
inline constexpr const char* kNoRecoverText = "No dispone de acceso para recuperar este informe.";
inline constexpr const char* kRecoverWarningText =
    "Este proceso devolverá el informe seleccionado al estado inicial. Si Vd. modificó este informe, perderá "
    "todos los cambios realizados. Opere con extrema precaución.";
inline constexpr const char* kRecoverQuestionText = " ¿ Desea restaurar el informe ?";
inline constexpr const char* kRestoredText = "Informe restaurado.";
inline constexpr const char* kRestoreFailedText =
    "No se ha podido restaurar el informe por completo. Vuelva a restaurarlo cuando nadie use los informes.";

// Controls of the restore dialog 20170.
inline constexpr int kRestoreCode = 100;
inline constexpr int kRestoreDescription = 101;
inline constexpr int kRestoreCategory = 102;
inline constexpr int kRestoreCategoryText = 90;
inline constexpr int kRestoreCategoryPicker = 600;

// The eight factory tables in their order: copies of Informes, Condicio, Columnas, Recol, CnfColum,
// Inicial, Categor and SubCat.
const std::array<const char*, 8>& factoryTableNames();

// The aliases of an open view of the factory tables, in the order above, and the view.
struct FactoryTables {
  int nView = 0;
  std::array<std::string, 8> aliases;
};

// Opens DInfo1 to DInfo8 of the report folder as one view, each exclusive with its index; nullopt
// (after MsgStop kFactoryOpenText "Atención") when they do not open.
std::optional<FactoryTables> openFactoryTables(std::string_view cFolder);
void closeFactoryTables(const FactoryTables& tables);

// RestauraInf's opening: the dictionary set of the object with Informes exclusive (else MsgStop
// kExclusiveReportsText " Atención"), then the factory tables (else their message, and the set is
// closed). nullopt when the restore cannot go on.
std::optional<FactoryTables> openForRestore(dictionary::TDictQZ& oDict);

// RESTOREINF's first step: only the supervisor "00"; anyone else gets MsgStop kSupervisorOnlyText
// titled " Atención". Whether the restore may go on.
bool restoreAllowed();

// TI_RECUPERAINF(): level "2" on the current row of the live report table (else MsgStop
// kNoRecoverText kDeniedTitle and .F.), then MsgInfo kRecoverWarningText "Atención" and the answer of
// MsgYesNo kRecoverQuestionText "Atención, confirme".
bool TI_RECUPERAINF(std::string_view cInformes);

// Restores one report from the factory tables into the live set (the open dictionary set): the live
// Columnas, Condicio, Inicial, CnfColum and Recol tables are held whole (file locks) and the live
// report row is locked first (or appended when the report is not live); only then are its live
// Columnas, Condicio, Inicial, CnfColum and Recol rows deleted; the row takes every field of the
// factory row, cCategory (when given) as its category, and the factory detail rows are appended.
// A live row that cannot be locked changes nothing; a live table of the report that is not open
// changes nothing either (MsgStop kRestoreFailedText "Atención"). MsgInfo kRestoredText " Información"
// when every row was written, MsgStop kRestoreFailedText "Atención" when one could not be.
bool restoreReport(std::string_view cCode, const FactoryTables& factory, std::string_view cCategory = {});

// RecuperaInf(): the restore of the report cCode of the factory tables through dialog 20170 (code and
// description read-only; the category editable only when the factory category is not live, valid by
// LVALIDCATEGORIA over the live categories, picker 600). OK restores when the category is valid and,
// for a report that is live, TI_RECUPERAINF agrees; the dialog closes either way.
bool RecuperaInf(std::string_view cCode, const FactoryTables& factory);

// RestauraInf(): the restore dialog "Restauración" (20147) over the tree of the factory reports
// (their categories the live ones): 410 restores the chosen report (RecuperaInf), 411 leaves; J or
// Enter restores, S leaves. The factory tables and the object's set are closed afterwards. False when
// the set or the factory tables did not open.
bool RestauraInf(dictionary::TDictQZ& oDict);
// RESTOREINF(): only the supervisor; the restore dialog on a new report object over cFolder.
bool RESTOREINF(std::string_view cFolder);

// ---- Charts tree --------------------------------------------------------------------------------

// DoGrafico(): the chart cCode of Graficos (order 1, upper case): when it has a FUNCION, that
// expression of the application is evaluated (it draws the chart) and the answer is .T.; otherwise .F.
bool DoGrafico(std::string_view cCode);

// New2KeyChar's map: no key .F.; letters count upper-case; "J" or Enter run (mode 1 the chart, mode 2
// the restore); "S" closes. The action asked for.
enum class SecondTreeActionKind { None, Run, Close };
SecondTreeActionKind secondTreeKeyAction(int nKey);

// TI_LGRAFICOFROMDICT(): the dialog of the tree that launched a chart or listing; oDialog, when given,
// becomes it; lClear forgets it.
controls::TDialog* TI_LGRAFICOFROMDICT(bool lClear = false, controls::TDialog* oDialog = nullptr);

}  // namespace reports
