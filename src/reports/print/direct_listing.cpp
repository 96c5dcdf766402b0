// Direct listings printed from their line tables (contract in direct_listing.h).
//
// Vertical placement: the line counter counts lines of the current text's font from the top of the
// text area. A text with an offset moves the counter down by it, one line more when the line before
// carried an underline (the underline takes the room under the text). At the top of a page after the
// first, the remembered heading lines of the current group are printed again from the page's first
// text row, each at its own offset, and the text that broke the page follows one line (or its own
// offset, when larger) below them.
#include "reports/print/direct_listing.h"

#include <algorithm>
#include <cmath>

#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "frame/company.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "gui/application.h"
#include "gui/brush.h"
#include "output/printer.h"
#include "reports/definitions/common.h"
#include "reports/print/destination.h"
#include "reports/print/text_file_device.h"

namespace reports {

using dictionary::SetTable;
using dictionary::TDictQZ;

int directPad(std::string_view cAlineacion) {
  const std::string a = base::upper(base::allTrim(cAlineacion));
  if (a == "D") return 1;
  if (a == "C") return 2;
  return 0;
}

int directFont(int nTFuente) { return nTFuente >= 1 && nTFuente <= 4 ? nTFuente : 2; }

namespace {

// Millimetres to device pixels (vertical resolution), as the report engine converts its margins.
int mmToPixels(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

base::Value field(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  (void)area.fieldGet(name, v);
  return v;
}

}  // namespace

std::unique_ptr<TDirectList> TDirectList::New(std::string_view cInforme, int nView, std::string_view cAlias,
                                              std::string_view cConditions) {
  std::unique_ptr<TDirectList> list(new TDirectList());
  list->cInforme = base::allTrim(cInforme);
  list->nAppEntorno = nView;
  list->cAliasTmp = cAlias;
  list->cConditions = cConditions;
  return list;
}

TDirectList::~TDirectList() = default;

output::TPrinter* TDirectList::printer() {
  if (!oDevice || (oDevice->kind() != DeviceKind::Screen && oDevice->kind() != DeviceKind::Printer)) return nullptr;
  return static_cast<PrinterReportDevice*>(oDevice.get())->printer();
}

int TDirectList::lineHeight(const DirectText& t) const {
  const gui::Font& font = fonts_.font(aFontNumbers_[static_cast<std::size_t>(directFont(t.nFont) - 1)]);
  return oDevice->GetTextHeight("0123456789", font);
}

bool TDirectList::Execute() {
  dbf::WorkArea* lines = dbf::areaOf(cAliasTmp);
  if (lines == nullptr) return false;
  if (!oDevice) {
    ReportDestination preview;
    oDevice = deviceForDestination(preview, kDirectDocument, DeviceUse::DirectListing);
  }
  if (!oDevice || !oDevice->hasContext()) return false;

  // The report's fonts, header model, margin and title.
  std::string model;
  double margin = 0;
  aFontNumbers_ = {0, 0, 0, 0};
  values_ = HeaderValues();
  {
    AreaKeeper keep(TDictQZ::alias(SetTable::Informes));
    dbf::WorkArea* inf = dbf::currentArea();
    if (keep.isOpen() && inf->setOrderNumber(1) && inf->seek(base::Value(base::upper(cInforme)), false)) {
      aFontNumbers_ = {static_cast<int>(field(*inf, "FNT_TIT").numberOr(0)),
                       static_cast<int>(field(*inf, "FNT_LIN").numberOr(0)),
                       static_cast<int>(field(*inf, "FNT_TOT").numberOr(0)),
                       static_cast<int>(field(*inf, "FNT_SUB").numberOr(0))};
      model = base::allTrim(field(*inf, "CABECERA").textOr({}));
      margin = field(*inf, "MARGEN").numberOr(0);
      values_.cTitle = base::allTrim(field(*inf, "TITULO").textOr({}));
    }
  }
  const std::optional<dictionary::HeaderModel> header = dictionary::readHeaderModel(model);
  header_ = header ? dictionary::readHeaderItems(model) : std::vector<dictionary::HeaderItem>{};
  values_.cCompanyCode = frame::CEMPCODIGO();
  values_.cDate = base::dToC(frame::DSETDATE());
  values_.cConditions = cConditions;
  values_.cUser = frame::CCODUSER();

  const int dpiY = oDevice->nLogPixelY();
  // The fonts are made for the printer's resolution even on a text file, whose measures count
  // characters and lines whatever the font.
  fonts_ = headerFonts(header_, printer() ? dpiY : 72, aFontNumbers_);
  nPxStartRow_ = header ? mmToPixels(header->nPosicion, dpiY) : 1;
  nPxBottom_ = oDevice->nVertRes() - (header ? mmToPixels(header->nPFinal, dpiY) : 0);
  nMargenIzdo_ = mmToPixels(margin, oDevice->nLogPixelX());
  nAnchoCol_ = std::max(1, oDevice->GetTextWidth("0123456789", fonts_.font(aFontNumbers_[1])) / 10);

  nPage_ = oDevice->StartPage();
  SayDirect();
  lFinishing_ = true;
  EndPage();
  // A printing job sends its last pages here and a text file is committed; recorded pages stay.
  return oDevice->End();
}

void TDirectList::StartPage(bool lFirst) {
  if (!lFirst) {
    nPage_ = oDevice->StartPage();
    lFirstRow_ = true;
  }
  values_.nPage = nPage_;
  // The header model is placed in millimetres: only a page of the printer has room for it.
  if (output::TPrinter* prn = printer()) printHeaderItems(*prn, header_, fonts_, values_);
  nRow_ = 1;
  nLastRow_ = 1;
  nPxRow_ = 2 * lineHeight(oStTexto_) + nPxStartRow_;
}

void TDirectList::EndPage() {
  oDevice->EndPage();
  if (!lFinishing_) StartPage();
}

void TDirectList::SayDirect() {
  gui::runPendingEvents();
  StartPage(true);
  dbf::WorkArea* lines = dbf::areaOf(cAliasTmp);
  if (lines == nullptr) return;
  // The rows are read by the line table's own alias, in record order.
  (void)lines->setOrderNumber(0);
  for (bool more = lines->goTop(); more && !lines->eof(); more = lines->skip()) {
    DirectText t;
    t.nRow = static_cast<int>(field(*lines, "FILA").numberOr(0));
    t.nCol = static_cast<int>(field(*lines, "COLUMNA").numberOr(0));
    t.cText = base::rTrim(field(*lines, "TEXTO").textOr({}));
    t.nPad = directPad(field(*lines, "ALINEACION").textOr({}));
    t.nFont = directFont(static_cast<int>(field(*lines, "TFUENTE").numberOr(2)));
    const base::Value under = field(*lines, "SUBRAYADO");
    const bool underlined = under.isLogical() && under.logical();
    if (t.nRow == 0) {
      t.nSubr = underlined ? 1 : (oStTexto_.nSubr != 0 ? 2 : 0);
    } else {
      nRow_ += t.nRow + (oStTexto_.nSubr != 0 ? 1 : 0);
      t.nSubr = underlined ? 1 : 0;
    }
    const base::Value start = field(*lines, "STARTGRP");
    const int group = static_cast<int>(field(*lines, "GRUPO").numberOr(0));
    if (start.isLogical() && start.logical()) {
      if (group != nGrupo_) aStLastGrupo_.clear();
      nGrupo_ = group;
      if (group != nLastGrupo_) aStLastGrupo_.push_back(t);
    } else {
      nGrupo_ = group;
      nLastGrupo_ = group;
    }
    oStTexto_ = t;
    Print1Line(t);
    nLastRow_ = nRow_;
  }
}

void TDirectList::Print1Line(DirectText t) {
  const int h = lineHeight(t);
  if (base::upper(base::allTrim(t.cText)) == "EJECT") {
    EndPage();
    return;
  }
  nPxRow_ += (nRow_ - nLastRow_) * h;
  const int need = t.nSubr != 0 ? 2 * h : h;
  if (nPxRow_ + need >= nPxBottom_) EndPage();
  if (lFirstRow_) {
    lFirstRow_ = false;
    if (!lReprinting_) {
      // The text that broke the page follows the heading lines.
      if (PrintGrupos()) {
        nRow_ += std::max(1, t.nRow);
        nPxRow_ += (nRow_ - nLastRow_) * h;
        nLastRow_ = nRow_;
      }
    }
  }
  const int column = t.nCol * nAnchoCol_ + nMargenIzdo_;
  const int number = aFontNumbers_[static_cast<std::size_t>(directFont(t.nFont) - 1)];
  const gui::Font& font = fonts_.font(number);
  const int width = oDevice->GetTextWidth(t.cText, font);
  int x = column;
  if (t.nPad == 1) x -= width;
  else if (t.nPad == 2) x -= width / 2;
  // A text file counts its columns from 1.
  const int at = oDevice->kind() == DeviceKind::TextFile ? x + 1 : x;
  oDevice->Say(nPxRow_, at, t.cText, &font, 0, fonts_.colour(number), false, 0);
  if (t.nSubr == 1) {
    const int y = nPxRow_ + h + h / 2;
    const gui::Pen pen{gui::PenStyle::Solid, 1, fonts_.colour(number)};
    oDevice->Line(y, x, y, x + oDevice->GetTextWidth(base::allTrim(t.cText), font), pen);
  }
  lFirstRow_ = false;
  if (nPxRow_ >= nPxBottom_) EndPage();
}

bool TDirectList::PrintGrupos() {
  if (nPage_ <= 1 || nGrupo_ != nLastGrupo_ || aStLastGrupo_.empty()) return false;
  lReprinting_ = true;
  bool first = true;
  for (DirectText line : aStLastGrupo_) {
    // The first heading line goes on the page's first text row; the others keep their offsets.
    nRow_ = nLastRow_ + (first ? 0 : line.nRow);
    first = false;
    Print1Line(line);
    nLastRow_ = nRow_;
  }
  lReprinting_ = false;
  return true;
}

void TDirectList::End() {
  if (nAppEntorno != 0) (void)frame::RESTOREVIEW(nAppEntorno);
  if (dbf::WorkArea* area = dbf::areaOf(cAliasTmp)) (void)dbf::closeArea(area->number());
  nAppEntorno = 0;
  if (bEnd) bEnd();
}

namespace {

// The report destination dialog with the report's code, category description and title.
ReportDestination askDirectDestination(std::string_view cCode) {
  const std::string code = base::upper(base::allTrim(cCode));
  std::string title;
  std::string categoryCode;
  {
    AreaKeeper keep(TDictQZ::alias(SetTable::Informes));
    dbf::WorkArea* inf = dbf::currentArea();
    if (keep.isOpen() && inf->setOrderNumber(1) && inf->seek(base::Value(code), false)) {
      title = base::allTrim(field(*inf, "TITULO").textOr({}));
      categoryCode = base::upper(base::allTrim(field(*inf, "CATEGORIA").textOr({})));
    }
  }
  std::string category;
  if (dbf::WorkArea* c = dbf::areaOf(TDictQZ::alias(SetTable::Categor)); c && !categoryCode.empty()) {
    const std::uint32_t keep = c->recNo();
    for (bool ok = c->goTop(); ok && !c->eof(); ok = c->skip(1))
      if (!c->deleted() && base::upper(base::allTrim(field(*c, "CATEGORIA").textOr({}))) == categoryCode) {
        category = base::allTrim(field(*c, "DESCRIPC").textOr({}));
        break;
      }
    (void)c->goTo(keep);
  }
  return TI_SELDESTINO(code, category, title);
}

}  // namespace

bool RunDirectInforme(std::string_view cCode, int nView, std::string_view cAlias, std::string_view cConditions,
                      std::function<void(output::TPrinter&)> onPages,
                      std::function<ReportDestination()> chooseDestination) {
  std::string alias(cAlias);
  std::string conditions(cConditions);
  int view = nView;
  if (view == 0 || alias.empty()) {
    std::string function;
    {
      AreaKeeper keep(TDictQZ::alias(SetTable::Inicial));
      dbf::WorkArea* area = dbf::currentArea();
      if (!keep.isOpen() || !area->setOrderNumber(1)) return false;
      const std::string key = base::upper(base::padR(base::allTrim(cCode), 10)) + "I";
      if (!area->seek(base::Value(key), false)) return false;
      function = base::allTrim(field(*area, "FUNCION").textOr({}));
    }
    const std::size_t paren = function.find('(');
    if (paren != std::string::npos) function.resize(paren);
    function = base::upper(base::allTrim(function));
    if (function.empty() || !base::isFunction(function)) return false;
    base::Value environment;
    const base::Value answer =
        base::callChosenAction(base::ChosenAction::ReportInitialFunction, function, base::Args(&environment, 1));
    if (!answer.isArray() || answer.array()->size() < 2) return false;
    const base::Array& a = *answer.array();
    if (!a[0].isNumber() || !a[1].isText()) return false;
    view = static_cast<int>(a[0].number());
    alias = a[1].text();
    if (a.size() > 2 && a[2].isText()) conditions = a[2].text();
  }
  std::unique_ptr<TDirectList> list = TDirectList::New(cCode, view, alias, conditions);
  if (dbf::areaOf(alias) == nullptr) {
    list->End();
    return false;
  }
  // Where the listing goes; a cancelled choice still closes the line table and restores the view.
  const ReportDestination dest = chooseDestination ? chooseDestination() : askDirectDestination(cCode);
  if (!dest.lOk) {
    list->End();
    return false;
  }
  list->oDevice = deviceForDestination(dest, kDirectDocument, DeviceUse::DirectListing);
  const bool toFile = list->oDevice && list->oDevice->kind() == DeviceKind::TextFile;
  if (!list->Execute()) {
    // A text file that could not be made or written is said; the earlier file stays as it was.
    if (toFile) frame::MsgStop(base::Value(kFileNotCreatedText), base::Value(kFileNotCreatedTitle));
    list->End();
    return false;
  }
  if (list->oDevice->kind() == DeviceKind::Screen) {
    output::TPrinter* prn = list->printer();
    if (onPages) onPages(*prn);
    else prn->Preview();
  }
  list->End();
  return true;
}

}  // namespace reports
