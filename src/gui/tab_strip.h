// A strip of tabs without pages (the kit's TTabs): choosing a tab tells the owner, which changes
// what the window shows.
#pragma once

#include <QTabBar>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/control_widgets.h"

namespace gui {

class TabStripWidget : public QTabBar, public ControlWidget {
 public:
  TabStripWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;  // the current tab's prompt
  void setText(std::string_view) override {}
  void setItems(const std::vector<std::string>& prompts);
  // The program's choice of the current tab (1-based); onChange is not run.
  void setCurrent(int index);
  // A person choosing tab `index` (1-based); onChange runs.
  bool select(int index) override;
  int selection() const override { return currentIndex() + 1; }
  std::vector<std::string> items() const override;
  std::function<void(int)> onChange;

 private:
  bool settingByProgram_ = false;
};

}  // namespace gui
