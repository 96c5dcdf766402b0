// upgrade2012: updates every company of an installation in place to the 2012 release.
//   upgrade2012 <installation program folder> [/V]
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dictionary/registration.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "gui/application.h"
#include "services/error_handler.h"
#include "services/registration.h"
#include "users/registration.h"
#include "update2012/program.h"

int main(int argc, char** argv) {
  gui::ensureApplication();
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  services::registerServicesFunctions();
  dictionary::registerDictionaryFunctions();
  users::registerUsersFunctions();
  update2012::registerUpdate2012Functions();
  std::vector<std::string> args;
  // The command line comes in the host's UTF-8; the system works in Windows-1252.
  for (int i = 1; i < argc; ++i) args.push_back(base::utf8ToAnsi(argv[i]));
  // A run-time error anywhere ends in the error report and exit code 1.
  return services::runGuarded([&] { return update2012::upgrade2012Main(args); });
}
