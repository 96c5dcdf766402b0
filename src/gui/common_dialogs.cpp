// The common open, save and folder dialogs as dialog windows of the kit (see the header for the
// controls and the rules).
#include "gui/common_dialogs.h"

#include <cstdlib>
#include <memory>

#include "base/text.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/sound.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/winpath.h"

namespace gui {

namespace {

enum class ChooserKind { Folder, Open, Save };

// A letter and a colon are enough, so "C:x" counts as absolute too and is not joined to the folder
// shown.
bool isAbsolute(std::string_view path) {
  if (!path.empty() && os::isPathSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':' && base::isAlphaChar(path[0]);
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// "C:\tmp\x" -> "C:\tmp"; a drive root or "\" stays itself.
std::string parentOf(const std::string& folder) {
  // A result equal to the argument means there is no way up, and refresh relies on that to leave
  // out "..". Parents such as "\" or "C:\" keep their separator, since it is what makes them name
  // the root.
  const std::string parent = os::folderOf(folder);
  if (parent.empty()) return folder;
  if (parent.size() == 1 || (parent.size() == 3 && parent[1] == ':')) return parent;
  return os::withoutFinalSeparators(parent);
}

std::string homeFolder() {
  // HOME counts only when it is an absolute host path whose folder exists; otherwise the dialog
  // starts in the current directory.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    const std::string folder = os::systemPath(home);
    if (os::folderExists(folder)) return folder;
  }
  return os::currentDirectory();
}

std::string startingFolder(std::string_view startFolder) {
  const std::string start = base::allTrim(startFolder);
  // "My Computer" is the top of the computer, where its drives are: the host root, the system's "C:\".
  if (start == kMyComputerFolder) return os::systemPath("/");
  if (!start.empty() && os::folderExists(start)) {
    // Completes a relative start such as "..\DBF01" from the current directory, so that folder_
    // holds a full path that parentOf can climb.
    const std::string resolved = resolveTypedPath(os::currentDirectory(), start);
    if (!resolved.empty()) return resolved;
  }
  return homeFolder();
}

// One run of a chooser: the window, what it shows and what it answers.
class Chooser {
 public:
  Chooser(ChooserKind kind, std::string_view title, std::string_view filter, std::string_view startFolder,
          std::string_view defaultName, int filterIndex)
      : kind_(kind), filters_(parseFileFilter(filter)), folder_(startingFolder(startFolder)) {
    // The caller counts filters from 1, current_ from 0: with three filters, 2 becomes 1, while 0
    // or 4 is out of range and leaves the first filter shown.
    if (filterIndex >= 1 && filterIndex <= static_cast<int>(filters_.size())) current_ = filterIndex - 1;
    // build must precede refresh, which writes into the label and the list that build creates.
    build(title, defaultName);
    refresh();
  }

  std::string run() {
    ModalInfo info;
    info.kind = ModalKind::Dialog;
    runModal(window_, info);
    // chosen_ is filled by finish only, just before the window ends with IDOK; any other ending
    // answers "".
    return window_.result() == IDOK ? chosen_ : std::string();
  }

 private:
  void build(std::string_view title, std::string_view defaultName) {
    window_.setTitle(title);
    window_.setClientSize(440, 340);
    // The folder chooser has no filter row, so its list is 30 pixels taller and ends at 260
    // instead of 230; the prompt and the edit move down by the same 30.
    const bool withFilter = kind_ != ChooserKind::Folder;

    folderLabel_ = new LabelWidget(&window_, kFolderLabel, CS_NOPREFIX | CS_NOWRAP);
    folderLabel_->setGeometry(10, 10, 420, 16);
    window_.addControl(folderLabel_);

    list_ = new ListBoxWidget(&window_, kEntryList, 0);
    list_->setGeometry(10, 30, 420, withFilter ? 200 : 230);
    list_->onChange = [this](int row) { entryChosen(row); };
    // accept reads the edit, not the list. The first click of a double click has already copied
    // the entry there through onChange.
    list_->onDoubleClick = [this] { accept(); };
    window_.addControl(list_);

    auto* prompt = new LabelWidget(&window_, kPromptLabel, CS_NOPREFIX | CS_NOWRAP);
    prompt->setText(kind_ == ChooserKind::Folder ? "Carpeta:" : "Nombre:");
    prompt->setGeometry(10, withFilter ? 242 : 272, 70, 16);
    window_.addControl(prompt);

    edit_ = new EditWidget(&window_, kPathEdit, 0);
    edit_->setGeometry(80, withFilter ? 240 : 270, 350, 22);
    edit_->setText(defaultName);
    window_.addControl(edit_);

    if (withFilter) {
      combo_ = new ComboBoxWidget(&window_, kFilterCombo, 0);
      combo_->setGeometry(80, 268, 350, 22);
      std::vector<std::string> descriptions;
      for (const FileFilter& f : filters_) descriptions.push_back(f.description);
      combo_->setItems(descriptions);
      combo_->setCurrentIndex(current_);
      combo_->onChange = [this](int index) {
        // Rows arrive counted from 1. The combo box is made without CS_DROPDOWN, so the 0 that
        // reports free text does not occur and current_ stays a valid index.
        current_ = index - 1;
        refresh();
      };
      window_.addControl(combo_);
    }

    auto* ok = new ButtonWidget(&window_, IDOK, CS_DEFAULT);
    ok->setText("Aceptar");
    ok->setGeometry(250, 304, 85, 26);
    ok->onClick = [this] { accept(); };
    window_.addControl(ok);

    auto* cancel = new ButtonWidget(&window_, IDCANCEL, 0);
    cancel->setText("Cancelar");
    cancel->setGeometry(345, 304, 85, 26);
    cancel->onClick = [this] { window_.end(IDCANCEL); };
    window_.addControl(cancel);
  }

  // Lists the folder shown: "..", the sub-folders, then the files of the current filter.
  void refresh() {
    folderLabel_->setText(folder_);
    entries_.clear();
    if (parentOf(folder_) != folder_) entries_.push_back("..");
    const std::string pattern = os::joinPath(folder_, "*");
    const std::vector<os::DirectoryEntry> found = os::directory(pattern, "D");
    for (const os::DirectoryEntry& e : found)
      if (e.attributes.find('D') != std::string::npos) entries_.push_back(e.name + "\\");
    // Files are gathered in a second pass over the same listing, which keeps the sub-folders ahead
    // of them.
    if (kind_ != ChooserKind::Folder) {
      for (const os::DirectoryEntry& e : found) {
        if (e.attributes.find('D') != std::string::npos) continue;
        for (const std::string& p : filters_[current_].patterns) {
          if (os::matchesWildcard(p, e.name)) {
            entries_.push_back(e.name);
            // One match is enough: with the patterns "*.dbf" and "a*.*", a name that fits both is
            // still listed once.
            break;
          }
        }
      }
    }
    list_->setItems(entries_);
  }

  void entryChosen(int row) {
    // Rows count from 1 and must lie within entries_, which refresh fills in the same order as the
    // list box.
    if (row < 1 || row > static_cast<int>(entries_.size())) return;
    std::string entry = entries_[row - 1];
    // The "\" that marks a sub-folder in the list is dropped, so "DATA\" reaches the edit as
    // "DATA".
    if (entry != ".." && os::isPathSeparator(entry.back())) entry.pop_back();
    edit_->setText(entry);
  }

  void enter(const std::string& folder) {
    folder_ = folder;
    edit_->setText("");
    refresh();
  }

  // Tries the meanings of the typed text in turn: nothing, a wildcard pattern, a folder to enter,
  // a file to answer. Each branch returns, so one press of the button has one effect; text that
  // fits none of them beeps and leaves the dialog open.
  void accept() {
    const std::string typed = base::allTrim(edit_->text());
    if (kind_ == ChooserKind::Folder) {
      const std::string folder = typed.empty() ? folder_ : resolveTypedPath(folder_, typed);
      if (!folder.empty() && os::folderExists(folder)) return finish(folder);
      return messageBeep(MB_OK);
    }
    if (typed.empty()) return messageBeep(MB_OK);
    // Patterns are caught before the path is resolved, as "*.dbf" names no file.
    if (hasWildcard(typed)) {
      // A pattern typed in the name box filters the list, as the Windows dialogs do.
      filters_[current_].patterns = parseFileFilter(typed).front().patterns;
      edit_->setText("");
      return refresh();
    }
    const std::string path = resolveTypedPath(folder_, typed);
    if (path.empty()) return messageBeep(MB_OK);
    // Folders are tested before the kind of dialog matters, so neither the open nor the save
    // dialog can answer a folder.
    if (os::folderExists(path)) return enter(path);
    if (kind_ == ChooserKind::Open) {
      if (os::fileExists(path)) return finish(path);
      return messageBeep(MB_OK);
    }
    // For saving, only the folder around the file has to exist; an existing file is accepted
    // without a question.
    if (os::folderExists(parentOf(path))) return finish(path);
    messageBeep(MB_OK);
  }

  void finish(const std::string& path) {
    chosen_ = path;
    window_.end(IDOK);
  }

  ChooserKind kind_;
  std::vector<FileFilter> filters_;
  int current_ = 0;                // filter shown (0-based)
  std::string folder_;             // the folder listed, a Windows text
  // What the list box shows, row by row; entryChosen looks up the clicked row here.
  std::vector<std::string> entries_;
  std::string chosen_;
  // Parent of the controls below, whose pointers are therefore valid only as long as this window.
  DialogWindow window_;
  LabelWidget* folderLabel_ = nullptr;
  ListBoxWidget* list_ = nullptr;
  EditWidget* edit_ = nullptr;
  // Stays null in the folder chooser, which has no filters to offer.
  ComboBoxWidget* combo_ = nullptr;
};

}  // namespace

namespace {

// "*.dbf; *.cdx;" -> {"*.dbf", "*.cdx"}; nothing left is "*.*".
std::vector<std::string> splitPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  for (const std::string& p : base::splitText(text, ";"))
    if (!base::allTrim(p).empty()) patterns.push_back(base::allTrim(p));
  if (patterns.empty()) patterns.push_back("*.*");
  return patterns;
}

}  // namespace

std::vector<FileFilter> parseFileFilter(std::string_view filter) {
  std::vector<FileFilter> out;
  const std::string text = base::allTrim(filter);
  if (text.find('|') == std::string::npos) {
    // Without "|" the text serves twice: "*.dbf;*.cdx" is shown whole as the description and is
    // also split into two patterns.
    out.push_back({text.empty() ? std::string("*.*") : text, splitPatterns(text)});
    return out;
  }
  const std::vector<std::string> parts = base::splitText(text, "|");
  // Takes the parts in pairs: "Tables|*.dbf|All|*.*" gives filters at i = 0 and i = 2. A last part
  // without a partner is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({base::allTrim(parts[i]), splitPatterns(parts[i + 1])});
  // Keeps the promise of at least one filter; the dialogs index the list and call front() without
  // testing it.
  if (out.empty()) out.push_back({"*.*", {"*.*"}});
  return out;
}

std::string resolveTypedPath(std::string_view folder, std::string_view typed) {
  std::string path;
  if (isAbsolute(typed)) {
    path = std::string(typed);
  } else {
    path = os::joinPath(folder, typed);
  }
  const std::string host = os::hostPath(path);
  if (host.empty()) return {};
  return os::systemPath(host);
}

std::string chooseFolder(std::string_view title, std::string_view startFolder) {
  ensureApplication();
  // The application must exist before the Chooser, which holds a window. The temporary lives until
  // the end of this statement, and so through the whole modal run.
  return Chooser(ChooserKind::Folder, title, {}, startFolder, {}, 1).run();
}

std::string chooseOpenFile(std::string_view title, std::string_view filter, std::string_view startFolder,
                           int filterIndex) {
  ensureApplication();
  return Chooser(ChooserKind::Open, title, filter, startFolder, {}, filterIndex).run();
}

std::string chooseSaveFile(std::string_view title, std::string_view filter, std::string_view startFolder,
                           std::string_view defaultName, int filterIndex) {
  ensureApplication();
  return Chooser(ChooserKind::Save, title, filter, startFolder, defaultName, filterIndex).run();
}

}  // namespace gui
