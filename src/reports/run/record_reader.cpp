// The reading of a report run's records (contract in record_reader.h).
#include "reports/run/record_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "reports/run/live_columns.h"
#include "reports/run/quick_calc.h"
#include "reports/run/report_run.h"
#include "reports/run/run_currency.h"
#include "reports/run/run_rows.h"

namespace reports {

// The reading of the data: each record's column values, its conditions, and the rows kept with
// their calculated columns. The rows stay in memory until they are complete and in order.
struct RecordReader::Reading {
  Reading(ReportRun& r, const ReadingSource& source);
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  bool readAll();
  void calculateKept();

  // The column a condition row compares (the same match as the conditions' lookup below).
  bool comparedBy(const RunCondition& cond, std::size_t i) const {
    return base::upper(columns[i].cCampo) == base::upper(cond.cColumna) ||
           (cond.cColumna.empty() && base::upper(columns[i].cCampoRel) == base::upper(cond.cCampo));
  }
  void takeBytes();
  void prepareNumberTests();
  void prepareCalculations();
  std::optional<base::Value> conditionValue(const RunCondition& cond);
  std::optional<base::Value> extraConditionValue(const RunCondition& cond);
  bool numbersHold() const;
  bool calculateRow(std::size_t row, KeptRows::RowHost* host, std::size_t& overflows);
  bool nextInRun();
  std::string_view sourceBytes(int index) const;
  void sourceValue(int pos, base::Value& out) const;
  void readColumns();
  void keepRecord();

  ReportRun* const run;
  const RunOptions& options;
  const std::vector<RunColumn>& columns;
  const std::vector<LiveColumn>& live;
  // What the reading keeps of each column (as live, by position): how its value is taken, and the
  // bytes and number of the record at hand.
  struct ColumnState {
    // A plain master field whose stored bytes are the result field's (KeptRows::canTakeBytes) goes
    // into the kept row as bytes; its value is read only when a condition compares it.
    bool lBytes = false;
    bool lCompared = false;  // a condition row compares the column
    std::vector<char> cBytes;  // the record's bytes of the field (the source field's length), kept
    const char* pBytes = nullptr;  // where they are looked at: cBytes, or the record's image in a run
    std::size_t nBytes = 0;        // their length
    bool lBytesNow = false;  // this record's bytes are in the codec's own form
    // This record's value is a number read from the codec's own digits with six decimals at most:
    // rounded to six decimals it stays as it is.
    bool lExact = false;
    // Kinds 4 and 5: their value while reading is the same blank for every record until the row is
    // calculated.
    bool lBlankWhileReading = false;
    double nNumber = 0;  // this record's number when its bytes are in the codec's own form, else NaN
    std::int64_t nUnits = 0;  // ... and its digits as one integer
  };
  std::vector<ColumnState> state;
  const std::vector<RunCondition>& groups;
  const std::vector<RunCondition>& sorts;
  const std::vector<RunCondition>& filters;
  const std::vector<RunCondition>& ends;
  const InitialRequests& requests;
  const std::vector<RunCondition>& extra;
  const std::map<std::string, std::string>& aliases;  // the data tables by upper-case name
  const std::string cInforme;
  dbf::WorkArea* const master;
  dbf::WorkArea* const result;
  const double rate;

  const std::size_t total;
  KeptRows kept;
  const int totalizaSource;
  const int totalizaPos;
  std::vector<base::Value> record;
  std::vector<std::optional<base::Value>> raw;  // raw values of coded-value columns
  std::vector<char> overflow;  // the value is too wide for its column
  std::map<std::string, base::Value> results;  // the expressions' results of the record
  // The column each condition row compares, found once per row (-1: none).
  std::vector<std::pair<const RunCondition*, int>> conditionColumn;
  // Made into functions once: the conditions are checked for every record.
  const std::function<std::optional<base::Value>(const RunCondition&)> valueOf;
  // The extra conditions compare what their routine answers for the value, when they name one.
  const std::function<std::optional<base::Value>(const RunCondition&)> extraValueOf;
  // A filter made only of number columns compared with constants, without brackets, is checked on
  // the numbers themselves, as conditionHolds compares them (both sides rounded to six decimals),
  // read from the left as evaluateRows reads its rows.
  struct NumberTest {
    std::size_t column = 0;
    int op = 1;
    double value = 0;
    int link = 0;
  };
  std::vector<NumberTest> numberTests;
  bool numbersOnly = false;
  bool anyCalc = false;
  std::vector<int> calcFields;
  bool calcWhileReading = false;
  std::vector<std::size_t> pending;  // rows kept while reading whose calculation waits
  // While reading, the numbers of the row's fields taken as codec digits, as they read back (NaN: read
  // the row's bytes).
  std::vector<double> known;

  // The walk.
  bool inRuns = false;
  dbf::Table& masterTable;
  const std::size_t recordLength;
  std::string runImages;  // the records of the run being read
  std::uint32_t runFirst = 0;
  std::uint32_t runCount = 0;
  std::uint32_t recno = 0;
  std::uint32_t lastRecord = 0;
  const char* image = nullptr;  // the record's image
};

RecordReader::Reading::Reading(ReportRun& r, const ReadingSource& source)
    : run(&r),
      options(source.options),
      columns(source.columns),
      live(source.live),
      state(source.columns.size()),
      groups(source.groups),
      sorts(source.sorts),
      filters(source.filters),
      ends(source.ends),
      requests(source.requests),
      extra(source.requests.aExtra),
      aliases(source.aliases),
      cInforme(source.cInforme),
      master(&source.master),
      result(&source.result),
      rate(source.rate),
      total(master->lastRec()),
      kept(*result, options.lReference),
      totalizaSource(master->fieldPos("lTotaliza")),
      totalizaPos(result->fieldPos("lTotaliza")),
      record(columns.size()),
      overflow(columns.size()),
      valueOf([this](const RunCondition& cond) { return conditionValue(cond); }),
      extraValueOf([this](const RunCondition& cond) { return extraConditionValue(cond); }),
      masterTable(master->table()),
      recordLength(masterTable.header().recordLength) {
  raw.assign(columns.size(), std::nullopt);
  takeBytes();
  prepareNumberTests();
  prepareCalculations();
}

// Plain master fields whose stored bytes suit their result field go into the kept rows as bytes.
void RecordReader::Reading::takeBytes() {
  for (std::size_t i = 0; i < live.size(); ++i) {
    const LiveColumn& l = live[i];
    if (l.column->nTipoCol != kColumnField || l.nSourcePos <= 0 || l.nResultPos <= 0 || l.calc || rate != 1 || options.lReference)
      continue;
    const dbf::Field& source = master->table().fields()[static_cast<std::size_t>(l.nSourcePos - 1)];
    if (!kept.canTakeBytes(source, l.nResultPos - 1)) continue;
    const dbf::Field& target = kept.field(l.nResultPos - 1);
    if (target.codec == dbf::FieldCodecKind::Text) {
      // A text is cut to the column's width, which must be the field's own.
      if (l.column->nAnchoMax != target.length) continue;
    } else {
      // No value of the source may be too large for the column.
      const int intDigits = source.length - (source.decimals > 0 ? source.decimals + 1 : 0);
      if (intDigits > l.nIntDigits) continue;
    }
    state[i].lBytes = true;
    for (const std::vector<RunCondition>* rows : {&ends, &filters, static_cast<const std::vector<RunCondition>*>(&extra)})
      for (const RunCondition& cond : *rows) {
        bool first = true;  // the lookup takes the first column that matches
        for (std::size_t k = 0; k < i && first; ++k)
          if (comparedBy(cond, k)) first = false;
        if (first && comparedBy(cond, i)) state[i].lCompared = true;
      }
  }
  // The fields the order may sort by (as OrderInforme takes them) have their keys noted as the rows
  // take their bytes, so that the sort does not read every row again.
  {
    std::vector<std::string> keyNames;
    for (const RunCondition& g : groups)
      for (const std::string& name : splitNames(g.cCampo)) keyNames.push_back(name);
    keyNames.insert(keyNames.end(), requests.aExtraSorts.begin(), requests.aExtraSorts.end());
    if (!requests.lReplaceSort)
      for (const RunCondition& sort : sorts) keyNames.push_back(sort.cCampo);
    for (const std::string& name : keyNames)
      for (std::size_t i = 0; i < live.size(); ++i)
        if (state[i].lBytes && live[i].nResultPos > 0 && base::upper(live[i].column->cCampo) == base::upper(name))
          kept.noteKey(live[i].nResultPos - 1);
  }
}

std::optional<base::Value> RecordReader::Reading::conditionValue(const RunCondition& cond) {
  auto noted = std::find_if(conditionColumn.begin(), conditionColumn.end(),
                            [&](const std::pair<const RunCondition*, int>& c) { return c.first == &cond; });
  if (noted == conditionColumn.end()) {
    int found = -1;
    for (std::size_t i = 0; i < columns.size() && found < 0; ++i)
      if (base::upper(columns[i].cCampo) == base::upper(cond.cColumna) ||
          (cond.cColumna.empty() && base::upper(columns[i].cCampoRel) == base::upper(cond.cCampo)))
        found = static_cast<int>(i);
    noted = conditionColumn.insert(conditionColumn.end(), {&cond, found});
  }
  if (noted->second < 0) return std::nullopt;
  const std::size_t i = static_cast<std::size_t>(noted->second);
  return raw[i] ? *raw[i] : record[i];
}

void RecordReader::Reading::prepareNumberTests() {
  numbersOnly = !filters.empty() && !options.lReference;
  for (const RunCondition& cond : filters) {
    if (!numbersOnly) break;
    int found = -1;
    for (std::size_t i = 0; i < columns.size() && found < 0; ++i)
      if (comparedBy(cond, i)) found = static_cast<int>(i);
    const int op = cond.nOperador < 1 || cond.nOperador > 10 ? 1 : cond.nOperador;
    const LiveColumn* l = found < 0 ? nullptr : &live[static_cast<std::size_t>(found)];
    if (l == nullptr || (cond.cFldTipo != "N" && cond.cFldTipo != "H") || op > 7 || cond.cParent == "(" ||
        l->cType != 'N' || isCoded(l->column->nTipoCol)) {
      numbersOnly = false;
      break;
    }
    numberTests.push_back({static_cast<std::size_t>(found), op,
                           base::roundHalfAway(base::val(base::allTrim(cond.cValor)), 6), cond.nEnlace});
  }
}

bool RecordReader::Reading::numbersHold() const {
  bool answer = false;
  int link = 0;
  for (std::size_t k = 0; k < numberTests.size(); ++k) {
    const NumberTest& t = numberTests[k];
    if (k > 0 && link == 2 && !answer) return false;
    const base::Value& v = record[t.column];
    const double a = state[t.column].lExact ? v.number() : base::roundHalfAway(v.isNumber() ? v.number() : 0, 6);
    const int order = a < t.value ? -1 : (a > t.value ? 1 : 0);
    bool holds = false;
    switch (t.op) {
      case 3: holds = order != 0; break;
      case 4: holds = order < 0; break;
      case 5: holds = order > 0; break;
      case 6: holds = order <= 0; break;
      case 7: holds = order >= 0; break;
      default: holds = order == 0; break;
    }
    answer = k == 0 ? holds : (link == 2 ? answer && holds : answer || holds);
    link = t.link;
  }
  return answer;
}

std::optional<base::Value> RecordReader::Reading::extraConditionValue(const RunCondition& cond) {
  std::optional<base::Value> v = valueOf(cond);
  if (v && !cond.cFuncion.empty() && base::isFunction(cond.cFuncion)) {
    std::vector<base::Value> args = {*v};
    v = base::callStoredName(cond.cFuncion, args);
    (void)dbf::selectArea(master->number());
  }
  return v;
}

// Calculated columns. Their value while reading is the blank of their type, the same for every
// record. Those worked out on the row's numbers alone, from columns that are not calculated, are
// calculated as soon as their row is kept, while it is at hand; a row whose numbers are not all
// plain digits waits for the pass over the kept rows, as every row does for the other columns.
void RecordReader::Reading::prepareCalculations() {
  anyCalc = std::any_of(live.begin(), live.end(), [](const LiveColumn& l) { return l.calc != nullptr; });
  for (std::size_t i = 0; i < live.size(); ++i) {
    const LiveColumn& l = live[i];
    if (!l.calc) continue;
    if (l.nResultPos > 0) calcFields.push_back(l.nResultPos - 1);
    if (rate != 1 || options.lReference) continue;
    record[i] = blankOf(l.cType);
    state[i].lBlankWhileReading = true;
  }
  calcWhileReading =
      anyCalc && !options.lReference && std::all_of(live.begin(), live.end(), [&](const LiveColumn& l) {
        if (!l.calc || l.nResultPos == 0) return true;
        if (!l.quick) return false;
        return std::none_of(l.quick->fields().begin(), l.quick->fields().end(), [&](int field) {
          return std::find(calcFields.begin(), calcFields.end(), field) != calcFields.end();
        });
      });
  known.assign(static_cast<std::size_t>(kept.fieldCount()), std::nan(""));
}

// One row's calculated columns in column order; without a host (while reading) false as soon as
// one of them needs the expression language, the row to be calculated again in the later pass.
bool RecordReader::Reading::calculateRow(std::size_t row, KeptRows::RowHost* host, std::size_t& overflows) {
  for (const LiveColumn& l : live) {
    if (!l.calc || l.nResultPos == 0) continue;
    const int index = l.nResultPos - 1;
    // A column calculated from a value too wide for its column is not known either.
    // (While reading, a field whose number is known holds plain digits.)
    const bool unknown = std::any_of(l.operands.begin(), l.operands.end(), [&](int pos) {
      if (host == nullptr && pos > 0 && !std::isnan(known[static_cast<std::size_t>(pos - 1)])) return false;
      return kept.isOverflow(row, pos - 1);
    });
    base::Value v;
    QuickCalc::Number quick;
    if (!unknown && l.quick && l.quick->eval(kept, row, quick, host == nullptr ? known.data() : nullptr)) {
      if (!quick.isInteger && l.cType == 'N') {
        // A double for a number field goes into the row as its text straight away.
        if (tooLarge(quick.value, l.nCalcLimit)) {
          if (!kept.putOverflow(row, index)) (void)kept.put(row, index, blankOf(l.cType));
          ++overflows;
        } else {
          (void)kept.putNumber(row, index, quick.value);
        }
        continue;
      }
      if (quick.isInteger) v = base::Value::makeInteger(quick.integer);
      else v = base::Value(quick.value);
    } else if (!unknown && host == nullptr) {
      return false;
    } else if (unknown || !l.calc->tryEval(*host, v) || !v.isNumber()) {
      v = base::Value(0);
    }
    if (!fitsType(v, l.cType)) v = blankOf(l.cType);
    if (unknown || (v.isNumber() && tooLarge(v.number(), l.nCalcLimit))) {
      if (l.cType != 'N' || !kept.putOverflow(row, index)) (void)kept.put(row, index, blankOf(l.cType));
      ++overflows;
      continue;
    }
    (void)kept.put(row, index, v);
  }
  return true;
}

bool RecordReader::Reading::nextInRun() {
  if (recno >= lastRecord) return false;
  ++recno;
  if (recno - runFirst >= runCount) {
    constexpr std::uint32_t kRunRecords = 2048;
    runFirst = recno;
    runCount = std::min(kRunRecords, lastRecord - recno + 1);
    if (!masterTable.readRecordRun(runFirst, runCount, runImages)) return false;
  }
  image = runImages.data() + (recno - runFirst) * recordLength;
  return true;
}

// The record's field bytes and values, from its image or the current record.
std::string_view RecordReader::Reading::sourceBytes(int index) const {
  return inRuns ? std::string_view(image + masterTable.field(index).offset, static_cast<std::size_t>(masterTable.field(index).length))
                : masterTable.fieldBytes(index);
}

void RecordReader::Reading::sourceValue(int pos, base::Value& out) const {
  if (!inRuns) return (void)master->fieldGet(pos, out);
  if (pos < 1 || pos > masterTable.fieldCount()) return (void)(out = base::Value());
  masterTable.fieldValueIn(std::string_view(image, recordLength), pos - 1, out);
}

bool RecordReader::Reading::readAll() {
  (void)dbf::selectArea(master->number());
  bool ok = true;
  int rangePos = 0;
  const base::Value& aDatosIni = run->inputs().aDatosIni;
  const bool range = aDatosIni.isArray() && aDatosIni.array()->size() >= 5;
  base::Value rangeTo;
  if (range) {
    // Start at the range's from-value in its tag (soft), and stop past its to-value.
    const base::Array& r = *aDatosIni.array();
    if (r[4].isNumber() && r[4].number() > 0) (void)master->setOrderNumber(static_cast<int>(r[4].number()));
    (void)master->seek(r[1], true);
    rangePos = master->fieldPos(r[0].textOr({}));
    rangeTo = r[2];
  }
  // A master read in its natural order, without a filter, whose columns are its fields and
  // calculations on them (no lookup nor routine that would look at its current record), is read in
  // runs of records straight from the table, each record's image looked at where it lies; otherwise
  // the walk makes each record current. The same records in the same order either way.
  inRuns =
      !range && !options.lReference && master->orderNumber() == 0 && !master->filter() &&
      std::all_of(columns.begin(), columns.end(),
                  [](const RunColumn& c) { return readsMasterField(c.nTipoCol) || isCalculation(c.nTipoCol); }) &&
      std::all_of(extra.begin(), extra.end(), [](const RunCondition& c) { return c.cFuncion.empty(); });
  if (inRuns) {
    // The walk's first step: a change left pending in the current record is stored, and a shared
    // table's count read again.
    (void)master->goTop();
    lastRecord = masterTable.recordCount();
    ok = nextInRun();
  } else if (!range) {
    ok = master->goTop();
  }
  bool ended = false;  // an end condition held
  for (; ok && (inRuns || !master->eof()); ok = inRuns ? nextInRun() : master->skip(1)) {
    if (range && rangePos > 0 && compareValues(master->fieldGet(rangePos), rangeTo) > 0) break;
    if (inRuns ? image[0] == '*' : master->deleted()) continue;
    const std::size_t nRead = run->countRead();
    if (options.progress && !options.progress(nRead, total)) {
      run->finish(RunStatusKind::Cancelled);
      return false;
    }
    readColumns();
    if (CheckCondicion(ends, kConditionEnd, valueOf)) {
      ended = true;
      break;
    }
    if (!(numbersOnly ? numbersHold() : CheckCondicion(filters, kConditionFilter, valueOf)) || !CheckCondicion(extra, kConditionFilter, extraValueOf))
      continue;
    keepRecord();
  }

  // The master is left where the walk would have left it: on the record an end condition held for,
  // else past the last one by a step from it (the end of the table, its beginning flag clear; an
  // empty table stays as the walk's first step left it).
  if (inRuns && ended) {
    (void)master->goTo(recno);
  } else if (inRuns && lastRecord > 0 && master->goTo(lastRecord)) {
    (void)master->skip(1);
  }
  return true;
}

// Every column's value for the record being read.
void RecordReader::Reading::readColumns() {
  results.clear();
  for (std::size_t i = 0; i < live.size(); ++i) {
    const LiveColumn& l = live[i];
    ColumnState& cs = state[i];
    if (cs.lBlankWhileReading) continue;
    const int kind = l.column->nTipoCol;
    // Every path below gives the column its value for this record, except a routine's answer
    // without the element and the bytes of a column no condition looks at: those start empty.
    if (callsExpression(kind) || (cs.lBytes && !cs.lCompared && !record[i].isNil())) record[i] = base::Value();
    raw[i].reset();
    overflow[i] = false;
    cs.lExact = false;
    if (callsExpression(kind)) {
      // One call per expression and record (kind 6 columns call it every time), its array result
      // kept; the column takes its element.
      base::Value answer;
      auto cached = results.find(l.column->cCodExpr);
      if (kind == kColumnExpression && cached != results.end()) {
        answer = cached->second;
      } else {
        base::Array params = *l.aParams.array();
        // A column-function column adds its own text to the parameters.
        if (kind == kColumnFunction) params.push_back(base::Value(l.column->cDescripc));
        std::vector<base::Value> args = {base::Value(std::string(master->alias())), l.aDbfs, l.aTablas,
                                         base::Value::makeArray(std::move(params)), base::Value(cInforme)};
        answer = base::callStoredName(l.cFunction, args);
        (void)dbf::selectArea(master->number());
        if (!answer.isArray()) answer = base::Value::makeArray({answer});
        if (kind == kColumnExpression) results[l.column->cCodExpr] = answer;
      }
      const std::size_t element = static_cast<std::size_t>(std::max(l.column->nParametro, 1));
      if (answer.array()->size() >= element) record[i] = (*answer.array())[element - 1];
      if (l.lTrimText && record[i].isText()) record[i] = base::Value(base::allTrim(record[i].text()));
    }
    if (cs.lBytes) {
      const std::string_view bytes = sourceBytes(l.nSourcePos - 1);
      if (inRuns) {
        // A record read in a run stays in place until the next run is read: its bytes are looked
        // at there.
        cs.pBytes = bytes.data();
      } else {
        if (bytes.size() != cs.cBytes.size()) cs.cBytes.resize(bytes.size());
        std::memcpy(cs.cBytes.data(), bytes.data(), bytes.size());
        cs.pBytes = cs.cBytes.data();
      }
      cs.nBytes = bytes.size();
      if (kept.field(l.nResultPos - 1).codec == dbf::FieldCodecKind::Text) {
        cs.lBytesNow = true;
        if (cs.lCompared) sourceValue(l.nSourcePos, record[i]);
        continue;
      }
      double number = 0;
      const int decimals = kept.field(l.nResultPos - 1).decimals;
      cs.lBytesNow = codecNumber(cs.pBytes, cs.nBytes, decimals, number, &cs.nUnits);
      cs.nNumber = cs.lBytesNow ? number : std::nan("");
      if (cs.lBytesNow) {
        cs.lExact = decimals <= 6;
        if (cs.lCompared) record[i] = base::Value(number);
        continue;
      }
    }
    base::Value v = callsExpression(kind) ? record[i] : base::Value();
    if (readsMasterField(kind)) {
      if (l.nSourcePos > 0) sourceValue(l.nSourcePos, v);
    } else if (looksUp(kind)) {
      // EvalRelacion(): each step seeks the value so far and reads on from what it found.
      base::Value key;
      bool ok2 = l.search->tryEval(expr::defaultHost(), key);
      for (auto& [step, e] : l.steps) {
        if (!ok2) break;
        auto it = aliases.find(base::upper(base::allTrim(step.cTabla)));
        dbf::WorkArea* t = it == aliases.end() ? nullptr : dbf::areaOf(it->second);
        if (t == nullptr || !t->setOrderName(step.cTag) || !t->seek(key, false)) {
          ok2 = false;
          break;
        }
        (void)dbf::selectArea(t->number());
        ok2 = e->tryEval(expr::defaultHost(), key);
        (void)dbf::selectArea(master->number());
      }
      (void)dbf::selectArea(master->number());
      if (ok2) v = key;
    }
    if (isCoded(kind)) {
      raw[i] = v;
      if (!l.coded.empty()) v = ChangeValues(l.coded, v);
    }
    if (rate != 1) v = TI_NEUROS(v, true, l.column->cDivisa, rate);
    if (!fitsType(v, l.cType)) v = blankOf(l.cType);
    if (l.cType == 'N' && tooLarge(v.number(), l.nLimit)) {
      // Stored as the field's overflow marker, never as a number it is not. The conditions of this
      // record still compare the value read: the filter keeps or drops the record on its data, not
      // on a 0 that was never there.
      overflow[i] = true;
    }
    if (l.cType == 'C' && static_cast<int>(v.text().size()) > l.column->nAnchoMax)
      v = base::Value(v.text().substr(0, static_cast<std::size_t>(std::max(l.column->nAnchoMax, 0))));
    record[i] = std::move(v);
  }
}

// The record passed its conditions: its row is kept, calculated while at hand when it can be.
void RecordReader::Reading::keepRecord() {
  const std::size_t row = kept.add();
  for (std::size_t i = 0; i < live.size(); ++i) {
    // A calculated column is written once it is calculated.
    if (live[i].nResultPos <= 0 || live[i].calc) continue;
    if (state[i].lBytesNow) {
      const dbf::Field& source = master->table().fields()[static_cast<std::size_t>(live[i].nSourcePos - 1)];
      if (kept.putCodecBytes(row, live[i].nResultPos - 1, source, state[i].pBytes, &state[i].nUnits)) continue;
    }
    if (overflow[i]) {
      (void)kept.putOverflow(row, live[i].nResultPos - 1);
      run->countOverflows(1);
    } else if (fitsType(record[i], live[i].cType)) {
      (void)kept.put(row, live[i].nResultPos - 1, record[i]);
    }
  }
  if (run->printSettings().lAgrupado && totalizaSource > 0 && totalizaPos > 0) {
    base::Value totaliza;
    sourceValue(totalizaSource, totaliza);
    (void)kept.put(row, totalizaPos - 1, totaliza);
  }
  if (calcWhileReading) {
    for (std::size_t i = 0; i < live.size(); ++i) {
      const LiveColumn& l = live[i];
      if (state[i].lBytes && l.nResultPos > 0 && kept.field(l.nResultPos - 1).codec == dbf::FieldCodecKind::Numeric)
        known[static_cast<std::size_t>(l.nResultPos - 1)] = state[i].lBytesNow ? state[i].nNumber : std::nan("");
    }
    std::size_t overflows = 0;
    if (calculateRow(row, nullptr, overflows))
      run->countOverflows(overflows);
    else
      pending.push_back(row);
  }
  run->countKept();
}

// Calculated and accumulated columns, on each kept row in column order, reading the row's values
// as the result table stores them.
void RecordReader::Reading::calculateKept() {
  (void)dbf::selectArea(result->number());
  if (anyCalc) {
    KeptRows::RowHost host(kept, result->number());
    auto calculate = [&](std::size_t row) {
      host.setRow(row);
      std::size_t overflows = 0;
      (void)calculateRow(row, &host, overflows);
      run->countOverflows(overflows);
    };
    if (calcWhileReading) {
      for (const std::size_t row : pending) calculate(row);
    } else {
      for (std::size_t row = 0; row < kept.size(); ++row) calculate(row);
    }
  }
}

RecordReader::RecordReader(ReportRun& run, const ReadingSource& source)
    : reading_(std::make_unique<Reading>(run, source)) {}

RecordReader::~RecordReader() = default;

bool RecordReader::readAll() { return reading_->readAll(); }

void RecordReader::calculateKept() { reading_->calculateKept(); }

const KeptRows& RecordReader::kept() const { return reading_->kept; }

}  // namespace reports
