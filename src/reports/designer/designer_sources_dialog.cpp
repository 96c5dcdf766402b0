// The choice among several relations that lead to the table of a field (TI_SELECTRELACION; contract
// in designer_sources.h).
#include <string>
#include <vector>

#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/tdialog.h"
#include "gui/messages.h"
#include "reports/designer/designer_sources.h"

namespace reports {

// Returns the 1-based position of the chosen relation in aCandidates, or 0 when the list is empty
// or the user does not accept.
int TI_SELECTRELACION(const std::vector<RelationStep>& aCandidates, controls::TDialog* oOwner) {
  if (aCandidates.empty()) return 0;
  std::vector<std::string> items;
  for (const RelationStep& s : aCandidates) items.push_back(s.cDescripc);
  int chosen = 1;
  // Stays 0 unless button 400 sets it, so ending the dialog any other way counts as no choice.
  int answer = 0;
  auto dlg = controls::TDialog::Resource(kSelectRelationDialog, oOwner, " Seleccione campo de la relación");
  controls::TDialog* d = dlg.get();
  controls::TComboBox::ReDefine(kSelectRelationCombo, controls::SetGet(chosen), items, *dlg);
  controls::TButton::ReDefine(400, [&, d]() {
    // A position outside the list becomes 0: with three candidates 2 is returned as 2, while 4
    // gives 0.
    answer = chosen >= 1 && chosen <= static_cast<int>(aCandidates.size()) ? chosen : 0;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [&, d]() {
    answer = 0;
    d->End(gui::IDCANCEL);
  }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  return answer;
}

}  // namespace reports
