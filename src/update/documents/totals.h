// Bulk recalculation of document totals: every commercial document of a company valued again from
// its lines, its header totals, VAT breakdown rows and line amounts rewritten, and rectifying invoices
// given their difference figures once the invoices they rectify are final.
//
// Three layers: the bulk run (RECALCULARDOCUMENTOS) runs one walk per document table; a walk opens its
// tables exclusively from the company folder and runs the kind's update on each header; an update
// values one document (CALCULARDOCUMENTOVALORADO in computing mode) and writes it back. Each update
// keeps the header's order and record, so a walk goes on from the same document.
#pragma once

#include <string>
#include <string_view>

#include "update/conversion/progress.h"

namespace update {

// What a walk tells the waiting dialog; the work runs the same without one. Window messages run
// after each document whatever the meter does. A pending-only walk that finds a document to update
// calls show(): the dialog shows itself.
using RecalculationMeter = Progress;

struct DocumentWalk;

// The tables an update works on, by alias (those a kind does not use stay empty), and the walk it is
// part of.
struct DocumentTables {
  std::string header, lines, breakdown, vatRates, articles, party;  // party: Clientes or Proveedo
  std::string receipts, receiptGroups;                              // invoices
  std::string rectified, creditNotes;  // FacRecD / FacRecDP and FacRec / FacRecP
  // The walk of a recalculation the update is part of, told of each write refused; null for one
  // document updated by itself.
  DocumentWalk* walk = nullptr;
};

// The updates of one document, on the current record of the header alias.
void ACTUALIZARTOTALESFACTURACLIENTES(const DocumentTables& t);
void ACTUALIZARTOTALESFACTURAPROVEEDOR(const DocumentTables& t, bool force = false);
void ACTUALIZARTOTALESPRESUPUESTOCLIENTE(const DocumentTables& t);
void ACTUALIZARTOTALESPEDIDOCLIENTE(const DocumentTables& t);
void ACTUALIZARTOTALESALBARANCLIENTES(const DocumentTables& t);
void ACTUALIZARTOTALESTICKET(const DocumentTables& t);
void ACTUALIZARTOTALESPEDIDOPROVEEDOR(const DocumentTables& t);
void ACTUALIZARTOTALESALBARANPROVEEDOR(const DocumentTables& t);

// The nine walks, each over one document table of the company folder (with its final "\"). False
// when a table of the walk does not open (the open's message has been shown; nothing is changed),
// opens without its index orders, shows damage while it is walked, or refused a write.
bool RECALCULARPEDIDOSPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARALBARANESPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARFACTURASPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARPRESUPUESTOSCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARPEDIDOSCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARALBARANESCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARFACTURASCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARTICKET(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);
bool RECALCULARHTICKET(std::string_view folder, RecalculationMeter& meter, bool pendingOnly = false);

// RECALCULARDOCUMENTOS: the bulk run over a company folder. The quiet flag is on for its duration;
// with `full` off only documents not yet calculated are updated (and, when the communications centre
// is installed, those without breakdown rows). The meter stays hidden unless there is work to show.
// A walk that fails ends the run with the run-time error of conversionFailed naming the table: "Open
// error" (a table that does not open, or opens only for another holder), "Corruption detected" (a
// table without its index orders), "Read error" (damage met while walking) or "Write error" (a
// write the table refused); the walks after it do not run.
void RECALCULARDOCUMENTOS(std::string_view folder, RecalculationMeter& meter, bool full = true);

// ISCOMUNICACENTRALINSTALLED: "ICONOS_P.INI" of the suite's configuration folder names
// "QZCENTRO.EXE" (any case).
bool ISCOMUNICACENTRALINSTALLED();
// The suite's configuration folder and two files in it.
std::string GETPATHQZPG();
std::string GETPATHCONFIGMAIL();
std::string GETPATHCONFIGSUITE();

// Registers the routines above by name, with the valuation's.
void registerDocumentTotalsFunctions();

}  // namespace update
