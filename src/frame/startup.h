// The framework start-up ARRANQUE, which every program runs once before it touches data, and the
// update-offer state kept in the version table.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// ARRANQUE(): always answers .F. In this order:
//   1. asks for 2000 file handles: the process's open-file limit is raised towards 2000 where the
//      hard limit allows;
//   2. empties the start path, CPATHEXE and CPATHINFORME; network mode on;
//   3. defaults cPathStart: ".\" when the current folder is the root of its drive, else the full
//      current folder, drive included, with a final backslash (taken before step 4 moves it); makes
//      the menu-mode array;
//   4. makes the running program's folder the current folder; relative paths count from it;
//   5. stores the handles granted as the views' budget (NHANDLERS), never 0;
//   6. a start path ending in two backslashes loses the last one; stored as CPATHSTART;
//      CPATHDBFDELEGACION is emptied;
//   7. working date = today;
//   8. table and date options: confirm off, date format "dd-mm-yy" ("dd-mm-yyyy" with the century
//      shown), deleted records hidden, escape on, exclusive opens by default, intensity on,
//      scoreboard off, wrap on, epoch 1920;
//   9. creates the shared hand cursor ("HAND");
//  10. with lAccesos: the five report destinations become available;
//  11. with lAccesos, when LACTUALIZADO() and LMSGACTUALIZACION() are both .F.: MARCARMENSAJE(), then
//      MsgYesNo with the update offer titled "Atención" (kUpdateOfferText); on yes
//      LANZAACTUALIZACION() (when the program carries it). The offer is made once per installation.
bool ARRANQUE(std::string_view cPathStart = {}, bool lAccesos = true);

inline constexpr const char* kUpdateOfferText =
    "Se ha detectado que dispone de la posibilidad de realizar un proceso de actualización de datos.\n\r\n\r"
    "¿Desea actualizar ahora?\n\r - Si selecciona SI, se cerrará la aplicación automáticamente y se lanzará "
    "el proceso de actualización.\n\r - Si selecciona NO, recuerde que podrá lanzar este proceso en otro "
    "momento desde el menú Ayuda/Proceso de Actualización.";

// The start path step 3 gives for a current folder (a Windows text such as "C:\QZ\EXE").
std::string defaultStartPath(std::string_view currentFolder);

// The file handles the process can hold: the open-file limit raised towards `wanted` where the hard
// limit allows (SetHandleCount); never 0.
int grantFileHandles(int wanted);
// The budget a soft and hard limit give for a request (the arithmetic of grantFileHandles):
// the soft limit raised to `wanted` when the hard limit allows, else to the hard limit; an unlimited
// or unknown (negative) limit counts as `wanted`.
int handleBudget(long long soft, long long hard, int wanted);

// ---- Update-offer state in the version table ----------------------------------------------------
// The table is "..\EMP\VERSION.DBF", else "..\DBF\VERSION.DBF", else the one of ".\EMP\" (the first
// that exists). Each routine opens it exclusively through LNETUSE (which shows its own message on
// failure), reads its first record and closes it.

// LACTUALIZADO(): .T. when CPATHACT (the origin folder the 2011 update recorded) is not empty.
bool LACTUALIZADO();
// LMSGACTUALIZACION(): the field LMSGACT.
bool LMSGACTUALIZACION();
// MARCARMENSAJE(): LMSGACT := .T. when the table has the field. False when the table did not open
// or refused the mark (the offer is then made again).
bool MARCARMENSAJE();

}  // namespace frame
