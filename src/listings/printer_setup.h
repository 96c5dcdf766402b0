// The configuration dialog of the listing destinations (CONFDESTINO, dialog 20071): the printers the
// user added to the application (page "&Impresora", with adding, deleting, the main and secondary
// roles and each printer's fonts and page), the font of the listing viewer (page "&Ventana") and the
// choice of the file page ("&Fichero").
//
// The rules of the printer table live in printer_table.h; the dialog edits a copy of the printers and
// writes the table after each change, so a change the table refuses (open elsewhere) is said and the
// list shows the table as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "listings/printer_table.h"

namespace listings {

inline constexpr const char* kConfMenuOption = "ConfDestino";
inline constexpr int kConfHelpId = 999100009;
inline constexpr int kConfPrinterHelpId = 999100009;
inline constexpr int kConfWindowHelpId = 999200009;
inline constexpr int kConfFileHelpId = 999300009;
inline constexpr int kAddPrinterHelpId = 999000009;
inline constexpr int kPrinterInfoHelpId = 999101009;

inline constexpr const char* kDeleteMainText =
    "Esta impresora está activada como impresora primaria.\n\rSi usted la elimina, la impresora secundaria se "
    "activará como impresora primaria, \n\ry la siguiente en la lista como impresora secundaria. \n\r¿ Desea "
    "continuar ?";
inline constexpr const char* kDeleteSecondaryText =
    "Esta impresora está activada como impresora secundaria.\n\rSi usted la elimina la siguiente en la lista se "
    "activará como secundaria.\n\r¿ Desea continuar ?";
inline constexpr const char* kDeleteOtherText = "¿ Desea Borrar la impresora ?";
inline constexpr const char* kDeleteTitle = "Borrar impresora";
inline constexpr const char* kNotPositiveText = "El valor debe ser mayor de cero";
// A printer of the table that the print system does not have ("ERROR").
inline constexpr const char* kUnreachablePrinterText =
    "No se pudo acceder a la impresora.\r\nRevise las impresoras instaladas en Windows";
inline constexpr const char* kTableBusyText =
    "No se ha podido guardar la tabla de impresoras: está abierta en otra ventana o programa.";

inline constexpr const char* kWindowTableBusyText =
    "No se ha podido guardar la fuente de la ventana de listados: su tabla está abierta en otra ventana o programa.";

// The question asked before deleting a printer of that role ("1", "2" or another).
const char* deleteQuestion(const std::string& role);

// The rows of the printers' list: name, port, description, driver.
std::vector<std::vector<std::string>> printerRows(const std::vector<PrinterRecord>& printers);

// A new printer of the system, as adding it records it: the grid printer's three fonts (10, 17 and 5
// characters per inch), their line spacing and 4 footer lines; role and number come from addPrinter.
PrinterRecord newPrinterRecord(const std::string& name, const std::string& description);

// Lines per page of a printer on a page of that height in millimetres: (page height minus the normal
// font's height) divided by the line spacing, less the footer lines; 0 when nothing fits.
int printerLinesPerPage(const PrinterRecord& printer, double pageHeightMM);

// The file page's choice (1 or 2; 2 until changed), kept while the program runs.
int fileListingOption();

// CONFDESTINO(pages enabled, first page, editable): refused (false, nothing shown) when the user's
// level on the menu option "ConfDestino" is "0"; changes need level "2" and the editable flag.
// DLGPRINT(): the same on the printer page only.
bool CONFDESTINO(bool pagesEnabled = true, int firstPage = 1, bool editable = true);
bool DLGPRINT();

// Where the adding dialog finds the system's printers (the output layer's list unless replaced; tests
// give their own).
void setInstalledPrinters(std::function<std::vector<std::string>()> source);

// Back to the file page's default and the system's printer list (tests).
void resetPrinterSetup();

}  // namespace listings
