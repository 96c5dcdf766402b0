// TFolder over the folder control, its pages resource dialogs.
#include "controls/tfolder.h"

#include "controls/tdialog.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"

namespace controls {

namespace {
gui::FolderWidget* folderOf(const TFolder& f) { return dynamic_cast<gui::FolderWidget*>(f.widget()); }
}  // namespace

std::shared_ptr<TFolder> TFolder::New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                      std::vector<std::string> aDialogNames, TWindow& oWnd, int nOption, int nWidth,
                                      int nHeight, bool lPixels) {
  auto f = std::make_shared<TFolder>();
  f->aPrompts = std::move(aPrompts);
  auto* folder = new gui::FolderWidget(oWnd.widget(), -1, 0);
  folder->setGeometry(colToPixels(nLeft, lPixels), rowToPixels(nTop, lPixels), nWidth, nHeight);
  f->placeNew(oWnd, folder);
  f->build(std::move(aDialogNames), nOption);
  oWnd.AddControl(f);
  return f;
}

std::shared_ptr<TFolder> TFolder::ReDefine(int nId, std::vector<std::string> aPrompts,
                                           std::vector<std::string> aDialogNames, TWindow& oDlg, int nOption) {
  auto f = std::make_shared<TFolder>();
  f->bindResource(oDlg, nId, {gui::ControlKind::Folder}, "FOLDER");
  f->aPrompts = std::move(aPrompts);
  f->build(std::move(aDialogNames), nOption);
  oDlg.AddControl(f);
  return f;
}

void TFolder::build(std::vector<std::string> aDialogNames, int option) {
  gui::FolderWidget* folder = folderOf(*this);
  for (size_t i = 0; i < aDialogNames.size(); ++i) {
    auto page = TDialog::Page(aDialogNames[i], *this, folder);
    folder->addPage(i < aPrompts.size() ? aPrompts[i] : std::string(), page->dialogWindow());
    aDialogs.push_back(std::move(page));
  }
  folder->onChange = [this](int) {
    if (bChange) bChange();
  };
  SetOption(option);
}

int TFolder::nOption() const {
  gui::FolderWidget* folder = folderOf(*this);
  return folder ? folder->selection() : 0;
}

void TFolder::SetOption(int option) {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || option < 1 || option > folder->pageCount()) return;
  folder->setCurrentPage(option);
}

void TFolder::Initiate() {
  TControl::Initiate();
  for (const auto& page : aDialogs) page->Initiate();
}

}  // namespace controls
