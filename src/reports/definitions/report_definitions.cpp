// Report definitions (contract in report_definitions.h).
#include "reports/definitions/report_definitions.h"

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "dictionary/visibility.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"
#include "frame/users_state.h"
#include "reports/definitions/common.h"
#include "reports/definitions/wait_box.h"

namespace reports {

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;

// Width of each of the two access fields. Entries are three characters and 200 is no multiple of
// three, so the 67th entry (positions 198 to 200) straddles both fields: join the halves before
// looking for a user.
constexpr std::size_t kAccessHalf = 200;

std::string upperTrim(std::string_view s) { return base::upper(base::allTrim(s)); }

// A detail table of a report and whether its key carries the document kind.
struct DetailTable {
  std::string alias;
  // When true, rows are sought by reportDocKey (code padded to 10 plus "I") and the walk also
  // stops at another INFDOC.
  bool withDoc;
};

// Columnas, Condicio, Inicial, CnfColum and Recol, in that order, from the given aliases or the set.
std::vector<DetailTable> detailTables(const std::vector<std::string>& aAliases) {
  // Anything but exactly five aliases, such as the empty list DelInforme and duplicateReport pass,
  // means the tables of the dictionary set.
  const bool given = aAliases.size() == 5;
  auto pick = [&](std::size_t i, SetTable t) { return given ? aAliases[i] : TDictQZ::alias(t); };
  return {{pick(0, SetTable::Columnas), false},
          {pick(1, SetTable::Condicio), true},
          {pick(2, SetTable::Inicial), true},
          {pick(3, SetTable::CnfColum), false},
          {pick(4, SetTable::Recol), true}};
}

// The record numbers of a report's rows in a detail table (order 1 of each is keyed by the code).
std::vector<std::uint32_t> detailRecords(const DetailTable& table, std::string_view cCode) {
  // Only record numbers are gathered here, so callers can delete or append afterwards without
  // disturbing an index walk in progress.
  std::vector<std::uint32_t> out;
  AreaKeeper keep(table.alias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  const std::string code = upperTrim(cCode);
  // The padding to 10 keeps a short code from meeting a longer one that begins with it: "AB" is
  // sought as "AB" and eight blanks, which "ABC" does not match.
  const std::string key = table.withDoc ? reportDocKey(code) : base::padR(code, 10);
  for (bool ok = area->seek(base::Value(key), false); ok && !area->eof(); ok = area->skip()) {
    if (fieldKey("INFORME") != code) break;
    if (table.withDoc && fieldKey("INFDOC") != "I") break;
    out.push_back(area->recNo());
  }
  return out;
}

// Seeks a report by code in order 1 of cAlias, which is selected; false when absent.
bool seekReport(std::string_view cAlias, std::string_view cCode) {
  // Order 1 and the moved record pointer stay in force afterwards, found or not, so callers hold
  // an AreaKeeper around the call.
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr || !dbf::selectArea(area->number())) return false;
  (void)area->setOrderNumber(1);
  return area->seek(base::Value(base::upper(base::allTrim(cCode))), false);
}

// Only a logical .F. from the hook refuses; an answer of any other type, nil included, admits the
// code.
bool isAdmitted(const char* hook, const std::string& code) {
  base::Value arg(code);
  const base::Value answer = frame::callHook(hook, base::Args(&arg, 1));
  return !answer.isLogical() || answer.logical();
}

// Judges the current row of the selected area, so the caller must have selected the table and
// positioned it first.
bool isVisible() {
  return dictionary::isRowVisible(fieldValue("PRODUCTOS").textOr({}), dictionary::dictionaryClassData().lDebug);
}

bool put(dbf::WorkArea* area, std::string_view field, const base::Value& value) {
  return area->fieldPut(field, value);
}

// Appends record copies to a table with the report's code (and kind "I" where the table has it).
bool appendCopies(std::string_view cAlias, const std::vector<base::Value>& copies, std::string_view cCode) {
  // One failed copy does not stop the others; it only turns the result false. The call stands
  // before "&& ok" throughout so that it still runs after an earlier failure.
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  bool ok = true;
  for (const base::Value& copy : copies) {
    if (!frame::LNETRECADD()) {
      ok = false;
      continue;
    }
    // The copied fields go in first and the key fields after them; in the other order the copy
    // would put the source report's code back over the new one.
    ok = frame::ACAMPOSGRABA(copy, false) && ok;
    ok = put(area, "INFORME", base::Value(std::string(cCode))) && ok;
    if (area->fieldPos("INFDOC") > 0) ok = put(area, "INFDOC", base::Value("I")) && ok;
    ok = area->commit() && ok;
    ok = area->unlock() && ok;
  }
  return ok;
}

std::vector<base::Value> copiesOf(std::string_view cAlias, const std::vector<std::uint32_t>& recnos) {
  std::vector<base::Value> out;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return out;
  // Works on the area without selecting it, and returns to this record once the copies are taken.
  const std::uint32_t keep = area->recNo();
  for (std::uint32_t r : recnos)
    if (area->goTo(r)) out.push_back(frame::recordCopy(*area));
  (void)area->goTo(keep);
  return out;
}

// Deletes the given records of a table, each under its own lock.
bool deleteRecords(std::string_view cAlias, const std::vector<std::uint32_t>& recnos) {
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  bool ok = true;
  for (std::uint32_t r : recnos) {
    // A row that cannot be reached or locked is left in place and reported through the result,
    // while the remaining rows are still deleted.
    if (!area->goTo(r) || !frame::LNETRECLOCK()) {
      ok = false;
      continue;
    }
    ok = area->deleteRecord() && ok;
    ok = area->unlock() && ok;
  }
  return ok;
}

// The rows of a work copy (all of them, in its order), optionally of one condition type.
std::vector<base::Value> workRows(std::string_view cAlias, std::string_view cType = {}) {
  std::vector<base::Value> out;
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  // The order of this walk becomes the order in which appendCopies adds the rows to the stored
  // table.
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip()) {
    if (!cType.empty() && fieldKey("TIPO") != cType) continue;
    out.push_back(frame::recordCopy(*area));
  }
  return out;
}

// Writes to the current record of area, which the caller must have locked; commit and unlock are
// the caller's too. Codes are stored in upper case, descriptions and titles as typed. INFMASTER
// and the access fields are not touched here.
bool writeDefinition(dbf::WorkArea* area, const ReportDefinition& d) {
  bool ok = true;
  ok = put(area, "INFORME", base::Value(base::upper(d.cInforme))) && ok;
  ok = put(area, "CATEGORIA", base::Value(base::upper(d.cCategoria))) && ok;
  ok = put(area, "TABLAMAST", base::Value(base::upper(d.cTablaMast))) && ok;
  ok = put(area, "DESCRIPC", base::Value(d.cDescripc)) && ok;
  ok = put(area, "CABECERA", base::Value(base::upper(d.cCabecera))) && ok;
  ok = put(area, "TITULO", base::Value(d.cTitulo)) && ok;
  ok = put(area, "DESDE", base::Value(d.cDesde)) && ok;
  ok = put(area, "HASTA", base::Value(d.cHasta)) && ok;
  ok = put(area, "LJUMP", base::Value(d.lJump)) && ok;
  ok = put(area, "MARGEN", base::Value(d.nMargen)) && ok;
  ok = put(area, "LINEASR", base::Value(d.nLineasR)) && ok;
  ok = put(area, "FNT_TIT", base::Value(d.nFntTit)) && ok;
  ok = put(area, "FNT_LIN", base::Value(d.nFntLin)) && ok;
  ok = put(area, "FNT_SUB", base::Value(d.nFntSub)) && ok;
  ok = put(area, "FNT_TOT", base::Value(d.nFntTot)) && ok;
  ok = put(area, "DESGLOSE", base::Value(d.lDesglose)) && ok;
  ok = put(area, "PRODUCTOS", base::Value(d.cProductos)) && ok;
  ok = put(area, "MAESTRO", base::Value(d.lMaestro)) && ok;
  ok = put(area, "SUBCAT", base::Value(base::upper(d.cSubCat))) && ok;
  ok = put(area, "DIRECTO", base::Value(d.lDirecto)) && ok;
  return ok;
}

}  // namespace

// ---- Access list ----------------------------------------------------------------------------------

std::string joinAccessList(std::string_view cAcceso1, std::string_view cAcceso2) {
  // Removing every blank closes the gap that field padding leaves between the halves and at the
  // end; the three-character steps of the readers depend on this, so an entry must hold no blank
  // of its own.
  std::string list = std::string(cAcceso1) + std::string(cAcceso2);
  std::erase(list, ' ');
  return list;
}

// An entry is two characters of user code and one of level. In "011022", user "02" fails at
// position 0 ("01"), matches at position 3 and gets the '2' at position 5. User "00" has level '2'
// without an entry; a user not listed, or an entry cut off before its level, gives '0'.
char accessLevelIn(std::string_view cList, std::string_view cUser) {
  const std::string user = upperTrim(cUser);
  if (user == "00") return '2';
  for (std::size_t pos = 0; pos + 1 < cList.size(); pos += 3) {
    if (base::upper(cList.substr(pos, 2)) == user) return pos + 2 < cList.size() ? cList[pos + 2] : '0';
  }
  return '0';
}

// An existing entry gets its level replaced where it stands, otherwise a new one goes at the end:
// "011" with user "02" and level '2' becomes "011022". The length is not checked here, so
// accessListFull must be asked first.
std::string withAccessLevel(std::string_view cList, std::string_view cUser, char cLevel) {
  std::string list(cList);
  const std::string user = upperTrim(cUser);
  for (std::size_t pos = 0; pos + 1 < list.size(); pos += 3) {
    if (base::upper(list.substr(pos, 2)) == user) {
      if (pos + 2 < list.size())
        list[pos + 2] = cLevel;
      else
        list.push_back(cLevel);
      return list;
    }
  }
  return list + user + cLevel;
}

// A user already listed needs no extra room, as withAccessLevel only replaces the level. For a new
// user the limit is 400 characters: 396 plus 3 gives 399 and fits, 399 plus 3 gives 402 and is
// full.
bool accessListFull(std::string_view cList, std::string_view cUser) {
  const std::string user = upperTrim(cUser);
  for (std::size_t pos = 0; pos + 1 < cList.size(); pos += 3)
    if (base::upper(std::string(cList.substr(pos, 2))) == user) return false;
  return cList.size() + 3 > 2 * kAccessHalf;
}

// Cuts by position and not by entry; joinAccessList puts a divided entry together again.
// Characters beyond 400 are dropped, hence the earlier check for a full list.
std::pair<std::string, std::string> splitAccessList(std::string_view cList) {
  const std::string_view first = cList.substr(0, std::min(cList.size(), kAccessHalf));
  const std::string_view rest = cList.size() > kAccessHalf ? cList.substr(kAccessHalf) : std::string_view();
  return {std::string(first), std::string(rest.substr(0, std::min(rest.size(), kAccessHalf)))};
}

// Answers for the record cAlias stands on; there is no seek. The first character of a non-empty
// text from CACCESOINFORME takes precedence, and without such an answer the access list of the
// record decides for the current user. A table that is not open gives '0'.
char reportLevel(std::string_view cAlias) {
  base::Value args[1] = {base::Value(std::string(cAlias))};
  if (const std::optional<base::Value> level = base::tryCallFunction("CACCESOINFORME", base::Args(args, 1));
      level && level->isText() && !level->text().empty())
    return level->text()[0];
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return '0';
  base::Value a1, a2;
  (void)area->fieldGet("ACCESO1", a1);
  (void)area->fieldGet("ACCESO2", a2);
  return accessLevelIn(joinAccessList(a1.textOr({}), a2.textOr({})), frame::CCODUSER());
}

// The code "ab" gives "AB", eight blanks and "I", eleven characters in all.
std::string reportDocKey(std::string_view cCode) { return base::padR(upperTrim(cCode), 10) + "I"; }

// ---- Save -----------------------------------------------------------------------------------------

ReportDefinition readDefinition(std::string_view cAlias) {
  // Reads the record the table stands on, so position it first; a closed table gives a default
  // definition. A value of an unexpected type reads as empty text, 0 or false.
  ReportDefinition d;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return d;
  auto text = [area](const char* f) {
    base::Value v;
    (void)area->fieldGet(f, v);
    // Only trailing blanks go; leading ones belong to the text.
    return base::rTrim(v.textOr({}));
  };
  auto num = [area](const char* f) {
    base::Value v;
    (void)area->fieldGet(f, v);
    return static_cast<int>(v.numberOr(0));
  };
  auto flag = [area](const char* f) {
    base::Value v;
    (void)area->fieldGet(f, v);
    return v.logicalOr(false);
  };
  d.cInforme = text("INFORME");
  d.cCategoria = text("CATEGORIA");
  d.cTablaMast = text("TABLAMAST");
  d.cDescripc = text("DESCRIPC");
  d.cCabecera = text("CABECERA");
  d.cTitulo = text("TITULO");
  d.cDesde = text("DESDE");
  d.cHasta = text("HASTA");
  d.lJump = flag("LJUMP");
  d.nMargen = num("MARGEN");
  d.nLineasR = num("LINEASR");
  d.nFntTit = num("FNT_TIT");
  d.nFntLin = num("FNT_LIN");
  d.nFntSub = num("FNT_SUB");
  d.nFntTot = num("FNT_TOT");
  d.lDesglose = flag("DESGLOSE");
  d.cProductos = text("PRODUCTOS");
  d.lMaestro = flag("MAESTRO");
  d.cSubCat = text("SUBCAT");
  d.lDirecto = flag("DIRECTO");
  return d;
}

// def is changed for the caller too: a subcategory that is refused comes back blank, and a new
// report gets the default font in its four font fields.
bool GuardaInforme(ReportDefinition& def, bool lEdit, const DefinitionWork& work, int nDefaultFont) {
  // The checks on the input come before any lock or append, so a refusal here leaves the tables
  // unchanged.
  if (base::isBlank(def.cInforme) || base::isBlank(def.cCategoria) || base::isBlank(def.cTablaMast) ||
      base::isBlank(def.cDescripc)) {
    frame::MsgStop(base::Value(kFirstPageText), base::Value("Atención"));
    return false;
  }
  if (!base::isBlank(def.cSubCat)) {
    AreaKeeper keep(TDictQZ::alias(SetTable::SubCat));
    bool belongs = false;
    if (keep.isOpen()) {
      dbf::WorkArea* sub = dbf::currentArea();
      (void)sub->setOrderNumber(2);
      // Order 2 is sought by category padded to 5 plus subcategory: category "AB" with subcategory
      // "X" gives "AB   X". If the subcategory table is not open, belongs stays false and the save
      // is refused.
      belongs = sub->seek(base::Value(base::upper(base::padR(base::allTrim(def.cCategoria), 5) + base::allTrim(def.cSubCat))),
                          false);
    }
    if (!belongs) {
      frame::MsgStop(base::Value(kBadSubcategoryText), base::Value("Atención"));
      def.cSubCat.clear();
      return false;
    }
  }

  const std::string informes = TDictQZ::alias(SetTable::Informes);
  AreaKeeper keep(informes);
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  const std::string code = upperTrim(def.cInforme);
  bool accessStored = true;
  if (lEdit) {
    // An edit needs the code to exist already and its row to be locked; failing either, it ends
    // without a message and before the detail rows are touched.
    if (!seekReport(informes, code) || !frame::LNETRECLOCK()) return false;
  } else {
    def.nFntTit = def.nFntLin = def.nFntSub = def.nFntTot = nDefaultFont;
    if (!frame::LNETRECADD()) return false;
    // A new report starts as its own master; relateReports is what places it under another.
    accessStored = put(area, "INFMASTER", base::Value(code));
    base::Value a1, a2;
    (void)area->fieldGet("ACCESO1", a1);
    (void)area->fieldGet("ACCESO2", a2);
    // The list is taken from the added row itself, so entries it already carries are kept and the
    // creator's is added to them with level '2'.
    const std::string list = joinAccessList(a1.textOr({}), a2.textOr({}));
    if (accessListFull(list, frame::CCODUSER())) {
      // No room for the creator's entry: the new row goes again rather than lose it.
      (void)area->deleteRecord();
      (void)area->unlock();
      frame::MsgStop(base::Value(kAccessListFullText), base::Value("Atención"));
      return false;
    }
    const auto halves = splitAccessList(withAccessLevel(list, frame::CCODUSER(), '2'));
    accessStored = put(area, "ACCESO1", base::Value(halves.first)) &&
                   put(area, "ACCESO2", base::Value(halves.second)) && accessStored;
  }
  bool ok = accessStored && writeDefinition(area, def);
  ok = area->commit() && ok;
  ok = area->unlock() && ok;

  // The conditions of each type whose builder changed something, then the initial functions.
  const std::string condicio = TDictQZ::alias(SetTable::Condicio);
  // The position of a type here is its index in work.alChanged, so the two must stay in the same
  // order.
  static const char* const kTypes[4] = {"A", "B", "C", "D"};
  for (std::size_t i = 0; i < 4; ++i) {
    // A type that was not changed, or a save without a work copy, leaves the stored conditions as
    // they are.
    if (!work.alChanged[i] || work.cCondicioAlias.empty()) continue;
    std::vector<std::uint32_t> old;
    {
      AreaKeeper c(condicio);
      // detailRecords lists the report's conditions of all types, so TIPO has to be checked row by
      // row; otherwise saving type "A" would also delete the rows of "B", "C" and "D".
      for (std::uint32_t r : detailRecords({condicio, true}, code)) {
        if (c.isOpen() && dbf::currentArea()->goTo(r) && fieldKey("TIPO") == kTypes[i]) old.push_back(r);
      }
    }
    // The old rows were listed before the new ones are added, so the deletion cannot reach the
    // replacements.
    ok = deleteRecords(condicio, old) && ok;
    ok = appendCopies(condicio, workRows(work.cCondicioAlias, kTypes[i]), code) && ok;
  }
  // The initial functions have no change flag: whenever a work copy is given they are replaced as
  // a whole, and an empty copy removes them all.
  if (!work.cInicialAlias.empty()) {
    const std::string inicial = TDictQZ::alias(SetTable::Inicial);
    ok = deleteRecords(inicial, detailRecords({inicial, true}, code)) && ok;
    ok = appendCopies(inicial, workRows(work.cInicialAlias), code) && ok;
  }
  return ok;
}

// ---- Delete ---------------------------------------------------------------------------------------

bool deleteReportDetails(std::string_view cCode, const std::vector<std::string>& aAliases) {
  bool ok = true;
  // The deletion is written before "&& ok", so a failure in one table does not keep the next ones
  // from being cleared.
  for (const DetailTable& table : detailTables(aAliases))
    ok = deleteRecords(table.alias, detailRecords(table, cCode)) && ok;
  return ok;
}

bool DelInforme() {
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  dbf::WorkArea* area = dbf::areaOf(informes);
  // The report to delete is the one the table stands on; at end of file there is none.
  if (area == nullptr || area->eof()) return false;
  // Only level '2' may delete, the level GuardaInforme gives to the creator of a report.
  if (reportLevel(informes) != '2') {
    frame::MsgStop(base::Value(kNoDeleteText), base::Value(kDeniedTitle));
    return false;
  }
  base::Value code;
  (void)area->fieldGet("INFORME", code);
  const std::string cCode = code.textOr({});
  {
    // The question only: the rows are deleted below, all of them under their locks.
    const int previous = dbf::currentAreaNumber();
    (void)dbf::selectArea(area->number());
    const bool confirmed = frame::LDELRECORD(nullptr, false);
    (void)dbf::selectArea(previous);
    if (!confirmed) return false;
  }

  // The header's lock is held from the first detail row to the header itself, and every detail row
  // is locked before any is deleted: a report is either whole or gone, never a header without its
  // lines or lines without their header.
  const std::uint32_t header = area->recNo();
  // Nothing has been deleted at this point, so a refused lock leaves the report whole.
  if (!area->rLock(header, true)) {
    frame::MsgStop(base::Value(kDeleteLockedText), base::Value("Atención"));
    return false;
  }
  struct Locked {
    dbf::WorkArea* area;
    std::vector<std::uint32_t> recnos;
  };
  // Area and record numbers are kept together so that the deletion below works on exactly the rows
  // that were locked, without a second search.
  std::vector<Locked> details;
  bool locked = true;
  for (const DetailTable& table : detailTables({})) {
    dbf::WorkArea* d = dbf::areaOf(table.alias);
    if (d == nullptr) continue;
    Locked entry{d, detailRecords(table, cCode)};
    // After the first refusal the short circuit asks for no more locks.
    for (std::uint32_t r : entry.recnos) locked = locked && d->rLock(r, true);
    // The entry is stored even when one of its locks was refused, since releaseAll unlocks only
    // the areas listed in details.
    details.push_back(std::move(entry));
    if (!locked) break;
  }
  auto releaseAll = [&] {
    for (const Locked& l : details) (void)l.area->unlock();
    (void)area->unlock();
  };
  if (!locked) {
    releaseAll();
    frame::MsgStop(base::Value(kDeleteLockedText), base::Value("Atención"));
    return false;
  }
  bool ok = true;
  for (const Locked& l : details) {
    const std::uint32_t keep = l.area->recNo();
    // The deletion comes before "&& ok", so the other rows are still tried after a failure.
    for (std::uint32_t r : l.recnos) ok = l.area->goTo(r) && l.area->deleteRecord() && ok;
    ok = l.area->commit() && ok;
    (void)l.area->goTo(keep);
  }
  // The header goes last, and only when each detail deletion and commit succeeded; otherwise it
  // stays and the failure is reported.
  if (ok) {
    ok = area->goTo(header) && area->deleteRecord() && area->commit();
  }
  // The locks are released only after the commits, whether the deletion succeeded or not.
  releaseAll();
  if (!ok) {
    frame::MsgStop(base::Value(kDeleteFailedText), base::Value("Atención"));
    return false;
  }
  // The browse stays on a live row: the next one, or the last when it was the last.
  if (!area->skip() || area->eof()) (void)area->goBottom();
  return true;
}

// ---- Duplicate ------------------------------------------------------------------------------------

bool duplicateReport(const DuplicateRequest& request, bool lDebug) {
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  const std::string source = upperTrim(request.cSource);
  const std::string target = upperTrim(request.cNewCode);
  if (target.empty()) return false;
  base::Value copy;
  {
    AreaKeeper keep(informes);
    // The new code must be free and the source must exist; both are settled before anything is
    // written.
    if (!keep.isOpen() || seekReport(informes, target)) return false;
    if (!seekReport(informes, source)) return false;
    copy = frame::recordCopy(*dbf::currentArea());
  }
  // readDefinition takes the current record, so the source is sought again first. The result
  // serves only to compare the categories further down.
  const ReportDefinition from = [&] {
    AreaKeeper keep(informes);
    (void)seekReport(informes, source);
    return readDefinition(informes);
  }();

  // The details are read before anything is added, so the copies never meet their own rows.
  const std::vector<DetailTable> tables = detailTables({});
  std::vector<std::vector<base::Value>> details;
  // details[i] holds the rows of tables[i]; the final loop relies on this pairing.
  for (const DetailTable& t : tables) details.push_back(copiesOf(t.alias, detailRecords(t, source)));

  bool ok = true;
  {
    AreaKeeper keep(informes);
    dbf::WorkArea* area = dbf::currentArea();
    if (!frame::LNETRECADD()) return false;
    // The whole source row is written first, then the fields that differ. INFMASTER and the access
    // fields are not among those rewritten here.
    ok = frame::ACAMPOSGRABA(copy, false);
    ok = put(area, "INFORME", base::Value(target)) && ok;
    ok = put(area, "CATEGORIA", base::Value(base::upper(request.cCategoria))) && ok;
    ok = put(area, "DESCRIPC", base::Value(request.cDescripc)) && ok;
    ok = put(area, "TITULO", base::Value(request.cTitulo)) && ok;
    // Whether the copy is a master depends on lDebug, not on the source report.
    ok = put(area, "MAESTRO", base::Value(lDebug)) && ok;
    // A subcategory is valid only within its category, so a copy into another category loses it,
    // while one within the same category keeps it.
    if (upperTrim(request.cCategoria) != upperTrim(from.cCategoria)) ok = put(area, "SUBCAT", base::Value("")) && ok;
    ok = area->commit() && ok;
    ok = area->unlock() && ok;
  }
  // The lines follow only once the new header exists: had its append failed, the function would
  // have returned without adding any.
  for (std::size_t i = 0; i < tables.size(); ++i) ok = appendCopies(tables[i].alias, details[i], target) && ok;
  return ok;
}

// ---- Relate ---------------------------------------------------------------------------------------

std::optional<std::string> masterOfReport(std::string_view cCode) {
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  AreaKeeper keep(informes);
  if (!keep.isOpen() || !seekReport(informes, cCode)) return std::nullopt;
  // A master report is its own master, whatever its INFMASTER holds.
  if (fieldValue("MAESTRO").logicalOr(false)) return upperTrim(cCode);
  // The value is read before the next seek moves the record pointer away from the report.
  const std::string master = fieldKey("INFMASTER");
  // The code in INFMASTER counts only if that report exists and is itself marked MAESTRO;
  // otherwise there is no master to return.
  if (master.empty() || !seekReport(informes, master) || !fieldValue("MAESTRO").logicalOr(false))
    return std::nullopt;
  return master;
}

bool relateReports(std::string_view cMaster, const std::vector<std::string>& aRelated,
                   const std::vector<std::string>& aMovedOut) {
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  AreaKeeper keep(informes);
  if (!keep.isOpen()) return false;
  bool ok = true;
  // A report that is missing or locked elsewhere turns the result false, but the remaining codes
  // are still written.
  auto write = [&](const std::string& code, const std::string& master) {
    if (!seekReport(informes, code) || !frame::LNETRECLOCK()) {
      ok = false;
      return;
    }
    ok = put(dbf::currentArea(), "INFMASTER", base::Value(master)) && ok;
    ok = dbf::currentArea()->commit() && ok;
    ok = dbf::currentArea()->unlock() && ok;
  };
  // A report moved out becomes its own master again. This pass runs first, so a code present in
  // both lists ends under cMaster.
  for (const std::string& code : aMovedOut) write(upperTrim(code), upperTrim(code));
  for (const std::string& code : aRelated) write(upperTrim(code), upperTrim(cMaster));
  return ok;
}

// ---- Tree -----------------------------------------------------------------------------------------

std::vector<TreeNode> buildReportTree(std::string_view cInformes, std::string_view cCategor,
                                      std::string_view cSubCat) {
  std::vector<TreeNode> nodes;
  TI_OPENDLGWAIT(kTreeWaitText);
  // The walk changes the order and record of all three tables, so each has its own keeper.
  AreaKeeper keepCat(cCategor);
  AreaKeeper keepSub(cSubCat);
  AreaKeeper keepInf(cInformes);
  dbf::WorkArea* cat = dbf::areaOf(cCategor);
  dbf::WorkArea* sub = dbf::areaOf(cSubCat);
  dbf::WorkArea* inf = dbf::areaOf(cInformes);
  if (cat == nullptr || sub == nullptr || inf == nullptr) return nodes;
  (void)cat->setOrderNumber(3);
  (void)sub->setOrderNumber(2);
  (void)inf->setOrderNumber(5);
  (void)dbf::selectArea(cat->number());
  (void)cat->seek(base::Value("I"), true);
  if (cat->eof() || fieldKey("INFDOC") != "I") {
    frame::MsgStop(base::Value(kNoCategoriesText), base::Value("Atención"));
    return nodes;
  }

  // The reports of a category and subcategory (blank for none) under a parent node.
  auto addReports = [&](const std::string& category, const std::string& subcategory, int parent) {
    (void)dbf::selectArea(inf->number());
    // Order 5 is sought by category padded to 5 plus subcategory. For reports directly under
    // category "AB" the key is "AB" and three blanks, and the walk ends at the first row of
    // another category or subcategory.
    for (bool ok = inf->seek(base::Value(base::upper(base::padR(category, 5) + subcategory)), true);
         ok && !inf->eof(); ok = inf->skip()) {
      if (fieldKey("CATEGORIA") != category || fieldKey("SUBCAT") != subcategory) break;
      const std::string code = base::allTrim(fieldValue("INFORME").textOr({}));
      // A refused or hidden report is only skipped, as admitted ones may follow it in the same
      // group.
      if (!isAdmitted("TENGOACCESOAINFORME", code) || !isVisible()) continue;
      nodes.push_back({base::allTrim(fieldValue("DESCRIPC").textOr({})), code, 3, parent});
    }
  };

  // The body selects the other two tables, so the category table must be selected again on each
  // pass before its fields are read.
  for (; !cat->eof(); (void)cat->skip()) {
    (void)dbf::selectArea(cat->number());
    if (fieldKey("INFDOC") != "I") break;
    const std::string category = fieldKey("CATEGORIA");
    // Refusing a category drops its whole branch: its subcategories and reports are not visited.
    if (!isAdmitted("TENGOACCESOACATEGORIAINFORME", category) || !isVisible()) continue;
    // Taken before the push, the size is the index the node is about to get. Children name their
    // parent by this index, so a parent stands before its children; categories have -1.
    const int catNode = static_cast<int>(nodes.size());
    nodes.push_back({base::allTrim(fieldValue("DESCRIPC").textOr({})), category, 1, -1});
    addReports(category, "", catNode);
    (void)dbf::selectArea(sub->number());
    // The list is completed before any report is added, because addReports selects the reports
    // table and the field reads of this walk need the subcategory table selected.
    std::vector<std::pair<std::string, std::string>> subcategories;  // code, description
    for (bool ok = sub->seek(base::Value(base::padR(category, 5)), true); ok && !sub->eof(); ok = sub->skip()) {
      if (fieldKey("CATEGORIA") != category) break;
      const std::string code = fieldKey("SUBCAT");
      if (!isAdmitted("TENGOACCESOASUBCATEGORIAINFORME", code) || !isVisible()) continue;
      subcategories.emplace_back(code, base::allTrim(fieldValue("DESCRIPC").textOr({})));
    }
    for (const auto& [code, description] : subcategories) {
      const int subNode = static_cast<int>(nodes.size());
      // The node carries the padded category as well, for example "AB   X", since the same
      // subcategory code may occur under several categories.
      nodes.push_back({description, base::padR(category, 5) + code, 2, catNode});
      addReports(category, code, subNode);
    }
  }
  return nodes;
}

TreeActionKind treeKeyAction(int nKey) {
  if (nKey == 0x0D) return TreeActionKind::Run;
  // Keys outside 1 to 255 are dropped before the cast to char, which would otherwise fold a larger
  // key code onto some letter.
  if (nKey <= 0 || nKey > 255) return TreeActionKind::None;
  // Lower and upper case act alike: 'j' and 'J' both run the report, as Enter does.
  switch (base::upperChar(static_cast<char>(nKey))) {
    case 'J': return TreeActionKind::Run;
    case 'A': return TreeActionKind::Add;
    case 'M': return TreeActionKind::Modify;
    case 'E': return TreeActionKind::Delete;
    case 'C': return TreeActionKind::Columns;
    case 'D': return TreeActionKind::Duplicate;
    case 'R': return TreeActionKind::Relate;
    case 'B': return TreeActionKind::Headers;
    case 'T': return TreeActionKind::Restore;
    case 'S': return TreeActionKind::Close;
    default: return TreeActionKind::None;
  }
}

// Level 1 (category) gives five items and level 2 (subcategory) four, without "Añadir categoría";
// any other level gives an empty menu. The first and last items carry None, so choosing them adds
// nothing.
std::vector<std::pair<std::string, TreeAddKind>> treeAddMenuItems(int nLevel) {
  if (nLevel != 1 && nLevel != 2) return {};
  std::vector<std::pair<std::string, TreeAddKind>> items = {{"Seleccione...", TreeAddKind::None},
                                                            {"Añadir informe", TreeAddKind::Report},
                                                            {"Añadir subcategoría", TreeAddKind::Subcategory}};
  if (nLevel == 1) items.emplace_back("Añadir categoría", TreeAddKind::Category);
  items.emplace_back("Salir", TreeAddKind::None);
  return items;
}

// Levels are 1 category, 2 subcategory and 3 report. Adding, modifying and deleting apply to all
// three, while columns, run, duplicate and relate need a report. The remaining actions answer
// false at every level.
bool treeActionApplies(TreeActionKind action, int nLevel) {
  switch (action) {
    case TreeActionKind::Add:
    case TreeActionKind::Modify:
    case TreeActionKind::Delete: return nLevel >= 1 && nLevel <= 3;
    case TreeActionKind::Columns:
    case TreeActionKind::Run:
    case TreeActionKind::Duplicate:
    case TreeActionKind::Relate: return nLevel == 3;
    default: return false;
  }
}

}  // namespace reports
