// The dictionary editors' code picker (contract in editor_pickers.h).
#include "reports/definitions/editor_pickers.h"

#include "controls/kit/tdialog.h"
#include "dictionary/editor_hooks.h"
#include "reports/definitions/pickers.h"

namespace reports {

void installEditorPickers() {
  dictionary::setCodePicker([](const dictionary::PickerRequest& r) {
    (void)TI_UFIND(kPickerKey, r.oGet, dynamic_cast<controls::TDialog*>(r.oDlg), r.cTitle, r.cAlias, r.cField,
                   r.cCondField, r.xCondValue, r.oSay, r.nOrder);
  });
}

}  // namespace reports
