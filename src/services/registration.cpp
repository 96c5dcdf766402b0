// The office services' routines by name.
#include "services/registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "os/process.h"
#include "services/company_info.h"
#include "services/error_handler.h"
#include "services/file_dialogs.h"
#include "services/launcher_link.h"
#include "services/launcher_lists.h"
#include "services/launcher_payloads.h"
#include "services/mail.h"
#include "services/office_suite.h"

namespace services {

namespace {

using base::args::arg;
using base::args::logical;
using base::args::text;
// The services' routines take whole numbers (counts, options, ports).
int number(base::Args a, std::size_t i, double fallback = 0) { return static_cast<int>(base::args::number(a, i, fallback)); }
// Keeps an argument that is missing or not text apart from an empty text: the first becomes
// nullopt, the second stays a value. ZARNSENDMAIL's configuration and the two suite selections are
// read this way, where text() would hand over plain text in both cases.
std::optional<std::string> optionalText(base::Args a, std::size_t i) {
  return arg(a, i).isText() ? std::optional<std::string>(arg(a, i).text()) : std::nullopt;
}
// Lets the mail calls walk their recipients and files without a type check: whatever is not an
// array, a missing argument included, becomes an empty one.
base::Value orEmptyArray(const base::Value& v) { return v.isArray() ? v : base::Value::makeArray(); }

}  // namespace

// Each lambda adapts a positional argument list to a typed C++ call and wraps the answer in a
// Value. The argument indexes are the contract with callers by name, so changing one silently
// changes what existing callers pass. A routine without a result answers an empty Value. The
// router is set before the names are registered, and the other services' registrations run at the
// end.
void registerServicesFunctions() {
  using base::Args;
  using base::Value;
  // The launcher's WM_COPYDATA messages reach every window and dialog, which hands them over here.
  controls::setLauncherRouter([](std::uintptr_t code, std::string_view payload) {
    // The payload arrives as a view, so it is copied into the message, which then owns its text.
    // The code is narrowed to the 32 bits that LauncherMessage keeps.
    handleLauncherMessage(LauncherMessage{static_cast<std::uint32_t>(code), std::string(payload)});
  });
  base::registerFunction("ERRORSYS", base::Effects::ChangesSettings, [](Args) { ERRORSYS(); return Value(); });
  base::registerFunction("CGETINFO", base::Effects::None, [](Args a) { return Value(CGETINFO(arg(a, 0))); });
  base::registerFunction("CREATEGUID", base::Effects::None, [](Args) { return Value(CREATEGUID()); });
  base::registerFunction("INFOVERSION", base::Effects::None, [](Args) { return Value(INFOVERSION()); });
  base::registerFunction("EMAILVALIDO", base::Effects::None, [](Args a) { return Value(EMAILVALIDO(text(a, 0))); });
  base::registerFunction("E", base::Effects::None, [](Args a) { return Value(E(text(a, 0))); });
  base::registerFunction("D", base::Effects::None, [](Args a) { return Value(D(text(a, 0))); });
  base::registerFunction("GETSECUREPATH", base::Effects::None, [](Args) { return Value(GETSECUREPATH()); });
  base::registerFunction("MOSTRARULTIMOERROR", base::Effects::ShowsWindows, [](Args) { MOSTRARULTIMOERROR(); return Value(); });
  base::registerFunction("LOGEND", base::Effects::TouchesFiles, [](Args) { LOGEND(); return Value(); });
  base::registerFunction("ANOTAERRORLOG", base::Effects::TouchesFiles, [](Args a) { return Value(ANOTAERRORLOG(text(a, 0))); });
  base::registerFunction("CUENTAINFORMESERROR", base::Effects::None, [](Args) { return Value(CUENTAINFORMESERROR()); });
  // The three arguments go through unconverted and the answer is already a Value, so the routine
  // itself sees the types the caller gave.
  base::registerFunction("SHOWDATOSEMAIL", base::Effects::ShowsWindows, [](Args a) { return SHOWDATOSEMAIL(arg(a, 0), arg(a, 1), arg(a, 2)); });
  base::registerFunction("NOTIFICACION", base::Effects::ShowsWindows, [](Args a) { NOTIFICACION(text(a, 0)); return Value(); });
  base::registerFunction("GETTASKS2", base::Effects::None, [](Args) {
    base::Array captions;
    // The captions are wrapped one by one because an array Value holds Values, not strings. With
    // no tasks the caller still gets an array, an empty one.
    for (const std::string& c : GETTASKS2()) captions.push_back(Value(c));
    return Value::makeArray(std::move(captions));
  });

  // ZARNSENDMAIL(cSubject, cBody, cMsgType, cDateTime, n, l, lFlag, aOriginator, aRecipients, aFiles,
  // cConfig, lShowDialog)
  base::registerFunction("ZARNSENDMAIL", base::Effects::Connects, [](Args a) {
    // Of the twelve positions only seven are used: 0, 1, 6, 8, 9, 10 and 11. The message type,
    // date, number, first logical and originator (2 to 5 and 7) are accepted so that callers keep
    // their argument order, but they do not reach the C++ call.
    return Value(ZARNSENDMAIL(text(a, 0), text(a, 1), logical(a, 6), orEmptyArray(arg(a, 8)), orEmptyArray(arg(a, 9)),
                              optionalText(a, 10), logical(a, 11)));
  });
  base::registerFunction("ZARNMAILSENDMAIL", base::Effects::Connects, [](Args a) {
    // Positions 1 and 2 are whole numbers and the other seven are texts; a fractional number loses
    // its fraction in number(), so 25.9 is passed as 25.
    return Value(ZARNMAILSENDMAIL(text(a, 0), number(a, 1), number(a, 2), text(a, 3), text(a, 4), text(a, 5),
                                  text(a, 6), text(a, 7), text(a, 8)));
  });
  base::registerFunction("CERRORCODE", base::Effects::None, [](Args a) { return Value(CERRORCODE(number(a, 0))); });
  base::registerFunction("GETERRORMAPI", base::Effects::None, [](Args a) { return Value(GETERRORMAPI(number(a, 0))); });
  base::registerFunction("MAPISENDMAIL", base::Effects::Connects, [](Args a) {
    // Recipients and files sit at 8 and 9, as in ZARNSENDMAIL, but the two logicals are at 5 and 6
    // here. Positions 2, 3, 4 and 7 are not read.
    return Value(MAPISENDMAIL(text(a, 0), text(a, 1), orEmptyArray(arg(a, 8)), orEmptyArray(arg(a, 9)), logical(a, 5),
                              logical(a, 6)));
  });

  // The launcher link's texts and lists. ARRAY2STRING answers .F. for a list longer than its width.
  base::registerFunction("QZCC_ESCAPE", base::Effects::None, [](Args a) { return Value(QZCC_ESCAPE(text(a, 0))); });
  base::registerFunction("QZCC_UNESCAPE", base::Effects::None, [](Args a) { return Value(QZCC_UNESCAPE(text(a, 0))); });
  base::registerFunction("ARRAY2STRING", base::Effects::None, [](Args a) {
    // Without its optional arguments the list is joined with ";" and a width of 512.
    const std::optional<std::string> joined = ARRAY2STRING(arg(a, 0), number(a, 1, 512), text(a, 2, ";"));
    // The nullopt of a list that does not fit becomes .F., so a caller must test the type of the
    // answer before using it as text.
    return joined ? Value(*joined) : Value(false);
  });
  base::registerFunction("STRING2ARRAY", base::Effects::None, [](Args a) { return STRING2ARRAY(text(a, 0), text(a, 1)); });
  base::registerFunction("ASPLIT", base::Effects::None, [](Args a) { return ASPLIT(text(a, 0), text(a, 1)); });
  base::registerFunction("ARRAY2XML", base::Effects::None, [](Args a) { return Value(ARRAY2XML(arg(a, 0))); });

  // The launcher link's requests. A handle given as a number sets it; without one it is read.
  base::registerFunction("QZCCHWND", base::Effects::Connects, [](Args a) {
    // Whether a number was given decides between the setting and the reading overload, so a text
    // or an empty value reads the handle instead of setting it to 0. The handle goes back as a
    // double, the form in which a Value carries numbers.
    return Value(static_cast<double>(base::args::changes("QZCCHWND", arg(a, 0).isNumber()) ? QZCCHWND(number(a, 0)) : QZCCHWND()));
  });
  base::registerFunction("APPHWND", base::Effects::None, [](Args a) {
    // Follows the same rule as QZCCHWND: a number sets, everything else reads.
    return Value(static_cast<double>(base::args::changes("APPHWND", arg(a, 0).isNumber()) ? APPHWND(number(a, 0)) : APPHWND()));
  });
  base::registerFunction("QZCCWEBBROWSE", base::Effects::StartsPrograms, [](Args a) {
    // Without an address the maker's site is opened; the constant is turned into a string because
    // text() takes its fallback as one.
    QZCCWEBBROWSE(text(a, 0, std::string(kMakerWebSite)), logical(a, 1));
    return Value();
  });
  base::registerFunction("QZCCREGTYPE", base::Effects::Connects, [](Args a) { QZCCREGTYPE(text(a, 0)); return Value(); });
  // Success answers an empty Value, not .T.; only failure gives a logical, .F. Callers have to
  // compare with .F. rather than test for truth.
  base::registerFunction("QZCC_SENDHWND", base::Effects::Connects, [](Args a) { return QZCC_SENDHWND(logical(a, 0)) ? Value() : Value(false); });
  base::registerFunction("QZCC_APPCLOSED", base::Effects::Connects, [](Args) { QZCC_APPCLOSED(); return Value(); });
  base::registerFunction("QZCC_CLOSEAPP", base::Effects::Connects, [](Args) { QZCC_CLOSEAPP(); return Value(); });
  base::registerFunction("INITQZCC", base::Effects::Connects, [](Args) { INITQZCC(); return Value(); });
  // A window's handler reads a launcher message from the WM_COPYDATA's lParam.
  base::registerFunction("QZGETMSG", base::Effects::Connects, [](Args a) {
    // Reads the argument with base::args::number and not with the local number(), whose cast to
    // int would cut a 64-bit lParam. A double holds whole numbers exactly up to 2^53, enough for
    // the user-space addresses of common 64-bit systems.
    return Value(static_cast<double>(QZGETMSG(static_cast<gui::LParam>(base::args::number(a, 0, 0)))));
  });
  base::registerFunction("MREADINFO", base::Effects::None, [](Args a) {
    // The lParam is taken at full width here too, for the same reason as in QZGETMSG.
    const LauncherReply reply = MREADINFO(static_cast<gui::LParam>(base::args::number(a, 0, 0)));
    // The reply's two fields become a two-element array: the id first, then the result.
    return Value::makeArray({Value(static_cast<double>(reply.id)), Value(static_cast<double>(reply.result))});
  });
  base::registerFunction("FINDWINDOWEX", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(FINDWINDOWEX(number(a, 0), text(a, 1))));
  });
  base::registerFunction("QZFINDWINDOW", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(QZFINDWINDOW(text(a, 0), text(a, 1))));
  });
  // The operating system's process id, as the launcher's requests carry it.
  base::registerFunction("GETCURRENTPROCESSID", base::Effects::None, [](Args) { return Value(static_cast<double>(os::currentProcessId())); });
  base::registerFunction("INITMAILSYSTEM", base::Effects::Connects, [](Args) { INITMAILSYSTEM(); return Value(); });
  base::registerFunction("INITEXECSYSTEM", base::Effects::Connects, [](Args) { INITEXECSYSTEM(); return Value(); });
  base::registerFunction("ENDMAILSYSTEM", base::Effects::Connects, [](Args) { ENDMAILSYSTEM(); return Value(); });
  base::registerFunction("ENDEXECSYSTEM", base::Effects::Connects, [](Args) { ENDEXECSYSTEM(); return Value(); });

  base::registerFunction("CGETFILEEX", base::Effects::ShowsWindows, [](Args a) {
    // With no arguments the mask is "*.*" and the third argument is 1; the remaining ones take the
    // plain defaults of text() and logical().
    return Value(CGETFILEEX(text(a, 0, "*.*"), text(a, 1), number(a, 2, 1), text(a, 3), logical(a, 4), text(a, 5)));
  });
  base::registerFunction("CGETFOLDEREX", base::Effects::ShowsWindows, [](Args a) { return Value(CGETFOLDEREX(text(a, 0), text(a, 1))); });
  // A missing suite name is passed on as nullopt, so the routine can tell it from a given one;
  // GETSUITESELECTION reads its argument alike.
  base::registerFunction("SHOWSUITESELECTION", base::Effects::ShowsWindows, [](Args a) { return Value(SHOWSUITESELECTION(optionalText(a, 0))); });
  base::registerFunction("GETSUITESELECTION", base::Effects::None, [](Args a) { return Value(GETSUITESELECTION(optionalText(a, 0))); });
  // The remaining groups register themselves in their own functions. Calling them here keeps a
  // single entry point for the program's start, so a new group has to be added to this list to be
  // reachable by name.
  registerHelpFunctions();
  registerCompanyInfoFunctions();
  registerDocumentFunctions();
  registerPlanningFunctions();
}

}  // namespace services
