// The customer-area access library: keeps the customer's id (up to 11 characters) and password (up to
// 5) for the user, and shows the dialog that changes them. The program loads it for each call:
//   ShowDataDialog()             the dialog; 1 when new data were stored, else 0
//   GetCustomerId(char[12])      the stored id, NUL-terminated ("" when none)
//   GetCustomerPassword(char[6]) the stored password, NUL-terminated ("" when none)
// The data live in "ventrisa.dat" beside the settings file, readable by the user alone (a password
// must not be left for the other users of the machine): the id on the first line, the password on
// the second.
#include <QLineEdit>

#include <cstring>
#include <optional>
#include <string>

#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "os/private_file.h"

namespace {

constexpr std::size_t kIdWidth = 11;
constexpr std::size_t kPasswordWidth = 5;
constexpr int kIdEdit = 101;
constexpr int kPasswordEdit = 102;

std::string dataFile() { return os::privateSettingsFolder() + "/ventrisa.dat"; }

struct AccessData {
  std::string id;
  std::string password;
};

AccessData stored() {
  AccessData data;
  const std::optional<std::string> text = os::readPrivateFile(dataFile());
  if (!text) return data;
  const std::size_t end = text->find('\n');
  data.id = text->substr(0, end);
  if (end != std::string::npos) {
    data.password = text->substr(end + 1);
    if (const std::size_t second = data.password.find('\n'); second != std::string::npos) data.password.resize(second);
  }
  data.id = data.id.substr(0, kIdWidth);
  data.password = data.password.substr(0, kPasswordWidth);
  return data;
}

// A line break would split the record: the data are one line each.
std::string oneLine(std::string text, std::size_t width) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text.substr(0, width);
}

void fill(char* buffer, const std::string& text, std::size_t width) {
  if (buffer == nullptr) return;
  const std::string cut = text.substr(0, width);
  std::memcpy(buffer, cut.c_str(), cut.size() + 1);
}

}  // namespace

#define VENTRISA_EXPORT extern "C" __attribute__((visibility("default")))

VENTRISA_EXPORT int ShowDataDialog() {
  gui::ensureApplication();
  const AccessData before = stored();
  gui::DialogWindow window;
  window.setTitle("Datos de acceso");
  window.setClientSize(300, 120);
  auto label = [&window](int id, const char* text, int top) {
    auto* w = new gui::LabelWidget(&window, id, gui::CS_NOPREFIX);
    w->setText(text);
    w->setGeometry(10, top + 3, 120, 18);
    window.addControl(w);
  };
  auto edit = [&window](int id, const std::string& text, std::size_t width, unsigned style, int top) {
    auto* w = new gui::EditWidget(&window, id, style);
    w->setMaxLength(static_cast<int>(width));
    w->setText(text);
    w->setGeometry(135, top, 150, 22);
    window.addControl(w);
    return w;
  };
  label(-1, "Código de cliente:", 12);
  gui::EditWidget* id = edit(kIdEdit, before.id, kIdWidth, 0, 12);
  label(-1, "Contraseña:", 44);
  gui::EditWidget* password = edit(kPasswordEdit, before.password, kPasswordWidth, gui::CS_PASSWORD, 44);
  auto* ok = new gui::ButtonWidget(&window, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  ok->setGeometry(110, 84, 85, 26);
  ok->onClick = [&window] { window.end(gui::IDOK); };
  window.addControl(ok);
  auto* cancel = new gui::ButtonWidget(&window, gui::IDCANCEL, 0);
  cancel->setText("Cancelar");
  cancel->setGeometry(200, 84, 85, 26);
  cancel->onClick = [&window] { window.end(gui::IDCANCEL); };
  window.addControl(cancel);

  gui::runModal(window, gui::ModalInfo{});
  if (window.result() != gui::IDOK) return 0;
  const std::string record =
      oneLine(id->text(), kIdWidth) + "\n" + oneLine(password->text(), kPasswordWidth) + "\n";
  return os::writePrivateFile(dataFile(), record) ? 1 : 0;
}

VENTRISA_EXPORT void GetCustomerId(char* buffer) { fill(buffer, stored().id, kIdWidth); }

VENTRISA_EXPORT void GetCustomerPassword(char* buffer) { fill(buffer, stored().password, kPasswordWidth); }
