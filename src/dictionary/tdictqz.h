// TDictQZ: the dictionary object. It opens the dictionary's tables of the report folder as one view
// (the set), rebuilds their missing indexes, converts their structures in debug mode and checks the
// dictionary against the application's real files.
//
// The class data (folder, debug mode, the aliases of the open set ...) are shared by every dictionary
// object and by the objects built on it (report generator, data browse, direct listing): the last
// object to open the set sets the aliases all of them use. resetDictionaryClassData() puts them back
// to their start (tests).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary_tables.h"

namespace controls {
class TWindow;
}

namespace dictionary {

// The data shared by every dictionary object.
struct DictionaryClassData {
  std::string cPath;                       // report folder, with a final "\"
  std::string cTempPath;                   // cPath + "TEMP\"
  bool lShowWindow = true;                 // show the dictionary window when the set opens
  bool lDebug = false;                     // debug mode: conversion at creation, every row visible
  std::array<bool, 15> alOpen{};           // one per editor browse window: open
  std::array<std::shared_ptr<controls::TWindow>, 15> aoBrws;  // the editor browse windows
  std::vector<std::string> aDbfs;          // the 22 aliases of the open set, in set order
};
DictionaryClassData& dictionaryClassData();
void resetDictionaryClassData();

// Texts of the dictionary object.
inline constexpr const char* kExclusiveFailedText = "Imposible abrir fichero en modo exclusivo";
inline constexpr const char* kCheckFinishedText = "Comprobación finalizada. Vea resultados en el fichero Chequeo.log";
inline constexpr const char* kCheckLogFile = "Chequeo.log";

class TDictQZ {
 public:
  virtual ~TDictQZ() = default;
  // The class name the object inspector shows.
  virtual std::string className() const { return "TDICTQZ"; }

  // ---- Data of each object ----
  std::shared_ptr<TDictQZ> oInforme;               // the report generator opened from the window
  std::shared_ptr<controls::TWindow> oWnd;         // the dictionary window
  int nEntorno = 0;                                // the view that holds the open set
  bool lAbierto = false;                           // the set is open
  std::string cTitle;                              // window title
  int nMnu2Option = 0;                             // menu item checked while the object lives
  std::shared_ptr<controls::TWindow> oMainTree;    // the report or chart tree
  bool lReload = false;                            // the trees must be built again

  // New(): the object over report folder cPath (a "\" added when missing; an empty folder is the
  // current one), with the temporary folder cPath + "TEMP\"; both folders are made when missing.
  // In debug mode CheckStruct runs first and, when it changed a table, forces the index rebuild;
  // otherwise only missing indexes are rebuilt. The selected work area is kept.
  static std::shared_ptr<TDictQZ> New(std::string_view cPath, bool lDebug = false);

  // Activate(): opens the 22 tables of the set from cPath as one view, shared (Informes and RelTab
  // exclusively when asked), each with its index and first tag; their aliases go to aDbfs. Asked
  // with RelTab exclusive, the view that held the set is closed first; when that open fails,
  // MsgStop kExclusiveFailedText "Atención" and the set is opened again shared, and lAbierto ends
  // false. The first open of the object sets lAbierto and, with lShowWindow, shows the window. The
  // selected work area is kept. Answers whether the set opened as asked.
  bool Activate(std::string_view cMode = "ID", bool lRelTabExclusive = false, bool lInformesExclusive = false);

  // End(): ends the tree and the window when present, closes the set's view, clears lAbierto.
  virtual void End();

  // Reindex(): DICTREINDEX over cPath.
  bool Reindex(bool lForce = false);

  // CheckStruct(): makes every table of the folder match its structure: a missing table is created
  // empty; a table whose fields differ in number or, position by position, in name, type, width or
  // decimals is rewritten with the dictionary's structure, its fields filled by name from the old
  // records (deleted records dropped, fields the old table lacks blank, values of fields the
  // dictionary lacks lost). The rewrite goes through "chkfile.dbf" in the folder, copied over the
  // table in one step, so the old table stays whole until the new one is complete; its old index
  // file goes with it. A table that cannot be had exclusively is left alone. Shows the modeless
  // box " Comprobando estructuras". True when any table was created or rewritten.
  bool CheckStruct();

  // CheckFiles(): in dialog 20110 (log in 100, close button 400 enabled at the end), mode 1 checks
  // every Tablas row against its real file, mode 2 rebuilds RelTab from Relacion; both write the
  // log to Chequeo.log in the current folder and say kCheckFinishedText.
  void CheckFiles(int nMode);

  // The alias of a table of the open set ("" while the set is not open).
  static std::string alias(SetTable table);

 protected:
  TDictQZ() = default;
  // What New does, for the objects built on this one.
  void initialize(std::string_view cPath, bool lDebug);
  // The dictionary window (dictionary_window.h): the frame with its button bar, kept in oWnd.
  virtual void ShowWindow();

 private:
  bool openSet(bool lRelTabExclusive, bool lInformesExclusive);
  // The two checks, writing their lines through log; false when the check could not run.
  bool checkTablesAgainstFiles(const std::function<void(const std::string&)>& log);
  bool rebuildChainedRelations(const std::function<void(const std::string&)>& log);
};

// ---- The checks' pieces, as pure functions of what they compare --------------------------------

// One field as the dictionary (Campos) or a file describes it.
struct FieldDescription {
  std::string name;  // as stored (Campos keeps it padded to 15)
  std::string type;
  int width = 0;
  int decimals = 0;
};
// One tag as the dictionary (Indices) or a file describes it.
struct TagDescription {
  std::string name;
  std::string key;
};

// The log lines of the comparison of a file's fields and tags with the dictionary's, without the
// first and last line of the table; empty when they agree.
std::vector<std::string> compareStructures(const std::vector<FieldDescription>& file,
                                           const std::vector<FieldDescription>& dictionary,
                                           const std::vector<TagDescription>& fileTags,
                                           const std::vector<TagDescription>& dictionaryTags);

}  // namespace dictionary
