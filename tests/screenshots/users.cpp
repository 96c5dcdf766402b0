// Pictures of user administration: the users window, the user dialog, the groups window and a menu
// bar filtered by a user's access map, over a small installation written here.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/menu.h"
#include "gui/modal.h"
#include "users/access_editors.h"
#include "users/login.h"
#include "users/cipher.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/registration.h"
#include "users/users_tables.h"
#include "users/users_window.h"

#include "shots.h"

namespace {

using base::Value;

// A private start folder with the users tables, two groups, four users and a menu table.
std::string makeInstallation() {
  char pattern[] = "/tmp/zs-users-shots-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  // The closing slash lets the code below form each path by simply appending a table name.
  const std::string folder = std::string(made ? made : "/tmp") + "/";
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  users::registerUsersFunctions();
  dbf::startEngine();
  base::settings().deleted = true;
  // The start folder must be set before the users tables are created, since QZW_CREAUSUARIOS is
  // not told where to put them; the code below then opens them in this folder.
  frame::CPATHSTART(folder);
  users::QZW_CREAUSUARIOS(true);

  if (dbf::useTable(folder + "GrpUser", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    if (a->append()) {
      (void)a->fieldPut("CODIGO", Value("001"));
      (void)a->fieldPut("DESCRIPC", Value("Administración"));
      // Fills ACCESOS1 to ACCESOS4 with 255 characters each, all of them '1'.
      for (int i = 1; i <= 4; ++i) (void)a->fieldPut("ACCESOS" + std::to_string(i), Value(std::string(255, '1')));
    }
    (void)dbf::closeCurrentArea();
  }
  // Two of these users belong to group "001", written above. The states and active flags differ
  // from one to the next, so the users window has unlike rows to show.
  struct U {
    const char* code;
    const char* name;
    const char* group;
    const char* state;
    bool active;
  } people[] = {{"01", "MARÍA LÓPEZ", "000", "1", true},
                {"02", "JUAN PÉREZ", "001", "1", false},
                {"03", "ANA GARCÍA", "001", "2", false}};
  if (dbf::useTable(folder + "Usuarios", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    // Every user gets the same password, which is padded first and encrypted afterwards. A failed
    // append ends the loop, so the fields of one user are never written over another's.
    for (const U& u : people) {
      if (!a->append()) break;
      (void)a->fieldPut("cCodigo", Value(u.code));
      (void)a->fieldPut("cNombre", Value(u.name));
      (void)a->fieldPut("cClave", Value(users::CENCRIPTA200(users::padPassword("secreto01"))));
      (void)a->fieldPut("Grupo", Value(u.group));
      (void)a->fieldPut("ESTADO", Value(u.state));
      (void)a->fieldPut("lActivo", Value(u.active));
      // A map holds one character for each row of the menu table written below, separators
      // included. Index 2 is the third row, Empresa, and index 4 the fifth, ReIndex. A row
      // inserted before them would move these rights to other options.
      std::string map(255, '2');
      map[2] = '1';  // read only on "Empresas"
      map[4] = '0';  // nothing on "Reindexar"
      for (int i = 1; i <= 4; ++i) (void)a->fieldPut("Accesos" + std::to_string(i), Value(map));
    }
    (void)dbf::closeCurrentArea();
  }

  const std::vector<dbf::FieldSpec> fields = {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0},  {"TIPOMENU", 'N', 1, 0},
                                              {"MSG", 'C', 60, 0},  {"ACTION", 'C', 60, 0}};
  if (dbf::createTable(folder + "Menu.dbf", fields) && dbf::useTable(folder + "Menu", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    // Each row gives NAME, ITEM, TIPOMENU and ACTION. Type 0 opens a submenu and 3 ends it, 1 is
    // an option with its action, and 2 is a separator. Every submenu opened here needs its own
    // closing row.
    const char* rows[][4] = {
        {"SistemaSubmenu1", "&Sistema", "0", ""},      {"Usuarios", "&Usuarios", "1", "Usuarios()"},
        {"Empresa", "&Empresas", "1", "Empresa()"},     {"SistemaSepara1", "", "2", ""},
        {"ReIndex", "&Reindexar", "1", "ReIndex()"},    {"NoExiste", "Opción desconocida", "1", "NoExiste()"},
        {"SistemaFin", "", "3", ""},                    {"UtilidadesMenu", "&Utilidades", "0", ""},
        {"CopiaSeg", "&Copia de seguridad", "1", "CopiaFT_Menu_2()"}, {"UtilFin", "", "3", ""},
    };
    // TIPOMENU is a numeric field, so its text is converted first. Rows with an empty ITEM, the
    // separators and ends, get an empty message too.
    for (const auto& r : rows) {
      if (!a->append()) break;
      (void)a->fieldPut("NAME", Value(r[0]));
      (void)a->fieldPut("ITEM", Value(r[1]));
      (void)a->fieldPut("TIPOMENU", Value(std::atoi(r[2])));
      (void)a->fieldPut("MSG", Value(std::string(r[1]).empty() ? "" : "Mantenimiento"));
      (void)a->fieldPut("ACTION", Value(r[3]));
    }
    (void)dbf::closeCurrentArea();
  }
  const std::vector<dbf::FieldSpec> listing = {{"CODIGO", 'C', 5, 0}, {"NIVEL1", 'C', 20, 0}, {"NIVEL2", 'C', 20, 0},
                                               {"TITULO", 'C', 30, 0}, {"VISIBLE", 'C', 20, 0}, {"ACCESOS", 'C', 40, 0}};
  if (dbf::createTable(folder + "Listados.dbf", listing) && dbf::useTable(folder + "Listados", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    // Five texts for six fields: VISIBLE is not written for any row.
    const char* rows[][5] = {{"L01", "Ventas", "Clientes", "Fichas de clientes", "0102"},
                             {"L02", "Ventas", "Clientes", "Etiquetas de clientes", "01"},
                             {"L03", "Ventas", "Facturas", "Libro de facturas", "02"},
                             {"L04", "Compras", "Proveedores", "Fichas de proveedores", ""}};
    // The tags are made once the rows are in. Niveles joins fixed-width fields, so the order goes
    // by first level, second level and code: L04 of "Compras" comes first, then L01, L02 and L03
    // of "Ventas".
    for (const auto& r : rows) {
      if (!a->append()) break;
      (void)a->fieldPut("CODIGO", Value(r[0]));
      (void)a->fieldPut("NIVEL1", Value(r[1]));
      (void)a->fieldPut("NIVEL2", Value(r[2]));
      (void)a->fieldPut("TITULO", Value(r[3]));
      (void)a->fieldPut("ACCESOS", Value(r[4]));
    }
    (void)a->createTag("Niveles", "Nivel1 + Nivel2 + Codigo");
    (void)a->createTag("Codigo", "Codigo");
    (void)dbf::closeCurrentArea();
  }
  // The caller owns the folder and has to delete it when the pictures are done.
  return folder;
}

}  // namespace

ZS_SCREENSHOTS(usersAdmin) {
  const std::string folder = makeInstallation();
  frame::CCODUSER("00");
  frame::setCurrentUserName("Supervisor");

  // The menu bar of user "02": "Reindexar" disabled, "Opción desconocida" missing (not in the
  // catalogue), everything else enabled.
  frame::CCODUSER("02");
  // The map kept for the former user must be dropped after the code changes and before OMENUINIT
  // builds the bar; otherwise the bar could be filtered by the wrong user's rights.
  users::forgetUserMap();
  auto bar = users::OMENUINIT();
  auto main = controls::TWindow::New(0, 0, 260, 420, "Olvarin");
  bar->Activate(*main);
  main->Show();
  shots::saveWindow(*main->widget(), "menubar_filtered");
  // The submenu is photographed by itself and not popped up from the bar, so nothing has given it
  // its size yet; adjustSize does that before the picture is taken.
  if (gui::Menu* sistema = bar->menu().submenu(1)) {
    sistema->widget()->adjustSize();
    shots::saveWindow(*sistema->widget(), "menubar_filtered_sistema", false);
  }
  main->Hide();

  // The users window and its dialogs, as the supervisor sees them.
  frame::CCODUSER("00");
  // The same order as for user "02": change the code, forget the map, build the menu again.
  // Without it the windows below would work with the rights of "02".
  users::forgetUserMap();
  (void)users::OMENUINIT();
  auto window = users::UsersWindow::open();
  if (!window) return;
  // The row is chosen before the picture and before change(), which takes no argument that names a
  // user.
  window->browse().GoToRow(3);
  shots::saveWindow(*window->window().widget(), "users_window");
  {
    // The braces end each handler before the next one is installed, so every dialog is saved under
    // its own name and answered by its own lambda.
    gui::ScopedModalHandler h(shots::saveAs("users_dialog_change", [](gui::ModalRun& run) { run.close(); }));
    window->change();
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("users_groups", [](gui::ModalRun& run) { run.close(); }));
    window->groups();
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("users_access_map", [](gui::ModalRun& run) { run.close(); }));
    (void)users::MAPUSER(window->tables(), users::MapOwnerKind::User, "Menu", &window->dialog());
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("users_listings", [](gui::ModalRun& run) { run.close(); }));
    (void)users::USRLISTADOS(window->tables(), "Listados", "Lista&dos", &window->dialog());
  }
  // The window is closed only now because the calls above borrow its tables and its dialog, and
  // before the login starts.
  window->close();
  // The login: the product's name and edition over the users, the link for a forgotten password
  // (the supervisor is chosen).
  {
    gui::ScopedModalHandler h(shots::saveAs("login", [](gui::ModalRun& run) {
      // The login may raise message boxes as well as its dialog. The dialog is simply closed,
      // while a box is answered with button 1, so the run goes on without anyone at the keyboard.
      if (run.kind() == gui::ModalKind::Dialog) run.close();
      else run.pressButton(1);
    }));
    (void)users::LIDENTIFICA(true);
  }
  // With an error code remove_all reports a failure instead of throwing, so leftovers in the
  // temporary folder don't stop the program.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
