// Visual themes through Qt's style.
#include "gui/visual_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <map>
#include <string>

#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/qt_text.h"

namespace gui {

namespace {

enum class ThemeClass { Tab, Button, Header };

struct ThemeState_ {
  bool available = true;
  int next = 1;
  std::map<int, std::pair<ThemeClass, QWidget*>> open;
};
ThemeState_& themes() {
  static ThemeState_ s;
  return s;
}

std::optional<ThemeClass> classOf(std::string_view name) {
  std::string upper;
  for (char c : name)
    if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "TAB") return ThemeClass::Tab;
  if (upper == "BUTTON") return ThemeClass::Button;
  if (upper == "HEADER") return ThemeClass::Header;
  return std::nullopt;
}

QStyle::State styleState(int state) {
  QStyle::State s = QStyle::State_None;
  if (state != TIS_DISABLED) s |= QStyle::State_Enabled;
  if (state == TIS_HOT) s |= QStyle::State_MouseOver;
  if (state == TIS_SELECTED) s |= QStyle::State_Selected | QStyle::State_Active;
  if (state == TIS_FOCUSED) s |= QStyle::State_HasFocus;
  return s;
}

}  // namespace

bool themesActive() {
  ensureApplication();
  return themes().available && QApplication::style() != nullptr;
}

void setThemesAvailable(bool available) { themes().available = available; }

int openTheme(QWidget* window, std::string_view classList) {
  if (!themesActive()) return 0;
  size_t start = 0;
  while (start <= classList.size()) {
    size_t end = classList.find(';', start);
    if (end == std::string_view::npos) end = classList.size();
    if (auto kind = classOf(classList.substr(start, end - start))) {
      const int handle = themes().next++;
      themes().open[handle] = {*kind, window};
      return handle;
    }
    start = end + 1;
  }
  return 0;
}

int closeTheme(int theme) { return themes().open.erase(theme) ? 0 : 1; }

bool drawThemeBackground(int theme, DeviceContext& dc, int part, int state, const Rect& rect) {
  auto it = themes().open.find(theme);
  if (it == themes().open.end() || rect.isEmpty()) return false;
  QStyle* style = QApplication::style();
  QWidget* widget = it->second.second;
  const QRect r = toQRect(rect);
  switch (it->second.first) {
    case ThemeClass::Tab:
      if (part == TABP_TABITEM) {
        QStyleOptionTab opt;
        opt.rect = r;
        opt.state = styleState(state);
        opt.shape = QTabBar::RoundedNorth;
        opt.position = QStyleOptionTab::Middle;
        if (widget) opt.palette = widget->palette();
        style->drawControl(QStyle::CE_TabBarTabShape, &opt, &dc.painter(), widget);
        return true;
      }
      if (part == TABP_PANE) {
        QStyleOptionTabWidgetFrame opt;
        opt.rect = r;
        opt.state = styleState(state) | QStyle::State_Enabled;
        opt.shape = QTabBar::RoundedNorth;
        opt.lineWidth = 1;
        if (widget) opt.palette = widget->palette();
        dc.painter().fillRect(r, opt.palette.color(QPalette::Window));
        style->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &dc.painter(), widget);
        return true;
      }
      return false;
    case ThemeClass::Button: {
      if (part != BP_PUSHBUTTON) return false;
      QStyleOptionButton opt;
      opt.rect = r;
      opt.state = styleState(state) | (state == TIS_SELECTED ? QStyle::State_Sunken : QStyle::State_Raised);
      style->drawControl(QStyle::CE_PushButtonBevel, &opt, &dc.painter(), widget);
      return true;
    }
    case ThemeClass::Header: {
      if (part != HP_HEADERITEM) return false;
      QStyleOptionHeader opt;
      opt.rect = r;
      opt.state = styleState(state) | QStyle::State_Raised;
      style->drawControl(QStyle::CE_HeaderSection, &opt, &dc.painter(), widget);
      return true;
    }
  }
  return false;
}

bool drawThemeText(int theme, DeviceContext& dc, int part, int state, std::string_view text, unsigned flags,
                   const Rect& rect) {
  const std::optional<Color> colour = themeColor(theme, part, state, 3803);
  if (!colour) return false;
  const Color old = dc.setTextColor(*colour);
  const BkMode mode = dc.setBkMode(BkMode::Transparent);
  Rect r = rect;
  dc.drawText(text, r, flags);
  dc.setBkMode(mode);
  dc.setTextColor(old);
  return true;
}

std::optional<Color> themeColor(int theme, int, int state, int property) {
  auto it = themes().open.find(theme);
  if (it == themes().open.end()) return std::nullopt;
  const QPalette palette = it->second.second ? it->second.second->palette() : QApplication::palette();
  const QPalette::ColorGroup group = state == TIS_DISABLED ? QPalette::Disabled : QPalette::Active;
  switch (property) {
    case 204:
    case 3803: return fromQColor(palette.color(group, it->second.first == ThemeClass::Tab ? QPalette::WindowText
                                                                                           : QPalette::ButtonText));
    case 3802: return fromQColor(palette.color(group, QPalette::Button));
    case 3801: return fromQColor(palette.color(group, QPalette::Mid));
    // The 3-D edges, from the lightest to the darkest, and the fill between them.
    case 3804: return fromQColor(palette.color(group, QPalette::Midlight));
    case 3805: return fromQColor(palette.color(group, QPalette::Light));
    case 3806: return fromQColor(palette.color(group, QPalette::Dark));
    case 3807: return fromQColor(palette.color(group, QPalette::Shadow));
    case 3808: return fromQColor(palette.color(group, QPalette::Button));
    // The shadow drawn under a part.
    case 3815: return fromQColor(palette.color(group, QPalette::Shadow));
    default: return std::nullopt;
  }
}

}  // namespace gui
