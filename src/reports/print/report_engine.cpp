// The report printing engine (contract in report_engine.h).
//
// Sections: helpers; columns; the engine (creating, laying out, the record loop, pages, lines and
// rules, groups, ending); header model and header texts.
#include "reports/print/report_engine.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/transform.h"
#include "dbf/workarea.h"
#include "dictionary/header_models.h"
#include "frame/msgbox.h"

namespace reports {

// =============================================================================================
// Helpers
// =============================================================================================

int alignmentOf(std::string_view cWord, int nOther) {
  // The word is trimmed and upper-cased first, so " centered " counts as CENTER. Any other word,
  // the empty one included, gives the caller's own default.
  const std::string w = base::upper(base::allTrim(cWord));
  if (w == "LEFT") return kAlignLeft;
  if (w == "RIGHT") return kAlignRight;
  if (w == "CENTER" || w == "CENTERED") return kAlignCenter;
  return nOther;
}

// Writes minutes as hours and minutes: 135 with a width of 8 gives "2 h, 15'". The value may be a
// number or a text that holds one; other types count as 0. A fraction of a minute is dropped, so
// 90.9 shows as 1 h, 30'.
std::string TransHoras(const base::Value& value, int nWidth) {
  double minutes = value.isNumber() ? value.number() : value.isText() ? base::val(value.text()) : 0;
  // The fixed parts take seven characters (" h, ", two for the minutes and the closing mark).
  // Below 8 there is no digit left for the hours, and the cell stays empty.
  if (nWidth < 8) return std::string();
  // The sign is set aside before dividing, so that hours and minutes do not both come out
  // negative: -135 gives "- 2 h, 15'". The "- " comes on top of the width.
  const bool negative = minutes < 0;
  minutes = std::fabs(minutes);
  const long long whole = static_cast<long long>(minutes);
  const std::string text = base::str(static_cast<double>(whole / 60), nWidth - 7) + " h, " +
                           base::str(static_cast<double>(whole % 60), 2) + "'";
  return (negative ? std::string("- ") : std::string()) + base::allTrim(text);
}

// Turns millimetres into device pixels. The point returned holds the row in x and the column in y,
// which is why callers take .x for heights and vertical margins. On a page of 297 mm and 2970
// pixels with an offset of 30, row 10 gives 100 - 30 = 70, and row 2 gives -10, raised to 0. An
// axis whose size is not positive gives 0 instead of a division by zero.
gui::Point MM2PIX1(double nRow, double nCol, const ReportDevice& device) {
  // Each axis takes its own printable offset: rows the vertical one, columns the horizontal one.
  const double vertSize = device.nVertSize();
  const double horzSize = device.nHorzSize();
  const double row = vertSize > 0 ? nRow * device.nVertRes() / vertSize - device.nOffsetY() : 0;
  const double col = horzSize > 0 ? nCol * device.nHorzRes() / horzSize - device.nOffsetX() : 0;
  return {std::max(0, static_cast<int>(row)), std::max(0, static_cast<int>(col))};
}

// A text made up of nothing but asterisks, such as "***", stands for a number that did not fit. An
// empty text does not count, and neither does "1*".
bool isOverflowCell(const base::Value& value) {
  if (!value.isText()) return false;
  const std::string t = base::allTrim(value.text());
  return !t.empty() && t.find_first_not_of('*') == std::string::npos;
}

// "1.234,56" becomes "1234,56", then "1234.56". The thousands dots must go before the comma turns
// into a dot, or the decimal point would be removed with them. The text must follow this format:
// "12.5" is read as 125.
double numberOfCell(std::string_view cText) {
  // The system shows amounts the Spanish way ("@E"): "." groups thousands and "," is the decimal point.
  std::string s = base::strTran(base::allTrim(cText), ".", "");
  s = base::strTran(s, ",", ".");
  s = base::strTran(s, " ", "");
  return base::val(s);
}

// The numbers are the ones TI_PRNTEXT reads back from the device: 0 left, 1 right, 2 centred.
// Whatever is not "I" or "D", an empty text included, is centred.
int TI_NAJUSTE(std::string_view cAjuste) {
  const std::string a = base::upper(base::allTrim(cAjuste));
  if (a == "I") return 0;
  if (a == "D") return 1;
  return 2;
}

namespace {

// Where a text of a given width goes in a cell of an alignment.
int alignedX(int nCol, int nWidth, int nTextWidth, int nPad) {
  // For a cell at 100 of width 80 and a text of width 30, right gives 150, centre 125 and left
  // 100. A text wider than its cell starts before the cell when it is set right or centred;
  // nothing is cut here.
  if (nPad == kAlignRight) return nCol + nWidth - nTextWidth;
  if (nPad == kAlignCenter) return nCol + nWidth / 2 - nTextWidth / 2;
  return nCol;
}

// The number of decimals a picture shows: the characters after its last ".".
int pictureDecimals(const std::string& cPicture) {
  // "999.99" gives 2. Without a dot the result is -1, not 0, and that tells formatValue() to leave
  // the number unrounded.
  const std::size_t dot = cPicture.rfind('.');
  if (dot == std::string::npos) return -1;
  return static_cast<int>(cPicture.size() - dot - 1);
}

std::string removeBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

// =============================================================================================
// Columns
// =============================================================================================

std::string TQZRCol::formatValue(const base::Value& value, const std::string& cPicture, int) const {
  // A text column shows its asterisks as they are; a number or hours column shows the marker at its width.
  if (cTipoCol != "C" && isOverflowCell(value)) return std::string(static_cast<std::size_t>(std::max(nSize, 1)), '*');
  // The column's size is also the width for the hours text, so an hours column with a size under 8
  // prints empty cells.
  if (cTipoCol == "H") return TransHoras(value, nSize);
  if (value.isNumber()) {
    double n = value.number();
    const int decimals = pictureDecimals(cPicture);
    // Rounding comes before the picture is applied, with halves going away from zero: 0.125 under
    // "9.99" becomes 0.13, and -0.125 becomes -0.13.
    if (decimals >= 0) n = base::roundHalfAway(n, decimals);
    const std::string text = cPicture.empty() ? base::str(n) : base::transform(base::Value(n), cPicture);
    // Blanks inside the number go too, not just those at its ends, so the width measured for
    // alignment is that of the visible characters.
    return removeBlanks(base::allTrim(text));
  }
  if (value.isNil()) return std::string();
  return base::allTrim(base::transform(value, cPicture));
}

// =============================================================================================
// The engine: creating
// =============================================================================================

TQZReport::TQZReport(std::unique_ptr<ReportDevice> device, std::string_view alias, std::vector<gui::LogFont> aFonts,
                     std::vector<gui::Pen> aPens, bool summary, std::string_view document)
    : lSummary(summary), oDevice(std::move(device)), cAlias(alias) {
  lHTML = oDevice && oDevice->kind() == DeviceKind::Html;
  // The job's name is the caller's, else the device's, else a fixed text.
  cDocument = document;
  if (cDocument.empty() && oDevice) cDocument = oDevice->documentName();
  if (cDocument.empty()) cDocument = "Printing report";
  // Without a device or a context the constructor stops here, before lCreated is set on its last
  // line. Activate() tests that flag before it lays anything out.
  if (!oDevice || !oDevice->hasContext()) return;
  nPageWidth = oDevice->nHorzRes();
  nPageHeight = oDevice->nVertRes();
  const int ppiX = oDevice->nLogPixelX();
  const int ppiY = oDevice->nLogPixelY();
  if (aFonts.empty()) aFonts.push_back(gui::LogFont{"ARIAL", -10});
  // Heights and widths are taken as 1/72 of an inch: a height of -10 on a device of 600 pixels an
  // inch becomes about -83. The loop works on copies, and the order of aFonts is kept because
  // columns and settings name fonts by position.
  for (gui::LogFont lf : aFonts) {
    // Fonts are made for the screen; the device gets them at its own resolution.
    lf.height = lf.height * ppiY / 72;
    lf.width = lf.width * ppiX / 72;
    aFont.emplace_back(lf);
  }
  if (aPens.empty()) aPens.push_back(gui::Pen{gui::PenStyle::Solid, 1, 0});
  for (gui::Pen p : aPens) {
    // At 600 pixels an inch a pen of 1 becomes 8 pixels wide. On a coarse device the division
    // could give 0, so the width is held at 1 or more; the heights of the rules are multiples of
    // it.
    p.width = std::max(1, p.width * ppiX / 72);
    aPen.push_back(p);
  }
  // The first pen draws the rules, the separators and the grid.
  oHorzPen = aPen.front();
  // The default margins are a fifth of an inch: 120 pixels at 600 an inch. A text file gets none,
  // since its positions are lines and characters.
  const int marginX = static_cast<int>(0.2 * ppiX);
  const int marginY = static_cast<int>(0.2 * ppiY);
  nLeftMargin = nRightMargin = marginX;
  nTopMargin = nBottomMargin = marginY;
  if (oDevice->kind() == DeviceKind::TextFile) nLeftMargin = nRightMargin = nTopMargin = nBottomMargin = 0;
  lCreated = true;
}

// A report nobody ended is ended here. End() can run hooks and print the last page, so whatever
// the hooks refer to must still be alive when the report is destroyed.
TQZReport::~TQZReport() {
  if (!ended_) End();
}

// The report owns the column. The reference returned stays good when more columns are added,
// because the list holds pointers and the column itself does not move. The order of adding is the
// order of printing and the index used by the totals, aLineCol and aColGroup.
TQZRCol& TQZReport::AddColumn(std::unique_ptr<TQZRCol> column) {
  aColumns.push_back(std::move(column));
  return *aColumns.back();
}

// Groups go from the outermost to the innermost: the first one added is level 0, and the last one
// is the group whose totals feed the accumulated columns.
TQZRGroup& TQZReport::AddGroup(std::unique_ptr<TQZRGroup> group) {
  aGroups.push_back(std::move(group));
  return *aGroups.back();
}

const gui::Font& TQZReport::font(int nPos) const {
  static const gui::Font fallback;
  if (aFont.empty()) return fallback;
  // Positions count from 1. One that is out of range falls back to the first font, so a wrong
  // number in a column or a setting still prints.
  if (nPos < 1 || nPos > static_cast<int>(aFont.size())) return aFont.front();
  return aFont[static_cast<std::size_t>(nPos - 1)];
}

void TQZReport::runHook(const Hook& hook) {
  // A hook that triggers its own event is not entered again.
  if (!hook || inHook_) return;
  // One flag serves all the hooks run through here: while one of them runs, the others are held
  // back too. If a bStartLine hook forces a page end, for example, the page's own hooks do not
  // run.
  inHook_ = true;
  hook();
  inHook_ = false;
}

// =============================================================================================
// The engine: laying out
// =============================================================================================

void TQZReport::stabilizeColumn(TQZRCol& c, int nOrder) {
  // aFonts holds font positions by use: data, title, total. Stabilize() has stretched it to four
  // entries before this call.
  const gui::Font& data = font(c.aFonts[0]);
  const gui::Font& title = font(c.aFonts[1]);
  c.nDataHeight = oDevice->GetTextHeight(settings.cCharPattern, data);
  c.nTitleHeight = oDevice->GetTextHeight(settings.cCharPattern, title);
  // A first position; place() in Stabilize() sets the one that is used for printing.
  c.nCol = nMargenIzdo + c.nAnchoCol * oDevice->GetTextWidth("b", data);
  const int pattern = std::max(1, oDevice->GetTextWidth(settings.cCharPattern, data));
  // A fixed size counts in pattern characters: 10 characters of 12 pixels make a column 120 wide,
  // whatever its titles measure.
  if (c.nSize > 0) {
    c.nWidth = c.nSize * pattern;
  } else {
    // Without a size the width comes from the widest title and from the data of the record the
    // file stands on now. Later records are not looked at, so longer values there do not widen the
    // column. The data blocks run here once before printing, and must be able to.
    int widest = 0;
    for (const TextBlock& t : c.aTitle)
      widest = std::max(widest, oDevice->GetTextWidth(base::allTrim(t ? t() : std::string()), title));
    for (std::size_t i = 0; i < c.aData.size(); ++i) {
      if (!c.aData[i]) continue;
      const std::vector<base::Value> extra = i < c.aValues.size() ? c.aValues[i] : std::vector<base::Value>{};
      const std::string picture = i < c.aPicture.size() ? c.aPicture[i] : std::string();
      widest = std::max(widest, static_cast<int>(c.formatValue(c.aData[i](extra), picture, static_cast<int>(i) + 1).size()) * pattern);
    }
    c.nWidth = widest;
  }
  c.nOrder = nOrder;
  // Forgets the last key printed, so that the first cell of a group key column is not taken for a
  // repeat.
  c.uLastValue.reset();
}

void TQZReport::stabilizeGroup(TQZRGroup& g, int nLevel) {
  g.nOrder = nLevel;
  g.aTotal.assign(aColumns.size(), 0.0);
  g.aOverflow.assign(aColumns.size(), false);
  // The key is read from the current record. Play() reads it again through resetGroup() once it
  // has found the first record that passes the filter.
  g.cValue = g.cOldValue = g.key();
  // Levels count from 1 here, while aHeadGroup is indexed from 0.
  const std::size_t level = static_cast<std::size_t>(nLevel - 1);
  bool anyHeadText = false;
  if (level < aHeadGroup.size())
    for (const TextBlock& t : aHeadGroup[level]) anyHeadText = anyHeadText || static_cast<bool>(t);
  // A group has a header when it has a fixed text or at least one block for its level. Without one
  // its height is 0 and StartGroup() prints nothing.
  g.lHeader = !g.cHeader.empty() || anyHeadText;
  g.lFooter = !g.cFooter.empty();
  g.nHeaderHeight = g.lHeader ? oDevice->GetTextHeight(g.cHeader, font(g.headFont())) : 0;
  g.nFooterHeight = g.lFooter ? oDevice->GetTextHeight(g.cFooter, font(g.footFont())) : 0;
}

// Works out all the measures before the first page. lStable turns true on the last lines alone, so
// each early return leaves a report that Activate() will not play. It can run twice, the second
// time after the page is turned to landscape.
void TQZReport::Stabilize() {
  if (aColumns.empty()) {
    // A report without columns is treated as never created. Later code takes aColumns.front()
    // without asking, and relies on this.
    lCreated = false;
    return;
  }
  // x is the row axis of MM2PIX1, so the left margin below is also converted on the vertical
  // scale.
  nAltoCabecera = MM2PIX1(settings.nAltoCabMM, 0, *oDevice).x;
  nMargenIzdo = MM2PIX1(settings.nMgIzMM, 0, *oDevice).x;
  if (settings.nMgDnMM > 0) nBottomMargin = MM2PIX1(settings.nMgDnMM, 0, *oDevice).x;
  // A separator of 0 means "not set" and becomes the width of the character pattern. A second pass
  // finds it set and keeps it.
  if (nSeparator == 0) nSeparator = oDevice->GetTextWidth(settings.cCharPattern, font(settings.nStdFont));
  nStdLineHeight = oDevice->GetTextHeight(settings.cCharPattern, font(settings.nStdFont));

  // Every column gets as many title and data lines as the column with most.
  std::size_t titles = 1, datas = 1;
  for (const auto& c : aColumns) {
    titles = std::max(titles, c->aTitle.size());
    datas = std::max(datas, c->aData.size());
  }
  // With equal sizes, the loops that print may take the number of lines from the first column and
  // index aPicture by line without a check. Added title and data blocks are empty and print
  // nothing; added fonts are position 1.
  for (auto& c : aColumns) {
    c->aTitle.resize(titles);
    c->aData.resize(datas);
    c->aValues.resize(datas);
    c->aPicture.resize(datas);
    c->aFonts.resize(4, 1);
  }
  aLineCol.resize(aColumns.size(), 1);
  aColGroup.resize(aColumns.size(), false);

  lTotals = std::any_of(aColumns.begin(), aColumns.end(), [](const auto& c) { return c->lTotal; });
  lGroups = !aGroups.empty();
  // At least one line, even an empty one, so the header, title and footer heights are never left
  // at zero lines.
  if (settings.aHeaderLines.empty()) settings.aHeaderLines.push_back({});
  if (settings.aTitleLines.empty()) settings.aTitleLines.push_back({});
  if (settings.aFooterLines.empty()) settings.aFooterLines.push_back({});
  nHeaderHeight = static_cast<int>(settings.aHeaderLines.size()) * oDevice->GetTextHeight(settings.cCharPattern, font(settings.nHeaderFont));
  nTitleHeight = static_cast<int>(settings.aTitleLines.size()) * oDevice->GetTextHeight(settings.cCharPattern, font(settings.nTitleFont));
  nFooterHeight = static_cast<int>(settings.aFooterLines.size()) * oDevice->GetTextHeight(settings.cCharPattern, font(settings.nFooterFont));
  for (std::size_t i = 0; i < aGroups.size(); ++i) stabilizeGroup(*aGroups[i], static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < aColumns.size(); ++i) stabilizeColumn(*aColumns[i], static_cast<int>(i) + 1);
  lShadowOn = std::any_of(aColumns.begin(), aColumns.end(), [](const auto& c) { return c->lShadow; });
  lGridOn = std::any_of(aColumns.begin(), aColumns.end(), [](const auto& c) { return c->lGrid; });

  // Positions from 0 give the report's width: the right edge of the last column of each print line.
  auto place = [&](int margin) {
    // A column with its own nAnchoCol stands where that says, whatever the margin. The others
    // follow the column before them: one at 50 of width 100 with a separator of 12 puts the next
    // at 162. The loop must go left to right, since each position uses the previous one.
    for (std::size_t i = 0; i < aColumns.size(); ++i) {
      TQZRCol& c = *aColumns[i];
      const int own = nMargenIzdo + c.nAnchoCol * oDevice->GetTextWidth("b", font(c.aFonts[0]));
      if (c.nAnchoCol > 0) c.nCol = own;
      else if (i == 0) c.nCol = margin;
      else c.nCol = aColumns[i - 1]->nCol + aColumns[i - 1]->nWidth + nSeparator;
    }
  };
  place(0);
  nWidth = 0;
  // A column closes its print line when the next column has another line number, or when there is
  // no next one. The widest of these lines is the report's width.
  for (std::size_t i = 0; i < aColumns.size(); ++i)
    if (i + 1 == aColumns.size() || aLineCol[i + 1] != aLineCol[i])
      nWidth = std::max(nWidth, aColumns[i]->nCol + aColumns[i]->nWidth);
  // Header, title and footer texts can widen the report as well. Their blocks are called here just
  // to be measured and again on each page, so they should not count on being called once.
  for (const auto* lines : {&settings.aHeaderLines, &settings.aTitleLines, &settings.aFooterLines})
    for (const TextBlock& t : *lines)
      if (t) nWidth = std::max(nWidth, oDevice->GetTextWidth(t(), font(settings.nStdFont)));

  if (oDevice->kind() == DeviceKind::TextFile) {
    // A text file grows to fit the report, so the question about a report wider than the page does
    // not arise.
    oDevice->SetWidth(nWidth + 10 * nSeparator);
    nPageWidth = oDevice->nHorzRes();
  } else if (nWidth > nPageWidth) {
    // Too wide on an upright page: leave with lNarrow set, and Activate() turns the page and calls
    // again. lTriedLandscape keeps this to a single try; after it, the user is asked.
    if (settings.lAutoLand && oDevice->GetOrientation() == 1 && !lTriedLandscape) {
      lNarrow = true;
      lStable = false;
      return;
    }
    // A hook, when there is one, answers in place of the message box, which lets a report run
    // without a dialog.
    const bool go = hooks.bWiderThanPage ? hooks.bWiderThanPage()
                                   : frame::MsgYesNo(base::Value("El informe es más ancho que la página. ¿Desea imprimirlo igualmente?"),
                                                     base::Value("Atención"));
    if (!go) {
      lStable = false;
      return;
    }
  }
  // A report that goes on although it is too wide is centred as if it had the page's width; the
  // columns keep their real widths.
  nWidth = std::min(nWidth, nPageWidth);
  // On a page of 2000 with margins of 100 and a report of 1000, (2000 - 200 - 1000) / 2 = 400,
  // plus the left margin gives 500. With no room to spare the report starts at the left margin.
  nMargin = std::max(0, (nPageWidth - nLeftMargin - nRightMargin - nWidth) / 2) + nLeftMargin;
  // The second placing moves the columns from the measuring position to the real margin.
  place(nMargin);

  int tallestData = 0;
  aDataHeight.assign(aColumns.front()->aData.size(), 0);
  for (const auto& c : aColumns)
    for (auto& h : aDataHeight) h = std::max(h, c->nDataHeight);
  for (int h : aDataHeight) tallestData = std::max(tallestData, h);
  // The distance ColTitle() moves down from the row where the page starts, past the header and
  // title lines that sayLines() prints without moving nRow.
  nTitleRow = nHeaderHeight + nTitleHeight + nTopMargin;
  // The last row for data, with the room for what PageTotal() and the footer print kept free. With
  // a page of 3000, a footer of 100, a margin of 120, a standard line of 50 and data lines of 40,
  // a report with totals stops at 3000 - 100 - 120 - 90 = 2690; a box on the totals takes another
  // 50.
  nBottomRow = nPageHeight - nFooterHeight - nBottomMargin - (lTotals ? nStdLineHeight + tallestData : 0) -
               (!lTotals && settings.lSeparator ? 10 * oHorzPen.width : 0) - (settings.lBoxOnTotal ? nStdLineHeight : 0);
  lStable = true;
  lFinish = false;
}

// =============================================================================================
// The engine: the record loop
// =============================================================================================

bool TQZReport::atEnd() const {
  // A work area that is not open counts as being at its end, so loops that test this stop.
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  return area == nullptr || area->eof();
}

bool TQZReport::skip() {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  // The counter and the bChange hook come before the move, so the hook still sees the record that
  // is being left. Records passed over by the filter go through here as well and are counted.
  ++nCounter;
  runHook(hooks.bChange);
  return area != nullptr && area->skip(1);
}

void TQZReport::resetGroup(TQZRGroup& g) {
  // Columns without lIniGrupo keep their sum from one group to the next. The key is read from the
  // current record, so this must run when the file already stands on the first record of the new
  // group.
  for (std::size_t i = 0; i < aColumns.size() && i < g.aTotal.size(); ++i)
    if (aColumns[i]->lIniGrupo) {
      g.aTotal[i] = 0;
      if (i < g.aOverflow.size()) g.aOverflow[i] = false;
    }
  g.nCounter = 0;
  g.cValue = g.cOldValue = g.key();
}

void TQZReport::placeBelowHeader(int nHeight, int nBottom) {
  // Meant to run after StartPage() sets nRow to 0 and before it prints the column titles, which is
  // when the bStartPage hook runs. The titles then start from the height given here, and the
  // footer uses the new bottom margin.
  nRow = 0;
  nAltoCabecera = nHeight;
  nBottomMargin = nBottom;
  nRow += nAltoCabecera;
}

void TQZReport::Activate() {
  if (!lCreated) {
    End();
    return;
  }
  Stabilize();
  if (lNarrow) {
    lNarrow = false;
    lTriedLandscape = true;
    oDevice->SetLandscape();
    // Turning the page changes its size, so both measures are read again before the second layout.
    nPageWidth = oDevice->nHorzRes();
    nPageHeight = oDevice->nVertRes();
    Stabilize();
  }
  if (!lCreated || !lStable) {
    End();
    return;
  }
  Play();
}

void TQZReport::addTotals(std::size_t i) {
  TQZRCol& c = *aColumns[i];
  // A total column adds a record unless its bTotalExpr says no. An accumulated column adds every
  // record that gets here, because its running value is taken from these same sums.
  if (!((c.lTotal && (!c.bTotalExpr || c.bTotalExpr())) || c.lAcumulada)) return;
  // The amount comes from bTotalValue, or else from the block of the first data line, not from the
  // text printed.
  base::Value v = c.bTotalValue ? c.bTotalValue({}) : (c.aData.empty() || !c.aData[0] ? base::Value() : c.aData[0](c.aValues.empty() ? std::vector<base::Value>{} : c.aValues[0]));
  // One unknown amount spoils the column's total and that of each group open at the time.
  // resetGroup() clears the group's mark for columns with lIniGrupo; the column's own mark stays.
  if (c.cTipoCol != "C" && isOverflowCell(v)) {
    // The true value is not known: every total that takes it is not known either.
    c.lTotalOverflow = true;
    for (auto& g : aGroups)
      if (i < g->aOverflow.size()) g->aOverflow[i] = true;
    return;
  }
  // Text amounts are read the Spanish way: "1.234,56" adds 1234.56.
  if (v.isText()) v = base::Value(numberOfCell(v.text()));
  if (!v.isNumber()) return;
  c.nTotal += v.number();
  for (auto& g : aGroups)
    if (i < g->aTotal.size()) g->aTotal[i] += v.number();
}

// Prints the whole report: first page, group headers, one pass for each record, closing groups,
// and End() for the last page.
void TQZReport::Play() {
  StartPage();
  runHook(hooks.bInit);
  // The file is moved to the first record that will print before the group keys are read, so the
  // first header belongs to that record.
  if (lGroups)
    while (!atEnd() && whileHolds() && !forHolds()) skip();
  for (auto& g : aGroups) resetGroup(*g);
  for (std::size_t level = 0; level < aGroups.size(); ++level) StartGroup(level);

  const std::size_t dataLines = aColumns.front()->aData.size();
  // There is no test for the end of the file here: the loop stops when whileHolds() fails or when
  // lBreak is set.
  while (!lBreak && whileHolds()) {
    if (!forHolds()) {
      skip();
      continue;
    }
    for (auto& g : aGroups) g->Evaluate();
    for (std::size_t line = 1; line <= dataLines; ++line) {
      const int height = aDataHeight[line - 1];
      if (!lSummary) {
        // The separator goes between records, so it is left out for the first row under the column
        // titles.
        if (line == 1 && settings.lSeparator && !lFirstRow) Separator(nRow);
        StartLine(height);
      }
      for (std::size_t i = 0; i < aColumns.size(); ++i) {
        // A summary shows the group key columns and no detail, but the columns that are not shown
        // still add to the totals below.
        if (!lSummary || aColGroup[i]) {
          nLineaReg(i);
          SayData(*aColumns[i], i, static_cast<int>(line), aColGroup[i]);
        }
        // A record with several data lines adds once. Adding after SayData() matters for
        // accumulated cells, which put the record's own value on top of the sum so far.
        if (line == 1) addTotals(i);
      }
      if (!lSummary) EndLine(height);
    }
    skip();
    if (lGroups) {
      while (!atEnd() && whileHolds() && !forHolds()) skip();
      // Groups close from the innermost to the outermost, with the file already on the next
      // record. Testing before decrementing lets the unsigned index reach 0 without wrapping. Just
      // the outermost level may ask for a new page here.
      for (std::size_t level = aGroups.size(); level-- > 0;)
        if (aGroups[level]->Check()) EndGroup(level, level == 0 && settings.lPageGroup);
      // Headers start again from the outside in, after all the closings, so an outer header stands
      // above the inner ones.
      for (std::size_t level = 0; level < aGroups.size(); ++level)
        if (aGroups[level]->lNeedStart) StartGroup(level);
    }
  }
  // After the last record, the groups that still hold records print their footers; those with a
  // count of 0 are left out.
  if (lGroups)
    for (std::size_t level = aGroups.size(); level-- > 0;)
      if (aGroups[level]->nCounter > 0) EndGroup(level, settings.lPageGroup);
  End();
}

// =============================================================================================
// The engine: pages, lines and rules
// =============================================================================================

void TQZReport::sayLines(const std::vector<TextBlock>& lines, int nFirstRow, int nAlign) {
  // Prints a block of lines from a given row, aligned over the report's width, and leaves nRow
  // alone. An empty line prints nothing but still takes its height, so the lines below keep their
  // places.
  int row = nFirstRow;
  const gui::Font& f = font(settings.nStdFont);
  for (const TextBlock& t : lines) {
    const std::string text = t ? t() : std::string();
    if (!text.empty()) {
      const int w = oDevice->GetTextWidth(text, f);
      oDevice->Say(row, alignedX(nMargin, nWidth, w, nAlign), text, &f, w, 0, false, 0);
    }
    row += oDevice->GetTextHeight(settings.cCharPattern, f);
  }
}

void TQZReport::StartPage() {
  // The page number is taken before any hook runs, so a header printed from a hook can show it.
  nPage = oDevice->StartPage();
  if (hooks.oPagina) hooks.oPagina(nPage);
  nRow = 0;
  runHook(hooks.bStartPage);
  // Worked out after the bStartPage hook, because the hook may have changed nAltoCabecera through
  // placeBelowHeader().
  const int headerRow = nTopMargin + nAltoCabecera;
  sayLines(settings.aHeaderLines, headerRow, settings.nHeaderAlign);
  sayLines(settings.aTitleLines, headerRow + nHeaderHeight, settings.nTitleAlign);
  ColTitle();
  lFirstRow = true;
}

// Closes the page with its totals and footer and, unless the report is finishing, opens the next
// one at once. A caller that goes on printing finds nRow already below the new column titles. The
// footer's row is counted from the bottom of the page, not from nRow.
void TQZReport::EndPage() {
  runHook(hooks.bEndPage);
  PageTotal();
  sayLines(settings.aFooterLines, nPageHeight - nBottomMargin - nFooterHeight, settings.nFooterAlign);
  runHook(hooks.bPostPage);
  if (lFinish) runHook(hooks.bPostEnd);
  oDevice->EndPage();
  if (!lFinish) StartPage();
}

void TQZReport::StartLine(int nHeight) {
  // The page changes before anything of the line is drawn. With a limit of 2690, a line of 40 at
  // row 2650 still fits, and one at 2651 goes to the next page. Shade and grid come next, so that
  // the text lies over them.
  if (nRow + nHeight > nBottomRow) EndPage();
  Shadow(nHeight);
  if (lGridOn) drawGrid(nRow, nHeight);
  runHook(hooks.bStartLine);
}

void TQZReport::EndLine(int nHeight) {
  runHook(hooks.bEndLine);
  nRow += nHeight;
  lFirstRow = false;
  // The page also ends when no more than a standard line is left: with a limit of 2690 and a line
  // of 50, reaching row 2640 is enough.
  if (nRow + nStdLineHeight >= nBottomRow) EndPage();
}

void TQZReport::Shadow(int nHeight) {
  if (!settings.lGlobalShadow) return;
  // The flag flips on each call, which shades one line and leaves the next one plain. It follows
  // the lines drawn, not the records.
  if (lThisShadow) {
    lThisShadow = false;
    return;
  }
  lThisShadow = true;
  for (const auto& c : aColumns) oDevice->FillRect(gui::Rect{nRow, c->nCol, nRow + nHeight, c->nCol + c->nWidth}, settings.nShadowClr);
}

void TQZReport::drawGrid(int nFrom, int nHeight) {
  if (oDevice->kind() == DeviceKind::TextFile) return;
  for (const auto& c : aColumns) {
    if (!c->lGrid) continue;
    // The verticals stand in the middle of the gap between columns. With a separator of 12, a
    // column at 100 of width 50 has its right line at 156, and the next column, at 162, has its
    // left line at 156 as well, so the two coincide.
    const int left = c->nCol - nSeparator / 2;
    const int right = c->nCol + c->nWidth + nSeparator / 2;
    oDevice->Line(nFrom, left, nFrom + nHeight, left, oHorzPen);
    oDevice->Line(nFrom, right, nFrom + nHeight, right, oHorzPen);
  }
}

int TQZReport::tallestTitle() const {
  int h = 0;
  for (const auto& c : aColumns) h = std::max(h, c->nTitleHeight);
  return h;
}

// Takes the tallest title among the columns just before n that share a print line. n must be 1 or
// more; nLineaReg() sees to that.
int TQZReport::previousLineStep(std::size_t n) const {
  const int line = aLineCol[n - 1];
  int h = 0;
  for (std::size_t i = n; i-- > 0 && aLineCol[i] == line;) h = std::max(h, aColumns[i]->nTitleHeight);
  return h;
}

void TQZReport::nLineaReg(std::size_t n) {
  // Moves down where a column begins a new print line: with aLineCol 1, 1, 2 the step comes before
  // the third column. Callers must go through the columns in order and call this once for each, or
  // the rows would drift.
  if (n == 0 || n >= aLineCol.size() || aLineCol[n] == aLineCol[n - 1]) return;
  nRow += previousLineStep(n);
}

void TQZReport::ColTitle() {
  nRow += nTitleRow;
  TotalLine(settings.nTitleUpLine, 1);
  const std::size_t titles = aColumns.front()->aTitle.size();
  for (std::size_t t = 1; t <= titles; ++t) {
    // Kept so that the grid can cover the whole title line, including the steps nLineaReg() makes
    // inside it.
    const int top = nRow;
    for (std::size_t i = 0; i < aColumns.size(); ++i) {
      nLineaReg(i);
      SayTitle(*aColumns[i], static_cast<int>(t));
    }
    if (settings.nTitleUpLine != 0 && lGridOn) drawGrid(top, nRow - top + tallestTitle());
    nRow += tallestTitle();
  }
  TotalLine(settings.nTitleDnLine, 2);
  lFirstRow = true;
}

// Kind 0 draws nothing and takes no room, 1 is a single rule and any other a double one. The
// position tells the grid which side to join: 0 for a rule below the data, 1 for one above the
// titles, any other for both sides.
void TQZReport::TotalLine(int nKind, int nPosition) {
  if (nKind == 0) return;
  if (oDevice->kind() == DeviceKind::TextFile) {
    for (std::size_t i = 0; i < aColumns.size(); ++i) {
      const TQZRCol& c = *aColumns[i];
      oDevice->Say(nRow, c.nCol, base::replicate("-", c.nWidth), nullptr, c.nWidth, 0, false, 0);
      if (i == 0 && c.lGrid) oDevice->Say(nRow, c.nCol - 1, "|", nullptr, 1, 0, false, 0);
      if (i + 1 == aColumns.size() && c.lGrid) oDevice->Say(nRow, c.nCol + c.nWidth, "|", nullptr, 1, 0, false, 0);
    }
    nRow += nStdLineHeight;
    return;
  }
  // With a pen of 8 the band is 80 high: a single rule lies 40 down, and a double one 32 and 48
  // down. nRow moves past the whole band.
  const int h = 10 * oHorzPen.width;
  auto rule = [&](int row) {
    for (const auto& c : aColumns) {
      // With lJoin each piece reaches half a separator beyond its column, so the pieces meet and
      // read as one line.
      const int extra = settings.lJoin ? nSeparator / 2 : 0;
      oDevice->Line(row, c->nCol - extra, row, c->nCol + c->nWidth + extra, oHorzPen);
    }
  };
  if (nKind == 1) {
    rule(nRow + h / 2);
  } else {
    rule(nRow + static_cast<int>(0.4 * h));
    rule(nRow + static_cast<int>(0.6 * h));
  }
  if (lGridOn) {
    if (nPosition == 0) drawGrid(nRow, nKind == 2 ? static_cast<int>(0.6 * h) : h / 2);
    else if (nPosition == 1) drawGrid(nRow + (nKind == 2 ? static_cast<int>(0.4 * h) : h / 2), nKind == 2 ? static_cast<int>(0.6 * h) : h / 2);
    else drawGrid(nRow, h);
  }
  nRow += h;
}

void TQZReport::Separator(int row) {
  if (oDevice->kind() == DeviceKind::TextFile) {
    std::string line = "|";
    for (const auto& c : aColumns) line += base::replicate("-", c->nWidth) + "|";
    oDevice->Say(row, nMargin - nSeparator, line, nullptr, static_cast<int>(line.size()), 0, false, 0);
    Shadow(nStdLineHeight);
    nRow += nStdLineHeight;
    return;
  }
  oDevice->Line(row, nMargin, row, nMargin + nWidth, oHorzPen);
  // The gap grows with the pen, so that a thick rule does not touch the text of the next record.
  nRow += 4 * oHorzPen.width;
}

void TQZReport::PageTotal() {
  // Without totals the page just gets a closing rule, and only if separators or joined rules are
  // in use.
  if (!lTotals) {
    if (settings.lSeparator || settings.lJoin) TotalLine(settings.nTotalLine, 0);
    return;
  }
  TotalLine(settings.lBoxOnTotal ? 2 : settings.nTotalLine, 0);
  const std::string& text = lFinish ? settings.cGrandTotal : settings.cPageTotal;
  if (!text.empty()) {
    const gui::Font& f = font(settings.nTotalFont);
    oDevice->Say(nRow, aColumns.front()->nCol, text, &f, oDevice->GetTextWidth(text, f), 0, true, 0);
  }
  // The last page shows its totals in any case; the others do so when there is a text for page
  // totals. Nothing here sets the column sums back to zero, so a page in the middle shows the sum
  // up to that point.
  if (lFinish || !settings.cPageTotal.empty()) {
    const int row = nRow;
    for (std::size_t i = 0; i < aColumns.size(); ++i) {
      nLineaReg(i);
      SayTotal(*aColumns[i]);
    }
    nRow = std::max(nRow, row) + 2 * nStdLineHeight;
  }
  if (settings.lBoxOnTotal) TotalLine(settings.nTotalLine, 0);
}

// =============================================================================================
// The engine: cells
// =============================================================================================

void TQZReport::SayData(TQZRCol& c, std::size_t i, int nDataLine, bool lGroupKey) {
  // Data lines count from 1 and the vectors from 0. A column with no block for this line leaves
  // its cell empty.
  const std::size_t line = static_cast<std::size_t>(nDataLine - 1);
  if (line >= c.aData.size() || !c.aData[line]) return;
  const std::vector<base::Value> extra = line < c.aValues.size() ? c.aValues[line] : std::vector<base::Value>{};
  const std::string& picture = c.aPicture[line];
  base::Value value = c.aData[line](extra);
  // Formatted before any accumulation, because the key comparison below works on the record's own
  // value.
  const std::string plain = c.formatValue(value, picture, nDataLine);
  if (c.lAcumulada && value.isNumber()) {
    // Totals are added after the cell is printed: what shows includes the current record.
    const double sofar = lGroups ? aGroups.back()->aTotal[i] : c.nTotal;
    const bool unknown = lGroups ? aGroups.back()->aOverflow[i] : c.lTotalOverflow;
    // The single asterisk is enough: formatValue() widens it to the column's size unless the
    // column is a text one.
    value = unknown ? base::Value(std::string("*")) : base::Value(value.number() + sofar);
  }
  // A key prints when its text differs from the last one printed, so a run of equal keys shows
  // just the first. StartGroup() clears the memory when an outermost group begins.
  if (lGroupKey) {
    if (c.uLastValue && *c.uLastValue == plain) return;
    c.uLastValue = plain;
  }
  const std::string text = c.lAcumulada ? c.formatValue(value, picture, nDataLine) : plain;
  const gui::Font& f = font(c.aFonts[0]);
  const int w = oDevice->GetTextWidth(text, f);
  oDevice->Say(nRow, alignedX(c.nCol, c.nWidth, w, c.nPad), text, &f, w, 0, false, 0);
}

void TQZReport::SayTitle(TQZRCol& c, int nTitleLine) {
  const std::size_t line = static_cast<std::size_t>(nTitleLine - 1);
  if (line >= c.aTitle.size() || !c.aTitle[line]) return;
  const std::string text = base::allTrim(c.aTitle[line]());
  if (text.empty()) return;
  const gui::Font& f = font(c.aFonts[1]);
  const int w = oDevice->GetTextWidth(text, f);
  // Titles use the column's own alignment, so they line up with the data below them.
  oDevice->Say(nRow, alignedX(c.nCol, c.nWidth, w, c.nPad), text, &f, w, 0, false, 0);
}

void TQZReport::SayTotal(TQZRCol& c) {
  if (!c.lTotal) return;
  // A total that took in an unknown amount prints as asterisks, not as a sum that would be too
  // small or too large.
  const std::string text = c.formatValue(c.lTotalOverflow ? base::Value(std::string("*")) : base::Value(c.nTotal),
                                         base::allTrim(c.cTotalPict), 1);
  const gui::Font& f = font(c.aFonts[2]);
  const int w = oDevice->GetTextWidth(text, f);
  oDevice->Say(nRow, alignedX(c.nCol, c.nWidth, w, c.nPad), text, &f, w, 0, false, 0);
}

// =============================================================================================
// The engine: groups
// =============================================================================================

void TQZReport::groupTotal(TQZRGroup& g) {
  if (!lTotals) return;
  const int row = nRow;
  for (std::size_t i = 0; i < aColumns.size(); ++i) {
    TQZRCol& c = *aColumns[i];
    nLineaReg(i);
    if (!c.lTotal) continue;
    // The group has its own mark, so one group can show asterisks while the next shows its total.
    const bool unknown = i < g.aOverflow.size() && g.aOverflow[i];
    const std::string text =
        c.formatValue(unknown ? base::Value(std::string("*")) : base::Value(g.aTotal[i]), base::allTrim(c.cTotalPict), 1);
    const gui::Font& f = font(c.subtotalFont());
    const int w = oDevice->GetTextWidth(text, f);
    oDevice->Say(nRow, alignedX(c.nCol, c.nWidth, w, c.nPad), text, &f, w, 0, false, 0);
  }
  nRow = std::max(nRow, row) + nStdLineHeight;
}

void TQZReport::StartGroup(std::size_t level) {
  TQZRGroup& g = *aGroups[level];
  if (level == 0)
    for (auto& c : aColumns) c->uLastValue.reset();
  g.lNeedStart = false;
  // Past the last record there is no group to open, so neither the hook nor the header runs. The
  // request to start has already been cleared.
  if (atEnd()) return;
  runHook(hooks.bStartGroup);
  if (!g.lHeader) return;
  const gui::Font& f = font(g.headFont());
  auto say = [&](const std::string& text) {
    // Each header line goes through the same page check as a data line, so a header near the
    // bottom can start on, or go over to, a new page.
    StartLine(g.nHeaderHeight);
    if (!text.empty()) oDevice->Say(nRow, aColumns.front()->nCol, text, &f, oDevice->GetTextWidth(text, f), 0, true, 0);
    EndLine(g.nHeaderHeight);
  };
  const std::vector<TextBlock> none;
  const std::vector<TextBlock>& heads = level < aHeadGroup.size() ? aHeadGroup[level] : none;
  const std::vector<int> noLines;
  const std::vector<int>& lines = level < aLineGroup.size() ? aLineGroup[level] : noLines;
  if (heads.empty()) {
    say(g.cHeader);
    return;
  }
  for (std::size_t k = 0; k < heads.size(); ++k) {
    const int lineK = k < lines.size() ? lines[k] : static_cast<int>(k) + 1;
    const int linePrev = k > 0 && k - 1 < lines.size() ? lines[k - 1] : static_cast<int>(k);
    if (k > 0 && lineK <= linePrev) continue;
    std::string text = k == 0 ? g.cHeader : std::string();
    if (heads[k]) text += heads[k]();
    say(text);
  }
}

void TQZReport::EndGroup(std::size_t level, bool lPageBreak) {
  TQZRGroup& g = *aGroups[level];
  runHook(hooks.bEndGroup);
  if (!lSummary && lTotals) {
    // Asks for twice the footer's height, to leave room for the footer under the rule that
    // TotalLine() draws.
    StartLine(2 * g.nFooterHeight);
    TotalLine(settings.nGroupLine, 0);
  }
  if (g.lFooter || lTotals) {
    StartLine(g.nFooterHeight);
    if (g.lFooter) {
      const gui::Font& f = font(g.footFont());
      oDevice->Say(nRow, aColumns.front()->nCol, g.cFooter, &f, oDevice->GetTextWidth(g.cFooter, f), 0, true, 0);
    }
    groupTotal(g);
    EndLine(g.nFooterHeight);
  } else {
    nRow += nStdLineHeight;
  }
  runHook(hooks.bPostGroup);
  // A new page needs something already printed on this one, a group that wants it, and a next
  // record that will print. Without the last condition the report could end on a page with no
  // data.
  if (!lFirstRow && g.lEject && lPageBreak && whileHolds() && forHolds()) EndPage();
  // The file already stands on the next group's first record, so its key is the one read here.
  // lNeedStart then makes Play() print the new header.
  resetGroup(g);
  g.lNeedStart = true;
}

// =============================================================================================
// The engine: ending
// =============================================================================================

void TQZReport::End() {
  if (ended_) return;
  // Set before the hooks and the last page, so that a call from a hook, or later from the
  // destructor, does nothing.
  ended_ = true;
  // Must come before EndPage(): it selects the grand total, runs bPostEnd and keeps a further page
  // from starting.
  lFinish = true;
  // Nothing was laid out, so there is no page to close; the device's job and the bEnd hook are
  // still taken care of.
  if (!lCreated || !lStable) {
    if (oDevice) (void)oDevice->End();
    runHook(hooks.bEnd);
    return;
  }
  runHook(hooks.bEnd);
  EndPage();
  // The preview (or the HTML pages) takes a recorded job over and ends it.
  if (oDevice->kind() != DeviceKind::Screen && !lHTML) (void)oDevice->End();
}

// =============================================================================================
// Header model and header texts
// =============================================================================================

std::vector<std::string> wrapText(std::string_view cText, int nLineLength) {
  std::vector<std::string> lines;
  // At least 1: with a length of 0 the loop that cuts long words would remove nothing and never
  // finish.
  const std::size_t n = static_cast<std::size_t>(std::max(nLineLength, 1));
  std::string current;
  std::size_t i = 0;
  const std::string text = base::allTrim(cText);
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    if (word.empty()) continue;
    // The 1 is the blank between the words. "one two three" at 7 gives "one two", which fits
    // exactly, and then "three". Runs of blanks shrink to one.
    if (!current.empty() && current.size() + 1 + word.size() <= n) {
      current += " " + word;
      continue;
    }
    if (!current.empty()) lines.push_back(current);
    current.clear();
    // A word longer than the line is cut at the line's length.
    while (word.size() > n) {
      lines.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    // What is left of a cut word opens the next line: "abcdefg" at 3 gives "abc" and "def", and
    // "g" can still take words after it.
    current = word;
  }
  // An empty text gives one empty line, so the result is never an empty list.
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}

// Prints a text at a place given in millimetres, wrapped to nMaxWidth and with nLineSpacing from
// one line to the next. A width of 0 means no wrapping.
void TI_PRNTEXT(TQZReport& oReport, std::string_view cText, double nMaxWidth, double nLineSpacing, double nRow,
                double nCol, int nFont, std::string_view cAjuste) {
  ReportDevice& device = oReport.device();
  const bool textFile = device.kind() == DeviceKind::TextFile;
  const gui::Font& f = oReport.font(nFont);
  const std::string text = base::allTrim(cText);
  std::vector<std::string> lines = {text};
  auto anyWider = [&] {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& s) { return TI_NLENMM(device, s, f) > nMaxWidth; });
  };
  // Wrapping counts characters while the limit is in millimetres, so the length goes down one at a
  // time, from 253 at most, and the whole text is wrapped and measured again each time.
  if (nMaxWidth != 0 && !textFile) {
    // Shorter lines until every one fits; at one character a line the text cannot be cut further.
    int length = static_cast<int>(std::min<std::size_t>(text.size(), 253));
    while (length > 1 && anyWider()) lines = wrapText(text, --length);
  }
  TI_SETAJUSTE(device, cAjuste);
  const int pad = device.textAlign();
  double row = nRow;
  for (const std::string& line : lines) {
    if (textFile) {
      // On a text file the model's millimetres are read as line and character numbers: a page of 64
      // lines has no room for a model laid out in real millimetres.
      device.Say(static_cast<int>(row), static_cast<int>(nCol), line, &f, static_cast<int>(line.size()), 0, false, 0);
    } else {
      // Cmtr2Pix takes centimetres, hence the division by 10. As elsewhere, x is the row and y the
      // column.
      const gui::Point at = device.Cmtr2Pix(row / 10, nCol / 10);
      const int w = device.GetTextWidth(line, f);
      // Say() gets the left edge of the text: with the column at 500 and a text of 80, right-set
      // text starts at 420 and centred text at 460.
      const int x = pad == 1 ? at.y - w : pad == 2 ? at.y - w / 2 : at.y;
      device.Say(at.x, x, line, &f, w, 0, false, 0);
    }
    row += nLineSpacing;
  }
  // Puts the device back to left, so the alignment of this text does not carry over to what is
  // printed next.
  TI_SETAJUSTE(device, "I");
}

int TI_SETAJUSTE(ReportDevice& device, std::string_view cAjuste) {
  const int pad = TI_NAJUSTE(cAjuste);
  device.SetTextAlign(pad);
  return pad;
}

double TI_NLENMM(const ReportDevice& device, std::string_view cText, const gui::Font& oFont) {
  const int w = device.GetTextWidth(cText, oFont);
  // The position of column 0 is taken away, so a fixed offset in the conversion does not count as
  // part of the text's length.
  return device.Pix2Mmtr(0, w).second - device.Pix2Mmtr(0, 0).second;
}

std::optional<PrintHeaderModel> readPrintHeaderModel(std::string_view cCabeH, std::string_view cCabeD, std::string_view cCod) {
  // Both files must be open under these aliases. A file that is not open and a code that is not
  // found give the same empty result.
  if (dbf::areaOf(cCabeH) == nullptr || dbf::areaOf(cCabeD) == nullptr) return std::nullopt;
  const std::optional<dictionary::HeaderModel> header = dictionary::readHeaderModel(cCod, cCabeH);
  if (!header) return std::nullopt;
  PrintHeaderModel model{header->nPosicion, header->nPFinal, {}};
  for (const dictionary::HeaderItem& it : dictionary::readHeaderItems(cCod, cCabeD)) {
    if (!it.lActivo) continue;
    model.aItems.push_back({it.nDato, it.cTexto, it.nLinea, it.nColumna, it.nLinea2, it.nColumna2, it.nLongMax,
                            it.nInterlinea, it.cAjuste, it.nGrosor, it.nFuente});
  }
  // Items go top to bottom and left to right. The sort is stable, so items at the same place keep
  // the order they were read in and overlap the same way each time.
  std::stable_sort(model.aItems.begin(), model.aItems.end(), [](const PrintHeaderItem& a, const PrintHeaderItem& b) {
    return a.nLinea != b.nLinea ? a.nLinea < b.nLinea : a.nColumna < b.nColumna;
  });
  return model;
}

void ImprimeCabecera(TQZReport& oReport, const PrintHeaderModel& oModel, const PrintHeaderValues& oValues) {
  ReportDevice& device = oReport.device();
  const bool textFile = device.kind() == DeviceKind::TextFile;
  // On a text file the items stand on the lines their millimetres name (TI_PRNTEXT), while the
  // model's height converts to a line for every 25.4 mm: the body goes below the last line the
  // header wrote, or it would write over the header.
  int belowItems = 0;
  for (const PrintHeaderItem& item : oModel.aItems) {
    std::string value;
    switch (item.nDato) {
      case 1: value = base::allTrim(item.cTexto); break;
      case 2: {
        const gui::Point a = device.Cmtr2Pix(item.nLinea / 10, item.nColumna / 10);
        const gui::Point b = device.Cmtr2Pix(item.nLinea2 / 10, item.nColumna2 / 10);
        const gui::Pen pen{gui::PenStyle::Solid, std::max(item.nGrosor, 1), 0};
        // The ends are compared in pixels, after conversion: sharing a row or a column makes a
        // straight line, and anything else is drawn as a box with the two points as corners.
        if (a.x == b.x || a.y == b.y) device.Line(a.x, a.y, b.x, b.y, pen);
        else device.Box(a.x, a.y, b.x, b.y, pen);
        continue;
      }
      case 3: {
        // An image that is missing leaves its place empty; the header goes on.
        const gui::Point at = MM2PIX1(item.nLinea, item.nColumna, device);
        // The second pair is the image's size, not its far corner: its row part is the height and
        // its column part the width, which SayBitmap takes the other way round.
        const gui::Point size = MM2PIX1(item.nLinea2, item.nColumna2, device);
        (void)device.SayBitmap(at.x, at.y, base::allTrim(item.cTexto), size.y, size.x);
        continue;
      }
      case 4: value = oValues.cEmpresa; break;
      case 5: value = base::allTrim(oValues.cNombreEmpresa); break;
      case 6: value = std::to_string(oReport.page()); break;
      case 7: value = oValues.cFecha; break;
      case 8: value = oValues.cTitulo.empty() ? std::string("Título") : base::rTrim(oValues.cTitulo); break;
      case 9: value = base::allTrim(oValues.cCondiciones).empty() ? std::string("Condiciones") : base::allTrim(oValues.cCondiciones); break;
      case 10: value = base::allTrim(oValues.cUsuario); break;
      case 11:
        // The value comes from a function registered by name, which gets the number written in the
        // item's text. If it is not registered, or its result is not a text, the item prints
        // empty.
        if (base::isFunction("CVALORDATOCAB")) {
          std::vector<base::Value> args = {base::Value(base::val(item.cTexto))};
          const base::Value v = base::callFunction("CVALORDATOCAB", args);
          value = v.isText() ? v.text() : std::string();
        }
        break;
      // An item of an unknown kind is passed over, and the rest of the header still prints.
      default: continue;
    }
    TI_PRNTEXT(oReport, value, item.nLongMax, item.nInterlinea, item.nLinea, item.nColumna, item.nFuente, item.cAjuste);
    // A text file never wraps: the item is one line.
    if (textFile && !base::allTrim(value).empty()) belowItems = std::max(belowItems, static_cast<int>(item.nLinea) + 1);
  }
  const int height = std::max(MM2PIX1(oModel.nPosicion, 0, device).x, belowItems);
  oReport.placeBelowHeader(height, MM2PIX1(oModel.nPFinal, 0, device).x);
}

}  // namespace reports
