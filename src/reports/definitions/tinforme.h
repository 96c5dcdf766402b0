// TInforme: the report generator object over a report folder: the maintenance of report
// definitions that the report tree and the list of reports call (delete, duplicate, relate), the
// keys of the tree, and the restore of factory reports.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/tdictqz.h"

namespace dictionary {
class TBrwDataQZ;
}
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/report_destination.h"

namespace reports {

// Controls of the duplicate dialog 20145.
inline constexpr int kDupSource = 100;
inline constexpr int kDupNewCode = 101;
inline constexpr int kDupCategory = 102;
inline constexpr int kDupDescription = 103;
inline constexpr int kDupTitle = 104;
inline constexpr int kDupSourceText = 90;
inline constexpr int kDupCategoryText = 91;
inline constexpr int kDupSourcePicker = 600;
inline constexpr int kDupCategoryPicker = 601;

// Controls of the relate dialog 20164.
inline constexpr int kRelDescription = 90;
inline constexpr int kRelFree = 200;
inline constexpr int kRelRelated = 201;
inline constexpr int kRelAdd = 410;
inline constexpr int kRelRemove = 411;

// Controls of the definition dialog 20150 and its pages (20152 to 20156).
inline constexpr int kDefFolder = 300;
inline constexpr int kDefCode = 100;
inline constexpr int kDefCategory = 110;
inline constexpr int kDefCategoryText = 90;
inline constexpr int kDefCategoryPicker = 600;
inline constexpr int kDefSubCat = 106;
inline constexpr int kDefSubCatText = 93;
inline constexpr int kDefSubCatPicker = 601;
inline constexpr int kDefDescription = 102;
inline constexpr int kDefTable = 103;
inline constexpr int kDefTableText = 91;
inline constexpr int kDefTablePicker = 610;
inline constexpr int kDefTitle = 104;
inline constexpr int kDefProducts = 105;
inline constexpr int kDefMaster = 60;
inline constexpr int kDefDirect = 61;
inline constexpr int kDefDebugLabel = 92;
inline constexpr int kDefHeader = 111;
inline constexpr int kDefHeaderText = 90;
inline constexpr int kDefHeaderPicker = 600;
inline constexpr int kDefPageTotalText = 112;
inline constexpr int kDefGrandTotalText = 113;
inline constexpr int kDefMargin = 114;
inline constexpr int kDefLines = 115;
inline constexpr int kDefFontSample = 100;   // 100 to 103: titles, lines, subtotals, totals
inline constexpr int kDefFontChooser = 410;  // 410 to 413
inline constexpr int kDefApplyFonts = 414;
inline constexpr int kDefJump = 132;
inline constexpr int kDefDetail = 133;
// Pages 3 and 4: summary 130/131 (sort, grouping) and 140/141 (filter, end condition); builder and
// delete-all buttons 630/631, 632/633, 640/641, 642/643.
inline constexpr int kDefSortSummary = 130;
inline constexpr int kDefSortBuilder = 630;
// Page 5: the initial functions and their buttons.
inline constexpr int kDefInitialBrowse = 100;
inline constexpr int kDefInitialAdd = 310;
inline constexpr int kDefInitialModify = 311;
inline constexpr int kDefInitialDelete = 312;

inline constexpr const char* kNoSubcategoryText = "Subcategoría no existe";
inline constexpr const char* kForeignSubcategoryText =
    "La subcategoria seleccionada no pertenece a la categoria de este informe";
inline constexpr const char* kNoTableText = "Tabla no existe";
inline constexpr const char* kNoHeaderText = " Cabecera no existe";
inline constexpr const char* kLinesText = "Número de líneas que ocupará un registro del informe";
inline constexpr const char* kNoReportText = "Informe no existe";
inline constexpr const char* kDuplicatedCodeText = "Nombre de informe duplicado";

// Controls of the report tree dialog 20147.
inline constexpr int kTreeControl = 100;
inline constexpr int kTreeAdd = 410;
inline constexpr int kTreeModify = 411;
inline constexpr int kTreeDelete = 412;
inline constexpr int kTreeColumns = 413;
inline constexpr int kTreeRun = 414;
inline constexpr int kTreeDuplicate = 415;
inline constexpr int kTreeHeaders = 416;
inline constexpr int kTreeRestore = 418;
inline constexpr int kTreeExit = 400;

inline constexpr const char* kBuildingTreeText = "Construyendo árbol, espere por favor...";
// What the parts of the engine that this program does not have yet answer when asked for.
inline constexpr const char* kNotAvailableTitle = "Atención";
inline constexpr const char* kNoRunText = "La ejecución de informes todavía no está disponible.";
inline constexpr const char* kNoMenuAccessText = "No dispone de acceso a esta opción.";

class TInforme : public dictionary::TDictQZ {
 public:
  std::string cMainInforme;  // code being run
  int nMnuOption = 0;        // menu item checked while the window is open
  bool lFromDict = false;    // opened from the dictionary window: the set is already open
  bool lTree = false;
  bool lRunning = false;     // a run is under way: the tree cannot close
  std::string cCurDir;       // current folder when the object was made

  // New(): unless opened from the dictionary window, the dictionary part over the folder with the
  // dictionary window suppressed; remembers the current folder.
  static std::shared_ptr<TInforme> New(std::string_view cPath, bool lFromDict = false);

  // Opens the set unless opened from the dictionary (the set is then already open).
  bool OpenSet();
  // End(): closes the set unless opened from the dictionary.
  void End() override;

  // DelInforme(): the current report (see report_definitions.h).
  bool DelInforme();
  // DuplicateInforme(): needs level "2" on the current report (kNoDuplicateText, kDeniedTitle);
  // dialog 20145 " Duplicar informe": the source (fixed to cFixedSource when given, else an existing
  // code with picker 600), the new code (must not exist), a valid category of kind "I" (picker 601),
  // description and title; OK needs the source and the new code valid. Whether a copy was made.
  bool DuplicateInforme(std::string_view cFixedSource = {});
  // RelInforme(): the current report must be a master or belong to one (kNoMasterText " Atención");
  // dialog 20164 moves reports between the free list (200) and the related list (201); OK writes.
  bool RelInforme();
  // The modify check of the definition dialog: level "2" on the current report, else kNoModifyText
  // titled kDeniedTitle.
  bool CanModify();
  // MngInformes(): the definition dialog 20150 of the current report (lEdit) or of a new one. Work
  // copies of the report's conditions and initial functions and of the master tables offered (every
  // table in debug mode, else those VISIBLE "S" and visible by PRODUCTOS) live while it is open. A
  // new report starts with margin 1, one line per record, every record printed, the last active
  // header model and the default font (TI_SELECFONT without dialog). OK saves (GuardaInforme) and,
  // when saved, closes with the tree marked for reloading. Whether it saved.
  bool MngInformes(bool lEdit);

  // DoInforme(): an action of the tree on the node at nSelected of aNodes (none: nothing happens).
  // On a report node: add and modify open the definition dialog (modify with the report current),
  // delete runs DelInforme, duplicate DuplicateInforme with the report as fixed source, relate
  // RelInforme. The editors of categories and subcategories, the column designer and the run
  // belong to other parts of the engine and are not reached from here. nLevel "2" on the menu
  // option decides the editing actions. Answers whether the tree must be built again.
  bool DoInforme(TreeActionKind action, const std::vector<TreeNode>& aNodes, int nSelected, char cMenuLevel = '2');

  // The list window (a data browse over Informes, layout "Informes"), while it is open.
  std::shared_ptr<dictionary::TBrwDataQZ> oBrw;

  // Activate(): the reports as a centred data browse window over Informes: add and modify open the
  // definition dialog, delete runs DelInforme, extra buttons for the columns, the run and the
  // duplicate; printing only when opened from the dictionary. Mode "D" answers false when the set
  // does not open. The TDictQZ opens stay reachable with their own arguments.
  using TDictQZ::Activate;
  bool Activate(int nMenuItem, std::string_view cMode = "I");
  // ActivateArbol(): the report tree dialog 20147 over the open set. The user's level on the menu
  // option "Informes" ("2" in debug mode) enables the editing buttons. Closing is refused while a
  // report runs. False when the set does not open.
  bool ActivateArbol(int nMenuItem = 0);
  // The action of the tree on a node; the parts not built yet say so. Answers whether the tree must
  // be built again.
  bool TreeAction(TreeActionKind action, const std::vector<TreeNode>& aNodes, int nSelected, char cMenuLevel);

  // AddFromNode(): what the Add pop-up of a category or subcategory node chose: a new report (the
  // definition dialog), a new subcategory starting in the node's category, or a new category.
  // Whether something was added (the tree must be built again).
  bool AddFromNode(TreeAddKind kind, const TreeNode& node);

  // RunGenInforme(): runs report cCode from the tree or the list and prints it where the user
  // chooses: a direct listing by the direct-listing engine (RunDirectInforme), any other report by
  // the run and the report engine. A user with level "0" on the report is refused (kRunDeniedText,
  // "Acceso denegado."), and so is a second run while one is under way. The window it was run from is disabled
  // until the printing ends (EndPreviewReport). Whether anything was printed.
  bool RunGenInforme(const std::string& cCode);
  // EndPreviewReport(): the end of a run's printing: the window the report was run from is shown,
  // enabled and focused again, lRunning cleared and the folder remembered at creation made current.
  void EndPreviewReport();

  // NewKeyChar(): the action a key of the tree asks for.
  TreeActionKind NewKeyChar(int nKey) const { return treeKeyAction(nKey); }

  // SelDestino(code): where the report goes (TI_SELDESTINO with the report's code, the description of
  // its category and its title), kept in oStDestino until the next run; whether the user accepted.
  bool SelDestino(std::string_view cCode);
  ReportDestination oStDestino;

 protected:
  TInforme() = default;
};

}  // namespace reports
