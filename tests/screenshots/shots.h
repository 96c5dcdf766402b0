// The screenshot program's small registry: each file of tests/screenshots adds its pictures with
// ZS_SCREENSHOTS, so windows of different layers are added without touching one shared list.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "gui/color.h"
#include "gui/modal.h"

class QWidget;

namespace shots {

// The folder the pictures go to.
const std::filesystem::path& folder();

// Saves the box or dialog the seam hands over as <name>.png, then lets `answer` close it.
gui::ModalHandler saveAs(const std::string& name, std::function<void(gui::ModalRun&)> answer);

// Saves a window that is not modal (a child window, a control's host) as <name>.png.
bool saveWindow(QWidget& window, const std::string& name, bool frame = true);

void pressFirst(gui::ModalRun& run);

// A picture of our own for a button: a coloured disc on the mask colour, registered under `name`.
void registerDiscPicture(const std::string& name, gui::Color colour, int size);

struct Registrar {
  Registrar(const char* name, void (*shoot)());
};

}  // namespace shots

#define ZS_SCREENSHOTS_CAT2(a, b) a##b
#define ZS_SCREENSHOTS_CAT(a, b) ZS_SCREENSHOTS_CAT2(a, b)
// ZS_SCREENSHOTS(group) { ... } defines a function that takes the group's pictures.
#define ZS_SCREENSHOTS(group)                                                                   \
  static void ZS_SCREENSHOTS_CAT(shoot_, group)();                                              \
  static const shots::Registrar ZS_SCREENSHOTS_CAT(registrar_, group)(#group,                   \
                                                                      &ZS_SCREENSHOTS_CAT(shoot_, group)); \
  static void ZS_SCREENSHOTS_CAT(shoot_, group)()
