// The office-suite choice through the maker's component.
#include "services/office_suite.h"

#include "os/library.h"
#include "services/mail.h"

namespace services {

namespace {

// Calls one named export of the suite component with a configuration text; nullopt falls back to
// bOffice's answer, or "" when that is unset, whereas an explicit "" is passed on unchanged.
int callSuite(std::string_view exportName, std::optional<std::string> cConfig) {
  if (!cConfig) cConfig = CONFIGFILENAME().bOffice ? CONFIGFILENAME().bOffice() : std::string();
  return os::callLibrary<int>("Saltuvic.dll", exportName, -1, cConfig->c_str());
}

}  // namespace

int SHOWSUITESELECTION(std::optional<std::string> cConfig) { return callSuite("ShowSuiteSelection", std::move(cConfig)); }
int GETSUITESELECTION(std::optional<std::string> cConfig) { return callSuite("GetSuiteSelection", std::move(cConfig)); }

}  // namespace services
