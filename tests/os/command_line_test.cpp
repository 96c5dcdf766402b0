// A command line cut into its argument vector by the Windows rules, as a table of cases.
#include <gtest/gtest.h>

#include "os/command_line.h"

namespace {

TEST(CommandLineTest, ACommandLineIsCutByTheWindowsRules) {
  using Args = std::vector<std::string>;
  const struct {
    const char* line;
    Args expected;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a.exe", {"a.exe"}},
      {"  a.exe   /x  /y ", {"a.exe", "/x", "/y"}},
      {"\"C:\\Mis programas\\a.exe\" /x \"b c\"", {"C:\\Mis programas\\a.exe", "/x", "b c"}},
      {"C:\\Dir\\a.exe \"C:\\Mis datos\\\\\"", {"C:\\Dir\\a.exe", "C:\\Mis datos\\"}},
      {"a.exe \"say \\\"hi\\\"\" d\\\\e", {"a.exe", "say \"hi\"", "d\\\\e"}},
      {"a.exe \\\\\\\"x", {"a.exe", "\\\"x"}},
      {"a.exe \"a\"\"b\"", {"a.exe", "a\"b"}},
      {"a.exe x\"y z\"w", {"a.exe", "xy zw"}},
      {"a.exe \"\"", {"a.exe", ""}},
      {"a.exe \"open", {"a.exe", "open"}},
      {"a.exe \t/p=DREMTAL\t;rm -rf x", {"a.exe", "/p=DREMTAL", ";rm", "-rf", "x"}},
      {"a.exe $(id) `id` 'q r'", {"a.exe", "$(id)", "`id`", "'q", "r'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(os::splitCommandLine(c.line), c.expected);
  }
}

}  // namespace
