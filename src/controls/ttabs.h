// TTabs: the kit's strip of tabs: a row of prompts, one current, and an action run with the number
// of the tab a person chooses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/tcontrol.h"

namespace controls {

class TTabs : public TControl {
 public:
  std::string className() const override { return "TTABS"; }

  std::vector<std::string> aPrompts;
  std::function<void(int nOption)> bAction;

  // @ nTop, nLeft TABS ... PROMPTS ... ACTION ... OF oWnd SIZE nWidth, nHeight [PIXEL]
  static std::shared_ptr<TTabs> New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                    std::function<void(int)> bAction, TWindow& oWnd, int nOption = 1,
                                    int nWidth = 200, int nHeight = 20, bool lPixels = false);
  int nOption() const;
  // The program's choice of tab; the action does not run.
  void SetOption(int nOption);
};

}  // namespace controls
