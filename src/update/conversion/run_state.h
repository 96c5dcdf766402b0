// What a data update keeps for the whole run: the two installations, the switches of the command
// line, how old the origin is, the release flags, the company the walk shows and the fields found
// missing so far. The program's start-up sets it (runSetUp()); a company's steps only read it
// (runState()): what a company's steps change is its turn's (company_turn.h), made for the company and
// gone with it. resetRunState() starts a run (and a test) afresh.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace update {

class Progress;

// The origin's settings that the configuration step reads and the later steps use, each under its
// field name in the origin; each company starts from these values (a company's turn holds its own).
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
  // The company the walk shows and how many it has shown: the walk's, written as each company's turn
  // comes (showCompany), never by a company's steps.
  std::string currentCompany = " ";
  double companiesMeter = 0;
  // What the origin's release already has, by flag name (LVER2010, LVERCONFIG ...): each fix of the
  // conversion tied to a flag runs when the flag is .F.; a flag not set is .F.
  std::map<std::string, bool, std::less<>> releaseFlags;
  // Each field the conversion was asked to write that the destination's table lacks, once, as
  // "<table path>: <field>", gathered from the companies' turns at their ends in the companies'
  // order. Such a value is dropped, as the appends by name drop it; a destination delivered as the
  // products deliver it leaves this empty.
  std::vector<std::string> missingFields;
  // The meters the run reports to (progress.h), installed by the window that shows it (RunMeters);
  // null: none. A new run keeps them.
  struct Meters {
    Progress* companies = nullptr;
    Progress* steps = nullptr;
  } meters;
};

// The employees of a point-of-sale origin, gathered company after company: the old employee codes in
// their order (the agent of an employee is picked by position) and the agent codes they became. The
// one thing a company hands the companies after it, which is why such an origin's companies are
// converted one after another in the program (update2011's company loop).
struct OriginEmployees {
  std::vector<std::string> oldCodes;
  std::vector<std::string> agents;
};

// The run, as a company's steps read it.
const RunState& runState();
// The run, for the program's start-up, the walk between companies and the tests that set one up.
RunState& runSetUp();
// The run, and the turn of no company (company_turn.h), afresh.
void resetRunState();
// The carried settings of the current turn back to their starting values.
void resetCarriedSettings();
// The employees gathered so far (see OriginEmployees).
OriginEmployees& originEmployees();

// The value of a release flag (.F. when not set).
bool releaseFlag(std::string_view name);

// LORIGENTPV(): the origin is a point-of-sale installation.
bool LORIGENTPV();

}  // namespace update
