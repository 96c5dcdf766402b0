// The dictionary window and its browse windows of tables, fields and tags (contract in
// dictionary_window.h).
//
// Sections:
//   1. The buttons and their actions
//   2. The window (ShowWindow)
//   3. The browse windows of tables, fields and tags
//   4. The expression builder's functions
#include "dictionary/dictionary_pictures.h"
#include "dictionary/dictionary_window.h"

#include "dictionary/table_keeper.h"

#include <array>
#include <map>

#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tmsgbar.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "dictionary/chart_editor.h"
#include "dictionary/environment_editor.h"
#include "dictionary/expression_editor.h"
#include "dictionary/field_dialog.h"
#include "dictionary/field_editing.h"
#include "dictionary/index_dialog.h"
#include "dictionary/object_inspector.h"
#include "dictionary/popup_menu.h"
#include "dictionary/relation_editor.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_editing.h"
#include "dictionary/table_keeper.h"
#include "dictionary/table_structure.h"
#include "dictionary/tbrwdataqz.h"
#include "frame/locks.h"
#include "gui/system_metrics.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowText;

// The dictionary's own window actions, and the ones other layers register.
std::map<std::string, WindowAction>& actions() {
  // Keys are in capitals because setWindowAction and runWindowAction convert the name before they
  // touch the map; a key with small letters would never be found. CabInformes, Informes,
  // Arbol_Informes and Arbol_Graficos have buttons but no entry here, so they do nothing until
  // another layer registers them. A static inside the function exists from the first call, however
  // early a layer registers its action.
  static std::map<std::string, WindowAction> map = {
      {"TABLAS", [](TDictQZ& d) { (void)Tablas(d); }},
      {"CAMPOS", [](TDictQZ& d) { (void)Campos(d); }},
      {"INDICES", [](TDictQZ& d) { (void)Indices(d); }},
      {"RELACIONES", [](TDictQZ&) { (void)Relaciones(); }},
      {"EXPRESIONES", [](TDictQZ&) { (void)Expresiones(); }},
      {"ENTORNOS", [](TDictQZ&) { (void)Entornos(); }},
      {"GRAFCATE", [](TDictQZ&) { (void)GrafCate(); }},
      {"CATEGORIAS", [](TDictQZ& d) { (void)Categorias(d); }},
      {"SUBCAT", [](TDictQZ& d) { (void)SubCat(d); }},
      {"GRAFICOS", [](TDictQZ&) { (void)Graficos(); }},
      {"CHECKFILES1", [](TDictQZ& d) { d.CheckFiles(1); }},
      {"CHECKFILES2", [](TDictQZ& d) { d.CheckFiles(2); }},
      {"INSPECTOR", [](TDictQZ& d) { TI_OBJECTINSPECTOR(inspectableDictionary(d)); }},
      {"TERMINAR",
       [](TDictQZ& d) {
         // ShowWindow sets oWnd; the test covers a dictionary that has no window to end.
         if (d.oWnd) (void)d.oWnd->End();
       }},
  };
  return map;
}

// The current row's value of a field of a set table, trimmed.
std::string currentText(SetTable table, std::string_view field) {
  // The row is read when a button is pressed, not when the browse is made, so the result follows
  // the cursor. An area that is not open, or one at its end, gives an empty text; passed on to
  // Campos or Indices, that opens the browse without a table of its own.
  dbf::WorkArea* area = dbf::areaOf(TDictQZ::alias(table));
  return area && !area->eof() ? base::allTrim(rowText(*area, field)) : std::string();
}

// The browse objects of the slots this window opened: a window's buttons reach its object, which
// must live as long as the window does.
std::array<std::shared_ptr<TBrwDataQZ>, 15>& slotBrowses() {
  // Slots count from 1 and elements from 0, so slot 15, the subcategories, is the last element.
  // This code fills slots 1, 2, 3, 11 and 15.
  static std::array<std::shared_ptr<TBrwDataQZ>, 15> browses;
  return browses;
}

// A browse window of the set: shown again when its slot is open, else made by `make` and kept in
// its slot.
std::shared_ptr<TBrwDataQZ> openSlot(int nSlot, const std::function<std::shared_ptr<TBrwDataQZ>()>& make) {
  // Precondition: nSlot is between 1 and 15, the size of slotBrowses. The same index serves
  // slotBrowses, alOpen and aoBrws, so the three describe one window.
  DictionaryClassData& data = dictionaryClassData();
  const std::size_t i = static_cast<std::size_t>(nSlot - 1);
  // A reference to the array element, so that the assignment further down fills the slot itself.
  std::shared_ptr<TBrwDataQZ>& kept = slotBrowses()[i];
  // Both conditions are needed: an object can remain in its slot after its window has closed, and
  // Show needs an object. When both hold, `make` is not run, so the open window keeps the table
  // and caption it was made with, whatever table the new call names.
  if (data.alOpen[i] && kept) {
    kept->Show();
    return kept;
  }
  // The new browse is made first and then replaces the object of a window closed earlier, which
  // the slot releases here. It is in the slot before Activate runs, so code called during
  // activation already finds it.
  kept = make();
  kept->Activate();
  // The window is recorded after Activate, as that call left it. The flag in alOpen is only read
  // in this function.
  data.aoBrws[i] = kept->oWnd;
  return kept;
}

// Turns "  CLIENTES " into "Clientes"; the table names reach the captions in capitals.
std::string capitalised(std::string_view text) {
  const std::string t = base::allTrim(text);
  // An empty text must leave here, because substr(1) on it would throw.
  if (t.empty()) return t;
  return base::upper(t.substr(0, 1)) + base::lower(t.substr(1));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. The buttons and their actions
// ---------------------------------------------------------------------------------------------

const std::vector<WindowButton>& dictionaryWindowButtons() {
  // ShowWindow builds both the bar and the context menu from this list, in this order. The last
  // text of an entry is the name looked up among the actions, in whatever case. Several entries
  // share a picture, so the picture does not identify a button.
  static const std::vector<WindowButton> buttons = {
      {"TD_TABLAS", "Tablas", "Tablas Auxiliares", false, "Tablas"},
      {"TD_CAMPOS", "Campos", "Campos", false, "Campos"},
      {"TD_INDICES", "Indices", "Indices", false, "Indices"},
      {"TD_RELACION", "Relaciones", "Relaciones", true, "Relaciones"},
      {"TD_EXPRESION", "Expresiones", "Expresiones", true, "Expresiones"},
      {"TD_ENTORNOS", "Entornos", "Entornos para Expresiones", false, "Entornos"},
      {"TD_CABECERAS", "Ca(B)eceras de informes", "Cabeceras", false, "CabInformes"},
      {"TI_INFORMES", "Informes", "Informes", false, "Informes"},
      {"TD_CATEGORIAS", "Categorías", "Categorias", false, "Categorias"},
      {"TD_CATEGORIAS", "Subcategorías", "Subcategorías", false, "SubCat"},
      {"TD_CATEGORIAS", "Categorías de gráficos", "Categorias", true, "GrafCate"},
      {"TI_GRAFICOS", "Gráficos", "Gráficos", false, "Graficos"},
      {"TD_CHECK", "Comprobar estructuras", "Comprobar", true, "CheckFiles1"},
      {"TD_CHECK", "Comprobar relaciones", "Comprobar", true, "CheckFiles2"},
      {"PBMPEND1", "Terminar", "Terminar", false, "Terminar"},
      {"PBMPIMP1", "Inspector", "Inspector", true, "Inspector"},
      {"TI_ARBOL", "Informes", "Arbol informes", true, "Arbol_Informes"},
      {"TI_ARBOL", "Graficos", "Arbol graficos", true, "Arbol_Graficos"},
  };
  return buttons;
}

void setWindowAction(std::string_view cName, WindowAction action) {
  // Overwrites an action of the same name, the built-in ones included. Registering an empty
  // function switches the name off, since runWindowAction passes over it.
  actions()[base::upper(cName)] = std::move(action);
}

bool runWindowAction(std::string_view cName, TDictQZ& oDict) {
  // Uses find, because operator[] would add an empty entry for each unknown name.
  auto it = actions().find(base::upper(cName));
  if (it == actions().end() || !it->second) return false;
  it->second(oDict);
  // True says that an action was found and run, not that it succeeded: actions return nothing.
  return true;
}

// ---------------------------------------------------------------------------------------------
// 2. The window
// ---------------------------------------------------------------------------------------------

void TDictQZ::ShowWindow() {
  const std::string title = cTitle.empty() ? std::string("Diccionario") : cTitle;
  auto frame = controls::TMdiFrame::New(1024, 700, title);
  // The frame never starts the dashboard program: it is the dictionary's, not a program's.
  frame->lDashBoard(false);
  // NCLRDISA2 is called by name and may give no value. The background then falls back to the
  // button face colour, as it does for a result that is not a number or is 0. A result of 0
  // therefore never paints the frame black.
  const std::optional<Value> pane = base::tryCallFunction("NCLRDISA2", {});
  frame->SetColor(gui::getSysColor(gui::COLOR_WINDOWTEXT),
                  pane && pane->isNumber() && pane->number() != 0 ? static_cast<gui::Color>(pane->number())
                                                                   : gui::getSysColor(gui::COLOR_BTNFACE));
  frame->SetMenu(controls::TMenu::New());
  frame->cMsg(kDictionaryMessage);
  // The message bar, where the buttons of the frame and of its browse windows explain themselves.
  (void)controls::TMsgBar::New(*frame, kDictionaryMessage);

  registerDictionaryPictures();  // no button of the bar without its picture
  auto bar = controls::TBar::New(*frame, 25, 27, true);
  // Collects the same buttons for the right-click menu. The handler below keeps its own copy of
  // the list, since this local ends with the function, and a plain pointer to the frame: a shared
  // pointer held by the frame's own handler would keep the frame alive for good.
  std::vector<PopUpButton> popup;
  std::weak_ptr<TDictQZ> none;
  for (const WindowButton& b : dictionaryWindowButtons()) {
    controls::BtnBmpDef def;
    def.cResName1 = b.cBitmap;
    def.cMsg = b.cMessage;
    def.cToolTip = b.cToolTip;
    def.lGroup = b.lGroup;
    def.cAction = b.cAction;
    // The name is looked up at each click, so an action registered after the window is shown still
    // works, and a button without one does nothing. The lambda owns a copy of the name but holds
    // the dictionary by plain pointer, so the dictionary object must outlive the frame and its
    // menu.
    def.bAction = [this, name = std::string(b.cAction)] { (void)runWindowAction(name, *this); };
    (void)controls::NEWBAR2010(def, *bar);
    // The menu item copies the bAction of the bar button, so both ways in run the same lookup.
    popup.push_back({b.cToolTip, false, b.lGroup, def.bAction, {}});
  }
  frame->oBar = bar;
  // A right click opens the buttons as a context menu where the mouse is.
  frame->bRClicked = [frame = frame.get(), popup](int nRow, int nCol, unsigned) {
    (void)PopUp(nRow, nCol, frame, popup, kDictionaryHotKeys);
  };
  // Set before Activate, so that an action run from then on, TERMINAR for one, finds the window to
  // end.
  oWnd = frame;
  (void)frame->Activate(false, true);
  frame->ReSize();
}

// ---------------------------------------------------------------------------------------------
// 3. The browse windows of tables, fields and tags
// ---------------------------------------------------------------------------------------------

std::string browseCaption(std::string_view cKind, std::string_view cTable) {
  // With a table the caption reads "Campos de Clientes". Without one it is the kind followed by a
  // single blank, "Campos ", since the blank is added before the test.
  std::string caption = std::string(cKind) + " ";
  if (!base::allTrim(cTable).empty()) caption += "de " + capitalised(cTable);
  return caption;
}

std::shared_ptr<TBrwDataQZ> Tablas(TDictQZ& oDict) {
  // This lambda runs within openSlot, so capturing the parameter by reference is enough for it.
  // The button lambdas run much later and take the pointer `dict` instead; the dictionary has to
  // live as long as the browse.
  return openSlot(1, [&oDict] {
    auto brw = TBrwDataQZ::New("Tablas", TDictQZ::alias(SetTable::Tablas), "Tablas auxiliares");
    brw->bAdd = [] { (void)Import1Table(); };
    // EDITTABLE, like IMPORTTABLES below, is reached by name, and its result is dropped: if no
    // such routine answers, the button has no effect.
    brw->bEdit = [] { (void)base::tryCallFunction("EDITTABLE", {}); };
    brw->bDel = [] { (void)DeleteTable(currentText(SetTable::Tablas, "TABLA")); };
    TDictQZ* dict = &oDict;
    brw->aExtraButtons = {
        {"TD_CAMPOS", "Campos", "Campos de esta tabla",
         [dict] { (void)Campos(*dict, currentText(SetTable::Tablas, "TABLA")); }},
        {"TD_INDICES", "Indices", "Indices de esta tabla",
         [dict] { (void)Indices(*dict, currentText(SetTable::Tablas, "TABLA")); }},
        {"TD_INDICES", "Indices", "Actualizar tabla", [] { (void)ActualTabla(currentText(SetTable::Tablas, "TABLA")); }},
        {"TD_TABLAS", "Importar", "Importar múltiples tablas",
         [] { (void)base::tryCallFunction("IMPORTTABLES", {}); }},
    };
    return brw;
  });
}

std::shared_ptr<TBrwDataQZ> Campos(TDictQZ& /*oDict*/, std::string_view cTable) {
  // In capitals because the tags of Campos are built with Upper, and as a string of its own
  // because cTable is only a view, whose text may be gone when the add button is pressed.
  const std::string table = base::upper(base::allTrim(cTable));
  return openSlot(2, [table] {
    auto brw = TBrwDataQZ::New("Campos", TDictQZ::alias(SetTable::Campos), browseCaption("Campos", table));
    // Without a table cField and uValue1 are left as New made them, and the add button passes an
    // empty table to MngCampo.
    if (!table.empty()) {
      brw->cField = "Tabla";
      // Padded to 10, the width of TABLA, to equal the text the field holds: "CLI" becomes "CLI"
      // and seven blanks. Unpadded, it would also be the beginning of "CLIENTES". The width must
      // follow the field if that changes.
      brw->uValue1 = Value(base::padR(table, 10));
    }
    brw->bAdd = [table] { (void)MngCampo(false, table); };
    brw->bEdit = [] { (void)MngCampo(true); };
    brw->bDel = [] {
      (void)DelCampo(currentText(SetTable::Campos, "TABLA"), currentText(SetTable::Campos, "CAMPO"));
    };
    brw->aExtraButtons = {{"PBMPSEL1", "Seleccionar", "Campo seleccionable para informes", [] { (void)SelCampo(); }}};
    return brw;
  });
}

std::shared_ptr<TBrwDataQZ> Indices(TDictQZ& /*oDict*/, std::string_view cTable) {
  const std::string table = base::upper(base::allTrim(cTable));
  // Same scheme as Campos, with slot 3. The table is captured by value, because the add and update
  // buttons use it after this call has returned.
  return openSlot(3, [table] {
    auto brw = TBrwDataQZ::New("Indices", TDictQZ::alias(SetTable::Indices), browseCaption("Indices", table));
    if (!table.empty()) {
      brw->cField = "Tabla";
      brw->uValue1 = Value(base::padR(table, 10));
    }
    brw->bAdd = [table] { (void)MngIndice(table, ModelActionKind::Add); };
    // Modify names no table, while Add passes the one the window was opened for.
    brw->bEdit = [] { (void)MngIndice({}, ModelActionKind::Modify); };
    brw->bDel = [] { (void)DelIndice(); };
    brw->aExtraButtons = {{"TD_INDICES", "Indices", "Actualizar Indices", [table] {
                             // Without a table of its own the window updates the current row's.
                             (void)ActualIndices(table.empty() ? currentText(SetTable::Indices, "TABLA") : table);
                           }}};
    return brw;
  });
}

// The report categories and their subcategories; adding, changing and deleting belong to the report
// generator, reached by name (1 add, 2 modify, 3 delete).
namespace {
bool manage(const char* cRoutine, int nAction) {
  // The action number travels as the only argument, in a one-element array that has to exist until
  // the call returns. The result tells whether the call gave a value; the browse buttons ignore
  // it.
  Value action[] = {Value(nAction)};
  return base::tryCallFunction(cRoutine, action).has_value();
}
}  // namespace

std::shared_ptr<TBrwDataQZ> Categorias(TDictQZ& /*oDict*/) {
  return openSlot(11, [] {
    auto brw = TBrwDataQZ::New("Categorias", TDictQZ::alias(SetTable::Categor), "Categorías de informes");
    brw->bAdd = [] { (void)manage("MNGCATEGORIAS", 1); };
    brw->bEdit = [] { (void)manage("MNGCATEGORIAS", 2); };
    brw->bDel = [] { (void)manage("MNGCATEGORIAS", 3); };
    return brw;
  });
}

std::shared_ptr<TBrwDataQZ> SubCat(TDictQZ& /*oDict*/) {
  // The categories table is left as it was found: its order and its record.
  TableKeeper keepCategor(TDictQZ::alias(SetTable::Categor));
  // Order 1 is the first tag of Categor, "Categoria", with the key Upper( Categoria ). It applies
  // while the browse is made and activated; keepCategor puts the former order and record back when
  // this function returns. When the table is not open, the step is skipped.
  if (dbf::WorkArea* categor = dbf::areaOf(TDictQZ::alias(SetTable::Categor))) (void)categor->setOrderNumber(1);
  return openSlot(15, [] {
    auto brw = TBrwDataQZ::New("Subcategorias", TDictQZ::alias(SetTable::SubCat), "Subcategorías de informes");
    brw->bAdd = [] { (void)manage("MNGSUBCAT", 1); };
    brw->bEdit = [] { (void)manage("MNGSUBCAT", 2); };
    brw->bDel = [] { (void)manage("MNGSUBCAT", 3); };
    return brw;
  });
}

void refreshDictionaryWindow(int nSlot) {
  // Slots outside 1 to 15 are ignored, so a caller need not check. The test has to come before the
  // subtraction: slot 0 would turn into a huge unsigned index.
  if (nSlot < 1 || nSlot > static_cast<int>(slotBrowses().size())) return;
  const std::size_t i = static_cast<std::size_t>(nSlot - 1);
  // A browse kept after its window closed is not refreshed; openSlot makes a new one the next
  // time.
  if (slotBrowses()[i] && dictionaryClassData().alOpen[i]) slotBrowses()[i]->Refresh();
}

void resetDictionaryWindows() {
  for (auto& brw : slotBrowses()) {
    // End needs the object, so it comes before the reset. Emptying the slot makes the next
    // openSlot build a new browse, even if alOpen still says open. The loop variable is a
    // reference, so the slot itself is emptied and not a copy.
    if (brw) brw->End();
    brw.reset();
  }
}

bool SelCampo() {
  dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
  // With no open area or no current row there is nothing to change, and the selected area has not
  // been touched yet.
  if (!campos || campos->eof()) return false;
  // LNETRECLOCK takes no area and works on the selected one, so Campos is selected for the lock
  // and the caller's area selected again afterwards, also when the lock fails.
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(campos->number());
  bool done = false;
  if (frame::LNETRECLOCK()) {
    // Toggles the mark: "S" becomes "N", and anything else, a blank included, becomes "S".
    const bool visible = base::allTrim(rowText(*campos, "VISIBLE")) == "S";
    // True only if the value was written and then committed; a failed write skips the commit. The
    // record is unlocked in both cases.
    done = campos->fieldPut("VISIBLE", Value(visible ? "N" : "S")) && campos->commit();
    (void)campos->unlock();
  }
  (void)dbf::selectArea(previous);
  return done;
}

// ---------------------------------------------------------------------------------------------
// 4. The expression builder's functions
// ---------------------------------------------------------------------------------------------

const std::vector<BuilderFunction>& TI_AFUNCIONES() {
  static const std::vector<BuilderFunction> functions = {
      {"abs()", "Convertir una expresión numérica en su valor absoluto.", " Valor numérico ", "N"},
      {"alltrim()", "Eliminar los espacios al comienzo y al final de la cadena", " Cadena de carácteres ", "C"},
      {"cdow()", "Convertir una fecha al nombre del día de la semana correspondiente.", " Fecha ", "C"},
      {"cmonth()", "Convertir una fecha al nombre del mes correspondiente.", " Fecha ", "C"},
      {"ctod()", "Convertir una cadena con formato 'DD/MM/AA' a tipo fecha.", " Cadena de carácteres ", "F"},
      {"date()", "Devuelve la fecha del sistema.", " ", "C"},
      {"dtoc()", "Convertir una fecha a cadena de carácteres con formato 'DD/MM/AA'", " Fecha ", "C"},
      {"dtos()", "Convertir una fecha a cadena de carácteres con formato 'aaaammdd'", " Fecha ", "C"},
      {"empty()", "Comprobar si la expresión evaluada está vacía.", " Expresión ", "L"},
      {"int()", "Extraer la parte entera de un valor numérico.", " Valor numérico ", "N"},
      {"left()", "Extraer una subcadena de una cadena de carácteres comenzando por la izquierda.",
       " Cadena de carácteres, tamaño de la subcadena. ", "C"},
      {"len()", "Calcular la longitud de una cadena de carácteres.", " Cadena de carácteres. ", "C"},
      {"ltrim()", "Eliminar los espacios en blanco al comienzo de una cadena.", " Cadena de carácteres. ", "C"},
      {"padl()", "Ajustar una cadena dada al tamaño especificado añadiendo blancos al comienzo.",
       " Cadena de carácteres, longitud máxima, carácter de relleno. ", "C"},
      {"padc()", "Ajustar una cadena dada al tamaño especificado centrandola.",
       " Cadena de carácteres, longitud máxima, carácter de relleno. ", "C"},
      {"padr()", "Ajustar una cadena dada al tamaño especificado añadiendo blancos al final.",
       " Cadena de carácteres, longitud máxima, carácter de relleno. ", "C"},
      {"round()", "Redondear una valor numérico con un numero dado de decimales.",
       " Valor numérico, número de decimales. ", "N"},
      {"rtrim()", "Eliminar los espacios en blanco al final de una cadena.", " Cadena de car cteres. ", "C"},
      {"space()", "Devolver una cadena de espacios en blanco con el tamaño especificado.", " Valor numérico. ", "C"},
      {"str()", "Convertir un valor numérico a una cadena de carácteres sin formato.",
       " Valor numérico, longitud m xima, número de decimales. ", "C"},
      {"substr()", "Extraer una subcadena de una cadena.",
       " Cadena de carácteres, posición de comienzo, número de carácteres a extraer ", "C"},
      {"upper()", "Convertir una cadena a mayúsculas.", " Cadena de carácteres. ", "C"},
      {"val()", "Convertir una cadena de carácteres a su representación numérica ( si es posible)",
       " Cadena de carácteres ( números en formato carácter ). ", "N"},
  };
  return functions;
}

// Returns copies in the order of the table. The comparison is exact: "N" gives abs(), int(),
// round() and val(), "L" gives empty() alone, and a small "n" or an unknown kind gives an empty
// list.
std::vector<BuilderFunction> builderFunctionsOf(std::string_view cKind) {
  std::vector<BuilderFunction> out;
  for (const BuilderFunction& f : TI_AFUNCIONES())
    if (cKind == f.cKind) out.push_back(f);
  return out;
}

}  // namespace dictionary
