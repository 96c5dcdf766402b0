// Printing a finished report run (contract in report_print.h).
#include "reports/print/report_print.h"

#include <algorithm>
#include <map>

#include "base/date.h"
#include "base/error.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/company.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "output/html_generation.h"
#include "output/html_pages.h"
#include "output/preview.h"
#include "output/printer.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/column_fonts.h"
#include "reports/designer/designer_columns.h"
#include "reports/print/destination.h"
#include "reports/print/html_device.h"
#include "reports/print/run_progress.h"
#include "reports/print/text_file_device.h"
#include "reports/run/report_run.h"

namespace reports {

using dictionary::SetTable;
using dictionary::TDictQZ;

std::unique_ptr<ReportDevice> deviceForDestination(const ReportDestination& oDest, std::string_view cDocument,
                                                   DeviceUse use) {
  const bool html = oDest.nDestino == kDestHtml;
  if (html && use == DeviceUse::Report) return std::make_unique<TQZWebPr>(cDocument);
  if (oDest.nDestino == kDestFile && !base::allTrim(oDest.cFileDst).empty()) {
    auto file = std::make_unique<TQZRFile>(oDest.cFileDst);
    file->cDocument = cDocument;
    return file;
  }
  const bool screen = html || oDest.lPreview;
  // A preview is modal: the dialog it was asked from and the main window wait hidden until it closes.
  auto printer = output::TPrinter::New(cDocument, false, screen, {}, screen);
  if (!printer) return nullptr;
  printer->SetCopies(oDest.nCopias);
  if (use == DeviceUse::DirectListing && oDest.nModo == 2) printer->DraftMode(true);
  return std::make_unique<PrinterReportDevice>(std::move(printer), screen);
}

namespace {

std::string textOf(dbf::WorkArea* a, const char* name) {
  const base::Value v = a->fieldGet(a->fieldPos(name));
  return v.isText() ? v.text() : std::string();
}
double numberOf(dbf::WorkArea* a, const char* name) {
  const base::Value v = a->fieldGet(a->fieldPos(name));
  return v.isNumber() ? v.number() : 0;
}
bool logicalOf(dbf::WorkArea* a, const char* name) { return a->fieldGet(a->fieldPos(name)).logicalOr(false); }

// A printed column as the definition gives it.
struct PrintColumn {
  std::string cCampo, cCampoRel, cTitulo, cAlineacion, cMascara, cTipo, cDatos;
  int nIdCol = 0, nTipoCol = 1, nAncho = 0, nLinea = 1, nPInicial = 0, nNumDecimal = 0;
  bool lTotal = false, lImprimir = false, lIniGrupo = true, lPicture = false;
};

// The report's row: fonts, texts, header model, margin, page per group.
struct PrintReportRow {
  std::string cTitulo, cDesde, cHasta, cCabecera;
  int nMargen = 0, nFntTit = 0, nFntLin = 0, nFntSub = 0, nFntTot = 0;
  bool lJump = false;
  bool lDesglose = true;  // every record is printed; false: only group keys and totals
};

std::optional<PrintReportRow> reportRow(const std::string& code) {
  dbf::WorkArea* a = dbf::areaOf(TDictQZ::alias(SetTable::Informes));
  if (a == nullptr) return std::nullopt;
  const std::uint32_t keep = a->recNo();
  std::optional<PrintReportRow> row;
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
    if (a->deleted() || base::upper(base::allTrim(textOf(a, "INFORME"))) != code) continue;
    row = PrintReportRow{base::allTrim(textOf(a, "TITULO")), base::allTrim(textOf(a, "DESDE")),
                         base::allTrim(textOf(a, "HASTA")), base::allTrim(textOf(a, "CABECERA")),
                         static_cast<int>(numberOf(a, "MARGEN")), static_cast<int>(numberOf(a, "FNT_TIT")),
                         static_cast<int>(numberOf(a, "FNT_LIN")), static_cast<int>(numberOf(a, "FNT_SUB")),
                         static_cast<int>(numberOf(a, "FNT_TOT")), logicalOf(a, "LJUMP"), logicalOf(a, "DESGLOSE")};
    break;
  }
  (void)a->goTo(keep);
  return row;
}

// A column from its fields, read through the accessors of a stored row or of a work copy.
template <typename Text, typename Number, typename Flag>
PrintColumn printColumnOf(Text text, Number number, Flag flag) {
  PrintColumn c;
  c.cCampo = base::allTrim(text("CAMPO"));
  c.cCampoRel = base::allTrim(text("CAMPOREL"));
  c.cTitulo = base::allTrim(text("TITULO"));
  c.cAlineacion = base::upper(base::allTrim(text("ALINEACION")));
  c.cMascara = base::allTrim(text("MASCARA"));
  c.cTipo = base::upper(base::allTrim(text("TIPO")));
  c.cDatos = base::allTrim(text("DATOS"));
  c.nIdCol = static_cast<int>(number("IDCOL"));
  c.nTipoCol = static_cast<int>(number("TIPOCOL"));
  c.nAncho = static_cast<int>(number("ANCHO"));
  if (c.nAncho <= 0) c.nAncho = static_cast<int>(number("ANCHOMAX"));
  c.nLinea = std::max(1, static_cast<int>(number("LINEA")));
  c.nPInicial = static_cast<int>(number("PINICIAL"));
  c.lTotal = flag("TOTAL");
  c.lImprimir = flag("IMPRIMIR");
  c.lIniGrupo = flag("INIGRUPO");
  c.lPicture = flag("PICTURE");
  c.nNumDecimal = static_cast<int>(number("NUMDECIMAL"));
  return c;
}

// Print order: line, then start position, then column number.
void sortForPrint(std::vector<PrintColumn>& out) {
  std::stable_sort(out.begin(), out.end(), [](const PrintColumn& x, const PrintColumn& y) {
    if (x.nLinea != y.nLinea) return x.nLinea < y.nLinea;
    if (x.nPInicial != y.nPInicial) return x.nPInicial < y.nPInicial;
    return x.nIdCol < y.nIdCol;
  });
}

std::vector<PrintColumn> printColumns(const std::string& code) {
  std::vector<PrintColumn> out;
  dbf::WorkArea* a = dbf::areaOf(TDictQZ::alias(SetTable::Columnas));
  if (a == nullptr) return out;
  const std::uint32_t keep = a->recNo();
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
    if (a->deleted() || base::upper(base::allTrim(textOf(a, "INFORME"))) != code) continue;
    out.push_back(printColumnOf([a](const char* f) { return textOf(a, f); }, [a](const char* f) { return numberOf(a, f); },
                                [a](const char* f) { return logicalOf(a, f); }));
  }
  (void)a->goTo(keep);
  sortForPrint(out);
  return out;
}

// The same from the column designer's work copy.
std::vector<PrintColumn> printColumns(const std::vector<DesignRow>& aColumns) {
  std::vector<PrintColumn> out;
  for (const DesignRow& r : aColumns)
    out.push_back(printColumnOf([&r](const char* f) { return r.text(f); }, [&r](const char* f) { return r.number(f); },
                                [&r](const char* f) { return r.logical(f); }));
  sortForPrint(out);
  return out;
}

std::map<int, ColumnFonts> columnFontsOf(const std::vector<DesignRow>& aCnfColum) {
  std::map<int, ColumnFonts> out;
  for (const DesignRow& r : aCnfColum) out[r.number("IDCOL")] = COLORCOLUMNA(aCnfColum, ColumnFonts{}, r.number("IDCOL"));
  return out;
}

// The names of a grouping row's key columns ("Colum1", "Colum1 + Colum3" ...).
std::vector<std::string> keyNames(const std::string& cCampo) {
  std::vector<std::string> names;
  for (const std::string& part : base::splitText(base::strTran(cCampo, ",", "+"), "+")) {
    const std::string name = base::upper(base::allTrim(part));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

gui::LogFont logFontOf(const std::string& fonts, int nFont) {
  gui::LogFont lf{"ARIAL", -10};
  if (std::optional<ReportFont> f = findFont(fonts, nFont)) {
    lf.face = base::allTrim(f->cFaceName);
    lf.height = static_cast<int>(f->nHeight);
    lf.width = static_cast<int>(f->nWidth);
    lf.bold = f->lBold;
    lf.italic = f->lItalic;
  }
  return lf;
}

}  // namespace

base::Value BuildColumna(const BuildColumnData& oCol, bool lTotal) {
  dbf::WorkArea* a = dbf::areaOf(oCol.cAlias);
  if (a == nullptr || oCol.nPos <= 0 || a->eof()) return base::Value();
  if (lTotal && oCol.lAgrupado && oCol.nTotaliza > 0 && !a->fieldGet(oCol.nTotaliza).logicalOr(false))
    return base::Value(0);
  // A value too wide for its column was stored as the overflow marker: it prints as asterisks.
  if (a->table().isFieldOverflow(oCol.nPos - 1)) return base::Value(std::string("*"));
  base::Value v = a->fieldGet(oCol.nPos);
  if (!lTotal && v.isText() && oCol.nWidth > 0 && static_cast<int>(v.text().size()) > oCol.nWidth) {
    std::string text = base::lTrim(v.text());
    if (static_cast<int>(text.size()) > oCol.nWidth) text.resize(static_cast<std::size_t>(oCol.nWidth));
    v = base::Value(text);
  }
  return v;
}

PrintedReport::PrintedReport() = default;
PrintedReport::~PrintedReport() = default;
PrintedReport::PrintedReport(PrintedReport&&) noexcept = default;
PrintedReport& PrintedReport::operator=(PrintedReport&&) noexcept = default;

// ---- ReportInforme's phases ----
//
// The fonts the report prints in (reportFonts), the engine's settings from the report's row
// (setUpEngine), the grouping levels with their headers (addGroups), the printed columns
// (addColumns), and the recorded pages the caller shows (takeRecordedPages).

namespace {

// The fonts of a print and who prints in which.
struct PrintFonts {
  std::vector<gui::LogFont> fonts;                          // in the engine's numbering, from 1
  std::map<int, std::vector<int>> columnPositions;         // a column's own fonts, by IDCOL
  std::optional<PrintHeaderModel> model;                    // the header model, its items renumbered
};

// The position of a font number in the list, the number joining it when it is not there yet.
int fontPosition(std::vector<int>& fontNumbers, int number) {
  int pos = TI_NPOSFONT(number, fontNumbers);
  if (pos == 0) {
    fontNumbers.push_back(number);
    pos = static_cast<int>(fontNumbers.size());
  }
  return pos;
}

// Fonts: the report's line, title, subtotal and total fonts, then the header model's. Each printed
// column with fonts of its own (a CnfColum row) prints in them: its fonts join the list, and the
// column keeps their positions {data, title, total, subtotal}; the others keep the report's.
PrintFonts reportFonts(const PrintReportRow& row, const std::vector<PrintColumn>& columns,
                       const std::map<int, ColumnFonts>& ownFonts) {
  PrintFonts out;
  std::vector<int> fontNumbers = {row.nFntLin, row.nFntTit, row.nFntSub, row.nFntTot};
  if (!row.cCabecera.empty())
    out.model = readPrintHeaderModel(TDictQZ::alias(SetTable::CabeH), TDictQZ::alias(SetTable::CabeD), row.cCabecera);
  if (out.model)
    for (PrintHeaderItem& item : out.model->aItems) item.nFuente = fontPosition(fontNumbers, item.nFuente);
  for (const PrintColumn& c : columns) {
    const auto own = ownFonts.find(c.nIdCol);
    if (!c.lImprimir || own == ownFonts.end()) continue;
    // ColumnFonts is {title, line, subtotal, total}; the report's positions of those are 2, 1, 3, 4.
    static constexpr int kReportPosition[4] = {2, 1, 3, 4};
    int positions[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
      const int number = own->second[i];
      positions[i] = number > 0 ? fontPosition(fontNumbers, number) : kReportPosition[i];
    }
    out.columnPositions[c.nIdCol] = {positions[1], positions[0], positions[3], positions[2]};
  }
  const std::string fontsAlias = TDictQZ::alias(SetTable::Fonts);
  for (int n : fontNumbers) out.fonts.push_back(logFontOf(fontsAlias, n));
  return out;
}

// The engine's fonts, texts, lines and margins from the report's row, and the header model's page
// header.
void setUpEngine(TQZReport& engine, const PrintReportRow& row, const ReportDestination& oDest,
                 const std::optional<PrintHeaderModel>& model, const PrintHeaderValues& oValues) {
  engine.settings.cCharPattern = "b";
  engine.settings.nStdFont = 1;
  engine.settings.nTitleFont = engine.settings.nHeaderFont = 2;
  engine.settings.nSubTTFont = 3;
  engine.settings.nTotalFont = engine.settings.nFooterFont = 4;
  engine.settings.cPageTotal = row.cDesde;
  engine.settings.cGrandTotal = row.cHasta;
  engine.settings.nTitleUpLine = 0;
  engine.settings.nTitleDnLine = 1;
  engine.settings.nTotalLine = 1;
  engine.settings.lPageGroup = row.lJump;
  engine.settings.lGlobalShadow = oDest.lShadow;
  engine.settings.nMgIzMM = row.nMargen;
  if (model) {
    engine.settings.nAltoCabMM = model->nPosicion;
    engine.settings.nMgDnMM = model->nPFinal;
    TQZReport* self = &engine;
    const PrintHeaderModel headerModel = *model;
    engine.hooks.bStartPage = [self, headerModel, oValues] { ImprimeCabecera(*self, headerModel, oValues); };
  }
  engine.device().SetCopies(oDest.nCopias);
}

// A group's key as text. A key field stored as the overflow marker reads 0: the key tells it apart,
// so those rows never join the group of a real 0.
TextBlock groupKey(const std::string& alias, std::shared_ptr<expr::Expression> key, std::vector<int> keyPositions) {
  return [key, alias, keyPositions]() -> std::string {
    if (!key) return std::string();
    dbf::WorkArea* a = dbf::areaOf(alias);
    if (a == nullptr || a->eof()) return std::string();
    (void)dbf::selectArea(a->number());
    base::Value v;
    if (!key->tryEval(expr::defaultHost(), v)) return std::string();
    std::string text = v.isText() ? v.text() : v.isNumber() ? base::str(v.number()) : std::string();
    for (int pos : keyPositions)
      if (a->table().isFieldOverflow(pos - 1)) text += "\x01*" + std::to_string(pos);
    return text;
  };
}

// The header of a level that shows its key values after its text.
TextBlock keyValuesHead(const std::string& alias, std::vector<int> positions) {
  return [alias, positions]() -> std::string {
    dbf::WorkArea* a = dbf::areaOf(alias);
    if (a == nullptr || a->eof()) return std::string();
    std::string text;
    for (int pos : positions) {
      if (pos <= 0) continue;
      const base::Value v = a->fieldGet(pos);
      std::string part = v.isText()     ? base::allTrim(v.text())
                         : v.isNumber() ? base::allTrim(base::str(v.number()))
                                        : std::string();
      if (a->table().isFieldOverflow(pos - 1))
        part = std::string(static_cast<std::size_t>(a->table().field(pos - 1).length), '*');
      text += (text.empty() ? "" : " ") + part;
    }
    return text;
  };
}

// One header line of a level that prints columns: each column's value, or for a group-expression
// column its routine's answer for the group's key.
TextBlock columnsHead(const std::string& alias, dbf::WorkArea* result, const GroupHeaderLine& h,
                      const std::vector<PrintColumn>& columns, const std::string& keyText) {
  struct Part {
    int nPos = 0;
    std::string cFunction;  // a group-expression column: its routine, given the group's key
  };
  std::vector<Part> parts;
  for (const std::string& name : h.aColumnas) {
    Part part;
    part.nPos = result->fieldPos(name);
    for (const PrintColumn& c : columns)
      if (base::upper(c.cCampo) == base::upper(name) && c.nTipoCol == kColumnGroupExpression) {
        std::string function = c.cDatos;
        if (const std::size_t paren = function.find('('); paren != std::string::npos)
          function = function.substr(0, paren);
        part.cFunction = base::upper(base::allTrim(function));
      }
    parts.push_back(part);
  }
  std::shared_ptr<expr::Expression> keyExpr = keyText.empty() ? nullptr : expr::Expression::compile(keyText);
  return [alias, parts, keyExpr]() -> std::string {
    dbf::WorkArea* a = dbf::areaOf(alias);
    if (a == nullptr || a->eof()) return std::string();
    std::string text;
    for (const Part& part : parts) {
      std::string piece;
      if (!part.cFunction.empty()) {
        base::Value key;
        (void)dbf::selectArea(a->number());
        if (keyExpr) (void)keyExpr->tryEval(expr::defaultHost(), key);
        const base::Value answer =
            base::isFunction(part.cFunction) ? base::callStoredName(part.cFunction, base::Args(&key, 1)) : base::Value();
        piece = answer.isText() ? answer.text() : std::string();
      } else if (part.nPos > 0) {
        const base::Value v = a->fieldGet(part.nPos);
        if (a->table().isFieldOverflow(part.nPos - 1))
          piece = std::string(static_cast<std::size_t>(a->table().field(part.nPos - 1).length), '*');
        else if (v.isText()) piece = base::allTrim(v.text());
        else if (v.isDate()) piece = base::dToC(v.date());
        else if (v.isNumber()) piece = base::str(v.number());
      }
      text += (text.empty() ? "" : " ") + piece;
    }
    return text;
  };
}

// The header lines of one grouping level: its key values, or the columns it prints on their lines;
// `groupColumns` gathers the level's key columns.
void addGroupHeads(TQZReport& engine, const ReportRun& oRun, std::size_t level, const RunCondition& group,
                   const std::vector<PrintColumn>& columns, dbf::WorkArea* result,
                   std::vector<std::string>& groupColumns) {
  const std::string alias = oRun.masterAlias();
  std::vector<TextBlock> heads;
  std::vector<int> lines;
  std::vector<int> positions;
  for (const std::string& name : keyNames(group.cCampo)) {
    groupColumns.push_back(name);
    positions.push_back(result->fieldPos(name));
  }
  heads.push_back(keyValuesHead(alias, positions));
  lines.push_back(1);
  // The columns the grouping prints in its header, on their lines, take the place of the key.
  if (level < oRun.groups().aLineaGrupo.size() && !oRun.groups().aLineaGrupo[level].empty()) {
    heads.clear();
    lines.clear();
    const std::string keyText = level < oRun.groups().acEjectFor.size() ? oRun.groups().acEjectFor[level] : std::string();
    for (const GroupHeaderLine& h : oRun.groups().aLineaGrupo[level]) {
      heads.push_back(columnsHead(alias, result, h, columns, keyText));
      lines.push_back(h.nLinea);
    }
  }
  engine.AddHeadGroup(std::move(heads));
  engine.AddLineGroup(std::move(lines));
}

// Grouping levels and their key columns. Answers the names of the key columns of every level.
std::vector<std::string> addGroups(TQZReport& engine, const ReportRun& oRun, const std::string& code,
                                   const PrintReportRow& row, const std::vector<PrintColumn>& columns,
                                   dbf::WorkArea* result) {
  std::vector<std::string> groupColumns;
  const std::vector<RunCondition> groups = readRunConditions(TDictQZ::alias(SetTable::Condicio), code, 'B');
  std::vector<int> keyPositions;  // the result fields of the keys of this level and the levels above
  for (std::size_t level = 0; level < oRun.groups().acEjectFor.size(); ++level) {
    auto group = std::make_unique<TQZRGroup>();
    std::shared_ptr<expr::Expression> key =
        oRun.groups().acEjectFor[level].empty() ? nullptr : expr::Expression::compile(oRun.groups().acEjectFor[level]);
    if (level < groups.size())
      for (const std::string& name : keyNames(groups[level].cCampo))
        if (const int pos = result->fieldPos(name); pos > 0) keyPositions.push_back(pos);
    group->bGroup = groupKey(oRun.masterAlias(), key, keyPositions);
    group->cHeader = level < oRun.groups().acTituloGrupo.size() ? oRun.groups().acTituloGrupo[level] : std::string();
    group->cFooter =
        level < oRun.groups().acPieGrupo.size() && !oRun.groups().acPieGrupo[level].empty() ? oRun.groups().acPieGrupo[level] : row.cDesde;
    group->nFont = 3;
    group->lEject = row.lJump && level == 0;
    if (level < groups.size()) addGroupHeads(engine, oRun, level, groups[level], columns, result, groupColumns);
    engine.AddGroup(std::move(group));
  }
  return groupColumns;
}

// Printed columns in print order; a cell is the result field of the current row.
void addColumns(TQZReport& engine, const ReportRun& oRun, const std::vector<PrintColumn>& columns,
                const ReportDestination& oDest, const std::map<int, std::vector<int>>& columnFontPositions,
                const std::vector<std::string>& groupColumns, dbf::WorkArea* result) {
  for (const PrintColumn& c : columns) {
    if (!c.lImprimir) continue;
    auto column = std::make_unique<TQZRCol>();
    const std::string alias = oRun.masterAlias();
    const int pos = result->fieldPos(oRun.printSettings().lTemporal ? c.cCampoRel : c.cCampo);
    column->aTitle = {[title = base::left(c.cTitulo, std::max(c.nAncho, 1))] { return title; }};
    const BuildColumnData cell{alias, pos, c.nAncho, result->fieldPos("lTotaliza"), oRun.printSettings().lAgrupado};
    column->aData = {[cell](const std::vector<base::Value>&) { return BuildColumna(cell, false); }};
    if (oRun.printSettings().lAgrupado) column->bTotalValue = [cell](const std::vector<base::Value>&) { return BuildColumna(cell, true); };
    const bool numeric = c.cTipo == "N" || c.cTipo == "H" || c.cTipo == "P" || c.cTipo == "E";
    const bool textOfExpression = (c.nTipoCol == kColumnExpression || c.nTipoCol == kColumnFunction) && !numeric;
    // The mask the run worked out for the column (in euros the euro mask); a design preview, which
    // reads nothing, works it out from the definition the same way.
    const auto runMask = oRun.printSettings().aMascaras.find(base::upper(c.cCampo));
    const std::string mask = runMask != oRun.printSettings().aMascaras.end()
                                 ? runMask->second
                                 : TI_MASCARA(c.cMascara, c.lPicture, c.nAncho, c.nNumDecimal, c.cTipo);
    column->aPicture = {textOfExpression ? std::string() : mask};
    column->cTotalPict = mask;
    column->nSize = c.nAncho;
    column->nAnchoCol = c.nPInicial;
    column->lTotal = c.lTotal;
    column->nPad = c.cAlineacion == "I" ? kAlignLeft : c.cAlineacion == "D" ? kAlignRight : kAlignCenter;
    column->lAcumulada = c.nTipoCol == kColumnAccumulated;
    column->lIniGrupo = c.nTipoCol == kColumnAccumulated ? c.lIniGrupo : true;
    column->cTipoCol = c.cTipo == "H" ? "H" : numeric ? "N" : "C";
    const auto own = columnFontPositions.find(c.nIdCol);
    column->aFonts = own != columnFontPositions.end() ? own->second : std::vector<int>{1, 2, 4, 3};
    column->lShadow = oDest.lShadow;
    engine.AddLineCol(c.nLinea);
    engine.AddColGroup(std::find(groupColumns.begin(), groupColumns.end(), base::upper(c.cCampo)) != groupColumns.end());
    engine.AddColumn(std::move(column));
  }
}

// The pages a screen or HTML print recorded go to the caller: the printer's job for the preview, the
// web pages written out. A failed write makes the print a failure.
void takeRecordedPages(PrintedReport& printed, TQZReport& engine) {
  std::unique_ptr<ReportDevice> device = engine.releaseDevice();
  if (auto* printer = dynamic_cast<PrinterReportDevice*>(device.get())) printed.oPrinter = printer->release();
  if (auto* recorder = dynamic_cast<TQZWebPr*>(device.get())) {
    printed.oWeb = recorder->releaseWeb();
    if (printed.oWeb && printed.lOk && !output::writePagesShowingProgress(*printed.oWeb)) printed.lOk = false;
  }
}

}  // namespace

PrintedReport ReportInforme(ReportRun& oRun, std::string_view cCode, const ReportDestination& oDest,
                            const PrintHeaderValues& oValues, std::unique_ptr<ReportDevice> oDevice,
                            TRunProgress* oProgress, const ColumnsWork* oWork) {
  PrintedReport printed;
  const std::string code = base::upper(base::allTrim(cCode));
  std::optional<PrintReportRow> row = reportRow(code);
  dbf::WorkArea* result = dbf::areaOf(oRun.masterAlias());
  if (!row || result == nullptr) return printed;

  const std::vector<PrintColumn> columns = oWork ? printColumns(oWork->aColumns) : printColumns(code);
  const std::map<int, ColumnFonts> ownFonts = oWork ? columnFontsOf(oWork->aCnfColum) : readColumnFonts(code);
  PrintFonts fonts = reportFonts(*row, columns, ownFonts);

  const std::string document = base::left(row->cTitulo.empty() ? std::string("Sin título") : row->cTitulo, 30);
  if (!oDevice) oDevice = deviceForDestination(oDest, document);
  if (!oDevice) return printed;
  const bool screen = oDevice->kind() == DeviceKind::Screen;
  const bool html = oDevice->kind() == DeviceKind::Html;
  (void)result->goTop();
  // Without DESGLOSE the engine prints no record lines: only the group keys, subtotals and totals.
  TQZReport engine(std::move(oDevice), oRun.masterAlias(), fonts.fonts, {}, !row->lDesglose, document);
  if (!engine.isCreated()) return printed;
  setUpEngine(engine, *row, oDest, fonts.model, oValues);
  const std::vector<std::string> groupColumns = addGroups(engine, oRun, code, *row, columns, result);
  addColumns(engine, oRun, columns, oDest, fonts.columnPositions, groupColumns, result);

  if (oProgress) oProgress->attach(engine, engine.device().kind());
  engine.Activate();
  if (oProgress) oProgress->detach();
  printed.lOk = engine.isStable();
  printed.nPages = engine.page();
  if (screen || html) takeRecordedPages(printed, engine);
  return printed;
}

void showRecordedPages(PrintedReport& printed, controls::TWindow* oDlg) {
  if (!printed.oPrinter) return;
  // Recorded pages go to the preview; where the program has no preview window, it says so.
  if (output::hasPreviewWindow()) {
    output::QZ_RPREVIEW(*printed.oPrinter, oDlg);  // which ends the job when the window closes
  } else {
    frame::MsgInfo(base::Value(kNoPreviewText), base::Value("Atención"));
    printed.oPrinter->End();
  }
}

namespace {

// The description of a report's category, as the destination dialog shows it.
std::string categoryOf(const std::string& code) {
  std::string cCategory;
  std::string cCategoryCode;
  if (dbf::WorkArea* a = dbf::areaOf(TDictQZ::alias(SetTable::Informes))) {
    const std::uint32_t keep = a->recNo();
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1))
      if (!a->deleted() && base::upper(base::allTrim(textOf(a, "INFORME"))) == code) {
        cCategoryCode = base::upper(base::allTrim(textOf(a, "CATEGORIA")));
        break;
      }
    (void)a->goTo(keep);
  }
  if (dbf::WorkArea* c = dbf::areaOf(TDictQZ::alias(SetTable::Categor))) {
    const std::uint32_t keep = c->recNo();
    for (bool ok = c->goTop(); ok && !c->eof() && !cCategoryCode.empty(); ok = c->skip(1))
      if (!c->deleted() && base::upper(base::allTrim(textOf(c, "CATEGORIA"))) == cCategoryCode) {
        cCategory = base::allTrim(textOf(c, "DESCRIPC"));
        break;
      }
    (void)c->goTo(keep);
  }
  return cCategory;
}

}  // namespace

namespace {

// A routine of the application answering a text ("" when it has none).
std::string textByName(const char* name) {
  const std::optional<base::Value> v = base::tryCallFunction(name, {});
  return v && v->isText() ? base::rTrim(v->text()) : std::string();
}

}  // namespace

PrintHeaderValues runHeaderValues(const ReportRun& oRun, std::string_view cTitulo) {
  PrintHeaderValues values;
  values.cEmpresa = textByName("CCODEMPRESA");
  if (values.cEmpresa.empty()) values.cEmpresa = frame::CEMPCODIGO();
  values.cNombreEmpresa = textByName("CNOMEMPRESA");
  values.cFecha = base::dToC(frame::DSETDATE());
  values.cTitulo = std::string(cTitulo);
  values.cCondiciones = !base::allTrim(oRun.printSettings().cCondLis).empty() ? oRun.printSettings().cCondLis : oRun.order().cDesde + " " + oRun.order().cHasta;
  values.cUsuario = frame::CUSUARIO();
  return values;
}

bool TInforme::SelDestino(std::string_view cCode) {
  const std::string code = base::upper(base::allTrim(cCode));
  const std::optional<PrintReportRow> row = reportRow(code);
  oStDestino = TI_SELDESTINO(code, categoryOf(code), row ? row->cTitulo : std::string());
  return oStDestino.lOk;
}

bool RunAndPrintInforme(std::string_view cCode, const std::string& cTempPath, controls::TWindow* oDlg,
                        RunOptions oCaller) {
  const std::string code = base::upper(base::allTrim(cCode));
  std::optional<PrintReportRow> row = reportRow(code);
  const std::string cCategory = categoryOf(code);
  ReportDestination dest;
  RunOptions options = std::move(oCaller);
  options.cTempPath = cTempPath;
  std::unique_ptr<TRunProgress> progress;
  options.chooseDestination = [&] {
    dest = TI_SELDESTINO(code, cCategory, row ? row->cTitulo : std::string());
    if (dest.lOk) progress = std::make_unique<TRunProgress>();
    return dest.lOk;
  };
  options.progress = [&](std::size_t nDone, std::size_t nTotal) {
    if (!progress) return true;
    progress->markDone(RunStepKind::Open);
    return progress->step(nDone, nTotal);
  };
  std::unique_ptr<ReportRun> run = RunInforme(code, options);
  if (!run->message().empty()) frame::MsgStop(base::Value(run->message()), base::Value(run->messageTitle()));
  if (run->status() != RunStatusKind::Done) return false;
  if (progress) {
    progress->markDone(RunStepKind::Open);
    progress->markDone(RunStepKind::Read);
    progress->markDone(RunStepKind::Sort);
    progress->markDone(RunStepKind::Calculate);
  }
  const PrintHeaderValues values = runHeaderValues(*run, row ? row->cTitulo : std::string());
  PrintedReport printed;
  try {
    printed = ReportInforme(*run, code, dest, values, nullptr, progress.get());
  } catch (const base::RuntimeError& e) {
    // A group function reaching a routine it may not: no pages are shown, the run is released.
    const std::optional<std::string> refused = refusedRoutine(e);
    if (!refused) throw;
    progress.reset();
    run->End();
    frame::MsgStop(base::Value(refusedFunctionText(*refused)), base::Value(kRunTitle));
    return false;
  }
  progress.reset();  // the dialog goes before the preview shows the pages
  showRecordedPages(printed, oDlg);
  if (printed.oWeb && printed.lOk) (void)SetUbication(*printed.oWeb);
  run->End();
  return printed.lOk;
}

}  // namespace reports
