// Registration by name of the menu bar's questions and the per-user rights on listings and reports,
// and their reset (contract in registration.h).
#include <memory>

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "controls/kit/twindow.h"
#include "users/list_access.h"
#include "users/menu_bar.h"
#include "users/menu_manager.h"
#include "users/registration.h"
#include "users/users_window.h"

namespace users {

namespace {

using base::Args;
using base::Value;
using base::args::arg;
using base::args::changes;
using base::args::given;
using base::args::logical;
using base::args::text;

using base::args::whole;

// C++ functions for menu access, the users window and listing and report rights become callable by
// name. Each registered function unpacks its argument list into typed parameters, makes the call
// and wraps the result in a Value. Results returned through pointers are written back into the
// argument list, but only at positions the caller supplied. Each registration also states its
// effect, such as showing windows or changing settings. The reset at the end clears the state
// behind these functions, not the registrations.
void reg(const char* name, base::Effects effects, base::Function fn) {
  base::registerFunction(name, effects, std::move(fn));
}

// Keeps the order of the list; an empty list gives an empty array, not nil.
Value names(const std::vector<std::string>& list) {
  std::vector<Value> out;
  for (const std::string& s : list) out.emplace_back(s);
  return Value::makeArray(std::move(out));
}

}  // namespace

// Has to run before code calls these functions by name. When a signature changes, its argument
// positions here must follow, since callers by name know only the positions.
void registerAdminFunctions() {
  // ---- Menu bar ----
  reg("CACCESOMENU", base::Effects::None, [](Args a) { return Value(CACCESOMENU(text(a, 0), logical(a, 1))); });
  reg("CACCESOOPTION", base::Effects::None, [](Args a) {
    std::string action;
    bool visible = false;
    // The call always gets valid addresses, whether or not the caller wants these answers; the
    // size tests below decide what is handed back.
    const std::string level = CACCESOOPTION(text(a, 0), &action, &visible);
    // With a single argument there is no element 1 to write to, so the action is dropped and only
    // the level returns.
    if (a.size() > 1) a[1] = Value(action);
    if (a.size() > 2) a[2] = Value(visible);
    return Value(level);
  });
  reg("LCHKMENU", base::Effects::None, [](Args a) {
    int slot = 0;
    // An argument that is no object, or an object of another class, gives a null window. Holding
    // the shared pointer keeps the window alive during the call.
    const auto window = arg(a, 2).isObject() ? std::dynamic_pointer_cast<controls::TWindow>(arg(a, 2).object())
                                             : std::shared_ptr<controls::TWindow>();
    const bool ok = LCHKMENU(text(a, 0), &slot, window.get());
    // The slot is written back even when the answer is false; it is then 0 unless LCHKMENU set it.
    if (a.size() > 1) a[1] = Value(slot);
    return Value(ok);
  });
  reg("LFREEMENU", base::Effects::ChangesSettings, [](Args) { return Value(LFREEMENU()); });
  // Windows of layers below the users' tick their option while they are open.
  reg("SETMNUOPEN", base::Effects::ChangesSettings, [](Args a) { return Value(SETMNUOPEN(text(a, 0), logical(a, 1))); });
  reg("CHECKACCESOACCION", base::Effects::None, [](Args a) {
    std::string action;
    bool enabled = false;
    // Unlike the menu option query above, this passes a null pointer when there is no third
    // argument, so CHECKACCESOACCION can tell whether the enabled state was asked for.
    const bool ok = CHECKACCESOACCION(text(a, 0), &action, a.size() > 2 ? &enabled : nullptr);
    if (a.size() > 1) a[1] = Value(action);
    if (a.size() > 2) a[2] = Value(enabled);
    return Value(ok);
  });
  reg("NACCESOMENU", base::Effects::None, [](Args a) { return Value(NACCESOMENU(text(a, 0))); });
  reg("CGETMNUNAME", base::Effects::None, [](Args a) { return Value(CGETMNUNAME(whole(a, 0))); });
  reg("CGETMNUACTION", base::Effects::None, [](Args a) { return Value(CGETMNUACTION(whole(a, 0))); });
  reg("CGETMNUIMAGE", base::Effects::None, [](Args a) { return Value(CGETMNUIMAGE(whole(a, 0))); });
  reg("CGETMNUACTIONBYNAME", base::Effects::None, [](Args a) { return Value(CGETMNUACTIONBYNAME(text(a, 0))); });
  reg("AMNUNAMES", base::Effects::None, [](Args) { return names(AMNUNAMES()); });
  reg("AMNUREADO", base::Effects::None, [](Args) { return names(AMNUREADO()); });
  reg("AMNUPPALS", base::Effects::None, [](Args) { return names(AMNUPPALS()); });
  reg("NGETCURRENTMNUOPTION", base::Effects::None, [](Args) { return Value(NGETCURRENTMNUOPTION()); });
  // The reset has no result of its own to report, so the caller gets a plain 0.
  reg("NRESETCURRENTMNUOPTION", base::Effects::ChangesSettings, [](Args) {
    NRESETCURRENTMNUOPTION();
    return Value(0);
  });
  // One name serves two forms: with its argument given and accepted by `changes` the value is
  // passed on, otherwise the function is called without arguments. DOCADICNAME below follows the
  // same pattern with a text.
  reg("QZ_NACCESO", base::Effects::None, [](Args a) { return Value(changes("QZ_NACCESO", given(a, 0)) ? QZ_NACCESO(whole(a, 0)) : QZ_NACCESO()); });
  reg("DOCADICNAME", base::Effects::None, [](Args a) { return Value(changes("DOCADICNAME", given(a, 0)) ? DOCADICNAME(text(a, 0)) : DOCADICNAME()); });
  reg("SETACCESOMODULOSLIB", base::Effects::ChangesSettings, [](Args) { return Value(); });

  // ---- Users window ----
  reg("USUARIOS", base::Effects::ShowsWindows, [](Args a) { return Value(USUARIOS(text(a, 0, "Menu"))); });

  // ---- Listings and reports ----
  reg("CACCESOLISTADO", base::Effects::None, [](Args a) {
    // The fifth argument is the user whose right is asked about; the report function below takes
    // no user.
    return Value(CACCESOLISTADO(text(a, 0), text(a, 1), logical(a, 2), logical(a, 3), text(a, 4)));
  });
  reg("CACCESOINFORME", base::Effects::None, [](Args a) { return Value(CACCESOINFORME(text(a, 0), text(a, 1), logical(a, 2), logical(a, 3))); });
}

// Calls the resets of the users window, menu bar, menu manager and list access in turn. Functions
// registered by name remain callable afterwards and work on the cleared state.
void resetAdminState() {
  resetUsersWindow();
  resetMenuBar();
  resetMenuManager();
  resetListAccess();
}

}  // namespace users
