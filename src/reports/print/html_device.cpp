// The HTML recorder of reports and the placing of its pages (contract in html_device.h).
#include "reports/print/html_device.h"

#include <cmath>

#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "frame/msgbox.h"
#include "gui/font.h"
#include "gui/modal.h"
#include "os/clock.h"
#include "os/path.h"
#include "os/winpath.h"
#include "output/printer.h"

namespace reports {

// Records a report's drawing calls as items in millimetres and then asks the user where the
// finished pages go. Say passes through SelectFont to QZTextOut, Line and Box end in QZLine, and
// SayBitmap in QZDibDraw; each hands its item to the writer oQZWeb, while measure_ supplies
// resolution and page size. Once releaseWeb has moved the writer out, the recording methods do
// nothing. SetUbication works on a writer directly, so the pages must be recorded before it is
// called.
TQZWebPr::TQZWebPr(std::string_view cDocument, std::string_view cWorkParent)
    : cDocument_(cDocument), measure_(output::TPrinter::New(cDocument), false) {
  oQZWeb = std::make_unique<output::TQZWeb>(cDocument, false, cWorkParent);
}

TQZWebPr::~TQZWebPr() = default;

// Both halves are needed: the printer to convert and measure, the writer to record.
bool TQZWebPr::hasContext() const { return measure_.hasContext() && oQZWeb && oQZWeb->Ok(); }

int TQZWebPr::StartPage() {
  if (!oQZWeb) return 0;
  oQZWeb->_StartPage();
  // Read after _StartPage, so the number is the writer's own count and not one kept here.
  return oQZWeb->nPage;
}

void TQZWebPr::EndPage() {
  if (oQZWeb) oQZWeb->_EndPage();
}

// The writer is left as it is, because its pages still have to be placed or cancelled by whoever
// takes it.
bool TQZWebPr::End() { return true; }

void TQZWebPr::SetLandscape() {
  measure_.SetLandscape();
  // The orientation is read back from the printer object instead of assumed, so the writer's flag
  // agrees with the page size used for the conversions.
  if (oQZWeb) oQZWeb->lApaisado = measure_.GetOrientation() == 2;
}

// Scales pixels by the page's size over its resolution. On a page 2400 pixels and 203.2 mm wide,
// column 300 becomes 25.4 mm. A resolution of zero, as without a printer, gives 0 instead of a
// division by zero.
double TQZWebPr::rowMM(int nRow) const { return nVertRes() > 0 ? nRow * nVertSize() / nVertRes() : 0; }
double TQZWebPr::colMM(int nCol) const { return nHorzRes() > 0 ? nCol * nHorzSize() / nHorzRes() : 0; }

int TQZWebPr::SelectFont(const gui::Font& oFont, gui::Color nClr) {
  if (!oQZWeb) return 0;
  const gui::LogFont& lf = oFont.logFont();
  // Font heights are pixels and may be negative, hence the absolute value. At 300 pixels per inch
  // a height of -42 is 42 * 72 / 300 = 10.08, so 10 points.
  const int points = static_cast<int>(std::lround(std::abs(lf.height) * 72.0 / std::max(1, nLogPixelY())));
  return oQZWeb->Select2Font(lf.face, points, lf.bold || lf.weight > 400, lf.italic, static_cast<long>(nClr));
}

void TQZWebPr::QZTextOut(int nRow, int nCol, std::string_view cText, int nPad, int nFontEntry) {
  if (!oQZWeb) return;
  output::HtmlFont entry;
  // An id that is not in the list leaves the default entry, whose empty face would be measured as
  // Arial.
  for (const output::HtmlFont& f : oQZWeb->acFonts)
    if (f.nId == nFontEntry) entry = f;
  // Measured on the printer in the entry's font, at the printer's resolution.
  gui::LogFont lf{entry.cFace.empty() ? std::string("Arial") : entry.cFace,
                  -static_cast<int>(std::lround(entry.nSize * nLogPixelY() / 72.0))};
  lf.bold = entry.lBold;
  lf.italic = entry.lItalic;
  const std::string text = base::allTrim(cText);
  // Measured after trimming, so that blanks around the text do not shift it. The width is in
  // printer pixels like nCol and must be subtracted before colMM converts the column: at column
  // 1200 a text 200 wide starts at 1000 when right-aligned and at 1100 when centred.
  const int w = gui::Font(lf).textWidth(text);
  const char* adjust = "I";
  if (nPad == 0) {
    adjust = "L";
  } else if (nPad == 1) {
    nCol -= w;
    adjust = "R";
  } else if (nPad == 2) {
    nCol -= w / 2;
    adjust = "C";
  }
  output::CaptureItem item;
  item.kind = output::CaptureKind::Text;
  item.cData = text;
  item.nRow = item.nTop = rowMM(nRow);
  item.nCol = item.nLeft = colMM(nCol);
  item.cAdjust = adjust;
  item.nFont = nFontEntry;
  item.cFontFace = entry.cFace;
  item.nFontSize = entry.nSize;
  item.lBold = entry.lBold;
  item.lItalic = entry.lItalic;
  item.nColor = entry.nColor;
  oQZWeb->addItem(item);
}

void TQZWebPr::Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int, gui::Color nClr, bool,
                   int nPad) {
  if (!hasContext()) return;
  // Without a font, Arial of about 10 points is used. At 300 pixels per inch the integer division
  // gives -41, which SelectFont rounds back to 10 points.
  const gui::Font font = oFont ? *oFont : gui::Font(gui::LogFont{"Arial", -10 * nLogPixelY() / 72});
  QZTextOut(nRow, nCol, cText, nPad, SelectFont(font, nClr));
}

void TQZWebPr::QZLine(int nTop, int nLeft, int nBottom, int nRight, gui::Color nClr, int nWidth, int nStyle) {
  if (!oQZWeb) return;
  output::CaptureItem item;
  item.kind = output::CaptureKind::Line;
  item.nRow = item.nTop = rowMM(nTop);
  item.nCol = item.nLeft = colMM(nLeft);
  item.nBottom = rowMM(nBottom);
  item.nRight = colMM(nRight);
  item.cAdjust = "I";
  item.nColor = static_cast<long>(nClr);
  // The double 72.0 keeps the fraction of the ratio, and the cast then truncates: at 300 pixels
  // per inch a pen of 9 pixels is 9 / 4.17, so 2 points.
  item.nGrosor = static_cast<int>(nWidth / (nLogPixelY() / 72.0));
  item.nEstilo = nStyle;
  oQZWeb->addItem(item);
}

void TQZWebPr::QZRectangle(int nTop, int nLeft, int nBottom, int nRight, gui::Color nClr, int nWidth, int nStyle) {
  if (!oQZWeb) return;
  QZLine(nTop, nLeft, nBottom, nRight, nClr, nWidth, nStyle);
  // A box has the same fields as a line, so the item just recorded only changes its kind. Nothing
  // may be added to the writer between the two steps, or another item would be changed.
  oQZWeb->aItems.back().kind = output::CaptureKind::Box;
}

void TQZWebPr::Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) {
  // Stricter than the test in QZLine, which asks only for a writer: here the printer object must
  // exist and the writer must be Ok.
  if (!hasContext()) return;
  QZLine(nTop, nLeft, nBottom, nRight, oPen.color, oPen.width, static_cast<int>(oPen.style));
}

void TQZWebPr::Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) {
  if (!hasContext()) return;
  QZRectangle(nTop, nLeft, nBottom, nRight, oPen.color, oPen.width, static_cast<int>(oPen.style));
}

bool TQZWebPr::SayBitmap(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) {
  if (!hasContext()) return false;
  return QZDibDraw(nRow, nCol, cFile, nWidth, nHeight);
}

bool TQZWebPr::QZDibDraw(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) {
  if (!oQZWeb) return false;
  const std::string file = base::allTrim(cFile);
  const std::string name = os::fileNameOf(file);
  // The copy comes before the item, so a failed image leaves no item pointing to a file that is
  // not there.
  if (name.empty() || !oQZWeb->AddImage(file, name)) return false;
  output::CaptureItem item;
  item.kind = output::CaptureKind::Image;
  item.cData = name;
  item.nRow = item.nTop = rowMM(nRow);
  item.nCol = item.nLeft = colMM(nCol);
  // rowMM and colMM are plain scalings from zero, so they convert sizes as well as positions.
  item.nHeight = rowMM(nHeight);
  item.nWidth = colMM(nWidth);
  item.cAdjust = "I";
  oQZWeb->addItem(item);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Placing the pages
// ---------------------------------------------------------------------------------------------

bool SetUbication(output::TQZWeb& oWeb, bool lMail) {
  // The three texts are padded to 150 characters for their fields, so code that builds on them
  // trims them first.
  std::string folder = base::padR(os::currentDirectory() + "\\HTML\\", 150);
  std::string sub = base::padR(output::PARSEDIR(oWeb.cTitle), 150);
  std::string nav = base::padR(output::PARSEDIR(oWeb.cTitle), 150);
  std::string remembered;
  // The controls and blocks below hold these locals by reference; they must outlive the dialog,
  // which is why everything stays in this function until Activate returns.
  bool stamp = false, mail = lMail, open = false;
  auto dlg = controls::TDialog::Resource("20180", nullptr, kHtmlPlaceTitle);
  controls::TDialog* d = dlg.get();
  controls::TGet* folderGet = controls::TGet::ReDefine(100, controls::SetGet(folder), *dlg).get();
  // A folder is read letter by letter: the dialog font's ligatures would show "HTML" as "H™L".
  if (QWidget* edit = folderGet->widget()) gui::drawLettersUnshaped(*edit);
  controls::TGet* subGet = controls::TGet::ReDefine(101, controls::SetGet(sub), *dlg).get();
  controls::TGet::ReDefine(102, controls::SetGet(nav), *dlg);
  controls::TButton::ReDefine(
      410,
      [&] {
        // The folder picker is found by name at run time; where it is not registered the button
        // does nothing.
        if (!base::isFunction("QZCGETDIR")) return;
        std::vector<base::Value> args = {base::Value("Seleccione directorio"), base::Value("C:\\")};
        const base::Value v = base::callFunction("QZCGETDIR", args);
        std::string chosen = v.isText() ? base::allTrim(v.text()) : std::string();
        if (chosen.empty()) chosen = base::allTrim(folder).empty() ? std::string("C:\\") : base::allTrim(folder);
        else if (chosen.back() != '\\') chosen += "\\";
        folder = base::padR(chosen, 150);
        folderGet->Refresh();
      },
      *dlg);
  controls::TCheckBox::ReDefine(300, controls::SetGet(stamp), *dlg, [&] {
    if (stamp) {
      // Kept before the stamp is added, so unticking restores this name and drops whatever was
      // typed while the box was ticked.
      remembered = sub;
      // Slashes and colons cannot appear in a Windows folder name, so the date takes hyphens and
      // the time underscores.
      const std::string date = base::strTran(base::dToC(base::today()), "/", "-");
      sub = base::padR(base::allTrim(sub) + "_" + date + "_" + base::strTran(os::timeText(), ":", "_"), 150);
    } else {
      sub = remembered;
    }
    subGet->Refresh();
  });
  // Ticking mail runs the dialog's conditions again, which lets the open box below follow its
  // !mail condition.
  controls::TCheckBox::ReDefine(301, controls::SetGet(mail), *dlg, [d] { d->AEvalWhen(); });
  controls::TCheckBox::ReDefine(302, controls::SetGet(open), *dlg, {}, [&] { return !mail; });
  bool placed = false;
  controls::TButton::ReDefine(
      400,
      [&] {
        // The two failures return before End, so the user can correct the folder and try again;
        // placed is set only when neither occurred.
        switch (oWeb.PlacePages(folder, sub, nav)) {
          case output::TQZWeb::PlaceKind::FolderExists:
            frame::MsgStop(base::Value(kDirExistsText), base::Value("Atención"));
            return;
          case output::TQZWeb::PlaceKind::FolderInvalid:
            frame::MsgStop(base::Value(kDirInvalidText), base::Value("Atención"));
            return;
          default: break;
        }
        placed = true;
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // Help: what F1 on the dialog asks for.
  controls::TButton::ReDefine(402, [d] { d->HelpTopic(); }, *dlg);
  dlg->nHelpId(kHtmlPlaceHelpId);
  dlg->Activate(true);
  // The flag decides, not the button pressed, so closing the dialog in any other way also counts
  // as cancelling.
  if (!placed) {
    // Only this job's files go; another job's pages in the work folder stay.
    oWeb.Cancel();
    return false;
  }
  // The name is cleaned again because the user may have edited it since PARSEDIR produced the
  // initial one.
  const std::string navigator = oWeb.cHTMLDirDestino + output::PARSEDIR(base::allTrim(nav)) + ".htm";
  // Mailed: the mail component's dialog asks for the recipients of the navigator, pages and images.
  if (mail) (void)oWeb.MailPlacedPages(navigator);
  // Mail is tested again because disabling the open box does not clear it: open may still be true
  // from before mail was ticked.
  if (open && !mail && base::isFunction("QZCCWEBBROWSE")) {
    std::vector<base::Value> args = {base::Value(navigator)};
    (void)base::callFunction("QZCCWEBBROWSE", args);
  }
  return true;
}

}  // namespace reports
