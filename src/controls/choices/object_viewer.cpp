// The object inspector: its lines and its dialog.
#include "controls/choices/object_viewer.h"

#include "base/text.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/kit/twindow.h"
#include "gui/session.h"

namespace controls {

namespace {

std::function<bool()>& ctrlReader() {
  static std::function<bool()> reader;
  return reader;
}

bool ctrlDown() {
  if (ctrlReader()) return ctrlReader()();
  return gui::isControlKeyDown();
}

char typeLetter(const base::Value& v) {
  switch (v.kind()) {
    case base::ValueKind::Text: return 'C';
    case base::ValueKind::Number: return 'N';
    case base::ValueKind::Date: return 'D';
    case base::ValueKind::Logical: return 'L';
    case base::ValueKind::Array: return 'A';
    case base::ValueKind::Block: return 'B';
    case base::ValueKind::Object: return 'O';
    case base::ValueKind::Nil: break;
  }
  return 'U';
}

std::string valueText(const base::Value& v) {
  // The inspector names what is missing, where the clauses' text of a value leaves it empty.
  if (v.isNil() || (v.isObject() && !v.object())) return "NIL";
  return textOfValue(v);
}

std::vector<std::pair<std::string, base::Value>> membersOf(const base::Value& target) {
  if (!target.isObject()) return {};
  if (auto* window = dynamic_cast<TWindow*>(target.object().get())) return window->inspectData();
  return {};
}

void openInspector(const base::Value& target, bool second) {
  if (!ctrlDown()) return;
  if (!target.isObject() && !target.isArray()) return;
  auto dlg = TDialog::New(10, 10, 400, 400, target.isObject() ? valueText(target) : std::string("Array"), {},
                          nullptr, true);
  std::vector<std::string> lines = inspectorLines(target);
  (void)TSay::New(10, 10, std::string(target.isObject() ? valueText(target) : "Array"), *dlg, {}, {}, false, false,
                  false, true, gui::kNoColor, gui::kNoColor, 150, 22);
  std::string chosen;
  auto list = TListBox::New(58, 10, {}, lines, 150, 90, *dlg, {}, true);
  TListBox* box = list.get();
  list->bLDblClicked = [box, target, second] {
    const base::Value item = inspectorItem(target, box->nAt());
    if (!item.isObject()) return;
    if (second) OINSPECT(item);
    else OINSPECT2(item);
  };
  dlg->Activate(true);
}

}  // namespace

std::vector<std::string> inspectorLines(const base::Value& target) {
  std::vector<std::string> lines;
  if (target.isArray()) {
    for (const base::Value& v : *target.array()) lines.push_back(valueText(v));
    return lines;
  }
  for (const auto& [name, value] : membersOf(target))
    lines.push_back(base::padR(name, 17) + "\t" + typeLetter(value) + " " + valueText(value));
  return lines;
}

base::Value inspectorItem(const base::Value& target, int nLine) {
  if (nLine < 1) return {};
  if (target.isArray()) {
    const auto& items = *target.array();
    return static_cast<size_t>(nLine) <= items.size() ? items[static_cast<size_t>(nLine - 1)] : base::Value();
  }
  const auto members = membersOf(target);
  return static_cast<size_t>(nLine) <= members.size() ? members[static_cast<size_t>(nLine - 1)].second : base::Value();
}

void OINSPECT(const base::Value& target) { openInspector(target, false); }
void OINSPECT2(const base::Value& target) { openInspector(target, true); }

void setCtrlKeyReader(std::function<bool()> reader) { ctrlReader() = std::move(reader); }

}  // namespace controls
