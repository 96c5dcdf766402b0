// ProductInfo and its slot (contract in productinfo.h).
#include "frame/productinfo.h"

#include <errno.h>

#include "base/text.h"
#include "frame/hooks.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"

namespace frame {

namespace {

TExStructPtr g_info;

// Markers kept in the program's data; only the release one is read.
const char kReleaseMarker[] = "_RELEASE_01_RELEASE_";
[[maybe_unused]] const char kNumeMarker[] = "_INT_NUME_INT_";

// The running program file as a Windows text: its folder from os/, its name as the program was
// started (GNU program_invocation_short_name).
std::string runningProgramPath() {
  return os::systemPath(os::runningProgramFolder()) + "\\" + program_invocation_short_name;
}

}  // namespace

TExStructPtr OPRODUCTINFO_() { return g_info; }
TExStructPtr OPRODUCTINFO_(TExStructPtr info) { return g_info = std::move(info); }

base::Value productInfoMember(std::string_view name) {
  return g_info && g_info->hasMember(name) ? g_info->get(name) : base::Value();
}

void SETEXEPATHS(TExStruct& info) {
  const std::string fullPath = runningProgramPath();
  const std::string folder = os::withoutFinalSeparators(os::folderOf(fullPath));
  const std::string file = os::fileNameOf(fullPath);
  const std::string mainName = base::allTrim(APPMAINEXENAME());
  info.set("cFullExePath", base::Value(fullPath));
  info.set("cMainExePath",
           base::Value(base::upper(base::allTrim(file)) == base::upper(mainName) ? fullPath : folder + "\\" + mainName));
}

TExStructPtr INITPRODINFO(std::string_view layout, std::string_view productUniqueId) {
  TExStructPtr info = declareProductInfoLayout(layout);
  if (!info) return nullptr;
  info->set("nProcessID", base::Value(static_cast<double>(os::currentProcessId())));
  info->set("cProductUniqueID", base::Value(productUniqueId));
  SETEXEPATHS(*info);
  return OPRODUCTINFO_(info);
}

std::string GETLRELEASEINFO() { return kReleaseMarker; }

void resetProductInfo() { g_info.reset(); }

}  // namespace frame
