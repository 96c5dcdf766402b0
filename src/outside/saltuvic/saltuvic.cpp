// The office-suite choice: which of the office suites found on this machine the user works with,
// remembered in a configuration file (the one the caller names, or the user's own).
//
// Suite numbers: 1 LibreOffice, 2 Apache OpenOffice, 3 ONLYOFFICE, 4 WPS Office; -1 none. A suite is
// found when one of its programs is in a folder of the PATH. The choice is kept as
//   [Suite]
//   Seleccion=<number>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/path.h"
#include "os/user_folders.h"

namespace {

struct Suite {
  int number;
  const char* name;
  std::vector<const char*> programs;
};

const std::vector<Suite>& knownSuites() {
  static const std::vector<Suite> suites = {
      {1, "LibreOffice", {"libreoffice", "soffice"}},
      {2, "Apache OpenOffice", {"openoffice4", "ooffice"}},
      {3, "ONLYOFFICE", {"onlyoffice-desktopeditors"}},
      {4, "WPS Office", {"wps"}},
  };
  return suites;
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  for (const std::string& folder : base::splitText(path, ":"))
    if (!folder.empty() && folder[0] == '/' && os::fileExists(os::systemPath(folder + "/" + program))) return true;
  return false;
}

std::vector<const Suite*> foundSuites() {
  std::vector<const Suite*> found;
  for (const Suite& s : knownSuites())
    for (const char* p : s.programs)
      if (onPath(p)) {
        found.push_back(&s);
        break;
      }
  return found;
}

// The caller's file, or the user's own configuration.
std::string configFile(const char* config) {
  const std::string given = config ? base::allTrim(config) : std::string();
  if (!given.empty()) return given;
  const std::string host = os::userFolder(os::UserFolder::Config);
  if (host.empty()) return {};
  const std::string folder = os::systemPath(host + "/zarnsuite");
  (void)os::makeFolders(folder);
  return folder + "\\Saltuvic.ini";
}

int storedSuite(const std::string& file) {
  if (file.empty()) return -1;
  const std::string text = os::iniRead(file, "Suite", "Seleccion");
  if (text.empty()) return -1;
  const int n = std::atoi(text.c_str());
  for (const Suite& s : knownSuites())
    if (s.number == n) return n;
  return -1;
}

}  // namespace

#define SALTUVIC_EXPORT extern "C" __attribute__((visibility("default")))

SALTUVIC_EXPORT int GetSuiteSelection(const char* config) { return storedSuite(configFile(config)); }

// The dialog: list 101 of the suites found (the one chosen before selected), "Aceptar" and
// "Cancelar". Accepted with a suite selected, the choice is stored and answered; otherwise -1.
SALTUVIC_EXPORT int ShowSuiteSelection(const char* config) {
  const std::string file = configFile(config);
  const std::vector<const Suite*> suites = foundSuites();
  gui::ensureApplication();
  gui::DialogWindow window;
  window.setTitle("Paquete ofimático");
  window.setClientSize(320, 210);
  auto* prompt = new gui::LabelWidget(&window, 100, gui::CS_NOPREFIX);
  prompt->setText("Seleccione el paquete ofimático con el que trabaja:");
  prompt->setGeometry(10, 10, 300, 18);
  window.addControl(prompt);
  auto* list = new gui::ListBoxWidget(&window, 101, 0);
  std::vector<std::string> names;
  for (const Suite* s : suites) names.push_back(s->name);
  list->setItems(names);
  list->setGeometry(10, 32, 300, 130);
  // The row chosen: the suite chosen before, then what the user picks (Qt's own current row may be
  // set merely by the list taking the focus).
  int chosenRow = 0;
  const int before = storedSuite(file);
  for (size_t i = 0; i < suites.size(); ++i)
    if (suites[i]->number == before) {
      list->setCurrentRow(static_cast<int>(i));
      chosenRow = static_cast<int>(i) + 1;
    }
  list->onChange = [&chosenRow](int row) { chosenRow = row; };
  window.addControl(list);
  auto* ok = new gui::ButtonWidget(&window, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  ok->setGeometry(130, 172, 85, 26);
  ok->onClick = [&window] { window.end(gui::IDOK); };
  window.addControl(ok);
  auto* cancel = new gui::ButtonWidget(&window, gui::IDCANCEL, 0);
  cancel->setText("Cancelar");
  cancel->setGeometry(225, 172, 85, 26);
  cancel->onClick = [&window] { window.end(gui::IDCANCEL); };
  window.addControl(cancel);
  list->onDoubleClick = [&window] { window.end(gui::IDOK); };

  gui::runModal(window, gui::ModalInfo{});
  const int row = chosenRow;
  if (window.result() != gui::IDOK || row < 1 || row > static_cast<int>(suites.size())) return -1;
  const int chosen = suites[row - 1]->number;
  if (!file.empty()) (void)os::iniWrite(file, "Suite", "Seleccion", std::to_string(chosen));
  return chosen;
}
