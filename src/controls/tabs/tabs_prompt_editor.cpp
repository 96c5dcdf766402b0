// The tab strip's design-time caption editor.
#include <memory>
#include <string>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/tabs/ttabs.h"

namespace controls {

// Splits at "\n", drops one "\r" before it and trims each line. Blank lines inside the text stay
// as empty prompts, but a closing line break adds none: "A\r\n\r\nB\r\n" gives "A", "" and "B",
// and an empty text gives no prompts.
std::vector<std::string> promptsFromLines(std::string_view text) {
  std::vector<std::string> prompts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    prompts.push_back(base::allTrim(line));
    start = end + 1;
  }
  return prompts;
}

bool TTabs::EditPrompts() {
  std::string lines;
  for (const std::string& prompt : aPrompts) lines += prompt + "\r\n";
  base::Value text(lines);
  auto dlg = TDialog::New(0, 0, 178, 300, "Edit prompts", {}, oWnd(), true, gui::kNoColor, gui::kNoColor, {},
                          TFont::New("Ms Sans Serif", 0, -8));
  // The field reads and writes the local text through references, so text has to outlive the
  // dialog's use of it.
  auto edit = TMultiGet::New(6, 6, SetGet([&text] { return text; }, [&text](const base::Value& v) { text = v; }), *dlg, 280,
                 98, true);
  // The button actions capture plain pointers, which take no share in the ownership of the dialog
  // or the field.
  TDialog* self = dlg.get();
  TMultiGet* field = edit.get();
  TButton::New(112, 70, "&Ok", *dlg,
               [self, field, &text] {
                 text = base::Value(field->GetText());  // what is typed, whether or not it was stored yet
                 self->End(gui::IDOK);
               },
               70, 24, {}, true, true);
  TButton::New(112, 160, "&Cancel", *dlg, [self] { self->End(gui::IDCANCEL); }, 70, 24, {}, false, true, true);
  dlg->Activate(true);
  if (dlg->nResult != gui::IDOK) return false;
  SetTabs(promptsFromLines(text.isText() ? text.text() : std::string()), 1);
  return true;
}

// Names are compared without regard to case, and any other name gives an empty function. The
// function returned holds this, so it must not be called after the tabs are gone.
std::function<bool()> TTabs::Inspect(std::string_view cData) {
  if (base::upper(cData) != "APROMPTS") return {};
  return [this] { return EditPrompts(); };
}

}  // namespace controls
