// Origin selection of the data update: asks the user for the folder of the installation to bring
// data from. The program calls GetPellurin(3, 7, 1, product line) and reads the answer before it
// unloads the library, so the answer lives in a buffer of the library.
#include <string>

#include "gui/common_dialogs.h"

namespace {

std::string& answer() {
  static std::string text;
  return text;
}

}  // namespace

// The four numbers are the caller's context (dialog kind, product family, mode, product line); the
// folder chooser is the same for all of them.
extern "C" __attribute__((visibility("default"))) const char* GetPellurin(int, int, int, int) {
  answer() = gui::chooseFolder("Seleccione la aplicación origen de la actualización", "C:\\");
  return answer().c_str();
}
