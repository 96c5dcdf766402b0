// The wizard dialog, its page stack and its etched rules.
//
// Sections: resolution and buttons - TSepSay - TPages - the band - TWizzardEx.
#include "controls/tabs/twizzardex.h"

#include <cmath>
#include <cstdlib>

#include "controls/choices/tbutton.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace controls {

// ============================================================================================
// Resolution and buttons
// ============================================================================================

namespace {
int& dpiX() {
  static int value = 0;
  return value;
}
int& dpiY() {
  static int value = 0;
  return value;
}
}  // namespace

std::vector<int> ALOGPIXELS() {
  return {dpiX() > 0 ? dpiX() : gui::kScreenDpi, dpiY() > 0 ? dpiY() : gui::kScreenDpi};
}

void setLogPixels(int nX, int nY) {
  dpiX() = nX;
  dpiY() = nY;
}

void BTNFLAT(TButton& oBtn) {
  gui::setPlainPushButton(oBtn.widget());
}

// ============================================================================================
// TSepSay
// ============================================================================================

std::shared_ptr<TSepSay> TSepSay::New(int nRow, int nCol, std::string_view cText, TWindow& oWnd,
                                      std::shared_ptr<TFont> font, bool lPixels, gui::Color clrText,
                                      gui::Color clrBack, int nWidth, int nHeight) {
  auto s = std::make_shared<TSepSay>();
  s->bText = TextSource(std::string(cText));
  s->cCaption(std::string(cText));
  s->oFont(font);
  s->nClrText(clrText == gui::kNoColor ? 0 : clrText);
  if (clrBack != gui::kNoColor) s->nClrPane(clrBack);
  else if (oWnd.className() == "TWINDOW" && oWnd.nClrPane() != gui::kNoColor) s->nClrPane(oWnd.nClrPane());
  else s->nClrPane(gui::getSysColor(gui::COLOR_BTNFACE));
  const int top = lPixels ? nRow : nRow * 15 + 2;
  const int left = lPixels ? nCol : nCol * 6;
  const int width = nWidth > 0 ? nWidth : 6 * static_cast<int>(cText.size()) - 4;
  const int height = nHeight > 0 ? nHeight : (font ? font->nTextHeight() : 15);
  auto* label = new gui::LabelWidget(oWnd.widget(), -1, gui::CS_NOPREFIX | gui::CS_SUNKEN);
  gui::setWindowPosition(*label, gui::Point{left, top});
  gui::setWindowSize(*label, std::max(0, width), std::max(0, height));
  s->placeNew(oWnd, label);
  label->setText(cText);
  s->applyLook();
  oWnd.AddControl(s);
  return s;
}

// ============================================================================================
// TPages
// ============================================================================================

std::shared_ptr<TPages> TPages::New(int nTop, int nLeft, int nBottom, int nRight, TWindow& oWnd) {
  auto p = std::make_shared<TPages>();
  p->oWnd(&oWnd);
  p->attach(newControlWindow(oWnd, nTop, nLeft, nRight - nLeft, nBottom - nTop), true);
  addNumberedControl(oWnd, p);
  return p;
}

std::shared_ptr<TDialog> TPages::NewPage(std::string_view cResName) {
  auto page = TDialog::Page(cResName, *this, widget());
  page->lResize16 = false;
  return page;
}

void TPages::AddPage(std::shared_ptr<TDialog> oDlg) {
  if (!oDlg) return;
  if (QWidget* page = oDlg->widget(); page && gui::parentWindow(page) != widget()) gui::setParent(*page, widget());
  aDialogs.push_back(std::move(oDlg));
  fitPages();
  SetOption(nOption);
}

void TPages::SetOption(int n) {
  if (aDialogs.empty()) return;
  nOption = std::clamp(n, 1, Len());
  for (int i = 1; i <= Len(); ++i) {
    QWidget* w = aDialogs[static_cast<std::size_t>(i - 1)]->widget();
    if (!w) continue;
    if (i == nOption) {
      gui::showWindow(*w, true);
      gui::bringToFront(*w);
    } else {
      gui::showWindow(*w, false);
    }
  }
}

void TPages::fitPages() {
  for (const auto& page : aDialogs)
    if (QWidget* w = page->widget()) {
      gui::setWindowPosition(*w, gui::Point{0, 0});
      gui::setWindowSize(*w, nWidth(), nHeight());
    }
}

// ============================================================================================
// The band
// ============================================================================================

namespace {

// The band's picture, made once when the program has none of that name: white fading to a pale
// blue towards the right, a thin darker line at its foot.
const gui::Bitmap& defaultBand() {
  static const gui::Bitmap band = [] {
    gui::Bitmap b(2000, TWizzardEx::kBandHeight, 0xFFFFFF);
    gui::DeviceContext dc(b);
    dc.gradientFill(gui::Rect{0, 0, TWizzardEx::kBandHeight, 700}, 0xFFFFFF, 0xF6E7D9, false);
    dc.fillSolidRect(gui::Rect{0, 700, TWizzardEx::kBandHeight, 2000}, 0xF6E7D9);
    dc.fillSolidRect(gui::Rect{TWizzardEx::kBandHeight - 1, 0, TWizzardEx::kBandHeight, 2000}, 0xC8A98C);
    return b;
  }();
  return band;
}

// The band control: its picture, unstretched, with the wizard's texts over it.
class WizardBand : public TControl {
 public:
  std::string className() const override { return "TBITMAP"; }
  TWizzardEx* wizard = nullptr;
  std::string cResName;

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override {
    switch (nMsg) {
      case gui::WM_ERASEBKGND:
        return 1;
      case gui::WM_PAINT:
        if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) {
          dc->fillSolidRect(gui::Rect{0, 0, nHeight(), nWidth()}, 0xFFFFFF);
          std::optional<gui::Bitmap> own = gui::findResourceBitmap(cResName);
          dc->drawBitmap(own ? *own : defaultBand(), 0, 0);
          if (wizard) wizard->PaintTitle(*dc);
        }
        return 0;
      default:
        return TControl::HandleEvent(nMsg, nWParam, nLParam);
    }
  }
  static std::shared_ptr<WizardBand> New(TWindow& oWnd, TWizzardEx& wizard, int nTop, int nLeft, int nWidth,
                                         int nHeight) {
    auto b = std::make_shared<WizardBand>();
    b->oWnd(&oWnd);
    b->wizard = &wizard;
    b->cResName = wizard.cNameTitle;
    b->attach(newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight), true);
    addNumberedControl(oWnd, b);
    return b;
  }
};

}  // namespace

// ============================================================================================
// TWizzardEx
// ============================================================================================

int TWizzardEx::sx(double n) const { return static_cast<int>(n * nDeltaX); }
int TWizzardEx::sy(double n) const { return static_cast<int>(n * nDeltaY); }

std::unique_ptr<TWizzardEx> TWizzardEx::New(std::string_view title, int nWidth, int nHeight, gui::Color colorTexto,
                                            std::string_view nameTitle, std::shared_ptr<TFont> font,
                                            std::vector<std::shared_ptr<TDialog>> dialogs) {
  auto w = std::make_unique<TWizzardEx>();
  const std::vector<int> dpi = ALOGPIXELS();
  w->nDeltaX = dpi[0] / 96.0;
  w->nDeltaY = dpi[1] / 96.0;
  w->cTitle = std::string(title);
  w->nColorTexto = colorTexto;
  w->cNameTitle = nameTitle.empty() ? std::string(kBandResource) : std::string(nameTitle);
  w->aDialogs = std::move(dialogs);
  w->oDlg = TDialog::New(0, 0, w->sy(nHeight), w->sx(nWidth), title, {}, nullptr, true);
  w->oDlg->lResize16 = false;
  if (font) w->oDlg->SetFont(std::move(font));
  w->oPages = TPages::New(0, 0, 100, 100, *w->oDlg);
  return w;
}

int TWizzardEx::Activate(std::function<void(TWizzardEx&)> init, std::function<void(TWizzardEx&)> aceptar) {
  bInit = std::move(init);
  bAceptar = std::move(aceptar);
  oDlg->bInit = [this] { CreaCtrls(); };
  return oDlg->Activate(true);
}

void TWizzardEx::CreaCtrls() {
  const int W = oDlg->nWidth() + 2 * gui::kDialogFrame;
  const int H = oDlg->nHeight();
  // 1. The band, wider than any dialog.
  oTopImg = WizardBand::New(*oDlg, *this, 1, 1, 2000, sy(kBandHeight));
  // 2. The rule under it.
  oSay1 = TSepSay::New(oTopImg->nHeight() + 2, 0, "", *oDlg, {}, true, gui::kNoColor, gui::kNoColor, W + 10, 2);
  // 3. The pages between the band and the buttons.
  oPages->Move(sy(69), 0, W, H - sy(115));
  oPages->fitPages();
  oPages->SetOption(oPages->nOption);
  // 4. The buttons.
  const int top = H - sy(38);
  aBtns.assign(3, nullptr);
  aBtns[0] = TButton::New(top, W - sx(300), "&Anterior", *oDlg, [this] {
    oPages->GoPrev();
    if (oTopImg && oTopImg->widget()) gui::invalidateWindow(*oTopImg->widget());
    oDlg->AEvalWhen();
  }, sx(90), sy(24), {}, false, true);
  aBtns[0]->bWhen = [this] { return oPages->nOption > 1; };
  aBtns[1] = TButton::New(top, W - sx(200), "&Siguiente", *oDlg, [this] {
    if (oPages->nOption < oPages->Len()) {
      oPages->GoNext();
      if (oTopImg && oTopImg->widget()) gui::invalidateWindow(*oTopImg->widget());
      oDlg->AEvalWhen();
    } else {
      (void)OnOk();
    }
  }, sx(90), sy(24), {}, false, true);
  aBtns[1]->bWhen = [this] {
    const bool last = oPages->nOption == oPages->Len();
    const std::string caption = last ? "&Terminar" : "&Siguiente";
    if (aBtns[1]->GetText() != caption) aBtns[1]->SetText(caption);
    return !(last && cargoIsFillAll && !cargoIsFillAll());
  };
  aBtns[2] = TButton::New(top, W - sx(100), "&Cancelar", *oDlg, [this] { oDlg->End(gui::IDCANCEL); }, sx(90), sy(24),
                          {}, false, true, true);
  for (const auto& b : aBtns) BTNFLAT(*b);
  // 5. The rule above the buttons.
  oSay2 = TSepSay::New(H - sy(44), 0, "", *oDlg, {}, true, gui::kNoColor, gui::kNoColor, W + 10, 2);
  // 6.
  oDlg->AEvalWhen();
}

std::pair<std::string, std::string> TWizzardEx::bandTexts(int nPage) {
  switch (nPage) {
    case 1:
      return {"Bienvenido al asistente de la configuración del escritorio Zarn",
              "Este asistente le ayudará a definir y configurar la información a visualizar en su escritorio Zarn."};
    case 2:
      return {"Selección de la presentación y permisos de uso",
              "Elija la distribución de presentación de los datos y configure el permiso de visualización para "
              "cada usuario, posicionándose sobre el mismo y haciendo doble clic."};
    case 3:
      return {"Selección de la información a presentar",
              "Seleccione el elemento y arrástrelo al cuadrante elegido para su visualización.\r\n"
              "Para eliminar un elemento, arrástrelo sobre la papelera."};
    default:
      return {};
  }
}

std::string TWizzardEx::counterText() const {
  return "(" + std::to_string(oPages->nOption) + "/" + std::to_string(oPages->Len()) + ")";
}

namespace {

// The first font from the font height `start` down to a third of it (the sign of a font height
// kept) in which `text` laid out with `format` fits `room`: on one line within its width, or
// word-wrapped within its height.
std::shared_ptr<TFont> fittedFont(std::string_view text, const gui::Rect& room, unsigned format, bool bold, int start) {
  gui::Bitmap scratch(1, 1, 0xFFFFFF);
  gui::DeviceContext dc(scratch);
  std::shared_ptr<TFont> font;
  const int sign = start < 0 ? -1 : 1;
  const int size = std::abs(start);
  for (int magnitude = size; magnitude >= std::max(1, size / 3); --magnitude) {
    font = programFont(bold, sign * magnitude);
    dc.selectFont(font->font());
    gui::Rect measured{0, 0, 0, room.width()};
    (void)dc.drawText(text, measured, format | gui::DT_CALCRECT);
    const bool fits = (format & gui::DT_SINGLELINE) ? measured.width() <= room.width() : measured.height() <= room.height();
    if (fits) break;
  }
  return font;
}

}  // namespace

TWizzardEx::BandLayout TWizzardEx::bandLayout(int nPage, int bandHeight) const {
  const int h = bandHeight;
  const int CW = oDlg->nWidth();
  const auto [title, subtitle] = bandTexts(nPage);
  BandLayout l;
  l.titleRect = gui::Rect{10, sx(120), h / 2 - sy(3), CW};
  l.subtitleRect = gui::Rect{h / 2, sx(120), h, CW - sx(60)};
  // The heights the fonts are asked for: the application font's, the title's 1.45 times it.
  const int regular = programFont(false)->font().logFont().height;
  const int bold = programFont(true, 0, 1.45)->font().logFont().height;
  l.titleFont = fittedFont(title, l.titleRect, gui::DT_SINGLELINE, true, bold);
  l.subtitleFont = fittedFont(subtitle, l.subtitleRect, gui::DT_WORDBREAK, false, regular);
  return l;
}

void TWizzardEx::PaintTitle(gui::DeviceContext& dc) {
  const int h = oTopImg ? oTopImg->nHeight() : sy(kBandHeight);
  const int CW = oDlg->nWidth();
  const auto [title, subtitle] = bandTexts(oPages->nOption);
  BandLayout l = bandLayout(oPages->nOption, h);
  const gui::Font previous = dc.selectFont(l.titleFont->font());
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(0);
  dc.drawText(title, l.titleRect, gui::DT_SINGLELINE | gui::DT_VCENTER);
  dc.selectFont(l.subtitleFont->font());
  dc.drawText(subtitle, l.subtitleRect, gui::DT_WORDBREAK);
  dc.selectFont(programFont(false)->font());
  dc.textOut(CW - sx(40), h - sy(18), counterText());
  dc.selectFont(previous);
}

void TWizzardEx::AddPage(std::shared_ptr<TDialog> page, std::function<void(TWizzardEx&)> show,
                         std::function<bool(TWizzardEx&)> next, std::function<bool(TWizzardEx&)> whenNext,
                         std::function<bool()> hide, std::function<bool(TWizzardEx&)> previous) {
  oPages->AddPage(std::move(page));
  abShows.push_back(std::move(show));
  abNexts.push_back(std::move(next));
  abPrevious.push_back(std::move(previous));
  abWhenNexts.push_back(std::move(whenNext));
  aHide.push_back(hide ? std::move(hide) : std::function<bool()>([] { return false; }));
}

namespace {
bool hidden(const std::vector<std::function<bool()>>& aHide, int n) {
  return n >= 1 && n <= static_cast<int>(aHide.size()) && aHide[static_cast<std::size_t>(n - 1)] &&
         aHide[static_cast<std::size_t>(n - 1)]();
}
}  // namespace

void TWizzardEx::GoNext() {
  int n = oPages->nOption;
  if (n <= static_cast<int>(abNexts.size()) && abNexts[static_cast<std::size_t>(n - 1)] &&
      !abNexts[static_cast<std::size_t>(n - 1)](*this))
    return;
  while (n < oPages->Len()) {
    ++n;
    if (!hidden(aHide, n)) {
      oPages->SetOption(n);
      break;
    }
  }
  afterStep();
}

void TWizzardEx::GoPrev() {
  int n = oPages->nOption;
  if (n <= static_cast<int>(abPrevious.size()) && abPrevious[static_cast<std::size_t>(n - 1)] &&
      !abPrevious[static_cast<std::size_t>(n - 1)](*this))
    return;
  while (n > 1) {
    --n;
    if (!hidden(aHide, n)) {
      oPages->SetOption(n);
      break;
    }
  }
  afterStep();
}

void TWizzardEx::afterStep() {
  if (oTopImg && oTopImg->widget()) gui::invalidateWindow(*oTopImg->widget());
  const int n = oPages->nOption;
  if (n >= 1 && n <= static_cast<int>(abShows.size()) && abShows[static_cast<std::size_t>(n - 1)])
    abShows[static_cast<std::size_t>(n - 1)](*this);
}

void TWizzardEx::EnableBtn(int n) {
  if (n >= 1 && n <= static_cast<int>(aBtns.size()) && aBtns[static_cast<std::size_t>(n - 1)])
    aBtns[static_cast<std::size_t>(n - 1)]->Enable();
}

void TWizzardEx::DisableBtn(int n) {
  if (n >= 1 && n <= static_cast<int>(aBtns.size()) && aBtns[static_cast<std::size_t>(n - 1)])
    aBtns[static_cast<std::size_t>(n - 1)]->Disable();
}

int TWizzardEx::nVisibles() const {
  int visible = oPages->Len();
  for (int n = 1; n <= oPages->Len(); ++n)
    if (hidden(aHide, n)) --visible;
  return visible;
}

int TWizzardEx::OnOk() {
  if (bAceptar) bAceptar(*this);
  return 0;
}

}  // namespace controls
