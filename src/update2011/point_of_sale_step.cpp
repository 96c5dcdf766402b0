// The point-of-sale step (PROCESOS2), table by table in the order they are converted.
//
// Sections:
//   1. Small helpers
//   2. Cash closings and their breakdowns
//   3. Closed tickets, their lines and client data
//   4. Open cash movements, ticket movements and open tickets
//   5. Accounting entries waiting to be posted
//   6. The step and its registration
#include "update2011/point_of_sale_step.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/workarea.h"
#include "os/file.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update2011/accumulated_figures.h"
#include "update2011/conversion_support_p.h"
#include "update2011/image_paths.h"
#include "update2011/master_files_step.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using namespace support;

// =====================================================================================================
// 1. Small helpers
// =====================================================================================================

using Folders = StepFolders;

// No table of this step counts on the steps meter by itself: the step advances it at fixed points.
TableConversion table(const char* name, std::vector<IndexTag> tags, Scope scope) {
  // The defaults shared by the tables of this step. The functions below change them where a
  // point-of-sale origin needs another source, refill or scope.
  TableConversion c = conversionOf(name, std::move(tags));
  c.scope = scope;
  c.zapOnlyWithSource = true;
  c.meterStep = false;
  return c;
}

// Sets the currency of each record to pesetas, tied to the release flag LVERCONFTAC. Cierre does
// not get this fix in closings(): closeTicketsOfClosings writes the same value while it walks that
// table.
TableFix pesetas() {
  return everyRecord("LVERCONFTAC", [](dbf::WorkArea& t) { (void)put(t, "cCodDiv", Value("PTS")); });
}

// Reads the employee code from the origin record and answers its agent code, so the master files
// step must have built its list of agents before a table with this field is converted.
DosField agentOfEmployee(std::string name) {
  return computed(std::move(name), [](dbf::WorkArea& o) { return Value(employeeAgent(text(o, "cCodEmp"))); });
}

// A ticket's key among the converted tickets: series and number.
std::string ticketKey(const std::string& series, double number) { return series + base::str(number, NLENNUMTICKETS(1)); }

// The stock dates of ticket lines belong to the documents step; a program without it leaves them.
void ticketStockDates(const Folders& f, const char* headers, const char* lines) {
  // The routine is looked up by name at run time, so this file needs no declaration of it.
  if (!base::isFunction("ACTDFECSTOCK")) return;
  // The routine is given only the two names, which are also the aliases the tables are opened
  // under. Both must therefore be open during the call, and if either fails to open nothing is
  // done.
  HeldTable h = HeldTable::destination(f.company + headers, headers);
  HeldTable l = HeldTable::destination(f.company + lines, lines);
  if (h.isOpen() && l.isOpen()) callByName("ACTDFECSTOCK", {Value(headers), Value(lines)});
}

// The origin's point-of-sale settings: in the company folder, else in the common one.
std::string originSettingsPath(const Folders& f) {
  // The folder ends with its separator, so the last three characters are the two of the company
  // code and that separator. "X:\OLD\ABC01\" becomes "X:\OLD\ABC\TClaves". A path shorter than
  // three characters cannot be cut and is used as it is.
  if (hasTable(f.originCompany, "TClaves") || f.originCompany.size() < 3) return f.originCompany + "TClaves";
  return f.originCompany.substr(0, f.originCompany.size() - 3) + "\\TClaves";
}

// =====================================================================================================
// 2. Cash closings and their breakdowns
// =====================================================================================================

// A point-of-sale origin's closings are copied by position and completed with the agent of their
// employee; the register's breakdown is the same closing for register "001".
void closings(const Folders& f) {
  const bool tpv = LORIGENTPV();
  TableConversion c = table("Cierre",
                            {tag("cCierre1", "DToS( DFecha ) + Str( nContador, 1 )"),
                             tag("cCierre2", "IIf( lContab, \"1\", \"0\") + DToS( DFecha ) + Str( nContador, 1 )")},
                            Scope::Windows);
  if (tpv) {
    // The refill by position moves the fields as they stand; the map then gives the ones that a
    // point-of-sale origin lacks or codes in another way.
    c.refill = Refill::ByPosition;
    c.originMap = {agentOfEmployee("cCodEmp"), fixed("cSerie", Value("A")), fixed("cUsuario", Value("00"))};
  }
  convert(c, f);

  TableConversion r = table("CierreCa",
                            {tag("cCierreCa1", "cCodCaja + DToS( DFecha ) + Str( nContador, 1 )"),
                             tag("cCierreCa2", "DToS( DFecha ) + Str( nContador, 1 ) + cCodCaja")},
                            Scope::Generation9);
  if (tpv) {
    // Here the rows come from the origin's Cierre and not from a CierreCa of its own, so the scope
    // set above for generation 9 is widened along with the source.
    r.scope = Scope::Windows;
    r.source = "Cierre";
    r.refill = Refill::ByPosition;
    r.originMap = {agentOfEmployee("cCodEmp"), fixed("cSerie", Value("A")), fixed("cUsuario", Value("00")),
                   fixed("cCodCaja", Value("001"))};
  }
  r.fixes.push_back(pesetas());
  convert(r, f);

  TableConversion d = table("HDepart", {tag("cHDepar1", "DToS( dFecha ) + Str( nContador, 1 ) + cCodDep")}, Scope::Windows);
  if (tpv) {
    // The refill goes by map because the section code has another name in the origin: cCodSec
    // there, cCodDep here.
    d.refill = Refill::ByMap;
    d.originMap = {from("dFecha", "dFecha"), from("nContador", "nContador"), from("cCodDep", "cCodSec"), from("nImporte", "nImporte")};
  }
  convert(d, f);
  convert(table("HFPago", {tag("cHFPago1", "DToS( dFecha ) + Str( nContador, 1 ) + cCodPago")}, Scope::Windows), f);
}

// The series of each closing, by its date and counter.
std::map<std::string, std::string> closingSeries(const Folders& f) {
  // The key is the date as year, month and day followed by the one-digit counter: 5 March 2004
  // with counter 2 gives "200403052". The lookup in closedCashMovements builds its key the same
  // way, and the two must change together.
  std::map<std::string, std::string> series;
  HeldTable closings = HeldTable::destination(f.company + "Cierre", "CierreSer");
  // Without the table the map stays empty, and the caller then finds no series for its movements.
  if (!closings.isOpen()) return series;
  dbf::WorkArea& c = closings.area();
  (void)c.setOrderNumber(0);
  forEachRecord(c, [&] {
    // emplace keeps the first entry, so of two closings with the same date and counter the earlier
    // record gives the series.
    series.emplace(base::dToS(field(c, "dFecha").dateOr({})) + base::str(number(c, "nContador"), 1), text(c, "cSerie"));
  });
  return series;
}

void closedCashMovements(const Folders& f) {
  TableConversion c = table("HMovimCa", {tag("cHMovimCa1", "DToS( dFecha )"), tag("cHMovimCa2", "DToS( dFecCierre ) + Str( nContador, 1 )")},
                            Scope::Windows);
  if (LORIGENTPV()) {
    c.source = "HMovim";
    c.refill = Refill::ByMap;
    for (const char* name : {"cConcepto", "nImporte", "cCodPago", "dFecha", "cTipo"}) c.originMap.push_back(from(name, name));
    // The origin's cCodCaja goes to cCodMCaja. The destination has a cCodCaja of its own for the
    // register, which is why that one gets the fixed "001" below instead of being copied by name.
    c.originMap.push_back(from("cCodMCaja", "cCodCaja"));
    for (const char* name : {"dFecCierre", "nContador"}) c.originMap.push_back(from(name, name));
    c.originMap.push_back(fixed("cCodCaja", Value("001")));
    c.originMap.push_back(fixed("cUsuario", Value("00")));
    c.originMap.push_back(fixed("cSerie", Value("A")));
  } else {
    // The series comes from the Cierre of the destination, so closings() must have run before this
    // conversion.
    c.fixes.push_back({"LVERMTRCA", [&f](dbf::WorkArea& t) {
                         // The map is built once, before the walk, so that the closings are not
                         // searched again for each movement.
                         const std::map<std::string, std::string> series = closingSeries(f);
                         forEachRecord(t, [&] {
                           // A movement whose date and counter match no closing gets a blank
                           // series, whatever the field held before.
                           const std::string key = base::dToS(field(t, "dFecCierre").dateOr({})) + base::str(number(t, "nContador"), 1);
                           const auto found = series.find(key);
                           (void)put(t, "cSerie", Value(found != series.end() ? found->second : std::string()));
                         });
                       }});
  }
  c.fixes.push_back(pesetas());
  convert(c, f);
}

// =====================================================================================================
// 3. Closed tickets, their lines and client data
// =====================================================================================================

// The closing whose range of ticket numbers holds a ticket (a blank one when none does).
struct Closing {
  double first = 0, last = 0;  // nTickIni, nTickFin
  bool posted = false;         // lContab
  Value date;                  // dFecha
  double counter = 0;          // nContador
};

// Takes the closings of the destination into memory in record order. The order matters, because
// closingOf answers the first range that fits.
std::vector<Closing> readClosings(const Folders& f) {
  std::vector<Closing> all;
  HeldTable closings = HeldTable::destination(f.company + "Cierre", "CierreTic");
  if (!closings.isOpen()) return all;
  dbf::WorkArea& c = closings.area();
  (void)c.setOrderNumber(0);
  forEachRecord(c, [&] {
    all.push_back({number(c, "nTickIni"), number(c, "nTickFin"), logical(c, "lContab"), field(c, "dFecha"), number(c, "nContador")});
  });
  return all;
}

// Both ends of a range belong to it. With closings 1 to 50 and 51 to 90, ticket 51 falls in the
// second; ticket 95 falls in none and gets a closing that is not posted, with an empty date and
// counter 0. The series is not compared, as the tickets rebuilt here are all of series "A".
Closing closingOf(const std::vector<Closing>& closings, double ticket) {
  for (const Closing& c : closings) {
    if (c.first <= ticket && ticket <= c.last) return c;
  }
  return Closing{0, 0, false, Value(base::Date()), 0};
}

// Every open ticket (TicketC) and then every closed one (HTicketC) of a point-of-sale origin becomes a
// closed ticket of series "A" with its movement in MovimT.
void rebuildTickets(const Folders& f, dbf::WorkArea& tickets) {
  // Neither of these two tables is required: without MovimT the tickets are added with no
  // movement, and without the settings their warehouse stays blank.
  HeldTable movements = HeldTable::destination(f.company + "MovimT", "MovimTTic");
  HeldTable settings = HeldTable::origin(originSettingsPath(f), "TClavesTic");
  std::string warehouse;
  if (settings.isOpen()) {
    settings.area().goTop();
    warehouse = text(settings.area(), "cCodAlm");
  }
  // These are the closings already converted, so closings() has to run before the tickets are
  // rebuilt.
  const std::vector<Closing> closings = readClosings(f);
  // Open tickets are added first and closed ones after them. The flag chooses the origin table,
  // the state (4 for open, 5 for closed) and whether a closing is looked for.
  for (const bool closed : {false, true}) {
    HeldTable origin = HeldTable::origin(f.originCompany + (closed ? "HTicketC" : "TicketC"), "TicketOri");
    if (!origin.isOpen()) continue;
    dbf::WorkArea& o = origin.area();
    (void)o.setOrderNumber(0);
    forEachRecord(o, [&] {
      // An open ticket has no closing yet, so it is marked as not posted without a search. Its
      // blank date is not written anywhere, because the date goes only into the movements of
      // closed tickets.
      const Closing closing = closed ? closingOf(closings, number(o, "nNumTicket")) : Closing{0, 0, false, Value(), 0};
      (void)appendRecord(tickets, {{"cSerie", Value("A")}, {"nNumTicket", field(o, "nNumTicket")}, {"dFecha", field(o, "dFecha")},
                                   {"cCodPago", field(o, "cCodPago")}, {"cCodEmp", Value(employeeAgent(text(o, "cCodEmp")))},
                                   {"nDto", field(o, "nDto")}, {"nTotal", field(o, "nTotal")}, {"nEntrega", field(o, "nEntrega")},
                                   {"lPagado", Value(true)}, {"lContab", Value(closing.posted)}, {"cTime", Value("00:00")},
                                   {"nEstado", Value(closed ? 5.0 : 4.0)}, {"cCodCaja", Value("001")},
                                   {"cCodAlm", Value(warehouse)}, {"cUsuario", Value("00")}});
      // This leaves only the work on the current ticket; the walk goes on with the next one.
      if (!movements.isOpen()) return;
      dbf::WorkArea& m = movements.area();
      (void)appendRecord(m, {{"cSerie", Value("A")}, {"nNumTicket", field(o, "nNumTicket")}, {"dFecha", field(o, "dFecha")},
                             {"cCodPago", field(o, "cCodPago")}, {"nTipo", Value(1.0)}, {"nImporte", field(o, "nTotal")},
                             {"lContab", Value(closing.posted)}, {"lCerrado", Value(closed)}, {"cCodCaja", Value("001")},
                             {"cUsuario", Value("00")}});
      // The two values go into the movement just added, on which the area still stands. The
      // counter is written only when the date could be.
      if (closed) (void)(put(m, "dFecCierre", closing.date) && put(m, "nContador", Value(closing.counter)));
    });
  }
}

void closedTickets(const Folders& f) {
  TableConversion c = table("HTicketT",
                            {tag("nHTickT1", "cSerie + Str( nNumTicket,  9 )"), tag("nHTickT2", "Str( nEstado, 1 ) + cSerie + Str( nNumTicket,  9 )"),
                             tag("nHtickT3", "cCodCli + cSerie + Str( nNumTicket,  9 )"), tag("nHtickT4", "dFecha"),
                             tag("nHtickT5", "IIf( ! lPagado, \"0\", \"1\" ) + cSerie + Str( nNumTicket,  9 )"),
                             tag("nHtickT6", "DToS( dFecCierre ) + Str( nContador, 1 ) + cSerie + Str( nNumTicket,  9 )"),
                             tag("lHtickT7", "lCalcula")},
                            Scope::Windows);
  if (LORIGENTPV()) {
    // The records come from two origin tables, TicketC and HTicketC, so the usual refill is
    // switched off and the first fix adds them all through rebuildTickets.
    c.refill = Refill::None;
    c.zapOnlyWithSource = false;
    c.fixes.push_back({"", [&f](dbf::WorkArea& t) { rebuildTickets(f, t); }});
  }
  // Placed after the rebuild in the list, so that it covers the tickets added there.
  c.fixes.push_back(pesetas());
  convert(c, f);
}

// Every closing dates the closed tickets of its series in its range; ranges are walked in ticket
// number order, from the first number at or after the closing's first.
void closeTicketsOfClosings(const Folders& f) {
  HeldTable closings = HeldTable::destination(f.company + "Cierre", "Cierre");
  if (!closings.isOpen()) return;
  // Stays empty when the release flag LVERINVEN is set. The walk below then gives the closings
  // their currency at most and leaves the tickets alone.
  std::optional<HeldTable> tickets;
  // For each series, the ticket numbers with their record numbers. Sorting them in memory gives
  // the ranges their order without using an index of HTicketT.
  std::map<std::string, std::vector<std::pair<double, std::uint32_t>>> bySeries;
  if (!releaseFlag("LVERINVEN")) {
    tickets.emplace(HeldTable::destination(f.company + "HTicketT", "HTicketT"));
    if (tickets->isOpen()) {
      dbf::WorkArea& t = tickets->area();
      (void)t.setOrderNumber(0);
      forEachRecord(t, [&] { bySeries[text(t, "cSerie")].emplace_back(number(t, "nNumTicket"), t.recNo()); });
      // The stable sort keeps tickets with the same number in record order.
      for (auto& [series, numbers] : bySeries) std::stable_sort(numbers.begin(), numbers.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
  }
  dbf::WorkArea& c = closings.area();
  (void)c.setOrderNumber(0);
  forEachRecord(c, [&] {
    // This must come before the early returns below, since a closing needs its currency even when
    // it has no tickets to date.
    if (!releaseFlag("LVERCONFTAC")) (void)put(c, "cCodDiv", Value("PTS"));
    if (!tickets || !tickets->isOpen()) return;
    const auto numbers = bySeries.find(text(c, "cSerie"));
    if (numbers == bySeries.end()) return;
    const double first = number(c, "nTickIni"), last = number(c, "nTickFin");
    dbf::WorkArea& t = tickets->area();
    // The search lands on the first number not below the start of the range. With tickets 3, 7, 9
    // and 12 and a closing from 5 to 10 it lands on 7; the loop dates 7 and 9 and stops at 12. A
    // range whose end lies before its start dates nothing.
    auto at = std::lower_bound(numbers->second.begin(), numbers->second.end(), first,
                               [](const std::pair<double, std::uint32_t>& n, double v) { return n.first < v; });
    for (; at != numbers->second.end() && at->first <= last; ++at) {
      // Where the ranges of two closings of one series overlap, the later record wins, as it
      // writes over the first. closingOf does the opposite and keeps the first that fits.
      if (t.goTo(at->second)) (void)(put(t, "dFecCierre", field(c, "dFecha")) && put(t, "nContador", field(c, "nContador")));
    }
  });
}

// A point-of-sale origin's lines of open and then closed tickets, each under its closed ticket.
void rebuildTicketLines(const Folders& f, dbf::WorkArea& lines) {
  // The cCodEmp read here is already an agent code, because rebuildTickets translated it. HTicketT
  // must therefore be converted before its lines.
  std::map<std::string, std::string> employeeOfTicket;
  {
    HeldTable tickets = HeldTable::destination(f.company + "HTicketT", "HTicketTLin");
    if (tickets.isOpen()) {
      dbf::WorkArea& t = tickets.area();
      (void)t.setOrderNumber(0);
      forEachRecord(t, [&] { employeeOfTicket.emplace(ticketKey(text(t, "cSerie"), number(t, "nNumTicket")), text(t, "cCodEmp")); });
    }
  }
  // The commission comes from the agents of the destination, which have to be there before this
  // step. If that table cannot be opened, the map is empty and the lines get a commission of 0.
  std::map<std::string, double> commissionOfAgent;
  {
    HeldTable agents = HeldTable::destination(f.company + "Agentes", "AgentesLin");
    if (agents.isOpen()) {
      dbf::WorkArea& a = agents.area();
      (void)a.setOrderNumber(0);
      forEachRecord(a, [&] { commissionOfAgent.emplace(text(a, "cCodAge"), number(a, "nComCliCon")); });
    }
  }
  // The lines follow the order of the tickets: those of open tickets first, then those of closed
  // ones.
  for (const char* name : {"TicketL", "HTicketL"}) {
    HeldTable origin = HeldTable::origin(f.originCompany + name, "TicketLOri");
    if (!origin.isOpen()) continue;
    dbf::WorkArea& o = origin.area();
    (void)o.setOrderNumber(0);
    forEachRecord(o, [&] {
      // The origin's lines carry no series that is read here; "A" is the one rebuildTickets gave
      // every ticket. A line whose ticket is not found is still added, with a blank agent.
      const auto employee = employeeOfTicket.find(ticketKey("A", number(o, "nNumTicket")));
      const std::string agent = employee != employeeOfTicket.end() ? employee->second : std::string();
      const auto commission = commissionOfAgent.find(agent);
      // A three-for-two line is also written as a general offer, with 3 in nX and 2 in nY; other
      // lines get 0 in both.
      const bool threeForTwo = logical(o, "l3x2");
      (void)appendRecord(lines, {{"cSerie", Value("A")}, {"nNumTicket", field(o, "nNumTicket")}, {"cCodBar", field(o, "cCodBar")},
                                 {"cRef", field(o, "cRef")}, {"cProp1", field(o, "cTalla")}, {"cDetalle", field(o, "cDetalle")},
                                 {"nCant", field(o, "nCant")}, {"nPreUnit", field(o, "nPreUnit")}, {"nDto", field(o, "nDto")},
                                 {"nIva", field(o, "nIva")}, {"l3x2", Value(threeForTwo)}, {"cCodEmp", Value(agent)},
                                 {"nComision", Value(commission != commissionOfAgent.end() ? commission->second : 0.0)},
                                 {"nX", Value(threeForTwo ? 3.0 : 0.0)}, {"nY", Value(threeForTwo ? 2.0 : 0.0)},
                                 {"nPrecProm", field(o, "nPreUnit")}, {"nDtoProm", field(o, "nDto")},
                                 {"lLiquidada", Value(false)}, {"lRegalo", Value(false)}});
    });
  }
}

void closedTicketLines(const Folders& f) {
  TableConversion c = table("HTicketL",
                            {tag("nHTickL1", "cSerie + Str( nNumTicket, 9 )"), tag("nHTickL2", "cSerie + Str( nNumTicket, 9 ) + cCodEmp"),
                             tag("nHTickL3", "Upper( cRef )"), tag("nHTickL4", "cRef + DToS( dFecStock ) "),
                             tag("nHTickL5", "cRef + Descend(DToS( dFecStock ) ) ")},
                            Scope::Windows);
  if (LORIGENTPV()) {
    // As in closedTickets, two origin tables feed one of the destination, so the fix adds the
    // records in place of a refill.
    c.refill = Refill::None;
    c.zapOnlyWithSource = false;
    c.fixes.push_back({"", [&f](dbf::WorkArea& t) { rebuildTicketLines(f, t); }});
  }
  convert(c, f);
  // This comes after the conversion because the routine works on the converted tickets and lines
  // together. closedTickets has already filled HTicketT at this point.
  if (!releaseFlag("LVER2006") && support::isWindowsOrigin()) ticketStockDates(f, "HTicketT", "HTicketL");
}

TableFix identificationType() {
  // The key is worked out from the tax number of the record itself. The client data of closed and
  // open tickets share this fix.
  return everyRecord("LVER2009NACISO", [](dbf::WorkArea& t) { (void)put(t, "nClaveIden", Value(NCLAVEIDEN(text(t, "cDniCif")))); });
}

void ticketClientData(const Folders& f) {
  TableConversion c = table("HTicketD", {tag("nHTickD1", "cSerie + Str( nNumTicket,  9 )")}, Scope::Windows);
  if (LORIGENTPV()) {
    c.refill = Refill::None;
    c.zapOnlyWithSource = false;
    c.fixes.push_back({"", [&f](dbf::WorkArea& t) {
                         // The client data of open tickets come first, then those of closed ones.
                         // A file the origin lacks is passed over without stopping the other. The
                         // province is a number there and is turned into a code text.
                         for (const char* name : {"ClTicket", "HClTick"}) {
                           HeldTable origin = HeldTable::origin(f.originCompany + name, "ClTicketOri");
                           if (!origin.isOpen()) continue;
                           dbf::WorkArea& o = origin.area();
                           (void)o.setOrderNumber(0);
                           forEachRecord(o, [&] {
                             (void)appendRecord(t, {{"cSerie", Value("A")}, {"nNumTicket", field(o, "nNumTicket")},
                                                    {"cNomCli", field(o, "cNomCli")}, {"cDirCli", field(o, "cDirCli")},
                                                    {"cPobCli", field(o, "cPobCli")},
                                                    {"cCodProv", Value(dbf::codeFromNumber(number(o, "nCodProv")))},
                                                    {"cPtlCli", field(o, "cPtlCli")}, {"cDniCif", field(o, "cDniCif")}});
                           });
                         }
                       }});
  } else {
    // Only the records taken over from an existing HTicketD get this fix; the ones rebuilt above
    // are left without it.
    c.fixes.push_back(identificationType());
  }
  convert(c, f);
  // In a point-of-sale origin a table of this name holds something else: rebuildTickets reads
  // HTicketC there as the headers of the closed tickets.
  convert(table("HTicketC", {tag("nHTickC1", "cSerie + Str( nNumTicket,  9 )")}, Scope::Generation9), f);
}

// =====================================================================================================
// 4. Open cash movements, ticket movements and open tickets
// =====================================================================================================

void openCashMovements(const Folders& f) {
  TableConversion c = table("MovimCaj", {tag("cMovimCaj1", "DToS( dFecha )"), tag("cMovimCaj2", "cCodMCaja"), tag("cMovimCaj3", "cCodCaja")},
                            Scope::Windows);
  if (LORIGENTPV()) {
    // The map is the one of closedCashMovements without the closing date and counter, which a
    // movement still open does not have.
    c.source = "Movimien";
    c.refill = Refill::ByMap;
    for (const char* name : {"cConcepto", "nImporte", "cCodPago", "dFecha", "cTipo"}) c.originMap.push_back(from(name, name));
    c.originMap.push_back(from("cCodMCaja", "cCodCaja"));
    c.originMap.push_back(fixed("cCodCaja", Value("001")));
    c.originMap.push_back(fixed("cUsuario", Value("00")));
    c.originMap.push_back(fixed("cSerie", Value("A")));
  } else {
    // An open movement belongs to no closing that could tell its series, so it gets "A" instead of
    // a search through closingSeries.
    c.fixes.push_back(everyRecord("LVERMTRCA", [](dbf::WorkArea& t) { (void)put(t, "cSerie", Value("A")); }));
  }
  c.fixes.push_back(pesetas());
  convert(c, f);

  TableConversion m = table("MovimT",
                            {tag("cMovimT1", "Str( nTipo, 1) + cSerie + Str( nNumTicket, 9 )"),
                             tag("cMovimT2", "cSerie + Str( nNumTicket, 9 ) + DtoS( dFecha )"),
                             tag("cMovimT3", "DToS( dFecCierre ) + Str( nContador, 1 ) + cSerie + Str( nNumTicket, 9 )"),
                             tag("cMovimT4", "Str( nTipo, 1 ) + Str( nNumVale, 9 )"), tag("cMovimT5", "Str( nTipo, 1 ) + cNumDev")},
                            Scope::Generation9);
  m.fixes.push_back(pesetas());
  m.fixes.push_back(everyRecord("LVER2005", [](dbf::WorkArea& t) {
    // A record with no amount handed over takes its own total as that amount; any other value is
    // kept.
    if (number(t, "nEntrega") == 0) (void)put(t, "nEntrega", field(t, "nImporte"));
  }));
  convert(m, f);
}

void openTickets(const Folders& f) {
  // Tickets, lines, client data and TicketC are converted here under the scope of generation 9.
  // The open tickets of a point-of-sale origin have already become closed tickets in
  // rebuildTickets.
  TableConversion t = table("TicketT",
                            {tag("nTickT1", "cSerie + Str( nNumTicket, 9 )"), tag("nTickT2", "Str( nEstado, 1 ) + cSerie + Str( nNumTicket, 9 )"),
                             tag("lTickT3", "lCalcula")},
                            Scope::Generation9);
  t.fixes.push_back(pesetas());
  convert(t, f);
  convert(table("TicketL",
                {tag("nTickL1", "cSerie + Str( nNumTicket, 9 )"), tag("nTickL2", "cSerie + Str( nNumTicket, 9 ) + cCodEmp"),
                 tag("nTickL3", "Upper( cRef )"), tag("nTickL4", "cRef +DToS( dFecStock ) "),
                 tag("nTickL5", "cRef +Descend( DToS( dFecStock ) ) ")},
                Scope::Generation9),
          f);
  // The test on the origin matches the scope of both tables, where closedTicketLines asks for any
  // Windows origin. TicketT and TicketL must both be converted before the call.
  if (!releaseFlag("LVER2006") && support::isGeneration9()) ticketStockDates(f, "TicketT", "TicketL");
  TableConversion d = table("TicketD", {tag("nTickD1", "cSerie + Str( nNumTicket, 9 )")}, Scope::Generation9);
  d.fixes.push_back(identificationType());
  convert(d, f);
  convert(table("TicketC", {tag("nTickC1", "cSerie + Str( nNumTicket, 9 )")}, Scope::Generation9), f);
}

// =====================================================================================================
// 5. Accounting entries waiting to be posted
// =====================================================================================================

TableFix marking340() {
  return {"LVER2010L340", [](dbf::WorkArea& t) {
            // A table without the field is left as it is, so the fix can be attached to any table
            // of entries.
            if (!hasField(t, "l340")) return;
            forEachRecord(t, [&] {
              // The mark is only ever set. An entry that does not meet the rule keeps the value it
              // came with.
              if (meets340Marking(t)) (void)put(t, "L340", Value(true));
            });
          }};
}

// A table refilled record by record by position from the origin's table of the same name.
TableConversion byPosition(const char* name, std::vector<IndexTag> tags) {
  TableConversion c = table(name, std::move(tags), Scope::Windows);
  c.refill = Refill::ByPosition;
  c.originMap = {};  // the bulk copy by position keeps each record's fields where they stand
  c.fixes.push_back(marking340());
  return c;
}

void pendingEntries(const Folders& f) {
  TableConversion c = table("TempDia", {tag("cTempDi1", "Asien"), tag("nTempDi2", "Fecha")}, Scope::Windows);
  // Entries waiting to be posted get series "Z" here, which is one of the letters meets340Marking
  // accepts.
  c.fixes.push_back(everyRecord("LVERMTRCA", [](dbf::WorkArea& t) { (void)put(t, "SERIE", Value("Z")); }));
  convert(c, f);

  if (!releaseFlag("LVER2010METALEJE")) {
    // TDiaNew is converted only when the origin has it, while TempDia is refilled without asking.
    if (hasTable(f.originCompany, "TDiaNew")) convert(byPosition("TDiaNew", {}), f);
    // The tags of TempDia are already in its index and follow the refill.
    convert(byPosition("TempDia", {}), f);
  }

  // The length is tested because the common folder is found by cutting three characters from the
  // path, and a shorter one would make the subtraction wrap around.
  if (hasTable(f.originCompany, "TDiaNic") && f.company.size() >= 3) {
    // The same cut as in originSettingsPath: "X:\NEW\ABC01\" gives "X:\NEW\ABC\".
    const std::string common = f.company.substr(0, f.company.size() - 3) + "\\";
    // The template's memo file goes with it when it has one.
    if (os::fileExists(common + "TempDia.fpt")) (void)COPIAFICH(common + "TempDia.fpt", f.company + "TDiaNic.fpt");
    // TDiaNic gets its structure from the common TempDia, so it can be converted only once that
    // copy has succeeded. The result of the memo copy above does not decide it.
    if (COPIAFICH(common + "TempDia.dbf", f.company + "TDiaNic.dbf")) {
      TableConversion nic = table("TDiaNic", {}, Scope::Every);
      // The file is a fresh copy of the template, so this table does not keep the default set in
      // table().
      nic.zapOnlyWithSource = false;
      convert(nic, f);
    }
  }
  SETMTR();
}

}  // namespace

// =====================================================================================================
// 6. The step and its registration
// =====================================================================================================

std::string employeeAgent(const std::string& employee) {
  // The master files step keeps the list (originEmployees()).
  const std::vector<std::string>& agents = employeeAgents();
  // With no agents there is not even a first one to fall back on, so the code is blank.
  if (agents.empty()) return {};
  const int position = NPOSEMP(employee);
  // Positions count from 1. With agents "001", "002" and "003", position 2 gives agents[1], "002";
  // position 0 or 9 lies outside the list and gives the first agent, "001". The size is cast so
  // that the comparison is made between signed numbers.
  return position >= 1 && position <= static_cast<int>(agents.size()) ? agents[position - 1] : agents.front();
}

// An entry qualifies when it has a counterpart other than "REGULARIZACI", an invoice or a ticket
// number, a document and an accepted series. The texts are trimmed first, so a field of blanks
// counts as empty.
bool meets340Marking(dbf::WorkArea& entry) {
  const std::string counterpart = base::allTrim(text(entry, "CONTRA"));
  const std::string series = base::allTrim(text(entry, "SERIE"));
  // find looks for the whole series inside the letters: "B" is found and "D" is not. An empty text
  // would be found at position 0, which is why it is ruled out on its own.
  return !counterpart.empty() && counterpart != "REGULARIZACI" &&
         (number(entry, "FACTURA") != 0 || number(entry, "NFACTICK") != 0) && !base::allTrim(text(entry, "DOCUMENTO")).empty() &&
         !series.empty() && std::string_view("ABCRZ").find(series) != std::string_view::npos;
}

// The order is part of the step. The closings come first because cash movements and tickets look
// up their date, counter and series in the converted Cierre; the tickets come before their lines,
// which take the agent from them.
void PROCESOS2(const std::string& destinationCompany, const std::string& originCompany) {
  const Folders f = stepFolders(destinationCompany, originCompany);
  closings(f);
  closedCashMovements(f);
  // The tables do not move the meter, so these calls are its whole advance: eight in a run, one of
  // them at the end of pendingEntries. A path that skipped one would leave the meter short.
  SETMTR();
  closedTickets(f);
  // Runs between the tickets and their lines: it needs the converted HTicketT, whose closing date
  // and counter it fills in.
  closeTicketsOfClosings(f);
  closedTicketLines(f);
  ticketClientData(f);
  SETMTR();
  openCashMovements(f);
  openTickets(f);
  pendingEntries(f);

  (void)accumulateStockFigures(f.company);
  // The figures, the delivery notes and the client risk are worked out from the company folder of
  // the destination, so they come after all the tables above.
  SETMTR();
  SETMTR();
  (void)markInvoicedDeliveryNotes(f.company);
  SETMTR();
  (void)recomputeClientRisk(f.company);
  // The provinces may still be open in some area at this point; when they are not, there is
  // nothing to close.
  if (dbf::WorkArea* provinces = dbf::areaOf("Provincias")) dbf::closeArea(provinces->number());
  SETMTR();
  SETMTR();
}

void registerPointOfSaleStep() {
  // The 2 is the number of arguments, and the lambdas read a[0] and a[1] on the strength of it:
  // destination first, then origin.
  registerStep("PROCESOS2", 2, [](const std::vector<std::string>& a) { PROCESOS2(a[0], a[1]); });
  registerStep("PROCESOSRUTAS", 2, [](const std::vector<std::string>& a) { PROCESOSRUTAS(a[0], a[1]); });
}

}  // namespace update2011
