/*
 * Builds the dialog in which the steps of a run report their progress, and connects its controls
 * to the display callbacks the steps call. makeStepDialog leaves the buttons empty, so bindButtons
 * must come before the dialog is activated. The callbacks point back at the StepDialog, which
 * therefore has to outlive them.
 */
#include "backup/step_dialog.h"

#include "backup/copy_dialog.h"

namespace backup {

std::unique_ptr<StepDialog> makeStepDialog(std::string_view caption) {
  auto step = std::make_unique<StepDialog>();
  step->dlg = controls::TDialog::Resource(kStepDialog, nullptr, caption);
  step->dlg->nHelpId(kProgramHelpTopic);
  for (int id = kStepLabelFirst; id <= kStepLabelLast; ++id) {
    step->labels.push_back(controls::TSay::ReDefine(id, std::string(), *step->dlg));
  }
  step->items = controls::TMeter::ReDefine(kItemsMeter, {}, 100, *step->dlg);
  step->files = controls::TMeter::ReDefine(kFilesMeter, {}, 100, *step->dlg);
  for (auto& meter : {step->items, step->files}) {
    meter->nClrBar = 16711680;
    meter->nClrBText = 65535;
  }
  StepDialog* s = step.get();
  step->display.say = [s](int id, std::optional<std::string> text) {
    // With labels from 90, id 92 is labels[2]; an id outside the range is ignored.
    const int at = id - kStepLabelFirst;
    if (at < 0 || at >= static_cast<int>(s->labels.size()) || !s->labels[static_cast<std::size_t>(at)]) return;
    auto& label = s->labels[static_cast<std::size_t>(at)];
    if (text) {
      label->SetText(*text);
      label->Show();
    } else {
      // No text hides the label, whereas an empty text shows it blank.
      label->Hide();
    }
  };
  step->display.meter = [s](int id, double value, double total) {
    auto& meter = id == kItemsMeter ? s->items : s->files;
    if (!meter) return;
    // The total goes first, so the value is set against its new range.
    meter->SetTotal(total);
    meter->Set(value);
  };
  return step;
}

void bindButtons(StepDialog& step, controls::Action onAccept, controls::Action onCancel) {
  step.accept = controls::TButton::ReDefine(kAccept, std::move(onAccept), *step.dlg, {}, {}, "&Aceptar");
  step.cancel = controls::TButton::ReDefine(kCancel, std::move(onCancel), *step.dlg, {}, {}, "&Cancelar");
}

}  // namespace backup
