// The two-step dialog of a copy and of a restore: the explanation and progress labels 90 to 95, the
// meters of items and of files, and the buttons "&Aceptar" (the next step) and "&Cancelar".
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "backup/data/archives.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"

namespace backup {

struct StepDialog {
  std::shared_ptr<controls::TDialog> dlg;
  std::vector<std::shared_ptr<controls::TSay>> labels;  // 90 to 95
  std::shared_ptr<controls::TMeter> items, files;
  std::shared_ptr<controls::TButton> accept, cancel;
  StepDisplay display;  // what the steps write into the labels and meters
};

// The dialog with its caption, labels and meters bound; the caller binds the two buttons
// (bindButtons) and runs it. It lives on the heap so the display can point at its controls.
std::unique_ptr<StepDialog> makeStepDialog(std::string_view caption);
void bindButtons(StepDialog& step, controls::Action onAccept, controls::Action onCancel);

}  // namespace backup
