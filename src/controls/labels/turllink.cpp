// The link label.
#include "controls/labels/turllink.h"

#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/cursors.h"
#include "gui/system_metrics.h"
#include "os/process.h"

namespace controls {

namespace {

// The one place the installed opener lives. As a function-local static it is made on first use; it
// stays empty until setUrlOpener fills it, and an empty function tests false in openUrl.
std::function<bool(const std::string&)>& urlOpener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

// An installed opener comes first and its answer is passed on; the test for an empty address below
// belongs to the desktop path.
bool openUrl(const std::string& url) {
  if (urlOpener()) return urlOpener()(url);
  // One argument to the opener; an address that starts like an option is not handed over.
  if (url.empty() || url.front() == '-') return false;
  // The answer tells whether the process started, not whether the address could be shown.
  return os::startProgram("xdg-open", {url}, false).has_value();
}

}  // namespace

void setUrlOpener(std::function<bool(const std::string&)> opener) { urlOpener() = std::move(opener); }

// Works on a copy of the font's description, so the font passed in keeps its own look and may go
// on being shared.
std::shared_ptr<TFont> OCREATEFONTUNDERLINE(const std::shared_ptr<TFont>& oFont) {
  std::shared_ptr<TFont> from = oFont ? oFont : programFont();
  gui::LogFont lf = from->font().logFont();
  lf.underline = true;
  return TFont::FromLogFont(lf);
}

// The part New and ReDefine share. It sets the cursor on widget(), so the widget must be in place
// before this runs.
void TURLLink::setup(TWindow& oWnd, std::shared_ptr<TFont> font, std::string_view msg, std::string_view url,
                     std::string_view toolTip, gui::Color init, gui::Color over, gui::Color visit,
                     std::function<base::Value(TURLLink&)> action) {
  cURL = std::string(url);
  cCaption(cURL);
  bText = TextSource(cURL);
  cMsg(std::string(msg));
  cToolTip(std::string(toolTip));
  nClrInit = init;
  nClrOver = over;
  nClrVisit = visit;
  bAction = std::move(action);
  // A font given by the caller is used as it is, underlined or not; the underlined copy of the
  // parent's font is made when none is given.
  oFont(font ? std::move(font) : OCREATEFONTUNDERLINE(oWnd.oFont()));
  gui::setHandCursor(widget(), true);
}

std::shared_ptr<TURLLink> TURLLink::New(int nRow, int nCol, TWindow& oWnd, bool lPixel, bool, std::shared_ptr<TFont> font,
                                        std::string_view msg, std::string_view url, std::string_view toolTip,
                                        gui::Color init, gui::Color over, gui::Color visit,
                                        std::function<base::Value(TURLLink&)> action, bool lTransparent) {
  auto l = std::make_shared<TURLLink>();
  auto* label = new gui::LabelWidget(oWnd.widget(), -1, gui::CS_NOPREFIX);
  l->placeNew(oWnd, label);
  l->setup(oWnd, std::move(font), msg, url, toolTip, init, over, visit, std::move(action));
  const gui::Font& f = l->oFont()->font();
  // Measured after setup, which settles both the font and the address. A text 120 pixels wide
  // gives a label of 122.
  label->setGeometry(colToPixels(nCol, lPixel), rowToPixels(nRow, lPixel), f.textWidth(l->cURL) + 2, f.height());
  l->nClrText(init);
  l->lTransparente = lTransparent;
  // An opaque label takes the pane colour of a plain TWINDOW parent that has one set, and the
  // button face colour otherwise.
  if (!lTransparent)
    l->nClrPane(oWnd.className() == "TWINDOW" && oWnd.nClrPane() != gui::kNoColor ? oWnd.nClrPane()
                                                                                : gui::getSysColor(gui::COLOR_BTNFACE));
  l->applyLook();
  l->Refresh();
  oWnd.AddControl(l);
  return l;
}

// Unlike New, no geometry is computed here: the label is bound to the control nId and setup
// follows.
std::shared_ptr<TURLLink> TURLLink::ReDefine(int nId, TWindow& oWnd, std::shared_ptr<TFont> font, std::string_view msg,
                                             std::string_view url, std::string_view toolTip, gui::Color init,
                                             gui::Color over, gui::Color visit,
                                             std::function<base::Value(TURLLink&)> action, bool lTransparent) {
  auto l = std::make_shared<TURLLink>();
  l->bindResource(oWnd, nId, {gui::ControlKind::Label}, "URLLINK");
  l->setup(oWnd, std::move(font), msg, url, toolTip, init, over, visit, std::move(action));
  l->nClrText(init);
  l->lTransparente = lTransparent;
  if (!lTransparent) l->nClrPane(gui::getSysColor(gui::COLOR_BTNFACE));
  l->applyLook();
  l->Refresh();
  oWnd.AddControl(l);
  return l;
}

base::Value TURLLink::LButtonDown(int, int, unsigned) {
  // Overwrites the normal colour before the action runs or the address opens, so the link counts
  // as visited even when opening fails. The text itself is recoloured in MouseLeave.
  nClrInit = nClrVisit;
  if (bAction) return bAction(*this);
  return base::Value(openUrl(cURL));
}

void TURLLink::MouseLeave() {
  if (nClrText() != nClrInit) {
    SetColor(nClrInit, nClrPane());
    if (widget()) widget()->update();
  }
}

void TURLLink::Refresh(bool) {
  // The caption follows cURL, so a changed address shows after the next Refresh.
  cCaption(cURL);
  if (auto* c = controlWidget()) c->setText(cCaption());
}

std::optional<gui::LResult> TURLLink::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_LBUTTONDOWN:
      (void)LButtonDown(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    case gui::WM_MOUSELEAVE:
      MouseLeave();
      return 0;
    default:
      return TSay::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace controls
