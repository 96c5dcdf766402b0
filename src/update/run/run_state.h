// What a data update keeps for the whole run: the two installations, the switches of the command
// line, how old the origin is, the company being converted and the settings carried from the
// origin's configuration into the master files. resetRunState() starts a run (and a test) afresh.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The origin's settings that the configuration step reads and the later steps use, each under its
// field name in the origin; a run starts from these values.
struct CarriedSettings {
  double inputPriceMode = 1;        // nInputPrec: 1 prices entered without VAT, 2 VAT-inclusive
  bool stockControl = false;        // lCtrlStock
  bool sizes = false;               // lTallas
  bool series = false;              // lSerieSt
  bool vatInclusivePrices = false;  // lIvaInc: the old lines' prices include VAT
  double priceDecimals = 0;         // nDecPrecio
  // The first cash register still takes an agent as its default employee: .F. once the cash
  // registers of the installation were converted with their own.
  bool registersTakeAgent = true;
  double carriageVat = 0;           // nIvaPortes: VAT of carriage
};

// How old the origin installation is, from its program and version files.
enum OriginGeneration : int {
  kGenerationUnknown = 0,
  kGenerationDos41 = 4,
  kGenerationDos51 = 5,
  kGenerationDos6 = 6,
  kGenerationWindows = 7,      // a Windows release without a menu table
  kGenerationWindowsMenu = 9,  // a Windows release with a menu table
};

struct RunState {
  std::string originFolder;        // the origin's root (program folder cut off)
  std::string destinationFolder;   // the destination's root
  std::string originTyped;         // both as given, for the progress dialog
  std::string destinationTyped;
  bool deleteSwitch = false;       // "/D": old company folders are deleted, not renamed
  int originGeneration = kGenerationUnknown;
  bool originTpv = false;          // the origin is a point-of-sale installation
  bool originRejected = false;     // the origin failed its checks (damaged table, bad company code)
  std::string currentCompany = " ";  // the company being converted
  // Empresa's record of that company (0: none yet). The company's fields are read from this record,
  // never from wherever Empresa stands: the progress browse and the steps move it.
  std::uint32_t companyRecord = 0;
  double companiesMeter = 0;
  double stepsMeter = 0;
  // What the origin's release already has, by flag name (LVER2010, LVERCONFIG ...): each fix of the
  // conversion tied to a flag runs when the flag is .F.; a flag not set is .F.
  std::map<std::string, bool, std::less<>> releaseFlags;
  // The old employee codes of a point-of-sale origin, in their order (the agent of an employee is
  // picked by position).
  std::vector<std::string> oldEmployees;
  // The agent codes those employees became, in the same order.
  std::vector<std::string> employeeAgents;
  CarriedSettings carried;
  // Each field the conversion was asked to write that the destination's table lacks, once, as
  // "<table path>: <field>". Such a value is dropped, as the appends by name drop it; a destination
  // delivered as the products deliver it leaves this empty.
  std::vector<std::string> missingFields;
  // The orders of origin tables built from their records (originOrderKeys), by table path and key.
  std::map<std::string, std::vector<std::string>, std::less<>> originOrderKeys;
};

RunState& runState();
void resetRunState();
// The carried settings back to their starting values.
void resetCarriedSettings();

// The value of a release flag (.F. when not set).
bool releaseFlag(std::string_view name);

// LORIGENTPV(): the origin is a point-of-sale installation.
bool LORIGENTPV();

}  // namespace update
