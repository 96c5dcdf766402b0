// The upgrade2011 program from its command line to the end of its progress dialog: the disclaimer,
// the origin asked of the origin-selection component, the refusals, the start-up of the framework,
// LCHECKVER and the progress dialog whose start callback runs the per-company conversion.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace update {
struct ProgressDialog;
}

namespace update2011 {

using update::ProgressDialog;

// Exit codes of the program.
inline constexpr int kExitDone = 0;      // the run ended, or the user declined the disclaimer
inline constexpr int kExitFailed = 1;    // a damaged origin, or a run that could not convert a table
inline constexpr int kExitRefused = 2;   // no origin, an unusable origin or destination: nothing done

inline constexpr const char* kDisclaimerText =
    " Zarn QZ no se responsabiliza de la posible pérdida de información que pudiera ocurrir por cualquier "
    "causa durante el proceso,  por lo que le recomienda realizar copia de seguridad de sus datos antes de "
    "proceder a actualizar su versión del programa.\n\r\n\r¿ Desea continuar con el proceso ?";
inline constexpr const char* kOriginRequiredText =
    "Origen de actualización obligatorio\n\rPara realizar el proceso de actualización debe seleccionar una "
    "aplicación origen válida.\n\r\n\rProceso cancelado";
inline constexpr const char* kSameFolderText = "Imposible actualizar. Directorio origen incorrecto.\n\rProceso cancelado";
// A start without a destination (by hand, with no arguments or only an origin) says what is missing
// and how the program is called.
inline constexpr const char* kNoDestinationText =
    "Imposible actualizar. Falta el directorio destino.\n\rUso: upgrade2011 origen destino línea_de_producto [/D]"
    "\n\rProceso cancelado";
inline constexpr const char* kOriginLibrary = "Pellurin.dll";

// GETPELLURIN(nProductLine): the origin folder the user chose in the origin-selection component
// ("" when nothing was chosen). When the component cannot be loaded: MsgAlert "Error code: " + the
// load error + " loading " + "Pellurin.dll", and "".
std::string GETPELLURIN(int nProductLine);

// What the progress dialog runs in place of the per-company run (START), for tests that look at the
// dialog itself; empty: START.
using CompanyRun = std::function<void(ProgressDialog&)>;
void setCompanyRun(CompanyRun run);

// The help file of the update (ACTUALIZA.CHM beside the program) and the topics of its windows, given
// to the help service; the progress dialog's topic is F1's there.
void registerHelp();

// The whole program for its arguments (without the program name); answers the exit code. Relative
// folders count from the current folder at the call (the start-up moves it to the program's folder).
int upgrade2011Main(const std::vector<std::string>& args);

// Registers the routines of the update that data and the framework call by name (hooks included).
void registerUpdate2011Functions();

}  // namespace update2011
