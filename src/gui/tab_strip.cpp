// The strip of tabs over Qt's tab bar.
#include "gui/tab_strip.h"

#include "gui/qt_text.h"

namespace gui {

TabStripWidget::TabStripWidget(QWidget* parent, int id, unsigned style)
    : QTabBar(parent), ControlWidget(ControlKind::Custom, id, style) {
  setShape(QTabBar::RoundedSouth);  // the tabs hang from the bottom of the window
  setExpanding(false);
  QObject::connect(this, &QTabBar::currentChanged, [this](int index) {
    if (!settingByProgram_ && index >= 0 && onChange) onChange(index + 1);
  });
}

std::string TabStripWidget::text() const { return currentIndex() >= 0 ? fromQString(tabText(currentIndex())) : ""; }

void TabStripWidget::setItems(const std::vector<std::string>& prompts) {
  settingByProgram_ = true;
  while (count() > 0) removeTab(0);
  for (const std::string& p : prompts) addTab(toQString(p));
  settingByProgram_ = false;
}

void TabStripWidget::setCurrent(int index) {
  settingByProgram_ = true;
  if (index >= 1 && index <= count()) setCurrentIndex(index - 1);
  settingByProgram_ = false;
}

bool TabStripWidget::select(int index) {
  if (!acceptsPerson() || index < 1 || index > count() || !requestFocus()) return false;
  if (currentIndex() == index - 1) {
    if (onChange) onChange(index);
  } else {
    setCurrentIndex(index - 1);
  }
  return true;
}

std::vector<std::string> TabStripWidget::items() const {
  std::vector<std::string> out;
  for (int i = 0; i < count(); ++i) out.push_back(fromQString(tabText(i)));
  return out;
}

}  // namespace gui
