// The master files step (MAESTROS), table by table in the order they are converted.
//
// Sections:
//   1. Small helpers
//   2. Agents
//   3. Clients, their addresses and bank accounts
//   4. Suppliers and warehouses
//   5. Articles, stock, prices and bar codes
//   6. Kits, staff, production and price templates
//   7. Special prices, carriers, promotions, calls and routes
//   8. Document management and e-invoicing platforms
//   9. The step and its registration
#include "update2011/master_files_step.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "base/codepage.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "os/clock.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/winpath.h"
#include "services/error_handler.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update2011/configuration_step.h"
#include "update2011/conversion_support_p.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using namespace support;

// =====================================================================================================
// 1. Small helpers
// =====================================================================================================

using Folders = StepFolders;

// A text of a DOS table whatever its type there ("17" for 17 or "17").
std::string dosText(dbf::WorkArea& o, const char* name) {
  // A numeric field is written out and trimmed, so 17 gives "17" with no leading blanks, and an
  // empty value gives "". dosCode and the subaccounts pad this result with zeros, which works only
  // because the blanks are gone.
  const Value v = field(o, name);
  return v.isNumber() ? base::allTrim(base::str(v.number())) : base::allTrim(v.textOr(""));
}

// The DOS code of a client or a supplier: "00" and the old number padded left with "0" to four.
std::string dosCode(dbf::WorkArea& o, const char* name) { return "00" + base::padL(dosText(o, name), 4, '0'); }

// A number of a DOS table written in three positions ("430").
std::string threePositions(dbf::WorkArea& o, const char* name) { return base::str(number(o, name), 3); }

// The DOS tables keep these flags as text. "s" and "S " also count as yes, while a blank or any
// other letter counts as no.
bool yes(dbf::WorkArea& o, const char* name) { return base::upper(base::allTrim(text(o, name))) == "S"; }

// The returned reader captures the field name as a bare pointer and runs later, during the
// conversion, so dosField must outlive it. The callers pass string literals.
DosField province(std::string name, const char* dosField) {
  return {std::move(name), [dosField](dbf::WorkArea& o) { return Value(CGETPROV(text(o, dosField))); }};
}

// A table that a Windows origin refills by name when it has it; the template stays otherwise.
TableConversion whenOriginHasIt(const char* table, std::vector<IndexTag> tags, bool meterStep) {
  // This is a starting point: callers take the returned conversion and change its scope, refill,
  // map or fixes before handing it to convert.
  TableConversion c = conversionOf(table, std::move(tags));
  c.scope = Scope::Windows;
  c.zapOnlyWithSource = true;
  c.meterStep = meterStep;
  return c;
}

// The settings of the origin company that the master files read.
struct OriginClaves {
  // Tells the layouts of Claves apart: below 139 fields, suppliers and articles take fixed
  // purchase accounts instead of sCtaCompC. It stays 0 for a DOS origin or a table that does not
  // open, so those cases take the fixed accounts too.
  int fieldCount = 0;
  // sCtaCompC is cut in two: suppliers keep its first three characters and articles its last nine.
  // venCli and abonos are put in front of an article's group to form its sales and credit
  // accounts.
  std::string sCtaCompC, venCli, abonos;
};

// Takes the first record of the origin's Claves and copies its values out, so the rest of the step
// does not need the table open. On failure the defaults are returned, not an error.
OriginClaves readOriginClaves(const Folders& f) {
  OriginClaves claves;
  if (isDosOrigin()) return claves;
  HeldTable table = HeldTable::origin(f.originCompany + "Claves", "ClavesOri");
  if (!table.isOpen()) return claves;
  table.area().goTop();
  claves.fieldCount = table.fieldCount();
  claves.sCtaCompC = text(table.area(), "cSCtaCompC");
  claves.venCli = text(table.area(), "cVenCli");
  claves.abonos = text(table.area(), "cAbonos");
  return claves;
}

// The units rule of the origins that kept quantities and units apart: the quantity and the units
// of a line from the origin's two figures, by the origin's units mode.
double unitsQuantity(double quantity, double units) {
  // With quantity 5 and units 3, mode 1 or no units flag gives 5, mode 3 gives 5 * 3 = 15, and any
  // other mode gives 3. Use it together with unitsUnits on the same two origin figures, never on a
  // figure already converted.
  const OriginSettings& s = originSettings();
  if (!s.unitsFlag || s.unitsMode == 1) return quantity;
  return (s.unitsMode == 3 ? quantity : 1) * units;
}
double unitsUnits(double quantity, double units) {
  // The counterpart of unitsQuantity. With quantity 5 and units 3 it gives 3 in mode 1 or without
  // the units flag, and 5 in the other modes, where the origin's quantity takes the place of the
  // units.
  const OriginSettings& s = originSettings();
  if (!s.unitsFlag) return units;
  return s.unitsMode == 1 ? units : quantity;
}

// =====================================================================================================
// 2. Agents
// =====================================================================================================

// The first cash register of the common folder takes an agent as its default employee.
void firstRegisterEmployee(const Folders& f, const std::string& agent) {
  // Opens the table for this one write and gives up quietly if it does not open.
  HeldTable registers = HeldTable::destination(f.common + "Cajas", "CajasEmp");
  if (!registers.isOpen()) return;
  dbf::WorkArea& r = registers.area();
  (void)r.setOrderNumber(0);
  // The natural order was just set, so the first register is the first record of the table and not
  // the first of some index. An empty table is left alone.
  r.goTop();
  if (!r.eof()) (void)put(r, "cCodEmp", Value(agent));
}

// Each employee of a point-of-sale origin becomes a new agent with a code made by CCODAGE. letter
// and number are declared outside the loop because the code sequence spans all the employees.
void employeesAsAgents(const Folders& f, dbf::WorkArea& agents) {
  HeldTable employees = HeldTable::origin(f.originCompany + "Empleado", "EmpleadoOri");
  if (!employees.isOpen()) return;
  char letter = 'E';
  int number = 1;
  // The loop selects the agents' area for each employee, so the area selected on entry is noted
  // here and put back once the loop ends.
  const int current = dbf::currentAreaNumber();
  forEachRecord(employees.area(), [&] {
    dbf::WorkArea& e = employees.area();
    (void)dbf::selectArea(agents.number());
    const std::string code = CCODAGE(letter, number);
    (void)appendRecord(agents, {{"cCodAge", Value(code)}, {"cApeAge", field(e, "cNbrEmp")}, {"cCodDep", field(e, "cCodSec")},
                                {"nComCliCon", field(e, "nComision")}, {"cCodProv", Value("0028")}});
    // oldCodes and agents are parallel lists: the old employee code at one position became the
    // agent code at the same position. Both must grow together, once per employee, or later
    // translations would point to the wrong agent.
    originEmployees().oldCodes.push_back(text(e, "cCodEmp"));
    originEmployees().agents.push_back(code);
  });
  (void)dbf::selectArea(current);
  // The first converted employee is used, and the list is tested first because front() on an empty
  // list is undefined.
  if (companyTurn().carried().registersTakeAgent && !originEmployees().agents.empty()) {
    firstRegisterEmployee(f, originEmployees().agents.front());
  }
}

// The source depends on the origin: the DOS table Vendedor by its own map, an origin without
// LVERWIN by field names, and later ones by the default refill. The fixes are added after that
// choice, so they are attached whichever source applies.
void agents(const Folders& f) {
  TableConversion c = conversionOf("Agentes", {tag("cCodAge", "cCodAge"), tag("cApeAge", "Upper( cApeAge )")});
  c.keepTemplate = true;
  c.meterStep = false;
  if (isDosOrigin()) {
    c.dosTable = "Vendedor";
    c.dosMap = {computed("cCodAge", [](dbf::WorkArea& o) { return Value(threePositions(o, "VE2")); }),
                from("cApeAge", "VE3"), from("cNbrAge", "VE4"), from("cDniNif", "VE5"), from("cDirAge", "VE6"),
                from("cPobAge", "VE7"), province("cCodProv", "VE8"), from("cPtlAge", "VE1"), from("cTfoAge", "VE9"),
                from("cFaxAge", "VE19"), from("nIrpfAge", "VE17")};
    // The six commissions sit in consecutive DOS fields: nCom1 comes from VE10 and nCom6 from
    // VE15.
    for (int i = 1; i <= 6; ++i) c.dosMap.push_back(from("nCom" + std::to_string(i), "VE" + std::to_string(9 + i)));
  } else if (!releaseFlag("LVERWIN")) {
    // With a refill by map, a field is filled because it is listed here. A new field of the table
    // needs its own entry if these origins have it.
    c.refill = Refill::ByMap;
    for (const char* name : {"cCodAge", "cApeAge", "cNbrAge", "cDniNif", "cDirAge", "cPobAge"}) c.originMap.push_back(from(name, name));
    c.originMap.push_back(codeOf("cCodProv", "nCodProv"));
    for (const char* name : {"cPtlAge", "cTfoAge", "cFaxAge", "nIrpfAge", "nCom1", "nCom2", "nCom3", "nCom4", "nCom5", "nCom6"}) {
      c.originMap.push_back(from(name, name));
    }
    // The lambda holds f by reference. That works because convert runs the fixes before this
    // function returns.
    if (LORIGENTPV()) c.fixes.push_back({"", [&f](dbf::WorkArea& t) { employeesAsAgents(f, t); }});
  }
  c.fixes.push_back(everyRecord("LVERCONFTAC", [](dbf::WorkArea& t) { (void)put(t, "cDes_Tac", field(t, "cApeAge")); }));
  // The register takes the agent that comes first in the order active on the table at that moment.
  // Without agents, the register keeps what it has.
  c.fixes.push_back({"", [&f](dbf::WorkArea& t) {
                       if (!companyTurn().carried().registersTakeAgent) return;
                       t.goTop();
                       if (!t.eof()) firstRegisterEmployee(f, text(t, "cCodAge"));
                     }});
  convert(c, f);
  convert(whenOriginHasIt("AgentesC", {tag("cCodAge", "cCodAge")}, true), f);
}

// =====================================================================================================
// 3. Clients, their addresses and bank accounts
// =====================================================================================================

bool hasBankData(dbf::WorkArea& c) {
  // One filled field out of the thirteen is enough, and blanks do not count. Without this test,
  // clients that never had a bank would each get an empty account.
  for (const char* name : {"cNbrBco", "cEntidad", "cAgencia", "cCuenta", "cDirBco", "cPobBco", "cProvBco", "cNacBco", "cTfoBco",
                           "cFaxBco", "cContacBco", "cObser1Bco", "cObser2Bco"}) {
    if (!base::allTrim(text(c, name)).empty()) return true;
  }
  return false;
}

// Bank data kept in the client record by old releases moves to the client's bank accounts.
void clientBankAccounts(const Folders& f, dbf::WorkArea& clients) {
  // Adds one account per client with bank data and marks it as the default one, since it is the
  // account the client was using.
  HeldTable banks = HeldTable::destination(f.company + "BancosCl", "BancosCl");
  if (!banks.isOpen()) return;
  dbf::WorkArea& b = banks.area();
  forEachRecord(clients, [&] {
    if (!hasBankData(clients)) return;
    // Restores the fixed width of the bank codes: entity "49" becomes "0049", and the account is
    // filled to ten digits. An empty code becomes all zeros, which happens when the client had,
    // for instance, just a bank name.
    auto padded = [&](const char* name, int width) { return Value(base::padL(base::allTrim(text(clients, name)), width, '0')); };
    (void)appendRecord(b, {{"cCodCli", field(clients, "cCodCli")}, {"cNombre", field(clients, "cNbrBco")},
                           {"cEntidad", padded("cEntidad", 4)}, {"cAgencia", padded("cAgencia", 4)},
                           {"cCta", padded("cCuenta", 10)}, {"cDireccion", field(clients, "cDirBco")},
                           {"cPoblacion", field(clients, "cPobBco")}, {"cProvincia", field(clients, "cProvBco")},
                           {"cNacBco", field(clients, "cNacBco")}, {"cTfoBco", field(clients, "cTfoBco")},
                           {"cFaxBco", field(clients, "cFaxBco")}, {"cContacBco", field(clients, "cContacBco")},
                           {"cObser1Bco", field(clients, "cObser1Bco")}, {"cObser2Bco", field(clients, "cObser2Bco")},
                           {"lPredet", Value(true)}});
  });
}

// The address "0" of every client takes its mail address.
void addressMail(const Folders& f, dbf::WorkArea& clients) {
  // The mails are gathered first, so the addresses need one pass and no search per client. emplace
  // keeps the first mail if a client code is repeated.
  std::map<std::string, Value> mail;
  forEachRecord(clients, [&] { mail.emplace(text(clients, "cCodCli"), field(clients, "EMAIL")); });
  HeldTable addresses = HeldTable::destination(f.company + "DirCli", "DirCliMail");
  if (!addresses.isOpen()) return;
  dbf::WorkArea& a = addresses.area();
  forEachRecord(a, [&] {
    // Other addresses of the client are not touched, and an address whose client is not in the map
    // keeps its own mail.
    if (base::allTrim(text(a, "cIdenDir")) != "0") return;
    if (auto it = mail.find(text(a, "cCodCli")); it != mail.end()) (void)put(a, "EMAIL", it->second);
  });
}

void clients(const Folders& f) {
  const std::vector<IndexTag> addressTags = {tag("cDirCli", "cCodCli  + cIdenDir"), tag("cNomCom", "cCodCli  + Upper( cNomCom )"),
                                            tag("cCodEdi", "cCodEdi")};
  const std::vector<IndexTag> clientTags = {tag("cCodCli", "cCodCli"), tag("cNomCli", "Upper( cNomCli )"),
                                           tag("cNifCli", "Upper( cDniCif )"), tag("cGrpCli", "cCodGrup"),
                                           tag("cSubCta", "cSubCta"), tag("cCodEdi", "cCodEdi")};
  TableConversion addresses = conversionOf("DirCli", addressTags);
  TableConversion c = conversionOf("Clientes", clientTags);
  addresses.keepTemplate = c.keepTemplate = true;
  addresses.meterStep = false;
  // One DOS record feeds two tables: the client itself and its address. Both take the code from
  // CL10 through the same function, so the address is sure to match its client; old number 17
  // gives "000017" in both.
  if (isDosOrigin()) {
    addresses.dosTable = c.dosTable = "Clientes";
    auto code = [](dbf::WorkArea& o) { return Value(dosCode(o, "CL10")); };
    auto trimmedLeft = [](const char* name, int width) {
      return [=](dbf::WorkArea& o) { return Value(base::left(base::allTrim(text(o, name)), width)); };
    };
    c.dosMap = {computed("cCodCli", code), from("cNomCli", "CL11"), from("cDirCli", "CL24"), from("cPobCli", "CL25"),
                province("cCodProv", "CL26"), from("cPtlCli", "CL7"), from("cTfo1Cli", "CL27"), from("cTfo2Cli", "CL28"),
                from("cFaxCli", "CL29"), from("cDniCif", "CL31"), computed("cContacto", trimmedLeft("CL13", 30)),
                from("cNbrBco", "CL32"), from("cDirBco", "CL33"), from("cPobBco", "CL34"), province("cProvBco", "CL35"),
                computed("cCuenta", trimmedLeft("CL1", 10)), computed("cObsCli", trimmedLeft("CL50", 50)),
                from("cCodPago", "CL30"), from("nDia1Pago", "CL37"), from("nDia2Pago", "CL59"),
                computed("cCodAge", [](dbf::WorkArea& o) {
                  // Agent 0 means no agent here and gives an empty code. Other numbers are written
                  // in three positions, exactly as agents() writes cCodAge from VE2, so the two
                  // codes match.
                  return Value(number(o, "CL41") != 0 ? threePositions(o, "CL41") : std::string());
                }),
                from("nDto", "CL38"), from("nDPP", "CL44"), from("nRiesgo", "CL42"), from("nCopFac", "CL45"),
                computed("nIva", [](dbf::WorkArea& o) { return Value(base::upper(base::allTrim(text(o, "CL61"))) == "N" ? 3 : 1); }),
                computed("lReq", [](dbf::WorkArea& o) { return Value(yes(o, "CL58")); }),
                computed("cSubCta", [](dbf::WorkArea& o) {
                  // The account is the group in three positions plus the client number in four:
                  // group 430 and client 17 give "4300017".
                  return Value(threePositions(o, "CL62") + base::padL(dosText(o, "CL10"), 4, '0'));
                }),
                from("cCtaVtas", "CL60"), from("nMorosos", "CL51")};
    // Values for fields with no DOS source. cDireccion "0" must agree with the cIdenDir "0" given
    // to the addresses below, since that is the address it refers to.
    c.dosDefaults = {{"cCtaRem", Value("01")}, {"cSerieFact", Value("A")}, {"lMayorista", Value(false)},
                     {"lSelect", Value(false)}, {"nEtiquetas", Value(1)}, {"cDireccion", Value("0")},
                     {"cCodGrup", Value("0001")}, {"cCodDiv", Value("PTS")}};
    addresses.dosMap = {computed("cCodCli", code), from("cNomCom", "CL14"), from("cDirCli", "CL15"), from("cPobCli", "CL16"),
                        province("cCodProv", "CL17"), from("cPtlCli", "CL9"), from("cTfo1Cli", "CL18")};
    addresses.dosDefaults = {{"cIdenDir", Value("0")}};
  } else if (!releaseFlag("LVERWIN")) {
    // Columns are matched by their place, so the entries below carry the origin's column number
    // and a fallback value. Adding or moving a column in the map means checking these numbers
    // against the old layout.
    addresses.refill = c.refill = Refill::ByPosition;
    c.originMap = {atPositionOr("lMayorista", 37, Value(false)), atPositionOr("lSelect", 38, Value(false)),
                   atPositionOr("nRiesgoAlc", 38, Value(0)),     atPositionOr("nEtiquetas", 40, Value(1)),
                   atPositionOr("cDireccion", 41, Value("0")),   atPositionOr("EMAIL", 42, Value("0")),
                   atPositionOr("PASSWORD", 43, Value(base::space(8))), atPositionOr("cNacCli", 44, Value(base::space(4))),
                   atPositionOr("cNacBco", 45, Value(base::space(4))),  atPositionOr("cCodGrup", 46, Value("0001")),
                   atPositionOr("cCodDiv", 47, Value("PTS"))};
  }
  c.fixes.push_back(everyRecord("LVERGRPCOMP", [](dbf::WorkArea& t) {
    for (const char* name : {"nCopPre", "nCopPed", "nCopAlb", "nCopAbo", "nCopRec"}) (void)put(t, name, Value(1));
  }));
  c.fixes.push_back({"LVERCONFTAC", [&f](dbf::WorkArea& t) { addressMail(f, t); }});
  // The move depends on two releases at once, which a single release name on the fix cannot
  // express, so the condition is tested here and the fix is added without a name.
  if (!releaseFlag("LVER2004") || releaseFlag("LVER2005B")) {
    c.fixes.push_back({"", [&f](dbf::WorkArea& t) { clientBankAccounts(f, t); }});
  }
  // The new account keeps everything after the third character of the old one: "4370017" becomes
  // "4380017".
  c.fixes.push_back(everyRecord("LVER2008", [](dbf::WorkArea& t) {
    (void)put(t, "SctaAntNic", Value("438" + base::subStr(base::allTrim(text(t, "SctaAntCli")), 4)));
  }));
  c.fixes.push_back(everyRecord("LVER2009NACISO", [](dbf::WorkArea& t) {
    (void)put(t, "nClaveIden", Value(NCLAVEIDEN(text(t, "cDniCif"))));
  }));
  // The addresses go first because the mail fix attached to the clients writes into DirCli. In the
  // opposite order, the conversion of DirCli would come after that fix and work over its result.
  convert(addresses, f);
  convert(c, f);

  // Without BancosCl in the origin there is no conversion here, and the accounts that
  // clientBankAccounts added while Clientes was converted stay as they are.
  if (hasTable(f.originCompany, "BancosCl")) {
    TableConversion banks = conversionOf("BancosCl", {tag("cCodCli", "cCodCli + cEntidad + cAgencia + cCta"),
                                                      tag("cNombre", "cCodCli + Upper( cNombre )")});
    // These origins are refilled by position, and the IBAN of each account is then worked out from
    // its entity, agency and account number.
    if (!releaseFlag("LVER2011")) {
      banks.refill = Refill::ByPosition;
      banks.fixes.push_back(everyRecord("", [](dbf::WorkArea& t) {
        (void)put(t, "cIBAN", Value(CIBAN(text(t, "cEntidad"), text(t, "cAgencia"), text(t, "cCta"))));
      }));
    }
    convert(banks, f);
  }

  convert(whenOriginHasIt("ClienteC", {tag("cCodCli", "cCodCli")}, false), f);
  TableConversion subClients = whenOriginHasIt("SubClien", {tag("cCod", "cClave + cCodCli + cCodDiv"), tag("cSubCta", "cClave + cSubCta")}, false);
  // cClave is the first part of both index keys, so a record needs it filled in before a search by
  // client or by subaccount can reach it.
  subClients.fixes.push_back(everyRecord("LVERCONFIG", [](dbf::WorkArea& t) { (void)put(t, "cClave", Value("C")); }));
  convert(subClients, f);
  convert(whenOriginHasIt("Graph", {tag("cCod", "Clave1 + cCod + Clave2 + Clave3")}, false), f);

  TableConversion internet = whenOriginHasIt("ICliente", {tag("cCodCli", "cCodCli"), tag("cNomCli", "Upper( cNomCli )"),
                                                          tag("cNifCli", "Upper( cDniCif )")}, true);
  if (!releaseFlag("LVERWIN")) {
    internet.refill = Refill::ByPosition;
    // The same columns and fallbacks for group and currency as in Clientes, so both tables get
    // matching values.
    internet.originMap = {atPositionOr("cCodGrup", 46, Value("0001")), atPositionOr("cCodDiv", 47, Value("PTS"))};
  }
  convert(internet, f);
}

// =====================================================================================================
// 4. Suppliers and warehouses
// =====================================================================================================

void suppliers(const Folders& f, const OriginClaves& claves) {
  // Follows the pattern of the clients: DOS map, refill by position or default refill, and then
  // the fixes. claves is needed because the purchase account comes from the origin's settings.
  TableConversion c = conversionOf("Proveedo", {tag("cCodPro", "cCodPro"), tag("cNomPro", "Upper( cNomPro )"),
                                                tag("cNifPro", "Upper( cNifDni )"), tag("cSubCta", "cSubCta")});
  c.keepTemplate = true;
  if (isDosOrigin()) {
    c.dosTable = "Proveedo";
    // The code and the subaccount come from the same old number: supplier 25 gets the code
    // "000025" and the subaccount "4000025".
    c.dosMap = {computed("cCodPro", [](dbf::WorkArea& o) { return Value(dosCode(o, "PR5")); }),
                from("cNomPro", "PR6"), from("cDirPro", "PR7"), from("cPobPro", "PR8"), province("cCodProv", "PR9"),
                from("cTfo1Pro", "PR10"), from("cTfo2Pro", "PR11"), from("cFax", "PR12"), from("cNifDni", "PR14"),
                from("nDto", "PR17"), from("cCodPago", "PR15"), from("nDiaPago", "PR16"), from("cNbrBco", "PR18"),
                from("cDirBco", "PR19"), from("cPobBco", "PR20"), province("cProvBco", "PR21"),
                computed("cSubCta", [](dbf::WorkArea& o) { return Value("400" + base::padL(dosText(o, "PR5"), 4, '0')); })};
    c.dosDefaults = {{"lSelect", Value(false)}, {"nEtiquetas", Value(1)}};
  } else if (!releaseFlag("LVERWIN")) {
    c.refill = Refill::ByPosition;
    c.originMap = {from("cSubCta", "cSubCta"), fixed("lSelect", Value(false)), fixed("nEtiquetas", Value(1))};
  }
  c.fixes.push_back(everyRecord("LVERCONFIG", [](dbf::WorkArea& t) {
    (void)put(t, "cCodDiv", Value("PTS"));
    (void)put(t, "nIva", Value(1));
    (void)put(t, "cSerieFact", Value("A"));
    (void)put(t, "nRecFinanc", Value(1));
  }));
  // Worked out once and captured by value, so the fix does not depend on claves. With sCtaCompC
  // "6010000" the account is "601"; with the older layout it is "600".
  const std::string account = claves.fieldCount < 139 ? std::string("600") : base::left(claves.sCtaCompC, 3);
  c.fixes.push_back(everyRecord("LVERGRPCOMP", [account](dbf::WorkArea& t) {
    (void)put(t, "cCtaCpraS", Value(account));
    (void)put(t, "cCtaCpraSS", Value(account));
  }));
  // This fix carries no release name. It replaces a 0 in either field with 1 and leaves other
  // values alone, so suppliers from any origin end with a non-zero value in both.
  c.fixes.push_back(everyRecord("", [](dbf::WorkArea& t) {
    if (number(t, "nIva") == 0) (void)put(t, "nIva", Value(1));
    if (number(t, "nRecFinanc") == 0) (void)put(t, "nRecFinanc", Value(1));
  }));
  c.fixes.push_back(everyRecord("LVER2009NACISO", [](dbf::WorkArea& t) {
    (void)put(t, "nClaveIden", Value(NCLAVEIDEN(text(t, "cNifDni"))));
  }));
  convert(c, f);
  convert(whenOriginHasIt("ProveedC", {tag("cCodPro", "cCodPro")}, true), f);

  TableConversion warehouses = conversionOf("Almacen", {tag("cCodAlm", "cCodAlm"), tag("cNomAlm", "Upper( cNombre )")});
  warehouses.scope = Scope::Windows;
  if (!releaseFlag("LVERWIN")) warehouses.refill = Refill::ByPosition;
  convert(warehouses, f);
}

// =====================================================================================================
// 5. Articles, stock, prices and bar codes
// =====================================================================================================

// The prices of a record recomputed for the origin's input-price mode (NPRECIO).
void recomputePrices(dbf::WorkArea& t, bool throughPriceTable) {
  // All four prices are read before the first write. Each result needs both original figures of
  // its pair, so calling NPRECIO for the second after storing the first from the record would
  // start from a changed price. Retail and wholesale are separate pairs.
  const double pvp = number(t, "nPVP"), pConIva = number(t, "nPConIva");
  const double mayor = number(t, "nPreMayor"), mConIva = number(t, "nPMConIva");
  (void)put(t, "nPVP", Value(NPRECIO(1, pvp, pConIva, throughPriceTable)));
  (void)put(t, "nPConIva", Value(NPRECIO(2, pvp, pConIva, throughPriceTable)));
  (void)put(t, "nPreMayor", Value(NPRECIO(1, mayor, mConIva, throughPriceTable)));
  (void)put(t, "nPMConIva", Value(NPRECIO(2, mayor, mConIva, throughPriceTable)));
}

// The articles of every origin, after their refill: prices, stock control, bar codes, supplier
// prices, accounts and the fixes of the releases the origin lacks.
void articleFixes(dbf::WorkArea& t, const Folders& f, const OriginClaves& claves) {
  // Tested once, before the loop, because the answer is the same for all the articles.
  const bool withBarCodeTable = hasTable(f.originCompany, "CodBarT");
  // These tables are opened just for origins without LVERCONFIG. The loop dereferences them under
  // the same condition, so the two tests must stay in step.
  std::optional<HeldTable> barCodes, supplierPrices;
  if (!releaseFlag("LVERCONFIG")) {
    barCodes.emplace(HeldTable::destination(f.company + "CodBarP", "CodBarP"));
    supplierPrices.emplace(HeldTable::destination(f.company + "PrecProv", "PrecProv"));
  }
  (void)dbf::selectArea(t.number());
  forEachRecord(t, [&] {
    if (!releaseFlag("LVERCONFIG")) {
      // The prices in the article's own record are used here, hence false; prices() passes true
      // for the records of PrecDiv.
      recomputePrices(t, false);
      (void)put(t, "lCtrlStock", Value(companyTurn().carried().stockControl));
      // An origin with CodBarT keeps its bar codes there, so adding the article's own code as well
      // could leave it twice. Articles without a bar code add nothing.
      if (!withBarCodeTable && barCodes->isOpen() && !base::allTrim(text(t, "cCodeBar")).empty()) {
        (void)appendRecord(barCodes->area(), {{"cRef", field(t, "cRef")}, {"cDetalle", field(t, "cDetalle")},
                                              {"cCodeBar", field(t, "cCodeBar")}});
      }
      // The supplier named in the article becomes a supplier price record, marked as the habitual
      // one. Articles without a supplier add nothing.
      if (supplierPrices->isOpen() && !base::allTrim(text(t, "cCodPro")).empty()) {
        (void)appendRecord(supplierPrices->area(),
                           {{"cRef", field(t, "cRef")}, {"cCodPro", field(t, "cCodPro")}, {"cRefProv", field(t, "cRefProv")},
                            {"cCodDiv", field(t, "cCodDiv")}, {"nCosteDiv", field(t, "nCosteDiv")},
                            {"nPzoRep", field(t, "nPzoRep")}, {"lHabitual", Value(true)}, {"cDetalle", field(t, "cDetalle")}});
      }
      (void)dbf::selectArea(t.number());
    }
    // The article takes the last nine characters of the purchase account, of which suppliers()
    // takes the first three. For the older layout, the twelve characters of the fixed text leave
    // "0000" and five blanks, while "600" goes to the supplier.
    if (!releaseFlag("LVERGRPCOMP")) {
      (void)put(t, "cGrpContaC", Value(claves.fieldCount < 139 ? base::right("6000000     ", 9) : base::right(claves.sCtaCompC, 9)));
    }
    if (!releaseFlag("LVERCONFTAC")) {
      (void)put(t, "cDes_Tac", field(t, "cDetalle"));
      // Kept in a variable because cGrpConta is emptied below, after the accounts have been built
      // from it.
      const std::string group = text(t, "cGrpConta");
      if (logical(t, "lAnticipo") && !base::allTrim(group).empty()) {
        // An advance article with a group changes to complete accounts: venCli "700" and group
        // "12" give "70012". An account already filled in is respected.
        if (base::allTrim(text(t, "cSCtaVtas")).empty()) (void)put(t, "cSCtaVtas", Value(claves.venCli + group));
        // The same rule for credit notes, with the prefix in abonos.
        if (base::allTrim(text(t, "cSCtaVAbon")).empty()) (void)put(t, "cSCtaVAbon", Value(claves.abonos + group));
        (void)put(t, "cGrpConta", Value(""));
      }
    }
    // The numbering moves up by one, so 0 becomes 1. The change is relative, so it must run once
    // per conversion: a second pass over the same records would shift them again.
    if (!releaseFlag("LVER2003") || releaseFlag("LVER2005B")) (void)put(t, "nTipoCode", Value(number(t, "nTipoCode") + 1));
    // A blank is made an explicit "N", since two index keys of the table start with this field.
    // Other values are kept.
    if (!releaseFlag("LVER2005") && base::allTrim(text(t, "cEntAlm")).empty()) (void)put(t, "cEntAlm", Value("N"));
  });
}

// The two movements that value the stock brought over at the article's average cost: an exit at
// cost 0 and an entry at the average cost a second later.
struct StockMovements {
  // Null when Histmovi could not be opened; add then does nothing and the stock is still
  // converted.
  dbf::WorkArea* movements = nullptr;
  std::string start;       // the step's start time
  std::string reference;   // the reference of the last movements
  // Seconds to add to the start time for the next movement of the current reference.
  int seconds = 0;
  // Needs the stock records grouped by reference, because just the last reference is remembered.
  // If a reference came back later, its seconds would start again from 0 and its movements would
  // repeat earlier times.
  void add(dbf::WorkArea& stock, double averageCost) {
    if (movements == nullptr) return;
    // A new reference starts again at the step's start time; other warehouses of the same
    // reference continue the count.
    if (text(stock, "cRef") != reference) {
      reference = text(stock, "cRef");
      seconds = 0;
    }
    // The exit goes first. With a start time of 10:00:00, the first warehouse gets its exit at
    // 10:00:00 and its entry at 10:00:01, and the second warehouse gets 10:00:02 and 10:00:03.
    // Both movements carry the same quantity, so together they change the value and not the stock.
    for (const bool entry : {false, true}) {
      (void)appendRecord(*movements,
                         {{"cTipo", Value(entry ? "E" : "S")}, {"nCoste", Value(entry ? averageCost : 0.0)},
                          {"lValorada", Value(entry)}, {"dFecha", Value(frame::DSETDATE())},
                          {"cHora", Value(CSUMASEGUNDOS(start, seconds++))}, {"cAlmacen", field(stock, "cCodAlm")},
                          {"cProducto", field(stock, "cRef")}, {"nCantidad", field(stock, "nStock")}, {"cMotivo", Value("R")},
                          {"cUsuario", Value("00")}, {"cNomUsu", Value("Supervisor")}, {"nUnidades", field(stock, "nUnidades")},
                          {"cProp1", field(stock, "cProp1")}, {"cProp2", field(stock, "cProp2")},
                          {"cCausa", Value("Ajuste valor coste promedio (proceso actualización)")}});
    }
  }
};

// The origin's stock records, one by one in reference order, with the valuing movements of
// references that never moved.
void originStock(const Folders& f, dbf::WorkArea& stocks, const std::string& startTime) {
  // Three tables work together: the origin's stock is read, the converted articles give the
  // average cost, and the movements are written to the destination. Without the origin's table
  // there is nothing to do; without either of the others, the stock is copied without valuing it.
  HeldTable old = HeldTable::origin(f.originCompany + "Stocks", "StocksOri");
  HeldTable articles = HeldTable::reading(f.company + "Articulo", "ArtStock");
  HeldTable movements = HeldTable::destination(f.company + "Histmovi", "Histmovi");
  if (!old.isOpen()) return;
  dbf::WorkArea& o = old.area();
  // Record numbers are collected and sorted first, which gives the reference order that
  // StockMovements needs without depending on an index of the origin.
  std::vector<std::pair<std::string, std::uint32_t>> order;
  forEachRecord(o, [&] { order.emplace_back(text(o, "cRef") + text(o, "cCodAlm"), o.recNo()); });
  // A stable sort keeps records with an equal key in the order in which they were read.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  StockMovements valuing{movements.isOpen() ? &movements.area() : nullptr, startTime, {}, 0};
  const OriginSettings& units = originSettings();
  for (const auto& [key, recno] : order) {
    (void)o.goTo(recno);
    // A failed append ends the whole transfer, not just this record, because the writes that
    // follow would land on the wrong record.
    if (!stocks.append()) return;
    // Origins with LVERWIN are copied by position. Older ones have three fields copied by name and
    // their units arranged below.
    if (releaseFlag("LVERWIN")) {
      (void)update::copyByPosition(stocks, o, LORIGENTPV());
    } else {
      (void)put(stocks, "cCodAlm", field(o, "cCodAlm"));
      (void)put(stocks, "cRef", field(o, "cRef"));
      (void)put(stocks, "nStock", field(o, "nStock"));
      // In mode 1 the units are copied as they are. In the other modes the two figures change
      // places: 5 in nStock and 30 in nUnidades become 30 in nStock and 5 in nUnidades.
      if (units.unitsFlag) {
        if (units.unitsMode == 1) {
          (void)put(stocks, "nUnidades", field(o, "nUnidades"));
        } else {
          (void)put(stocks, "nStock", field(o, "nUnidades"));
          (void)put(stocks, "nUnidades", field(o, "nStock"));
        }
      }
    }
    // The size of a point-of-sale origin becomes the first property, the same place its prices and
    // bar codes use.
    if (LORIGENTPV()) (void)put(stocks, "cProp1", field(o, "cTalla"));
    // The record has been stored already; with nothing in stock there is no value to adjust.
    if (number(stocks, "nStock") == 0 && number(stocks, "nUnidades") == 0) continue;
    if (!articles.isOpen()) continue;
    dbf::WorkArea& a = articles.area();
    const std::string reference = base::upper(text(stocks, "cRef"));
    bool found = false;
    (void)a.setOrderNumber(0);
    // The search walks the table in natural order and ignores upper and lower case. It stops on
    // the article found, and the cost is then read from that position.
    for (a.goTop(); !a.eof(); a.skip()) {
      if (base::upper(text(a, "cRef")) == reference) {
        found = true;
        break;
      }
    }
    // Stock is valued just for an article that exists, has no accumulated entries and appears in
    // no document of the origin. For the rest, these movements would be added on top of a real
    // history.
    if (found && number(a, "nEntAcu") == 0 && !LMOVIMENDOCUMENTOS(text(stocks, "cRef"), f.originCompany)) {
      valuing.add(stocks, number(a, "nCosteProm"));
    }
    LCAMBIAICO();
  }
}

// A DOS origin's stock: one record per warehouse 1 to 6 with a quantity.
void dosStock(const Folders& f) {
  HeldTable old = HeldTable::origin(f.originCompany + "Articulo", "ArtAnt");
  // Not used by name in the loop, but it must be open: STOCKS receives a quantity and a warehouse
  // and no table to write to.
  HeldTable stocks = HeldTable::destination(f.company + "Stocks", "Stocks");
  if (!old.isOpen() || !stocks.isOpen()) return;
  forEachRecord(old.area(), [&] {
    // Warehouses 1 to 6 have their quantities in AR35 to AR40. The article is not passed to STOCKS
    // either, so the old table is selected again before each call to have its record current.
    for (int w = 1; w <= 6; ++w) {
      (void)dbf::selectArea(old.area().number());
      (void)STOCKS(number(old.area(), ("AR" + std::to_string(34 + w)).c_str()), w);
    }
  });
}

// Families of articles with sizes take the property "TALLA" (generation 7 point-of-sale origins).
void sizeFamilies(const Folders& f) {
  // The families are gathered in a set first. The inner block ends the use of the origin's
  // articles before the destination's families are opened, and one pass over them is then enough.
  std::set<std::string> families;
  {
    HeldTable old = HeldTable::origin(f.originCompany + "Articulo", "ArtTallas");
    if (!old.isOpen()) return;
    forEachRecord(old.area(), [&] {
      if (logical(old.area(), "lTallas")) families.insert(text(old.area(), "cCodFam"));
    });
  }
  HeldTable table = HeldTable::destination(f.company + "Familias", "FamTallas");
  if (!table.isOpen()) return;
  forEachRecord(table.area(), [&] {
    // Families without sized articles keep the property they had.
    if (families.contains(text(table.area(), "cCodFam"))) (void)put(table.area(), "cCodProp1", Value("TALLA"));
  });
}

void articles(const Folders& f, const OriginClaves& claves, const std::string& startTime) {
  // VAT types again, held open for the prices; stock emptied before the articles bring theirs.
  TableConversion vat = conversionOf("Ivas", {tag("cTipoIva", "cTipoIva"), tag("cDetIva", "Upper( cDetIva )")});
  vat.refill = Refill::None;
  vat.keepTemplate = true;
  vat.meterStep = false;
  convert(vat, f);
  // The variable is not read below, but it must live to the end of the function: articleFixes
  // recomputes prices through NPRECIO, which gets no VAT table as an argument.
  HeldTable ivas = HeldTable::reading(f.company + "Ivas", "Ivas");

  TableConversion stock = conversionOf("Stocks", {tag("cStocks", "cCodAlm + cRef + cProp1 + cProp2"),
                                                  tag("cRefAlm", "cRef + cCodAlm + cProp1 + cProp2"),
                                                  tag("cRefPAlm", "cRef + cProp1 + cProp2 + cCodAlm"),
                                                  tag("cRefP2Al", "cRef + cProp2 + cProp1 + cCodAlm")});
  stock.meterStep = false;
  // For these origins the stock records are written later by dosStock or originStock, so a refill
  // here would bring them in twice.
  if (isDosOrigin() || !releaseFlag("LVER2006")) stock.refill = Refill::None;

  TableConversion c = conversionOf(
      "Articulo",
      {tag("cRef", "Upper( cRef )"), tag("cDetalle", "Upper( cDetalle )"), tag("cFamRef", "cCodFam + cRef"),
       tag("cFamDet", "cCodFam + Upper( cDetalle)"),
       tag("cFamTacR", "IIf( lBmpTactil, \"1\", \"0\" ) + cCodFam + Str( 9999999999.999999 - nCant_Tac, 17, 6 ) + cRef"),
       tag("cFamDesT", "IIf( lBmpTactil, \"1\", \"0\" ) + cCodFam + cDes_Tac"),
       tag("cFamRefT", "IIf( lBmpTactil, \"1\", \"0\" ) + cCodFam + cRef"), tag("cCodeBar", "cCodeBar"),
       tag("cEntAlm", "Upper( cEntAlm ) + DToS( dEntAlm ) + Upper( cRef )"),
       tag("cEntAlm2", "Upper( cEntAlm )+ DToS( dEntAlm ) + Upper( cCodFam )"), tag("cFamilia", "Upper( cCodFam )")});
  c.meterStep = false;
  const int generation = runState().originGeneration;
  if (isDosOrigin()) {
    c.dosTable = "Articulo";
    // References are stored in upper case with the DOS character set's own rules. The same
    // treatment in production() lets the components match their articles.
    auto upperOf = [](const char* name) { return [=](dbf::WorkArea& o) { return Value(base::oemUpper(text(o, name))); }; };
    c.dosMap = {computed("cRef", upperOf("AR5")), from("cDetalle", "AR6"), from("cCodFam", "AR23"), from("cFormato", "AR9"),
                from("nPzoRep", "AR8"), from("nCosteProm", "AR12"), from("nCosteDiv", "AR10"), from("cCodDiv", "AR11"),
                from("nStockMin", "AR14"), from("nStockMax", "AR15"), from("nPendSer", "AR26"), from("nPendRec", "AR27"),
                computed("cTipoIva", [](dbf::WorkArea& o) {
                  // Kind 2 gives "R" and kind 1 gives "G". Anything else, an empty field included,
                  // gives "S".
                  const double kind = number(o, "AR43");
                  return Value(kind == 2 ? "R" : kind == 1 ? "G" : "S");
                }),
                from("cGrpConta", "AR41"), from("nPVP", "AR42"), from("nEntAcu", "AR30"),
                computed("cRefProv", upperOf("AR5")), from("nPreMayor", "AR42")};
    // The discounts are in consecutive fields: nDto1 comes from AR17 and nDto6 from AR22.
    for (int i = 1; i <= 6; ++i) c.dosMap.push_back(from("nDto" + std::to_string(i), "AR" + std::to_string(16 + i)));
    c.dosDefaults = {{"nEtiquetas", Value(1)}};
  } else if (!releaseFlag("LVERWIN")) {
    c.refill = Refill::ByPosition;
    c.pointOfSaleShift = true;
    const bool tpv = LORIGENTPV();
    const bool series = companyTurn().carried().series;
    // The price names do not mean the same on both sides. Here the origin's nPVP includes VAT, so
    // it goes to nPConIva, and nPVP is filled from nPSinIva; the wholesale pair is crossed in the
    // same way. Copying by equal names would exchange net and gross prices.
    if (generation == kGenerationWindows && tpv) {
      c.originMap = {from("nPVP", "nPSinIva"), from("nPreMayor", "nPMSinIva"), from("nPConIva", "nPVP"),
                     from("nPMConIva", "nPreMayor"),
                     computed("lPrecProp1", [series](dbf::WorkArea& o) { return Value(logical(o, "lTallas") && series); }),
                     from("cCodeBar", "cCodBar")};
      c.fixes.push_back({"", [&f](dbf::WorkArea&) { sizeFamilies(f); }});
    } else if (generation == kGenerationWindows) {
      // These origins provide no separate figures for these fields, so the wholesale price starts
      // equal to the retail price and the supplier's reference equal to the article's own.
      c.originMap = {from("nPreMayor", "nPVP"), from("cRefProv", "cRef"), fixed("nEtiquetas", Value(1))};
    } else {
      c.fixes.push_back(everyRecord("", [](dbf::WorkArea& t) {
        if (number(t, "nEtiquetas") == 0) (void)put(t, "nEtiquetas", Value(1));
      }));
    }
    const bool unitsFlag = originSettings().unitsFlag;
    // Column 41 is trusted only if it is really called LUNIDADES. In a layout where another field
    // sits there, the article takes the units flag of the whole origin.
    c.originMap.push_back(computed("lUnidades", [unitsFlag](dbf::WorkArea& o) {
      return base::upper(o.fieldName(41)) == "LUNIDADES" ? o.fieldGet(41) : Value(unitsFlag);
    }));
  }
  // Both conversions come before the stock is loaded, because originStock reads the average cost
  // and the accumulated entries from the converted articles.
  convert(stock, f);
  convert(c, f);
  // Exactly one way of loading stock applies: dosStock, originStock, or, for an origin with
  // LVER2006, the refill already done by convert.
  if (isDosOrigin()) {
    dosStock(f);
  } else if (!releaseFlag("LVER2006")) {
    HeldTable stocks = HeldTable::destination(f.company + "Stocks", "Stocks");
    if (stocks.isOpen()) originStock(f, stocks.area(), startTime);
  }
  // The table is opened again for the fixes that need other tables at hand, and this runs for DOS
  // and Windows origins alike.
  HeldTable table = HeldTable::destination(f.company + "Articulo", "Articulo");
  if (table.isOpen()) articleFixes(table.area(), f, claves);
}

// Prices per currency and size: a point-of-sale origin's prices per size series, one per size.
void pricesPerSize(const Folders& f, dbf::WorkArea& t, bool supplierPrices) {
  // Joins each price of a series with the sizes of that series: a price for a series with sizes S,
  // M and L gives three records, which differ in cProp1. A series with no sizes gives none.
  HeldTable series = HeldTable::origin(f.originCompany + "PrecSer", "PrecSerOri");
  HeldTable sizes = HeldTable::origin(f.originCompany + "Tallas", "TallasOri");
  HeldTable articles = HeldTable::reading(f.company + "Articulo", "ArtPrecio");
  if (!series.isOpen() || !sizes.isOpen()) return;
  dbf::WorkArea& p = series.area();
  dbf::WorkArea& s = sizes.area();
  forEachRecord(p, [&] {
    // Says whether the article was found. The record is then read through the area itself, which
    // stays on it.
    std::optional<std::uint32_t> article;
    if (supplierPrices) {
      // The articles are needed just for supplier prices, so the client prices go ahead even if
      // that table does not open.
      if (!articles.isOpen()) return;
      dbf::WorkArea& a = articles.area();
      (void)a.setOrderNumber(0);
      for (a.goTop(); !a.eof(); a.skip()) {
        if (base::upper(text(a, "cRef")) == base::upper(text(p, "cRef"))) {
          article = a.recNo();
          break;
        }
      }
      // Leaves this price and goes on with the next one. A supplier price record without a
      // supplier could not be assigned to anyone.
      if (!article || base::allTrim(text(a, "cCodPro")).empty()) return;
    }
    for (s.goTop(); !s.eof(); s.skip()) {
      if (text(s, "cSerieT") != text(p, "cSerieT")) continue;
      if (supplierPrices) {
        // The area still stands on the article found above, since the loop moves the sizes alone.
        // Moving the articles inside this loop would mix data of different articles.
        dbf::WorkArea& a = articles.area();
        (void)appendRecord(t, {{"cRef", field(p, "cRef")}, {"cCodPro", field(a, "cCodPro")}, {"cCodDiv", field(a, "cCodDiv")},
                               {"cProp1", field(s, "cTalla")}, {"nCosteDiv", field(p, "nCosteDiv")},
                               {"nPzoRep", field(a, "nPzoRep")}, {"cDetalle", field(a, "cDetalle")}});
      } else {
        (void)appendRecord(t, {{"cRef", field(p, "cRef")}, {"cCodDiv", Value("PTS")}, {"cProp1", field(s, "cTalla")},
                               {"nPVP", field(p, "nPSinIva")}, {"nPreMayor", field(p, "nPMSinIva")},
                               {"nPConIva", field(p, "nPVP")}, {"nPMConIva", field(p, "nPreMayor")}});
      }
    }
  });
}

// Runs after articles(), because the prices per size, the recomputed prices and the bar codes rely
// on the converted articles and on records that articleFixes has added.
void prices(const Folders& f) {
  convert(whenOriginHasIt("ArticulC", {tag("cRef", "Upper( cRef )")}, false), f);
  convert(whenOriginHasIt("ArtCom", {tag("cArticCm", "cRef")}, true), f);

  TableConversion currencies = whenOriginHasIt("PrecDiv", {tag("cRefDiv", "Upper( cRef ) + cCodDiv + cProp1 + cProp2")}, false);
  // These prices come from PrecSer and not from a PrecDiv of the origin. The refill is therefore
  // switched off, and emptying the table no longer depends on the origin having one.
  if (LORIGENTPV()) {
    currencies.refill = Refill::None;
    currencies.zapOnlyWithSource = false;
    currencies.fixes.push_back({"", [&f](dbf::WorkArea& t) { pricesPerSize(f, t, false); }});
  }
  currencies.fixes.push_back({"LVERCONFIG", [&f](dbf::WorkArea& t) {
                                // Neither table is read by name here. They are held open while
                                // recomputePrices runs, since NPRECIO receives just the figures
                                // and the flag.
                                HeldTable articles = HeldTable::reading(f.company + "Articulo", "Articulo");
                                HeldTable ivas = HeldTable::reading(f.company + "Ivas", "Ivas");
                                (void)dbf::selectArea(t.number());
                                forEachRecord(t, [&] { recomputePrices(t, true); });
                              }});
  convert(currencies, f);

  TableConversion suppliers = whenOriginHasIt(
      "PrecProv", {tag("cRefPrec", "Upper( cRef ) + cCodPro + cCodDiv + cProp1 + cProp2"), tag("cCodRef", "cCodPro + Upper( cRef ) "),
                   tag("cCodDet", "cCodPro + Upper( cDetalle )"), tag("cCdRfUnq", "cCodPro + Upper( cRef ) ", true),
                   tag("cCdDtUnq", "cCodPro + Upper( cDetalle )", true)},
      false);
  // The same replacement as for the currencies, but it also requires suppliers in the origin;
  // otherwise the normal conversion of PrecProv applies.
  if (LORIGENTPV() && hasTable(f.originCompany, "Proveedo")) {
    suppliers.refill = Refill::None;
    suppliers.zapOnlyWithSource = false;
    suppliers.fixes.push_back({"", [&f](dbf::WorkArea& t) { pricesPerSize(f, t, true); }});
  }
  convert(suppliers, f);

  for (const auto& [table, tags] : {std::pair{"CodBarC", std::vector<IndexTag>{tag("cCodigo", "cCodigo")}},
                                    std::pair{"EtiqProp", std::vector<IndexTag>{tag("cEtiqPp1", "cRef + cProp1 + cProp2")}}}) {
    TableConversion c = whenOriginHasIt(table, tags, false);
    c.scope = Scope::Generation9;
    convert(c, f);
  }
  // articleFixes may have added the articles' own bar codes to this table already, so keepTemplate
  // is set to preserve what is there.
  TableConversion barCodes = conversionOf("CodBarP", {tag("cRefPro", "cRef + cProp1 + cProp2"), tag("cCodBar", "cCodeBar")});
  barCodes.scope = Scope::Windows;
  barCodes.keepTemplate = true;
  barCodes.meterStep = false;
  if (!hasTable(f.originCompany, "CodBarP")) {
    // A point-of-sale origin has its bar codes under another table name and other field names,
    // with the size as first property. Any other origin without CodBarP brings nothing more, and
    // the records already added remain.
    if (LORIGENTPV() && hasTable(f.originCompany, "CodBarT")) {
      barCodes.source = "CodBarT";
      barCodes.refill = Refill::ByMap;
      barCodes.originMap = {from("cRef", "cRef"), from("cProp1", "cTalla"), from("cDetalle", "cDetalle"), from("cCodeBar", "cCodBar")};
    } else {
      barCodes.refill = Refill::None;
    }
  }
  convert(barCodes, f);
}

// =====================================================================================================
// 6. Kits, staff, production and price templates
// =====================================================================================================

// The family of an article by its reference; "" when there is no such article.
std::optional<std::string> familyOf(dbf::WorkArea& articles, const std::string& reference) {
  // Compares without outer blanks and without regard to case, reading from the first record on
  // each call. A missing article gives nullopt, which the caller can tell from an article whose
  // family is blank. The call moves the current record of the table.
  const std::string wanted = base::upper(base::allTrim(reference));
  for (articles.goTop(); !articles.eof(); articles.skip()) {
    if (base::upper(base::allTrim(text(articles, "cRef"))) == wanted) return text(articles, "cCodFam");
  }
  return std::nullopt;
}

// A component line takes the properties of its finished article when the raw material's family
// has a property of the same code and the line names no value of it.
void componentProperties(const Folders& f) {
  HeldTable articles = HeldTable::reading(f.company + "Articulo", "ArtProp");
  HeldTable families = HeldTable::reading(f.company + "Familias", "FamProp");
  HeldTable properties = HeldTable::reading(f.company + "Prop", "PropProp");
  HeldTable lines = HeldTable::destination(f.company + "Componen", "ComponenProp");
  // All four tables are needed for a decision, so with any of them missing the lines are left as
  // converted.
  if (!articles.isOpen() || !families.isOpen() || !properties.isOpen() || !lines.isOpen()) return;
  (void)articles.area().setOrderNumber(0);
  dbf::WorkArea& l = lines.area();
  forEachRecord(l, [&] {
    // A line whose finished article does not exist is skipped. A missing raw material is treated
    // as one with a blank family.
    const std::optional<std::string> finished = familyOf(articles.area(), text(l, "cCodArt"));
    if (!finished) return;
    const std::string raw = familyOf(articles.area(), text(l, "cMatPrim")).value_or("");
    Value product, material;
    (void)APROPERTY(product, *finished, families.area().alias(), properties.area().alias());
    (void)APROPERTY(material, raw, families.area().alias(), properties.area().alias());
    // In both arrays, elements 8 and 9 hold the codes of the first and second property. In the raw
    // material's array, elements 2 and 3 hold the flag that goes with each.
    const base::Array& p = *product.array();
    const base::Array& m = *material.array();
    // The code is compared with both properties of the finished article, because the families may
    // list them in a different order: "TALLA" as the first property of the material matches
    // "TALLA" as the second of the product.
    auto sharedCode = [&](std::size_t i) {
      const std::string code = m[8 + i].textOr("");
      // The flag is needed besides the code: two families without properties would have equal
      // empty codes and would otherwise pass as sharing one.
      return m[2 + i].logicalOr(false) && (code == p[8].textOr("") || code == p[9].textOr(""));
    };
    (void)dbf::selectArea(l.number());
    // A line that names a value for the property has its own choice, and the mark would override
    // it.
    if (sharedCode(0) && base::allTrim(text(l, "cProp1")).empty()) (void)put(l, "lProp1PF", Value(true));
    if (sharedCode(1) && base::allTrim(text(l, "cProp2")).empty()) (void)put(l, "lProp2PF", Value(true));
  });
}

// Kits and staff are converted for all the origins in their scope. Components and products follow
// in that order, because the list of products can be built from the component lines.
void production(const Folders& f) {
  TableConversion kits = whenOriginHasIt("Kits", {tag("cRefKit", "Upper( cRef ) + Upper( cRefComp )"), tag("cKitRef", "Upper( cRefComp )"),
                                                  tag("cRefDet", "Upper( cRef ) + Upper( cDetalle )")}, true);
  kits.scope = Scope::Generation9;
  kits.refill = Refill::ByMap;
  for (const char* name : {"cRef", "cRefComp", "nCantidad", "nUnidades", "nPrecio", "cDetalle"}) kits.originMap.push_back(from(name, name));
  convert(kits, f);
  convert(whenOriginHasIt("Personal", {tag("cCodEmp", "cCodEmp"), tag("cSecEmp", "cCodSec  + cCodEmp")}, true), f);

  // Nothing below applies to a point-of-sale origin, the properties of the components included.
  if (LORIGENTPV()) return;
  TableConversion components = conversionOf("Componen", {tag("cArtMat", "cCodArt  + cMatPrim + cProp1 + cProp2")});
  TableConversion products = conversionOf("Producto", {tag("cProd1", "cCodArt")});
  products.meterStep = false;
  if (isDosOrigin()) {
    auto upperOf = [](const char* name) { return [=](dbf::WorkArea& o) { return Value(base::oemUpper(text(o, name))); }; };
    components.dosTable = "Tabla_Co";
    components.dosMap = {computed("cCodArt", upperOf("TC1")), computed("cMatPrim", upperOf("TC2")), from("nCantidad", "TC3")};
  } else {
    components.scope = Scope::Windows;
    components.zapOnlyWithSource = true;
    // The old quantity and units are passed together to the two units functions, so both results
    // follow the same mode.
    if (!releaseFlag("LVERWIN")) {
      components.refill = Refill::ByMap;
      components.originMap = {
          from("cCodArt", "cCodArt"), from("cMatPrim", "cMatPrim"),
          computed("nCantidad", [](dbf::WorkArea& o) { return Value(unitsQuantity(number(o, "nCantidad"), number(o, "nUnidades"))); }),
          computed("nUnidades", [](dbf::WorkArea& o) { return Value(unitsUnits(number(o, "nCantidad"), number(o, "nUnidades"))); })};
    }
  }
  convert(components, f);
  // An origin without this table gets one product for each article that has components.
  if (!hasTable(f.originCompany, "Producto")) {
    products.refill = Refill::None;
    products.fixes.push_back({"", [&f](dbf::WorkArea& t) {
                                HeldTable lines = HeldTable::reading(f.company + "Componen", "ComponenPro");
                                if (!lines.isOpen()) return;
                                (void)lines.area().setOrderNumber(1);
                                // The lines are read by the first index, whose key starts with the
                                // article, so equal articles come together and comparing with the
                                // previous one is enough: A, A, B gives A and B.
                                std::string last;
                                // Needed because last starts empty: a first line with an empty
                                // article would otherwise look like a repetition.
                                bool first = true;
                                forEachRecord(lines.area(), [&] {
                                  const std::string article = text(lines.area(), "cCodArt");
                                  if (!first && article == last) return;
                                  first = false;
                                  last = article;
                                  (void)appendRecord(t, {{"cCodArt", Value(article)}});
                                });
                              }});
  }
  convert(products, f);
  // Goes last because it writes to the component lines, which must be converted and closed by
  // then.
  componentProperties(f);
}

// The heads, lines and special prices of the templates are separate tables joined by cCodPlan, so
// each conversion copies that code unchanged.
void priceTemplates(const Folders& f) {
  TableConversion heads = whenOriginHasIt("PlantCab", {tag("cPlantC1", "cCodPlan"), tag("cPlantC2", "Upper( cDesPlan )")}, true);
  heads.fixes.push_back(everyRecord("LVERWIN", [](dbf::WorkArea& t) { (void)put(t, "cCodDiv", Value("PTS")); }));
  convert(heads, f);

  // Shared by the template lines and the special prices, so the same pair of figures is read in
  // the same way in both tables.
  auto quantity = [](dbf::WorkArea& o) { return Value(unitsQuantity(number(o, "nCanEnt"), number(o, "nCanEnt2"))); };
  auto units = [](dbf::WorkArea& o) { return Value(unitsUnits(number(o, "nCanEnt"), number(o, "nCanEnt2"))); };
  TableConversion lines = whenOriginHasIt("PlantLin", {tag("cPlantL1", "cCodPlan"), tag("cPlantL2", "Upper( cRef )")}, true);
  if (!releaseFlag("LVERWIN")) {
    lines.refill = Refill::ByPosition;
    lines.originMap = {computed("nCanEnt", quantity), computed("nCanEnt2", units)};
  }
  convert(lines, f);
  convert(whenOriginHasIt("PlantCli", {tag("cPlantCl", "cCodPlan")}, true), f);
  convert(whenOriginHasIt("PlantCom", {tag("cPlantCm", "cCodPlan")}, true), f);
  TableConversion special = whenOriginHasIt("PlantAtp", {tag("cPlantAt", "cCodPlan + cCodCli + cRef")}, true);
  if (!releaseFlag("LVERWIN")) {
    // By map, unlike the lines above: for these origins just the five fields listed are brought
    // over.
    special.refill = Refill::ByMap;
    special.originMap = {from("cCodPlan", "cCodPlan"), from("cCodCli", "cCodCli"), from("cRef", "cRef"),
                         computed("nCanEnt", quantity), computed("nCanEnt2", units)};
  }
  convert(special, f);
}

// =====================================================================================================
// 7. Special prices, carriers, promotions, calls and routes
// =====================================================================================================

// A promotion of type 4 for tickets and documents becomes one for each.
void splitPromotions(dbf::WorkArea& t) {
  // The record numbers are collected before anything changes, because appending a copy moves the
  // table's current record and would disturb the walk.
  std::vector<std::uint32_t> both;
  forEachRecord(t, [&] {
    if (number(t, "nTipo") == 4 && logical(t, "lApliTic") && logical(t, "lApliDoc")) both.push_back(t.recNo());
  });
  for (const std::uint32_t recno : both) {
    if (!t.goTo(recno)) continue;
    // Cut to 36 characters so that the four of " -T-" or " -D-" fit within 40.
    const std::string description = base::left(base::allTrim(text(t, "cDescrip")), 36);
    // The whole record is copied before the original is modified. A copy taken later would already
    // have lApliDoc off, and the new record would apply to nothing.
    std::vector<Value> record;
    for (int i = 1; i <= t.fieldCount(); ++i) record.push_back(t.fieldGet(i));
    (void)put(t, "cDescrip", Value(description + " -T-"));
    (void)put(t, "lApliDoc", Value(false));
    // From here on the new record is the current one, so the writes below go to the copy. The
    // original is left as the ticket promotion and the copy becomes the document promotion.
    update::storedOrFailed(t.append(), t);
    // Fields are numbered from 1 and the vector from 0.
    for (int i = 1; i <= t.fieldCount(); ++i) update::storedOrFailed(t.fieldPut(i, record[static_cast<std::size_t>(i - 1)]), t);
    (void)put(t, "cDescrip", Value(description + " -D-"));
    (void)put(t, "lApliTic", Value(false));
  }
}

void otherMasters(const Folders& f) {
  convert(whenOriginHasIt("Atipicas", {tag("cAtipica", "cClaveC + cCodCli + cClaveA + cRef + cProp1 + cProp2 + cCodDiv"),
                                       tag("cAtipic2", "cClaveA + cRef + cClaveC + cCodCli + cProp1 + cProp2 + cCodDiv")}, false), f);
  convert(whenOriginHasIt("Transpor", {tag("cCodTran", "cCodTran"), tag("cNomTran", "Upper( cNomTran )")}, false), f);

  TableConversion promotions = whenOriginHasIt("Promoc", {tag("cPromoc1", "cDescrip"),
                                                          tag("cPromoc2", "cRef    + cProp1 + cProp2 + DToS( dFecIni )"),
                                                          tag("cPromoc3", "cCodFam + cProp1 + cProp2 + DToS( dFecIni )")}, true);
  // A point-of-sale origin is mapped by name and gets its two scope flags directly, so it needs no
  // splitting. Other origins without LVER2003 are refilled by position and then split.
  if (LORIGENTPV()) {
    promotions.refill = Refill::ByMap;
    for (const char* name : {"cDescrip", "dFecIni", "dFecFin", "nTipo", "nTotal", "cRef", "cCodFam", "nUni", "nAmbito", "nDto", "lVerificar"}) {
      promotions.originMap.push_back(from(name, name));
    }
    // Type 3 gets nX 3 and nY 2 and is left out of documents. The other types get 0 in both and
    // apply to tickets and documents.
    auto typeThree = [](dbf::WorkArea& o) { return number(o, "nTipo") == 3; };
    promotions.originMap.insert(
        promotions.originMap.end(),
        {from("cProp1", "cTalla"), computed("nX", [=](dbf::WorkArea& o) { return Value(typeThree(o) ? 3 : 0); }),
         computed("nY", [=](dbf::WorkArea& o) { return Value(typeThree(o) ? 2 : 0); }), fixed("nTotalH", Value(0)),
         fixed("lApliTic", Value(true)), computed("lApliDoc", [=](dbf::WorkArea& o) { return Value(!typeThree(o)); })});
  } else if (!releaseFlag("LVER2003")) {
    promotions.refill = Refill::ByPosition;
    promotions.fixes.push_back({"", splitPromotions});
  }
  convert(promotions, f);

  // Without LVERGRPCOMP in the origin, the tables below are converted without bringing records.
  const bool withGroups = releaseFlag("LVERGRPCOMP");
  const std::vector<std::tuple<const char*, std::vector<IndexTag>, bool>> routes = {
      {"Llamadas", {tag("cLlamada1", "DToS( dFeCha ) + cHoraIni"), tag("cLlamada2", "Upper( cTipLlam ) + DToS( dFeCha ) + cHoraIni"),
                    tag("cLlamada3", "Str( nCliPro, 1 ) + Upper( cCodCP ) + DToS( dFeCha ) + cHoraIni")}, true},
      {"TipLlama", {tag("cTipLlam", "cTipLlam"), tag("cDescrip", "Upper( cDescrip )")}, true},
      {"Rutas", {tag("CodRuta", "CodRuta")}, false},
      {"ExpCli", {tag("ExpCli1", "CodRuta + Codigo")}, false},
      {"ExpArt", {tag("ExpArt1", "CodRuta + Codigo")}, false},
      {"ExpPed", {tag("ExpPed1", "CodRuta + Str( nNumPed, 7 )"), tag("ExpPed2", "CodRuta + cCodCli")}, false},
      {"Inven", {tag("cInven1", "cCodInven"), tag("cInven2", "Upper( cNomInven )")}, false},
      {"ExpFam", {tag("ExpFam1", "CodRuta + Codigo"), tag("ExpFam2", "CodRuta + Upper( cNomFam )"), tag("ExpFam3", "Codigo")}, true}};
  for (const auto& [table, tags, meter] : routes) {
    TableConversion c = whenOriginHasIt(table, tags, meter);
    // Replaces the Windows scope set by whenOriginHasIt, so origins of any kind go through these
    // tables.
    c.scope = TableConversion::OriginScope::Every;
    if (!withGroups) c.refill = Refill::None;
    convert(c, f);
  }
}

// =====================================================================================================
// 8. Document management and e-invoicing platforms
// =====================================================================================================

void copyImages(const std::string& from, const std::string& to) {
  // Names are joined directly to the folders, so both need their final separator. The result of
  // each copy is discarded, and one file that fails does not stop the rest.
  for (const os::DirectoryEntry& entry : os::directory(from + "*.*")) (void)COPIAFICH(from + entry.name, to + entry.name);
}

// The origin's documents that an entry of the older image index names, each table read once: the
// series of each document by the key the index gives it.
class OriginDocuments {
 public:
  explicit OriginDocuments(std::string folder) : folder_(std::move(folder)) {}

  // The supplier delivery note or supplier invoice of that number (the first in natural order).
  std::optional<std::string> supplierDocument(const char* table, const std::string& number) {
    // Delivery notes and invoices keep their number in different fields.
    const char* numberField = std::string_view(table) == "AlbProT" ? "nNumAlb" : "nNumFac";
    return find(table, number, [numberField](dbf::WorkArea& o) { return wholeNumber(o, numberField); });
  }
  // The client invoice of series "C" (a credit note) of that number.
  std::optional<std::string> creditNote(const std::string& number) {
    // The key is the series followed by the number without padding, such as "C1234". An invoice
    // with the same number in another series is therefore not mistaken for the credit note.
    return find("FacCliT", "C" + number, [](dbf::WorkArea& o) { return text(o, "cSerie") + wholeNumber(o, "nNumFac"); });
  }
  // The supplier receipt or returned payment whose series, number in seven positions and counter
  // are "A" + `numberAndCounter`, else "B" + it.
  std::optional<std::string> receipt(const char* table, const std::string& numberAndCounter) {
    // DOC does not say the series, so it is tried in this order; if both series have the same
    // number and counter, "A" wins.
    for (const char* series : {"A", "B"}) {
      const std::optional<std::string> found = find(table, series + numberAndCounter, [](dbf::WorkArea& o) {
        return text(o, "cSerie") + base::str(number(o, "nNumFac"), 7) + text(o, "cContador");
      });
      if (found) return found;
    }
    return std::nullopt;
  }

 private:
  // Rounds to a whole number and writes it without blanks or decimals, the same form olderImageId
  // gives to the number it looks for.
  static std::string wholeNumber(dbf::WorkArea& o, const char* name) { return std::to_string(std::llround(number(o, name))); }

  // keyOf is used just when the table is first read, so later searches in that table must build
  // their key in the same way. This holds because each table is reached through a single method.
  std::optional<std::string> find(const char* table, const std::string& key,
                                  const std::function<std::string(dbf::WorkArea&)>& keyOf) {
    auto [at, fresh] = tables_.try_emplace(table);
    // The entry is created before the table is opened. A table that does not open leaves an empty
    // list, so it is not tried again for each image and its searches find nothing.
    if (fresh) {
      HeldTable held = HeldTable::origin(folder_ + table, std::string(table) + "Img");
      if (held.isOpen()) {
        dbf::WorkArea& o = held.area();
        // try_emplace keeps the first document of a repeated key and ignores the others.
        forEachRecord(o, [&] { at->second.try_emplace(keyOf(o), text(o, "cSerie")); });
      }
    }
    const auto found = at->second.find(key);
    if (found == at->second.end()) return std::nullopt;
    return found->second;
  }

  std::string folder_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> tables_;
};

// How a kind of the older image index (its TIPODOC) becomes a document of GestDoc: its type, and
// the identifier of the record it belongs to, made of a prefix and the entry's DOC: its first
// characters (0: the whole of it), or for the supplier documents and the credit notes the series of
// the origin's document and its number.
enum class OlderImageId { Leading, Bank, DeliveryNote, SupplierInvoice, SupplierReceipt, ReturnedPayment, CreditNote };
// A row without a fifth value takes Leading, which needs no search in the origin's documents.
struct OlderImageKind {
  const char* kind;
  const char* type;
  const char* prefix;
  int characters;
  OlderImageId id = OlderImageId::Leading;
};
// The kinds are written in upper case because the value from the index is converted to upper case
// before it is compared.
const OlderImageKind kOlderImageKinds[] = {
    {"BANCOS", "BAN", "BANCO_", 4, OlderImageId::Bank},
    {"AGENTES", "AGE", "AGENTE_", 3},
    {"PROVEEDOR", "PRO", "PROVEEDOR_", 6},
    {"TRANSPOR", "TRA", "TRANSPORTISTA_", 3},
    {"CLIENTES", "CLI", "CLIENTE_", 6},
    {"PROMOC", "PRM", "PROMOCION_", 0},
    {"PEDPROT", "PEP", "PEDIDOP_", 7},
    {"ALBPROT", "ALP", "ALBARANP_", 7, OlderImageId::DeliveryNote},
    {"FACPROT", "FAP", "FAP_", 7, OlderImageId::SupplierInvoice},
    {"RECIBOSP", "REP", "RECIBOSP_", 7, OlderImageId::SupplierReceipt},
    {"PAGDEV", "PAP", "PAGOSP_", 7, OlderImageId::ReturnedPayment},
    {"ABOCLI", "ABC", "ABONO_", 9, OlderImageId::CreditNote},
    {"VALES", "VAL", "VALE_", 10},
};

// The identifier of an entry's record; nullopt when the origin lacks the document whose series it
// takes. A document's number is in the first seven characters of DOC; a receipt's counter follows it
// in the next two, and a returned payment's mark in the tenth.
std::optional<std::string> olderImageId(const OlderImageKind& k, const std::string& doc, OriginDocuments& documents) {
  // Blanks inside the cut are kept, as they are part of the identifier: a client's DOC starting
  // with "000017" gives "CLIENTE_000017".
  const std::string leading = k.characters > 0 ? base::left(doc, k.characters) : doc;
  // Used just for searching: "   1234" becomes "1234". The identifier itself keeps the padded
  // form.
  const std::string number = std::to_string(std::llround(base::val(base::left(doc, 7))));
  // Filled to nine characters to match the key of receipt(): seven for the number and two for the
  // counter.
  const std::string numberAndCounter = base::padR(base::left(doc, 9), 9);
  std::optional<std::string> series;
  std::string tail = leading;
  switch (k.id) {
    case OlderImageId::Leading: return k.prefix + leading;
    case OlderImageId::Bank: {
      // The first and last four characters are joined with a dash, so "20381234" gives
      // "BANCO_2038-1234".
      const std::string code = base::allTrim(doc);
      return k.prefix + base::left(code, 4) + "-" + base::right(code, 4);
    }
    case OlderImageId::DeliveryNote: series = documents.supplierDocument("AlbProT", number); break;
    case OlderImageId::SupplierInvoice: series = documents.supplierDocument("FacProT", number); break;
    case OlderImageId::SupplierReceipt:
      series = documents.receipt("RecibosP", numberAndCounter);
      // For number 1234, counter "01" and series "A", the identifier is "RECIBOSP_A/   1234-01".
      tail = leading + "-" + base::subStr(doc, 8, 2);
      break;
    case OlderImageId::ReturnedPayment:
      series = documents.receipt("PagDevP", numberAndCounter);
      // As for a receipt, with the tenth character of DOC added as one more part after another
      // dash.
      tail = leading + "-" + base::subStr(doc, 8, 2) + "-" + base::subStr(doc, 10, 1);
      break;
    case OlderImageId::CreditNote: series = documents.creditNote(number); break;
  }
  // Only the kinds that need a series get here. Without one the identifier would be incomplete, so
  // the entry is reported as not found.
  if (!series) return std::nullopt;
  return k.prefix + *series + "/" + tail;
}

// The older image index (Images.dbf: TIPODOC, DOC, RUTA, DESCRIP), which GestDoc replaced: each
// entry with a picture becomes a document of GestDoc, its picture copied under the document's name
// ("GD0" + characters 4 to 12 of the old one). An entry whose kind, document or picture is not found
// is left out; how many were, and which, goes to Error.log, as a lost link must not pass unnoticed.
void olderImageIndex(const Folders& f, dbf::WorkArea& index, const std::string& originImages, const std::string& images) {
  HeldTable old = HeldTable::origin(f.originCompany + "Images", "ImagesOri");
  if (!old.isOpen()) return;
  OriginDocuments documents(f.originCompany);
  dbf::WorkArea& o = old.area();
  std::vector<std::string> leftOut;
  forEachRecord(o, [&] {
    const std::string path = base::allTrim(text(o, "RUTA"));
    // An entry without a picture is no loss, so it is not counted among those left out.
    if (path.empty()) return;
    const std::string kind = base::upper(base::allTrim(text(o, "TIPODOC")));
    const auto known = std::find_if(std::begin(kOlderImageKinds), std::end(kOlderImageKinds),
                                     [&](const OlderImageKind& k) { return kind == k.kind; });
    // An unknown kind gives no identifier, so after the test below known is certain to point to a
    // row of the table.
    const std::optional<std::string> id =
        known != std::end(kOlderImageKinds) ? olderImageId(*known, text(o, "DOC"), documents) : std::nullopt;
    // Only the file name of the old path is used, since the folder it mentions may no longer
    // exist; the picture is looked for in the origin's own image folder.
    const std::string picture = originImages + os::fileNameOf(path);
    // With RUTA "IMG00001.JPG", characters 4 to 12 are "00001.JPG" and the new name is
    // "GD000001.JPG".
    const std::string name = "GD0" + base::rTrim(base::subStr(path, 4, 9));
    // The copy is the last condition, so it is tried just when the document and the file are
    // known. The index record is added after it succeeds, so no record points to a picture that
    // was not copied.
    if (!id || !os::fileExists(picture) || !COPIAFICH(picture, images + name)) {
      leftOut.push_back(path);
      return;
    }
    (void)appendRecord(index, {{"TipoDoc", Value(known->type)}, {"IdDoc", Value(*id)}, {"DocName", Value(name)},
                               {"DESCRIP", field(o, "DESCRIP")}});
  });
  if (leftOut.empty()) return;
  std::string names;
  for (const std::string& path : leftOut) names += (names.empty() ? "" : ", ") + path;
  (void)services::ANOTAERRORLOG("Imágenes de " + f.originCompany +
                                "Images.dbf sin convertir (no se encuentra su documento o su fichero): " +
                                std::to_string(leftOut.size()) + " (" + names + ")");
}

// Document management; false when its table cannot be opened (the step ends there).
bool documentManagement(const Folders& f) {
  // A destination without the table has nothing to convert; the answer is still true, so that the
  // platforms are converted.
  if (!hasTable(f.company, "GestDoc")) return true;
  const std::string images = f.company + "Images\\", originImages = f.originCompany + "Images\\";
  {
    // The inner block limits how long GestDoc is held, because its index file is deleted and
    // rebuilt after it.
    HeldTable index = HeldTable::destination(f.company + "GestDoc", "GestDoc");
    if (!index.isOpen()) return false;
    if (!os::folderExists(images)) (void)os::makeFolders(images);
    // Three cases: an origin with GestDoc has its pictures and records copied, one with the older
    // index goes through olderImageIndex, and one with neither has just its pictures copied.
    if (hasTable(f.originCompany, "GestDoc")) {
      copyImages(originImages, images);
      HeldTable old = HeldTable::origin(f.originCompany + "GestDoc", "GestDocOri");
      dbf::WorkArea& t = index.area();
      if (old.isOpen()) (void)dbf::appendFromByName(t.table(), old.area().table());
      forEachRecord(t, [&] {
        const std::string type = base::allTrim(text(t, "TipoDoc"));
        std::string id = text(t, "IdDoc");
        // Two blanks go in before the ninth character to widen the number: "ABONO_C/1234567"
        // becomes "ABONO_C/  1234567".
        if (!releaseFlag("LVER2006PORTALES") && (type == "ABC" || type == "FRC")) id = base::stuff(id, 9, 0, "  ");
        // The old prefix, with its underscore, takes ten characters, so the rest starts at the
        // eleventh: "FACTURASP_A/12" becomes "FAP_A/12", the prefix olderImageId also uses.
        if (!releaseFlag("LVER2009") && id.starts_with("FACTURASP")) id = "FAP_" + base::subStr(id, 11);
        if (id != text(t, "IdDoc")) (void)put(t, "IdDoc", Value(id));
      });
    } else if (hasTable(f.originCompany, "Images")) {
      olderImageIndex(f, index.area(), originImages, images);
    } else {
      copyImages(originImages, images);
    }
  }
  // The old index files are removed once the tables are released, so the conversions below build
  // them again from the records as they now stand.
  for (const char* table : {"GestDoc", "GDocTipo"}) (void)BORRAFICH(f.company + table + ".cdx");
  TableConversion index = conversionOf("GestDoc", {tag("Idx_Tipo", "TipoDoc"), tag("Idx_IdDoc", "IdDoc"), tag("Idx_Doc", "DocName")});
  TableConversion kinds = conversionOf("GDocTipo", {tag("Idx_Tipo", "TipoDoc")});
  for (TableConversion* c : {&index, &kinds}) {
    // Nothing is refilled and the content is kept, because the records were loaded above; these
    // conversions serve the indexes.
    c->refill = Refill::None;
    c->keepTemplate = true;
    c->meterStep = false;
    convert(*c, f);
  }
  return true;
}

// Replaces a platform (deleting any record of its code) with the one the release delivers.
void replacePlatform(dbf::WorkArea& t, const char* code, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  // Deleting first prevents two records with one code. Settings the company had changed in that
  // platform are not carried over to the new record.
  forEachRecord(t, [&] {
    if (base::allTrim(text(t, "cCodigo")) == code) update::storedOrFailed(t.deleteRecord(), t);
  });
  update::storedOrFailed(t.append(), t);
  (void)put(t, "cCodigo", Value(code));  // put answers a refusal itself
  for (const auto& [name, value] : fields) (void)put(t, name, value);
}

// The host of the e-invoicing platform whose addresses the delivered "CECA" record carries.
constexpr const char* kPlatformHost = "https://efactura.zarn.es";

// The fixes go in release order and adjust the platforms brought from the origin, replacing or
// adding those that each release delivers.
void platforms(const Folders& f) {
  TableConversion c = conversionOf("FormElec", {tag("cCodigo", "cCodigo"), tag("cDescrip", "Upper( cDescrip )")});
  c.zapOnlyWithSource = true;
  c.meterStep = false;
  c.fixes.push_back({"LVER2009NACISO", [](dbf::WorkArea& t) {
                       // Set when a "LACAIXA" record exists. Without one, the "MANUAL" record is
                       // left as it is.
                       bool manual = false;
                       forEachRecord(t, [&] { manual = manual || base::allTrim(text(t, "cCodigo")) == "LACAIXA"; });
                       if (manual) {
                         // The existing "MANUAL" record must go before the renaming below. In the
                         // opposite order, the renamed record would carry that code too and would
                         // be deleted with it.
                         forEachRecord(t, [&] {
                           if (base::allTrim(text(t, "cCodigo")) == "MANUAL") update::storedOrFailed(t.deleteRecord(), t);
                         });
                         forEachRecord(t, [&] {
                           if (base::allTrim(text(t, "cCodigo")) != "LACAIXA") return;
                           (void)put(t, "cCodigo", Value("MANUAL"));
                           (void)put(t, "cDescrip", Value("Envío plataforma manual"));
                         });
                       }
                       const std::string host = kPlatformHost;
                       // The web page and the service address share one host, so a change of host
                       // is made in a single place.
                       replacePlatform(t, "CECA", {{"cDescrip", Value("Envío plataforma CECA")}, {"lActivo", Value(true)},
                                                   {"nSistemaEn", Value(3)}, {"lEnvPlataf", Value(true)},
                                                   {"cWeb", Value(host + "/efactura/comun/zarn/index.html")},
                                                   {"lEmpaqueta", Value(true)}, {"nFormato", Value(1)}, {"nFormatXml", Value(2)},
                                                   {"lSistema", Value(true)}, {"cDirPlat", Value(host + "/einvoicing/services/ERPService")},
                                                   {"nTiempoEsp", Value(10)}, {"lUnicoFich", Value(true)}});
                     }});
  c.fixes.push_back({"LVER2010", [](dbf::WorkArea& t) {
                       replacePlatform(t, "XADES", {{"cDescrip", Value("Facturae 3.1 firmado")}, {"lActivo", Value(true)},
                                                    {"nSistemaEn", Value(1)}, {"lEnvPlataf", Value(false)}, {"cWeb", Value("")},
                                                    {"lEmpaqueta", Value(false)}, {"nFormato", Value(1)}, {"nFormatXml", Value(2)},
                                                    {"lSistema", Value(true)}, {"cDirPlat", Value("")}, {"nTiempoEsp", Value(0)},
                                                    {"lUnicoFich", Value(false)}, {"lFirmarXad", Value(true)}});
                     }});
  // Differs from "XADES" above in its XML format, 3 instead of 2, and in not being signed.
  c.fixes.push_back({"LVER2011", [](dbf::WorkArea& t) {
                       replacePlatform(t, "FACTURAE32", {{"cDescrip", Value("Facturae 3.2")}, {"lActivo", Value(true)},
                                                         {"nSistemaEn", Value(1)}, {"lEnvPlataf", Value(false)}, {"cWeb", Value("")},
                                                         {"lEmpaqueta", Value(false)}, {"nFormato", Value(1)}, {"nFormatXml", Value(3)},
                                                         {"lSistema", Value(true)}, {"cDirPlat", Value("")}, {"nTiempoEsp", Value(0)},
                                                         {"lUnicoFich", Value(false)}, {"lFirmarXad", Value(false)}});
                     }});
  convert(c, f);
}

}  // namespace

// =====================================================================================================
// 9. The step and its registration
// =====================================================================================================

const std::vector<std::string>& employeeAgents() { return originEmployees().agents; }

// The order matters: prices, production and the stock valuation read the converted articles, and
// the default employee of the register comes from the agents. The origin's settings are read once
// at the start and passed to the parts that need them.
void MAESTROS(const std::string& destinationCompany, const std::string& originCompany) {
  const Folders f = stepFolders(destinationCompany, originCompany);
  // Taken once, so the stock movements of all the references are timed from the same moment,
  // however long the conversion takes.
  const std::string startTime = os::timeText();
  const OriginClaves claves = readOriginClaves(f);

  agents(f);
  clients(f);
  suppliers(f, claves);
  articles(f, claves, startTime);
  prices(f);
  production(f);
  priceTemplates(f);
  otherMasters(f);
  // If the document index cannot be opened, the platforms are not converted; the tables converted
  // before this point remain.
  if (!documentManagement(f)) return;
  platforms(f);
}

void registerMasterFilesStep() {
  // The step takes two arguments, the destination folder first and the origin folder second, in
  // the same order as MAESTROS.
  registerStep("MAESTROS", 2, [](const std::vector<std::string>& a) { MAESTROS(a[0], a[1]); });
}

}  // namespace update2011
