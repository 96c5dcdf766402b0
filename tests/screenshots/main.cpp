// Pictures of the system's windows for a reviewer: boxes, dialogs and windows shown offscreen
// through the modal seam and saved as PNG files (framed as classic Windows windows). Each file of
// this folder adds its own group of pictures (shots.h).
//
// Usage: gui_screenshots [folder] [group...]   (default: the build's screenshots folder, every group)
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "base/codepage.h"
#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "frame/folders.h"
#include "frame/startup_settings.h"
#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/qt_text.h"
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

// ---- Texts that do not fit their controls ----
// Each picture's push buttons, check boxes, radio buttons and labels are measured with the font
// they draw in: a caption wider than the room its control leaves for text, or a label's text that
// needs more lines than its height holds, is reported on stderr (and counted for the exit code).

int g_unfit = 0;

QString withoutMnemonic(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  plain.remove(QLatin1Char('&'));
  plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return plain;
}

void reportUnfit(const std::string& picture, const QWidget& control, const std::string& text, int needed, int room,
                 const char* unit) {
  ++g_unfit;
  const auto* numbered = dynamic_cast<const gui::ControlWidget*>(&control);
  std::fprintf(stderr, "text does not fit: %s, %s %d \"%s\": %d %s needed, %d %s of room\n", picture.c_str(),
               control.metaObject()->className(), numbered ? numbered->id() : -1, base::ansiToUtf8(text).c_str(), needed,
               unit, room, unit);
}

void checkTextsFit(QWidget& window, const std::string& picture) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->width() <= 1 || w->height() <= 1) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      // A caption broken into lines (a multi-line button) is measured line by line.
      const QString shown = withoutMnemonic(button->text());
      const QStringList lines = shown.split(QLatin1Char('\n'));
      int needed = 0;
      for (const QString& line : lines) needed = std::max(needed, button->fontMetrics().horizontalAdvance(line));
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
      const QRect contents = button->style()->subElementRect(
          box ? (qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents)
              : QStyle::SE_PushButtonContents,
          &option, button);
      // A push button's caption keeps a few pixels from its frame on each side, as the style draws it.
      const int room = box ? contents.width() : contents.width() - 4;
      if (needed > room) reportUnfit(picture, *w, gui::fromQString(shown), needed, room, "px");
      const int high = static_cast<int>(lines.size()) * button->fontMetrics().lineSpacing();
      if (lines.size() > 1 && high > contents.height())
        reportUnfit(picture, *w, gui::fromQString(shown), high, contents.height(), "px high");
      continue;
    }
    auto* label = dynamic_cast<gui::LabelWidget*>(w);
    if (label == nullptr || label->text().empty()) continue;
    const unsigned flags = label->drawTextFlags();
    gui::Font font = label->controlFont();
    const QFontMetrics metrics(font.qfont());
    QString shown = gui::toQString(label->text());
    if (!(flags & gui::DT_NOPREFIX)) shown = withoutMnemonic(shown);
    if (flags & gui::DT_SINGLELINE || !(flags & gui::DT_WORDBREAK)) {
      int needed = 0;
      for (const QString& line : shown.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        needed = std::max(needed, metrics.horizontalAdvance(line));
      if (needed > label->width()) reportUnfit(picture, *w, gui::fromQString(shown), needed, label->width(), "px");
      continue;
    }
    gui::Bitmap scratch(1, 1, 0xFFFFFF);
    gui::DeviceContext dc(scratch);
    dc.selectFont(font);
    gui::Rect measured{0, 0, 0, label->width()};
    (void)dc.drawText(label->text(), measured, flags | gui::DT_CALCRECT);
    const int needed = measured.height();
    if (needed > label->height())
      reportUnfit(picture, *w, gui::fromQString(shown), needed, label->height(), "px high");
  }
}

gui::ModalHandler saveAs(const std::string& name, std::function<void(gui::ModalRun&)> answer) {
  return [name, answer](gui::ModalRun& run) {
    gui::runPendingEvents();
    std::string path = (g_folder / (name + ".png")).string();
    if (gui::saveWindowPicture(run.window(), path)) std::printf("%s\n", path.c_str());
    else std::fprintf(stderr, "cannot write %s\n", path.c_str());
    checkTextsFit(run.window(), name);
    answer(run);
  };
}

bool saveWindow(QWidget& window, const std::string& name, bool frame) {
  gui::runPendingEvents();
  checkTextsFit(window, name);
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
  if (shots::g_unfit > 0) {
    std::fprintf(stderr, "%d texts do not fit their controls\n", shots::g_unfit);
    return 2;
  }
  return 0;
}
