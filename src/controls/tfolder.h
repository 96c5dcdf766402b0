// TFolder: tabs over pages, each page a dialog of its own built from a resource, whose controls
// the code binds by number on aDialogs[n] (ReDefine ... OF oFolder:aDialogs[n]).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/tcontrol.h"

namespace controls {

class TDialog;

class TFolder : public TControl {
 public:
  std::string className() const override { return "TFOLDER"; }

  std::vector<std::string> aPrompts;
  std::vector<std::shared_ptr<TDialog>> aDialogs;

  // @ nTop, nLeft FOLDER PROMPTS ... DIALOGS ... OF oWnd SIZE nWidth, nHeight [PIXEL]
  static std::shared_ptr<TFolder> New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                      std::vector<std::string> aDialogNames, TWindow& oWnd, int nOption = 1,
                                      int nWidth = 200, int nHeight = 150, bool lPixels = false);
  static std::shared_ptr<TFolder> ReDefine(int nId, std::vector<std::string> aPrompts,
                                           std::vector<std::string> aDialogNames, TWindow& oDlg, int nOption = 1);

  int nOption() const;
  void SetOption(int nOption);
  void Initiate() override;

 private:
  void build(std::vector<std::string> aDialogNames, int nOption);
};

}  // namespace controls
