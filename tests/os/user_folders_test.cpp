/*
 * Checks how os::userFolder picks a folder from the environment. Each test puts variables in place
 * through guards whose destructors restore the earlier state, so cases in one process don't leak
 * into each other. The lookup runs while the guards are alive, since the environment is its input.
 */
#include "os/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets a variable for one test and puts the former value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied because the setenv below may invalidate the pointer getenv returned;
    // a variable that was unset leaves old_ empty, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersTest, TheVariableWinsWhenAbsoluteElseTheHomeFolder) {
  const struct {
    os::UserFolder which;
    const char* variable;
    const char* below;
  } cases[] = {
      {os::UserFolder::Config, "XDG_CONFIG_HOME", "/home/ana/.config"},
      {os::UserFolder::Data, "XDG_DATA_HOME", "/home/ana/.local/share"},
      {os::UserFolder::State, "XDG_STATE_HOME", "/home/ana/.local/state"},
  };
  const ScopedVariable home("HOME", "/home/ana");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    {
      const ScopedVariable set(c.variable, "/srv/xdg");
      EXPECT_EQ(os::userFolder(c.which), "/srv/xdg");
    }
    {
      // A relative value counts as no value: "xdg" gives the same folder under HOME as an unset
      // variable.
      const ScopedVariable relative(c.variable, "xdg");
      EXPECT_EQ(os::userFolder(c.which), c.below);
    }
    {
      const ScopedVariable unset(c.variable, nullptr);
      EXPECT_EQ(os::userFolder(c.which), c.below);
    }
  }
}

TEST(UserFoldersTest, WithoutAnAbsoluteHomeTheUserDatabaseAnswers) {
  const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const ScopedVariable home("HOME", "relativa");
  // An empty answer is accepted, and the checks below are then skipped.
  const std::string folder = os::userFolder(os::UserFolder::Config);
  // Whatever home the database gives, it is absolute and never the relative $HOME.
  if (!folder.empty()) {
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.find("relativa"), std::string::npos);
    EXPECT_EQ(folder.substr(folder.size() - 8), "/.config");
  }
}

}  // namespace
