// The user's printer table GesPrn<user> (in the start folder; "00" when no user is set): the
// printers the user added to the application, their roles and the font sets of the character-grid
// printer, and the rules that keep one main and one secondary printer.
//
// Invariants kept by the rules below:
//   (1) at most one record has role "1" (main) and at most one "2" (secondary);
//   (2) a secondary exists only while a main exists;
//   (3) nCodImpres is unique, the smallest free number from 1 given to a new printer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/dbfheader.h"

namespace listings {

// One font set of a printer (normal, compressed or expanded print).
struct PrinterFontSet {
  std::string cFaceName;
  int nHeight = 0;  // twips; negative: character height
  int nWeight = 400;
  bool lItalic = false;
  int nCharSet = 0;
  int nPitchFtm = 0;  // pitch and family as the device reports it
};

struct PrinterRecord {
  std::string cNombre;   // printer name as the system knows it
  std::string cDriver;
  std::string cPuerto;
  std::string cDescri;
  std::string nActiva;   // "1" main, "2" secondary, "3" any other
  PrinterFontSet fonts[3];
  double nSaltoLmm = 4.2;  // line spacing in millimetres
  int nLineasPie = 4;      // lines kept free at the foot
  int nCodImpres = 0;      // unique number
};

// "GesPrn" + user code (trimmed, "00" when none) in CPATHSTART(), without extension.
std::string printerTableName();

// CREAIMPRDBF(): creates the table (replacing it) and its tags "nActiva" and "nCodImpres".
[[nodiscard]] bool CREAIMPRDBF();
// NTXIMPRDBF(): erases the index and builds it again, after taking a stale production-index mark off
// the table's header.
[[nodiscard]] bool NTXIMPRDBF();
// Every printer of the table in record order; the table is created when missing.
std::vector<PrinterRecord> readPrinters();
// Writes the list as the whole table, in place under an exclusive open (created when missing); false,
// with the table untouched, when it is open elsewhere.
[[nodiscard]] bool writePrinters(const std::vector<PrinterRecord>& printers);
// The printer with the role "1" or "2", if any.
std::optional<PrinterRecord> printerByRole(int role);
inline std::optional<PrinterRecord> mainPrinter() { return printerByRole(1); }
// NOMBRESIMPRESORA(role): name and port of the printer with that role, or the message that none is.
std::string NOMBRESIMPRESORA(int role);

// ANOMIMPRE(role): name, port and driver of the printer with that role; nullopt when none has it
// (NOMBRESIMPRESORA says which message then applies).
std::optional<std::vector<std::string>> ANOMIMPRE(int role);
// LEEFONTDATOS(set, role): the font description of set 1 to 3 of the printer with that role, in the
// order of the system's logical-font record (height in twips; width, escapement and orientation 0):
// height, width, escapement, orientation, weight, italic, underline, strike-out, character set,
// output precision, clip precision, quality, pitch and family, face name. Empty when there is no
// such printer or set.
std::vector<base::Value> LEEFONTDATOS(int set, int role);

// ---- The rules, on a list ----
// A new printer's role and number: "1" when none is main, "2" when only a main exists, else "3";
// the smallest number from 1 that no printer uses.
void addPrinter(std::vector<PrinterRecord>& printers, PrinterRecord added);
// Deleting the main promotes the next printer in role order to main and the one after to secondary;
// deleting the secondary promotes the next to secondary.
void deletePrinter(std::vector<PrinterRecord>& printers, std::size_t index);
// Make main (role 1) or secondary (role 2): the printer that had the role takes the chosen one's old
// role when that was the other of main and secondary, else "3". Needs more than one printer.
void setPrinterRole(std::vector<PrinterRecord>& printers, std::size_t index, int role);

}  // namespace listings
