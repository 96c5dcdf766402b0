// upgrade2011: brings the data of an older installation of the invoicing product into a 2011
// installation.  upgrade2011 <origin> <destination> <product line> [/D]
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
#include "update2011/program.h"

int main(int argc, char** argv) {
  gui::ensureApplication();
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  services::registerServicesFunctions();
  dictionary::registerDictionaryFunctions();
  users::registerUsersFunctions();
  update2011::registerUpdate2011Functions();
  std::vector<std::string> args;
  // The command line comes in the host's UTF-8; the system works in Windows-1252.
  for (int i = 1; i < argc; ++i) args.push_back(base::utf8ToAnsi(argv[i]));
  // A run-time error anywhere ends in the error report and exit code 1.
  return services::runGuarded([&] { return update2011::upgrade2011Main(args); });
}
