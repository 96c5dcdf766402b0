// Report definitions: the access list of a report, the levels that guard each change, the save, the
// delete, the duplicate and the relation of reports, and the content of the report tree.
//
// A report is one Informes row plus its rows in Columnas and CnfColum (keyed by the code) and in
// Condicio, Recol and Inicial (keyed by the code padded to 10 and the document kind "I"). Every
// routine here works on the aliases of the open dictionary set (TDictQZ::alias) unless it names
// others, and puts back the order and record of the tables it moves through.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"

namespace reports {

// ---- Access list --------------------------------------------------------------------------------
// ACCESO1 + ACCESO2 (C200 each) read as one text without blanks: entries of three characters, the
// user's code and a level digit: "2" full, "1" read only, "0" none.

// The list of a row's two halves, blanks removed.
std::string joinAccessList(std::string_view cAcceso1, std::string_view cAcceso2);
// The level of a user in a list: the first entry (from the left) whose code is the user's; "0" when
// none. The supervisor "00" has "2" whatever the list holds.
char accessLevelIn(std::string_view cList, std::string_view cUser);
// The list with the user's level set: the user's first entry takes the level in its place, or an
// entry is appended when there is none. Setting it in place (rather than appending behind an older
// entry, which the search from the left would still find first) is what makes the level hold.
std::string withAccessLevel(std::string_view cList, std::string_view cUser, char cLevel);
// Whether a list has no room for the user: the user holds no entry and another one would pass the
// 400 characters of the two halves (133 entries fit). The list is then refused, never cut.
bool accessListFull(std::string_view cList, std::string_view cUser);
// The two halves a list is written as: its first 200 characters and the next 200 (what passes 400
// is lost: 133 users fit).
std::pair<std::string, std::string> splitAccessList(std::string_view cList);

// The logged-in user's level on the current row of cAlias (Informes): CACCESOINFORME when a layer
// has registered it, otherwise the rule above over ACCESO1 + ACCESO2 for CCODUSER().
char reportLevel(std::string_view cAlias);

// ---- Messages -----------------------------------------------------------------------------------
inline constexpr const char* kDeniedTitle = " Acceso denegado";
inline constexpr const char* kNoModifyText = "No dispone de acceso para modificar este informe.";
inline constexpr const char* kNoDeleteText = "No dispone de acceso para eliminar este informe.";
inline constexpr const char* kNoDuplicateText = "No dispone de acceso para duplicar este informe.";
inline constexpr const char* kFirstPageText = "Debe rellenar los campos de la primera pestaña";
inline constexpr const char* kBadSubcategoryText = "Subcategoria no válida";
inline constexpr const char* kNoMasterText = "Debe seleccionar un informe maestro para relacionar.";
inline constexpr const char* kNoCategoriesText = "No existen categorías.";
inline constexpr const char* kAccessListFullText =
    "La lista de accesos del informe está completa: no se puede añadir otro usuario.";
inline constexpr const char* kDeleteLockedText =
    "El informe o alguna de sus líneas está en uso por otro usuario. No se ha eliminado nada.";
inline constexpr const char* kDeleteFailedText = "No se ha podido eliminar el informe por completo.";

// ---- The values of a definition ----------------------------------------------------------------

// The Informes fields the definition dialog edits, in the table's terms.
struct ReportDefinition {
  std::string cInforme;
  std::string cCategoria;
  std::string cTablaMast;
  std::string cDescripc;
  std::string cCabecera;
  std::string cTitulo;
  std::string cDesde;
  std::string cHasta;
  bool lJump = false;
  int nMargen = 1;
  int nLineasR = 1;
  int nFntTit = 0;
  int nFntLin = 0;
  int nFntSub = 0;
  int nFntTot = 0;
  bool lDesglose = true;
  std::string cProductos;
  bool lMaestro = false;
  std::string cSubCat;
  bool lDirecto = false;
};

// The work copies the definition dialog edits: a table with the structure of Condicio and one with
// that of Inicial, and which of the four condition types (A to D) their builders changed.
struct DefinitionWork {
  std::string cCondicioAlias;
  std::string cInicialAlias;
  std::array<bool, 4> alChanged{};
};

// The definition of the current Informes row.
ReportDefinition readDefinition(std::string_view cAlias);

// GuardaInforme(): saves a definition. Code, category, master table and description are required
// (MsgStop kFirstPageText "Atención"); a subcategory that is not the category's is refused
// (MsgStop kBadSubcategoryText "Atención", and emptied in def). Modifying locks the row; adding takes
// nDefaultFont for the four fonts, appends a row whose INFMASTER is the code and gives the creating
// user level "2". Then the fields are written; the report's rows of each changed condition type are
// replaced by the work copy's, and its initial functions always are. False when nothing was saved.
bool GuardaInforme(ReportDefinition& def, bool lEdit, const DefinitionWork& work, int nDefaultFont);

// The key of a report's Condicio, Recol and Inicial rows: the code padded to 10 and "I".
std::string reportDocKey(std::string_view cCode);

// Deletes every row of the report in Columnas, Condicio, Inicial, CnfColum and Recol, each row
// locked, deleted and unlocked. False when a row could not be locked (the others are still deleted).
bool deleteReportDetails(std::string_view cCode, const std::vector<std::string>& aAliases = {});

// DelInforme(): the current report, when the user has level "2" (else MsgStop kNoDeleteText
// kDeniedTitle), deleted with confirmation (LDELRECORD's question): the header row is locked, then
// every detail row; only when all are held are the details deleted and then the header, so a
// failure leaves the report whole (MsgStop kDeleteLockedText "Atención"). Whether it was deleted.
bool DelInforme();

// The copy of a report: the source row with the new code, category, description and title; MAESTRO
// takes lDebug (a copy made by a user is never a master); INFMASTER and the access list are kept;
// the subcategory is emptied when the category changed; then the source's Columnas, Condicio, Recol,
// CnfColum and Inicial rows are copied with the new code. False when the source does not exist, the
// new code does, or a row could not be added.
struct DuplicateRequest {
  std::string cSource;
  std::string cNewCode;
  std::string cCategoria;
  std::string cDescripc;
  std::string cTitulo;
};
bool duplicateReport(const DuplicateRequest& request, bool lDebug);

// RelInforme's writes: INFMASTER := own code for every report moved out of the related list, and
// INFMASTER := cMaster for every report in it.
bool relateReports(std::string_view cMaster, const std::vector<std::string>& aRelated,
                   const std::vector<std::string>& aMovedOut);
// The master code a report may be related under: its own code when it is a master report, else its
// INFMASTER when that row is a master report; nullopt otherwise (RelInforme says kNoMasterText).
std::optional<std::string> masterOfReport(std::string_view cCode);

// ---- The report tree ---------------------------------------------------------------------------

// One node: its text, its key (category; category + subcategory; report code), its level (1
// category, 2 subcategory, 3 report) and its parent (index in the list, -1 for a top node).
struct TreeNode {
  std::string cText;
  std::string cKey;
  int nLevel = 0;
  int nParent = -1;
};

// The content of the report tree over cInformes (the live Informes or its factory copy) and the live
// Categor and SubCat: the categories of kind "I" in code order that the application admits
// (TENGOACCESOACATEGORIAINFORME) and that are visible; under each, its reports without subcategory,
// then each admitted and visible subcategory with its reports; every report admitted
// (TENGOACCESOAINFORME) and visible. No category of kind "I": MsgStop kNoCategoriesText "Atención".
std::vector<TreeNode> buildReportTree(std::string_view cInformes, std::string_view cCategor,
                                      std::string_view cSubCat);

// The actions of the tree.
enum class TreeActionKind { None, Add, Modify, Delete, Columns, Run, Duplicate, Relate, Headers, Restore, Close };
// What the Add pop-up of a category or subcategory node offers.
enum class TreeAddKind { None, Report, Subcategory, Category };
// The pop-up's items for a node of that level, in order: the title "Seleccione..." (kind None, not
// selectable), "Añadir informe", "Añadir subcategoría", on a category also "Añadir categoría", and
// "Salir" (kind None). Empty for a report node, whose Add makes a new report directly.
std::vector<std::pair<std::string, TreeAddKind>> treeAddMenuItems(int nLevel);

// NewKeyChar's map from a key to an action: letters taken upper-case; "J" or Enter run; "A" add; "M"
// modify; "E" delete; "C" columns; "D" duplicate; "R" relate; "B" header models; "T" restore; "S"
// closes.
TreeActionKind treeKeyAction(int nKey);
// Whether an action applies to a node of a level (DoInforme's table): add, modify and delete on
// every level; columns, run, duplicate and relate on reports only.
bool treeActionApplies(TreeActionKind action, int nLevel);

}  // namespace reports
