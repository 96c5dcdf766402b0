// The column designer's preview (contract in design_preview.h).
#include "reports/print/design_preview.h"

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "frame/msgbox.h"
#include "reports/designer/designer_columns.h"
#include "reports/run/report_run.h"

namespace reports {

namespace {

// The result structure of the work copy's columns, as a run would make it.
std::vector<RunColumn> runColumnsOf(const ColumnsWork& work) {
  std::vector<RunColumn> out;
  for (const DesignRow& r : work.aColumns) {
    RunColumn c;
    c.nIdCol = r.number("IDCOL");
    c.nTipoCol = r.number("TIPOCOL");
    c.cTitulo = r.text("TITULO");
    c.cCampo = r.text("CAMPO").empty() ? "Colum" + std::to_string(c.nIdCol) : r.text("CAMPO");
    c.cTipo = base::upper(r.text("TIPO"));
    c.cDivisa = base::upper(r.text("DIVISA"));
    c.nDecimal = r.number("DECIMAL");
    c.nAnchoMax = r.number("ANCHOMAX");
    out.push_back(c);
  }
  return out;
}

// The report's title, "" when the report is not there.
std::string reportTitle(const std::string& code) {
  dbf::WorkArea* a = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::Informes));
  if (a == nullptr) return {};
  const std::uint32_t keep = a->recNo();
  std::string title;
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
    if (a->deleted() || base::upper(base::allTrim(a->fieldGet(a->fieldPos("INFORME")).textOr({}))) != code) continue;
    title = base::allTrim(a->fieldGet(a->fieldPos("TITULO")).textOr({}));
    break;
  }
  (void)a->goTo(keep);
  return title;
}

}  // namespace

PrintedReport designPreview(const ColumnsWork& work, std::unique_ptr<ReportDevice> oDevice) {
  if (work.aColumns.empty()) {
    frame::MsgStop(base::Value(kNoPreviewColumnsText), base::Value("Atención"));
    return {};
  }
  // An empty result table of the columns as they stand: the engine lays them out and prints the
  // page's header, titles and totals texts without a record.
  ReportRun run;
  if (!run.adoptScratch(dictionary::TTEmporal::Create(CREATINFORME(runColumnsOf(work)),
                                                      dictionary::dictionaryClassData().cTempPath, 1),
                        0)) {
    frame::MsgStop(base::Value(kScratchFailedText), base::Value(kRunTitle));
    return {};
  }
  run.finish(RunStatusKind::Done);
  const std::string code = base::upper(base::allTrim(work.cCode));
  std::string title = reportTitle(code);
  if (title.empty()) title = "Sin título";
  const PrintHeaderValues values = runHeaderValues(run, title);
  ReportDestination dest;  // the printer's preview, one copy
  dest.lOk = true;
  PrintedReport printed = ReportInforme(run, code, dest, values, std::move(oDevice), nullptr, &work);
  run.End();
  return printed;
}

bool DoPreview(const ColumnsWork& work) {
  PrintedReport printed = designPreview(work);
  const bool made = printed.lOk;
  showRecordedPages(printed);
  return made;
}

}  // namespace reports
