// Pictures of the system's windows for a reviewer: boxes, dialogs and windows shown offscreen
// through the modal seam and saved as PNG files (framed as classic Windows windows). Each file of
// this folder adds its own group of pictures (shots.h).
//
// Usage: gui_screenshots [folder] [group...]   (default: the build's screenshots folder, every group)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "frame/folders.h"
#include "frame/startup_settings.h"
#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/screen.h"
#include "gui/screenshot.h"
#include "shots.h"

namespace shots {
namespace {

std::filesystem::path g_folder;

// Several files may add pictures to one group; they run in the order they registered.
std::multimap<std::string, void (*)()>& groups() {
  static std::multimap<std::string, void (*)()> all;
  return all;
}

}  // namespace

const std::filesystem::path& folder() { return g_folder; }

Registrar::Registrar(const char* name, void (*shoot)()) { groups().emplace(name, shoot); }

gui::ModalHandler saveAs(const std::string& name, std::function<void(gui::ModalRun&)> answer) {
  return [name, answer](gui::ModalRun& run) {
    gui::runPendingEvents();
    std::string path = (g_folder / (name + ".png")).string();
    if (gui::saveWindowPicture(run.window(), path)) std::printf("%s\n", path.c_str());
    else std::fprintf(stderr, "cannot write %s\n", path.c_str());
    answer(run);
  };
}

bool saveWindow(QWidget& window, const std::string& name, bool frame) {
  gui::runPendingEvents();
  std::string path = (g_folder / (name + ".png")).string();
  if (!gui::saveWindowPicture(window, path, frame)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

void pressFirst(gui::ModalRun& run) { run.pressButton(1); }

void registerDiscPicture(const std::string& name, gui::Color colour, int size) {
  gui::Bitmap bmp(size, size, gui::kMagenta);
  {
    gui::DeviceContext dc(bmp);
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0x202020});
    dc.selectBrush(gui::Brush::solid(colour));
    dc.ellipse({2, 2, size - 2, size - 2});
  }
  gui::registerResourceBitmap(name, bmp);
}

}  // namespace shots

int main(int argc, char** argv) {
  shots::g_folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(ZS_SCREENSHOT_DIR);
  std::filesystem::create_directories(shots::g_folder);
  shots::g_folder = std::filesystem::absolute(shots::g_folder);
  gui::ensureApplication();
  // The pictures show the 1024 x 768 screen the system was made for, whatever the display's size.
  gui::setScreenSize(1024, 768);
  base::settings().dateFormat = "dd-mm-yy";
  // Groups that keep the user's files in the start folder (the favourites bar's table, say) find it
  // in a scratch folder of their own, not in the folder the program was started from.
  char pattern[] = "/tmp/zs-shots-XXXXXX";
  const char* scratch = ::mkdtemp(pattern);
  if (scratch == nullptr) {
    std::fprintf(stderr, "No se pudo crear la carpeta de trabajo: %s\n", std::strerror(errno));
    return 1;
  }
  std::error_code ignored;
  const std::filesystem::path startedIn = std::filesystem::current_path(ignored);
  std::filesystem::current_path(scratch, ignored);
  (void)frame::CPATHSTART(std::string(scratch) + "/");
  for (const auto& [name, shoot] : shots::groups()) {
    bool wanted = argc <= 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || name == argv[i];
    if (!wanted) continue;
    // A group may point the program's folders at a scratch folder it erases at its end, and leaves
    // the routines it registered by name and the users' store of the black look behind (which then
    // open tables of their own in the next group): the next group starts with the folders, the
    // working folder, the routines and the look's store a group run alone starts with.
    const std::string start = frame::CPATHSTART(), temporary = frame::CPATHTMP();
    std::error_code ec;
    const std::filesystem::path workingFolder = std::filesystem::current_path(ec);
    shoot();
    (void)frame::CPATHSTART(start);
    (void)frame::CPATHTMP(temporary);
    if (!ec) std::filesystem::current_path(workingFolder, ec);
    base::resetRegistry();
    controls::setBlackLookStore({});
    controls::setBlackLookReader({});
  }
  std::filesystem::current_path(startedIn, ignored);
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}
