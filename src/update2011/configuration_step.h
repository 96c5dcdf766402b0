// The first conversion step of a company (TABLAS): its configuration tables (currencies, VAT
// types, zones, provinces, properties, families, payment methods, remittance accounts, groups,
// print formats, keyboard and touch layouts, the settings Claves) and, while the first company is
// converted, the installation's common tables, its users and its report definitions.
#pragma once

#include <string>

namespace update2011 {

// What this step reads from the origin's settings for the steps after it.
struct OriginSettings {
  int clavesFieldCount = 0;  // fields of the origin's Claves (0 for a DOS origin)
  int unitsMode = 1;         // NCLAVEUDS when it is the 65th field of a Claves of 72 fields, else 1
  bool unitsFlag = false;    // LUNIDADES when it is the 64th field, else .F.
};
const OriginSettings& originSettings();

// TABLAS(cDestinationCompany, cOriginCompany, cDestinationRoot, cOriginRoot): folders with their
// final separator, roots without it. The common tables and reports are converted only the first
// time it runs in a program run.
void TABLAS(const std::string& destinationCompany, const std::string& originCompany,
            const std::string& destinationRoot, const std::string& originRoot);

// Registers TABLAS and MAESTROS by name. Registering starts their state afresh (the program
// registers once; every test registers again).
void registerConfigurationSteps();

}  // namespace update2011
