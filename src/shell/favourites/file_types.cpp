// File types, their programs and pictures (contract in file_types.h).
#include "shell/favourites/file_types.h"

#include <algorithm>
#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "gui/common_dialogs.h"
#include "gui/device_context.h"
#include "gui/file_icons.h"
#include "os/file.h"
#include "os/identity.h"
#include "os/path.h"
#include "os/process.h"
#include "os/registry.h"

namespace shell {

namespace {

// The default value of a key, read as the registry answered it: NULs as blanks, trailing blanks cut.
std::string defaultValue(const std::string& key) {
  const std::optional<std::string> v = os::registryRead(key, "@");
  // NULs become blanks before the trim, so a terminator stored with the text is cut too. A missing
  // entry gives the same empty string as a blank one, and that is what the callers test for.
  return v ? base::rTrim(REMOVE0(*v)) : std::string();
}

// The type's key of an extension, "" when unknown.
std::string typeOf(std::string_view cExt) {
  std::string ext = base::allTrim(cExt);
  if (ext.empty()) return "";
  // "doc", " doc " and ".doc" all end as the key HKEY_CLASSES_ROOT\.doc; a blank extension was
  // answered above.
  if (ext.front() != '.') ext.insert(ext.begin(), '.');
  return defaultValue("HKEY_CLASSES_ROOT\\" + ext);
}

}  // namespace

std::string REMOVE0(std::string_view cText) {
  std::string out(cText);
  std::replace(out.begin(), out.end(), '\0', ' ');
  return out;
}

std::string GETCOMPUTERNAME() {
  const std::optional<std::string> v = os::registryRead(
      "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "Computername");
  if (v && !base::allTrim(*v).empty()) return base::rTrim(REMOVE0(*v));
  return os::machineName();
}

std::string ICON4EXT(std::string_view cExt) {
  const std::string type = typeOf(cExt);
  // Two lookups: the extension names the type, and the type's key holds the icon. Without a type
  // the second key would lose its middle part, so the search stops.
  return type.empty() ? std::string() : defaultValue("HKEY_CLASSES_ROOT\\" + type + "\\DefaultIcon");
}

std::string APP4EXT(std::string_view cExt) {
  const std::string type = typeOf(cExt);
  if (type.empty()) return "";
  std::string command = defaultValue("HKEY_CLASSES_ROOT\\" + type + "\\shell\\open\\command");
  // In "C:\ed.exe" "%1" no blank stands right before %1, so the second search finds the quote
  // before the percent sign, and the cut and trim leave "C:\ed.exe" with its quotes. In ed.exe %1
  // /p the first search hits, and /p goes as well.
  std::size_t cut = command.rfind(" %1");
  if (cut == std::string::npos) cut = command.rfind("\"%");
  if (cut != std::string::npos) command.erase(cut);
  return base::rTrim(command);
}

gui::Bitmap GETICONEXT(std::string_view cFile, bool lSmall) { return gui::fileTypeIcon(base::allTrim(cFile), lSmall); }

bool DRAWICONEX(gui::DeviceContext& dc, const gui::Bitmap& icon, int nTop, int nLeft, int nWidth, int nHeight) {
  if (icon.isNull() || nWidth <= 0 || nHeight <= 0) return false;
  // gui::Rect is filled in the order top, left, bottom, right.
  dc.stretchBitmap(icon, {nTop, nLeft, nTop + nHeight, nLeft + nWidth});
  return true;
}

void RECTDISABLE(gui::DeviceContext& dc, const gui::Rect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const gui::Color c = dc.pixel(x, y);
      if (c == gui::kNoColor) return;  // not a surface whose pixels can be read
      // A colour holds red in its lowest byte, then green, then blue.
      const int red = static_cast<int>(c & 0xFF), green = static_cast<int>((c >> 8) & 0xFF),
                blue = static_cast<int>((c >> 16) & 0xFF);
      // The grey of the pixel's lightness, lifted towards white as disabled pictures are.
      const int grey = 128 + (red * 30 + green * 59 + blue * 11) / 100 / 2;
      // The weights add up to 100, so grey lies between 128 and 255: black gives 128, white 255,
      // pure red 128 + 76 / 2 = 166. It fits one byte, so the shifted copies do not overlap.
      dc.setPixel(x, y, static_cast<gui::Color>(grey | (grey << 8) | (grey << 16)));
    }
}

bool OPENAS(std::string_view cFile) {
  const std::string file = base::allTrim(cFile);
  if (file.empty()) return false;
  const std::string program = gui::chooseOpenFile("Abrir con", "Programas (*.*)|*.*", "/usr/bin");
  if (program.empty()) return false;
  // The file is the program's one argument, whatever characters its name holds.
  return os::startProgram(program, {os::hostPath(file)}, false).has_value();
}

void registerFileTypeFunctions() {
  base::registerFunction("REMOVE0", base::Effects::None, [](base::Args a) { return base::Value(REMOVE0(a.size() > 0 ? a[0].textOr("") : "")); });
  base::registerFunction("GETCOMPUTERNAME", base::Effects::None, [](base::Args) { return base::Value(GETCOMPUTERNAME()); });
  // A missing or non-text argument answers "" before the registry is read.
  base::registerFunction("ICON4EXT", base::Effects::None, [](base::Args a) {
    if (a.empty() || !a[0].isText()) return base::Value("");
    return base::Value(ICON4EXT(a[0].textOr("")));
  });
  base::registerFunction("APP4EXT", base::Effects::None, [](base::Args a) {
    if (a.empty() || !a[0].isText()) return base::Value("");
    return base::Value(APP4EXT(a[0].textOr("")));
  });
  // Applies the same last-dot rule as CFILEEXTEX in rbfav.cpp; the rule is written out in both
  // places, so a change to one has to be made in the other.
  base::registerFunction("CFILEEXTEX", base::Effects::None, [](base::Args a) {
    std::string f = a.size() > 0 ? a[0].textOr("") : "";
    const std::size_t dot = f.find_last_of('.');
    return base::Value(dot == std::string::npos ? std::string() : base::allTrim(std::string_view(f).substr(dot + 1)));
  });
}

}  // namespace shell
