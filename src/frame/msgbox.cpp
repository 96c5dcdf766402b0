// The framework's message boxes: texts, FILLDLG, the dialog built in code and the registry names.
#include "frame/msgbox.h"

#include <algorithm>

#include "base/args.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "gui/device_context.h"
#include "gui/sound.h"
#include "gui/system_icons.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"

namespace frame {

namespace {

constexpr int kMaxTextWidth = 375;
constexpr unsigned kTextFormat = gui::DT_WORDBREAK | gui::DT_NOPREFIX;

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

struct IconKind {
  int icon;
  unsigned sound;
};

IconKind iconKind(int nIcon) {
  switch (nIcon) {
    case 2: return {gui::IDI_QUESTION, gui::MB_ICONQUESTION};
    case 3: return {gui::IDI_EXCLAMATION, gui::MB_ICONASTERISK};
    case 4: return {gui::IDI_ASTERISK, gui::MB_OK};
    default: return {gui::IDI_HAND, gui::MB_ICONEXCLAMATION};
  }
}

}  // namespace

// ===========================================================================================
// Layout
// ===========================================================================================

MsgBoxLayout FILLDLG(std::string_view text, const std::vector<std::string>& buttons, const MsgBoxMeasure& m) {
  MsgBoxLayout l;
  const int h = m.fontHeight + 3 + (m.touchScreen ? 21 : 0);
  int widestLine = 0;
  for (const std::string& line : splitLines(text)) widestLine = std::max(widestLine, m.textWidth(line));
  const int w = std::min(widestLine + 10, kMaxTextWidth);
  int widestCaption = 0;
  for (const std::string& caption : buttons) widestCaption = std::max(widestCaption, m.textWidth(caption));
  const int b = widestCaption + 40;
  const int n = static_cast<int>(buttons.size());
  const int row = (b + 10) * n;
  const int W = std::max(70 + w + 50, 50 + row + 30);
  const int t = m.wrappedHeight(text, w) + 15;
  const int H = 3 * h + t + 4 + (h + 8);

  l.rowHeight = h;
  l.textWidth = w;
  l.textHeight = t;
  l.buttonWidth = b;
  l.buttonHeight = h + 8;
  l.innerWidth = W;
  l.innerHeight = H;
  l.windowWidth = W + 8;
  l.windowHeight = H + m.captionHeight;
  l.textRect = gui::Rect{2 * h, 70, 2 * h + t, 70 + w};
  l.icon = gui::Point{18, h};
  const int top = H - h - (h + 8);
  for (int i = 0; i < n; ++i) {
    int right = W - 10 - (n - 1 - i) * (b + 10);
    l.buttons.push_back(gui::Rect{top, right - b, top + h + 8, right});
  }
  return l;
}

MsgBoxMeasure msgBoxMeasure(const gui::Font& font, bool touchScreen) {
  MsgBoxMeasure m;
  m.fontHeight = font.height();
  m.textWidth = [font](std::string_view s) { return font.textWidth(s); };
  m.wrappedHeight = [font](std::string_view s, int width) {
    gui::TextMeasure tm{[font](std::string_view x) { return font.textWidth(x); }, font.height(),
                        font.metrics().aveCharWidth};
    return gui::layoutText(s, gui::Rect{0, 0, 0, width}, kTextFormat | gui::DT_CALCRECT, tm).height;
  };
  m.captionHeight = gui::getSystemMetrics(gui::SM_CYCAPTION);
  m.touchScreen = touchScreen;
  return m;
}

gui::Font msgBoxFont() {
  int height = gui::kDefaultGuiFontHeight;
  if (auto v = base::tryCallFunction("NFONTHSIZE", {}); v && v->isNumber() && v->number() != 0)
    height = static_cast<int>(v->number());
  return gui::Font(gui::LogFont{"Ms Sans Serif", height});
}

bool msgBoxTouchScreen() {
  auto v = base::tryCallFunction("LISTACTIL", {});
  return v && v->logicalOr(false);
}

// ===========================================================================================
// Texts
// ===========================================================================================

std::string msgText(const base::Value& xText) { return controls::textOfValue(xText); }

std::string msgLineBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      out += "\r\n";
      ++i;
    } else if (text[i] == ';') {
      out += "\r\n";
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// ===========================================================================================
// The boxes
// ===========================================================================================

namespace {

AlertRelay& alertRelay() {
  static AlertRelay relay;
  return relay;
}

}  // namespace

void setAlertRelay(AlertRelay relay) { alertRelay() = std::move(relay); }

int ALERT_(const base::Value& cText, const base::Value& aButtons, const base::Value& cTitle, const base::Value& nIcon) {
  if (const AlertRelay& relay = alertRelay()) return relay(cText, aButtons, cTitle, nIcon);
  const std::string text = msgLineBreaks(cText.isNil() ? std::string(" ") : msgText(cText));
  std::vector<std::string> captions;
  const bool withoutButtons = aButtons.isNil();
  int seconds = 0;
  if (aButtons.isArray() && aButtons.array()) {
    for (const base::Value& caption : *aButtons.array()) captions.push_back(msgText(caption));
  } else {
    captions.push_back("&Aceptar");
    if (aButtons.isNumber()) seconds = std::max(0, static_cast<int>(aButtons.number()));
  }
  const std::string title = cTitle.isNil() ? std::string("Atención") : msgText(cTitle);
  int iconNumber = nIcon.isNumber() ? static_cast<int>(nIcon.number()) : (captions.size() > 1 ? 2 : 1);
  if (iconNumber < 1 || iconNumber > 4) iconNumber = 1;
  const IconKind kind = iconKind(iconNumber);

  const gui::Font font = msgBoxFont();
  const MsgBoxLayout l = FILLDLG(text, captions, msgBoxMeasure(font, msgBoxTouchScreen()));

  auto dlg = controls::TDialog::New(0, 0, l.windowHeight, l.windowWidth, title, {}, nullptr, true);
  dlg->oFont(controls::TFont::FromLogFont(font.logFont()));
  int pressed = 0;
  controls::TDialog* raw = dlg.get();
  // The first button is the box's default: Enter presses it while no other button has the focus.
  for (size_t i = 0; i < captions.size(); ++i) {
    const gui::Rect& r = l.buttons[i];
    const int number = static_cast<int>(i) + 1;
    controls::TButton::New(r.top, r.left, captions[i], *dlg,
                           [raw, &pressed, number] {
                             pressed = number;
                             raw->End(gui::IDOK);
                           },
                           r.width(), r.height(), dlg->oFont(), number == 1, true);
  }
  const gui::Bitmap icon = gui::systemIcon(kind.icon);
  dlg->bPainted = [&l, &text, &icon, font](gui::DeviceContext& dc) {
    dc.drawBitmap(icon, l.icon.x, l.icon.y);
    dc.selectFont(font);
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(gui::getSysColor(gui::COLOR_WINDOWTEXT));
    gui::Rect r = l.textRect;
    dc.drawText(text, r, kTextFormat);
  };
  dlg->modalInfo.kind = gui::ModalKind::MessageBox;
  dlg->modalInfo.text = text;
  dlg->modalInfo.icon = kind.icon;
  dlg->modalInfo.defaultButton = withoutButtons ? 0 : 1;
  if (seconds > 0) {
    dlg->modalInfo.timeoutSeconds = seconds;
    dlg->modalInfo.onTimeout = [raw] { raw->End(gui::IDCANCEL); };
  }
  gui::messageBeep(kind.sound);
  dlg->Activate(true);
  if (withoutButtons) return 0;
  return pressed;
}

base::Value MsgInfo(const base::Value& xText, const base::Value& cTitle) {
  ALERT_(msgText(xText), base::Value::makeArray({base::Value("Aceptar")}),
         cTitle.isNil() ? base::Value("Información") : cTitle, 4);
  return base::Value();
}

int MsgStop(const base::Value& xText, const base::Value& cTitle) {
  return ALERT_(msgText(xText), base::Value::makeArray({base::Value("Aceptar")}),
                cTitle.isNil() ? base::Value("Información") : cTitle, 1);
}

int MsgAlert(const base::Value& xText, const base::Value& cTitle) {
  return ALERT_(msgText(xText), base::Value::makeArray({base::Value("Aceptar")}),
                cTitle.isNil() ? base::Value("Información") : cTitle, 3);
}

bool MsgYesNo(const base::Value& xText, const base::Value& cTitle) {
  return ALERT_(msgText(xText), base::Value::makeArray({base::Value("&Sí"), base::Value("&No")}),
                cTitle.isNil() ? base::Value("Información") : cTitle, 2) == 1;
}

bool MSGRETRYCANCEL(const base::Value& xText, const base::Value& cTitle) {
  return ALERT_(msgText(xText), base::Value::makeArray({base::Value("&Reintentar"), base::Value("Cancelar")}),
                cTitle.isNil() ? base::Value("Atención") : cTitle, 2) == 1;
}

bool MSGNOYES(const base::Value& xText, const base::Value& cTitle) {
  return ALERT_(msgText(xText), base::Value::makeArray({base::Value("&No"), base::Value("&Sí")}),
                cTitle.isNil() ? base::Value("Atención") : cTitle, 2) == 1;
}

void registerFrameMsgBoxFunctions() {
  using base::args::arg;
  base::registerFunction("_ALERT", base::Effects::ShowsWindows, [](base::Args a) {
    return base::Value(ALERT_(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
  });
  base::registerFunction("MSGINFO", base::Effects::ShowsWindows, [](base::Args a) { return MsgInfo(arg(a, 0), arg(a, 1)); });
  base::registerFunction("MSGSTOP", base::Effects::ShowsWindows, [](base::Args a) { return base::Value(MsgStop(arg(a, 0), arg(a, 1))); });
  base::registerFunction("MSGALERT", base::Effects::ShowsWindows, [](base::Args a) { return base::Value(MsgAlert(arg(a, 0), arg(a, 1))); });
  base::registerFunction("MSGYESNO", base::Effects::ShowsWindows, [](base::Args a) { return base::Value(MsgYesNo(arg(a, 0), arg(a, 1))); });
  base::registerFunction("MSGRETRYCANCEL", base::Effects::ShowsWindows,
                         [](base::Args a) { return base::Value(MSGRETRYCANCEL(arg(a, 0), arg(a, 1))); });
  base::registerFunction("MSGNOYES", base::Effects::ShowsWindows, [](base::Args a) { return base::Value(MSGNOYES(arg(a, 0), arg(a, 1))); });
}

}  // namespace frame
