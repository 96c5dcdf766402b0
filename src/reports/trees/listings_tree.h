// The tree of an application's listings (ARBOLDELISTADOS over Listados or a variant of it) and the
// tree of the charts (ArbolGraficos): both in the report tree's dialog, both running what the chosen
// node names once the user's access to it has been checked.
//
// The listing table belongs to the full applications, which deliver it with their listings and their
// functions; none of these programs creates it. A table that is not there opens no tree (the open
// failure is said). A table without the VISIBLE or FUNCION field reads as every listing visible and
// none with a function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reports {

inline constexpr const char* kNoListingsText = "No existen listados.";
inline constexpr const char* kCloseListingText = "Cierre el listado en pantalla o el gráfico antes de continuar";
inline constexpr const char* kNoListingAccessText = "No dispone de permisos para ejecutar este listado.";
inline constexpr const char* kNoChartFunctionText =
    "Este programa no dispone de la función que dibuja el gráfico: el gráfico no se puede mostrar.";

// One node of the listings tree: a category (level 1), a subcategory (2) or a listing (3).
struct ListingNode {
  std::string cText;
  std::string cCode;  // listings only
  int nLevel = 0;
  int nParent = -1;
};

// CONSTRUYEARBOL(): the nodes of the listing table cAlias in order 1, each row whose VISIBLE is empty
// or evaluates .T.; categories, subcategories and listings admitted by the application's hooks.
// An empty table: MsgStop kNoListingsText "Atención" and no nodes.
std::vector<ListingNode> buildListingsTree(std::string_view cAlias);

// EXECLISTADO(): runs listing cCode of cAlias: with lModeless and lCheckWindows and a listing or chart
// on screen, MsgAlert kCloseListingText; no code: false; found and allowed (CACCESOLISTADO): its
// FUNCION evaluated (empty: MsgInfo "Empty"); not allowed: MsgStop kNoListingAccessText " Atención".
// The table's order and record are put back. True once the listing was sought.
bool EXECLISTADO(std::string_view cAlias, std::string_view cCode, bool lModeless = false, bool lCheckWindows = false);

// KEYCHAR's map: lower case counts as upper; "J" or Enter run, "S" closes.
enum class ListingKeyKind { None, Run, Close };
ListingKeyKind listingKeyAction(int nKey);

// M(): an information box; a short name for listing expressions.
void M(std::string_view cText, std::string_view cTitle = {});

// LHAYLISTADOSENPANTALLA(): a listing preview or a chart is open. These programs open neither
// modelessly, so the answer is whatever the routine registered under the name says: the framework
// registers false there (never this function, which would ask itself), a program its own answer.
bool LHAYLISTADOSENPANTALLA();

// The help topic of the listings tree: one for the table "Listados", another for its variants.
inline constexpr int kListingsHelpId = 990909090;
inline constexpr int kOtherListingsHelpId = 700022223;
int listingsTreeHelpId(std::string_view cTable);

// ARBOLDELISTADOS(): the menu option cMenuName must be open (its level not "0"); the table of the
// common folder opens as a view; the tree shows in dialog 20147 with its help topic, the menu option
// ticked while it is open. Modal, or with lModeless left open (answering at once, one such tree at a
// time) and running its listings with EXECLISTADO's on-screen check. However the dialog closes, the
// option is unticked, the tree dialog forgotten and the view put back. The tree's objects belong to
// its dialog and go with it, so lEndObjects has nothing left to release. True.
bool ARBOLDELISTADOS(bool lModeless = false, std::string_view cTable = "Listados",
                     std::string_view cMenuName = "ArbolDeListados", std::string_view cTitle = "Listados",
                     bool lEndObjects = false, bool lCheckWindows = false);

// Closes a modeless listings tree still on screen (tests, the end of a run).
void forgetModelessListingsTree();

// ArbolGraficos(): the charts tree "Gráficos" over the open dictionary set. A chart whose function no
// program supplies says kNoChartFunctionText and keeps the tree open. False when the set is not open.
bool ArbolGraficos(int nMenuPosition = 0);

}  // namespace reports
