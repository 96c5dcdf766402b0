// The planning calendar's tables and rules (contract in planning.h).
//
// Sections:
//   1. Plan values, concepts and swatches
//   2. Creating the tables
//   3. Dates of a plan's year
//   4. Reading, storing, finding and locking plans
//   5. The agenda's indexes
#include "services/planning.h"


#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "os/file.h"

namespace services {

// =============================================================================================
// 1. Plan values, concepts and swatches
// =============================================================================================

char PlanValues::key(int nMonth, int nDay) const {
  if (nMonth < 1 || nMonth > 12 || nDay < 1) return ' ';
  const std::string& month = aMeses[static_cast<std::size_t>(nMonth - 1)];
  return static_cast<std::size_t>(nDay) <= month.size() ? month[static_cast<std::size_t>(nDay - 1)] : ' ';
}

void PlanValues::setKey(int nMonth, int nDay, char cKey) {
  if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > kPlanDays) return;
  std::string& month = aMeses[static_cast<std::size_t>(nMonth - 1)];
  if (month.size() < static_cast<std::size_t>(kPlanDays)) month.resize(kPlanDays, ' ');
  month[static_cast<std::size_t>(nDay - 1)] = cKey;
}

const std::vector<PlanConcept>& defaultConcepts() {
  static const std::vector<PlanConcept> concepts = {
      {'A', "Festivo nacional", 128}, {'B', "Festivo local", 65535}, {'C', "Laborales", 8421504},
      {'D', "Sábado", 16711680},      {'E', "Domingo", 8388608},     {'H', "", 0},
      {'I', "", 8388736},             {'J', "", 16711935},           {'K', "", 8421376},
      {'L', "", 16776960},            {'M', "", 255},                {'N', "", 32768},
      {'O', "", 65280},               {'P', "", 16777215},           {'Q', "", 12632256},
      {'R', "", 32896},
  };
  return concepts;
}

const std::array<PlanSwatch, 16>& planSwatches() {
  static const std::array<PlanSwatch, 16> swatches = {{
      {"BM_NEGRO", 0},           {"BM_ROSA", 8388736},      {"BM_ROSACLARO", 16711935}, {"BM_CYAN", 8421376},
      {"BM_CYANCLARO", 16776960}, {"BM_ROJOCLARO", 255},    {"BM_VERDE", 32768},        {"BM_VERDECLARO", 65280},
      {"BM_BLANCO", 16777215},   {"BM_GRIS", 12632256},     {"BM_MARRON", 32896},       {"BM_ROJO", 128},
      {"BM_AMARILLO", 65535},    {"BM_GRISCLARO", 8421504}, {"BM_AZUL", 8388608},       {"BM_AZULCLARO", 16711680},
  }};
  return swatches;
}

std::string swatchName(std::uint32_t nColor) {
  for (const PlanSwatch& s : planSwatches())
    if (s.nColor == nColor) return s.cName;
  return {};
}

std::string plansTablePath() { return frame::CPATHSTART() + "PlannWin"; }
std::string conceptsTablePath() { return frame::CPATHSTART() + "ConcPlan"; }

// =============================================================================================
// 2. Creating the tables
// =============================================================================================

namespace {

std::vector<dbf::FieldSpec> plansStructure() {
  std::vector<dbf::FieldSpec> fields = {{"cTitulo", 'C', kPlanTitleWidth, 0}, {"cAnio", 'C', kPlanYearWidth, 0}};
  for (int m = 1; m <= 12; ++m) fields.push_back({"Mes" + std::to_string(m), 'C', kPlanDays, 0});
  return fields;
}

const std::vector<dbf::FieldSpec>& conceptsStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"cConcep", 'C', 20, 0}, {"nColor", 'N', 12, 0}, {"cClave", 'C', 1, 0}};
  return fields;
}

struct TagSpec {
  const char* cTag;
  const char* cKey;
};
constexpr TagSpec kPlansTags[] = {{"PlanWTit", "Upper( cTitulo )"}, {"PlanWAni", "cAnio"}};
constexpr TagSpec kConceptsTags[] = {{"PlanWCon", "cClave"}};

// Opens the table exclusively in a new area, runs `work` with it current and closes it; the area
// current before is selected again. False when it does not open or the work fails.
template <typename Work>
bool withExclusive(const std::string& path, Work work) {
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(path, true, 1)) {
    (void)dbf::selectArea(previous);
    return false;
  }
  dbf::WorkArea* area = dbf::currentArea();
  const int number = area->number();
  const bool done = work(*area);
  const bool closed = dbf::closeArea(number);
  (void)dbf::selectArea(previous);
  return done && closed;
}

template <std::size_t N>
bool buildTags(dbf::WorkArea& area, const TagSpec (&tags)[N]) {
  for (const TagSpec& t : tags)
    if (!area.createTag(t.cTag, t.cKey)) return false;
  return area.setOrderNumber(1);
}

// A table is created only where none is: a file that exists is never replaced.
bool createFresh(const std::string& path, const std::vector<dbf::FieldSpec>& fields) {
  (void)os::eraseFile(frame::indexFileOf(path));  // an old index of a table that is gone
  return dbf::createTable(path, fields);
}

}  // namespace

bool CREAPLANNWIN() {
  const std::string plans = plansTablePath();
  const std::string concepts = conceptsTablePath();
  bool ok = true;
  if (!os::fileExists(plans + ".dbf")) {
    ok = createFresh(plans, plansStructure()) &&
         withExclusive(plans, [](dbf::WorkArea& a) { return buildTags(a, kPlansTags); }) && ok;
  }
  if (!os::fileExists(concepts + ".dbf")) {
    ok = createFresh(concepts, conceptsStructure()) && withExclusive(concepts, [](dbf::WorkArea& a) {
           return buildTags(a, kConceptsTags) && AADCONCEP();
         }) && ok;
  }
  if (os::fileExists(plans + ".dbf") && !os::fileExists(frame::indexFileOf(plans))) {
    (void)frame::CHECKMDX(plans);
    ok = withExclusive(plans, [](dbf::WorkArea& a) { return buildTags(a, kPlansTags); }) && ok;
  }
  if (os::fileExists(concepts + ".dbf") && !os::fileExists(frame::indexFileOf(concepts))) {
    (void)frame::CHECKMDX(concepts);
    ok = withExclusive(concepts, [](dbf::WorkArea& a) { return buildTags(a, kConceptsTags); }) && ok;
  }
  return ok;
}

bool AADCONCEP() {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  for (const PlanConcept& c : defaultConcepts()) {
    if (!area->append()) return false;
    const bool written = area->fieldPut("cConcep", base::Value(c.cConcep)) &&
                         area->fieldPut("nColor", base::Value(static_cast<double>(c.nColor))) &&
                         area->fieldPut("cClave", base::Value(std::string(1, c.cClave)));
    // Unlocking writes the record out: its refusal is the record's.
    const bool stored = area->unlock();
    if (!written || !stored) return false;
  }
  return area->commit();
}

std::vector<PlanConcept> readConcepts(std::string_view cAlias) {
  std::vector<PlanConcept> out;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return out;
  const std::uint32_t recno = area->recNo();
  for (bool more = area->goTop(); more && !area->eof(); (void)area->skip()) {
    PlanConcept c;
    base::Value v;
    if (area->fieldGet("cClave", v) && v.isText() && !v.text().empty()) c.cClave = v.text()[0];
    if (area->fieldGet("cConcep", v) && v.isText()) c.cConcep = base::trim(v.text());
    if (area->fieldGet("nColor", v) && v.isNumber() && v.number() >= 0)
      c.nColor = static_cast<std::uint32_t>(v.number());
    out.push_back(std::move(c));
  }
  (void)area->goTo(recno);
  return out;
}

// =============================================================================================
// 3. Dates of a plan's year
// =============================================================================================

namespace {

// The year of a cAnio text: 1 to 9999 written in digits (blanks around them allowed); 0 otherwise.
int yearOf(std::string_view cYear) {
  const std::string digits = base::allTrim(cYear);
  if (digits.empty() || digits.size() > 4) return 0;
  int year = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    year = year * 10 + (c - '0');
  }
  return year;
}

}  // namespace

base::Date DFECHA(int nDay, int nMonth, std::string_view cYear) {
  const int year = yearOf(cYear);
  if (year == 0) return {};
  return base::makeDate(year, nMonth, nDay);
}

std::string CDEVLETRA(int nDay, int nMonth, std::string_view cYear) {
  const base::Date d = DFECHA(nDay, nMonth, cYear);
  if (d.isEmpty()) return {};
  // DoW() counts from Sunday (1); the letters from Monday.
  static constexpr const char* kLetters = "LMXJVSD";
  return std::string(1, kLetters[(base::dow(d) + 5) % 7]);
}

void CREACAL(std::string_view cYear, PlanValues& values) {
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= kPlanDays; ++d) {
      const base::Date date = DFECHA(d, m, cYear);
      if (date.isEmpty()) continue;
      const int weekday = base::dow(date);
      values.setKey(m, d, weekday == 7 ? 'D' : weekday == 1 ? 'E' : 'C');
    }
  }
  values.cAnio = base::padR(cYear, kPlanYearWidth);
}

// =============================================================================================
// 4. Reading, storing, finding and locking plans
// =============================================================================================

namespace {

std::string fieldText(dbf::WorkArea& area, std::string_view name, int width) {
  base::Value v;
  if (!area.fieldGet(name, v) || !v.isText()) return std::string(static_cast<std::size_t>(width), ' ');
  return base::padR(v.text(), width);
}

// Selects an area for the length of a scope and selects the one before again.
class SelectedArea {
 public:
  explicit SelectedArea(int number) : previous_(dbf::currentAreaNumber()) { (void)dbf::selectArea(number); }
  ~SelectedArea() { (void)dbf::selectArea(previous_); }
  SelectedArea(const SelectedArea&) = delete;
  SelectedArea& operator=(const SelectedArea&) = delete;

 private:
  int previous_;
};

}  // namespace

PlanValues readPlan(dbf::WorkArea& area) {
  PlanValues values;
  if (area.eof()) return values;
  values.cTitulo = fieldText(area, "cTitulo", kPlanTitleWidth);
  values.cAnio = fieldText(area, "cAnio", kPlanYearWidth);
  for (int m = 1; m <= 12; ++m)
    values.aMeses[static_cast<std::size_t>(m - 1)] = fieldText(area, "Mes" + std::to_string(m), kPlanDays);
  return values;
}

namespace {

bool writePlan(dbf::WorkArea& area, const PlanValues& values) {
  bool written = area.fieldPut("cTitulo", base::Value(base::padR(values.cTitulo, kPlanTitleWidth))) &&
                 area.fieldPut("cAnio", base::Value(base::padR(values.cAnio, kPlanYearWidth)));
  for (int m = 1; m <= 12 && written; ++m)
    written = area.fieldPut("Mes" + std::to_string(m),
                            base::Value(base::padR(values.aMeses[static_cast<std::size_t>(m - 1)], kPlanDays)));
  return written;
}

}  // namespace

PlanStore ACTPLANN(std::string_view cAlias, const PlanValues& values, bool lNew, bool lZoom) {
  if (lZoom) return {true, {}};
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return {false, kPlanNotStoredText};
  SelectedArea selected(area->number());
  if (lNew) {
    if (!frame::LNETRECADD()) return {false, kPlanNotAddedText};
  } else if (area->eof()) {
    return {false, kPlanNotStoredText};
  } else if (!frame::LNETRECLOCK()) {
    return {false, {}};  // the lock said why
  }
  const PlanValues before = lNew ? PlanValues{} : readPlan(*area);
  bool written = writePlan(*area, values);
  if (!written) {
    // Nothing half-made stays: the new record goes again, a changed plan gets its values back.
    if (lNew) (void)area->deleteRecord();
    else (void)writePlan(*area, before);
  }
  written = area->commit() && written;
  (void)area->unlock();
  if (!written) return {false, kPlanNotStoredText};
  return {true, {}};
}

std::string planTitleKey(std::string_view cTitulo) {
  return base::padR(base::upper(base::trim(cTitulo)), kPlanTitleWidth);
}

bool LEXISTEP(std::string_view cKey, std::string_view cMessage) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  const std::uint32_t recno = area->recNo();
  const bool found = area->seek(base::Value(std::string(cKey)), false);
  (void)area->goTo(recno);
  if (found) frame::MsgStop(base::Value(std::string(cMessage)), base::Value("Valor no aceptado"));
  return found;
}

bool SEEPLAN(std::string_view cAlias, int nOrder, std::string_view cText) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return false;
  const std::uint32_t recno = area->recNo();
  const int order = area->orderNumber();
  (void)area->setOrderNumber(nOrder == 2 ? 2 : 1);
  bool found = false;
  if (nOrder == 2) {
    found = area->seek(base::Value(base::padR(base::allTrim(cText), kPlanYearWidth)), false);
  } else {
    // The whole title first: a plan whose title is the text wins over one that only begins with it.
    found = area->seek(base::Value(planTitleKey(cText)), false) ||
            area->seek(base::Value(base::upper(base::trim(cText))), false);
  }
  const std::uint32_t at = area->recNo();
  (void)area->setOrderNumber(order);
  if (found) {
    (void)area->goTo(at);
    return true;
  }
  (void)area->goTo(recno);
  frame::MsgInfo(base::Value("Registro no localizado"), base::Value("Información"));
  return false;
}

bool PlanLock::acquire(std::string_view cAlias) {
  release();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area || area->eof()) return false;
  SelectedArea selected(area->number());
  if (!frame::LNETRECLOCK()) return false;
  alias_ = std::string(cAlias);
  recno_ = area->recNo();
  return true;
}

void PlanLock::release() {
  if (recno_ == 0) return;
  if (dbf::WorkArea* area = dbf::areaOf(alias_)) {
    // Unlock() drops every lock of the area; the dialog holds no other lock on the plans.
    (void)area->unlock();
  }
  recno_ = 0;
  alias_.clear();
}

// =============================================================================================
// 5. The agenda's indexes
// =============================================================================================

const std::vector<AgendaTable>& agendaTables() {
  // The tag names and key texts are as the applications' files hold them, quirks included: FmtAge2's
  // tag is named "FmtAge3" and the postcode key ends in a blank. Programs open these tags by name.
  static const std::vector<AgendaTable> tables = {
      {"Agenda", {{"Agenda", "Upper( cApellidos )"}, {"AgeCla", "cClave"}, {"AgePos", "cCodPostal "}}},
      {"FmtAge1", {{"FmtAge1", "nCodFmt"}}},
      {"FmtAge2", {{"FmtAge3", "nCodFmt"}}},
      {"FmtAge3", {{"FmtAge3", "nCodFmt"}}},
  };
  return tables;
}

bool NTXAGENDA() {
  bool ok = true;
  for (const AgendaTable& t : agendaTables()) {
    const std::string path = frame::CPATHSTART() + t.cName;
    if (!os::fileExists(path + ".Dbf")) continue;
    // The old index goes only once the table is held exclusively: erasing it first would pull it from
    // under a user who has the table open.
    (void)frame::CHECKMDX(path);
    ok = withExclusive(path, [&t](dbf::WorkArea& area) {
           if (!area.deleteAllTags() || !area.pack()) return false;
           for (const AgendaTag& tag : t.aTags)
             if (!area.createTag(tag.cTag, tag.cKey)) return false;
           return true;
         }) && ok;
  }
  return ok;
}

}  // namespace services
