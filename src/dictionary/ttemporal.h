// Scratch tables of one user: empty tables with given structures under free names of a folder,
// opened exclusively as one view, indexed on request, closed and erased at the end. The dictionary
// editor keeps its work copies in them and the report engine the work tables of the designer and
// of a run.
//
// Names carry the user's code, so two users never share one; a name whose table another process
// holds open is passed over, never erased (os/ refuses to erase a file open through OpenFile).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace dictionary {

// TI_CTNAME(): a free scratch name in cPath (with its final "\"): "Tmp" + the user's code (trimmed)
// + "G" for a chart + cSufijo + a counter from 0. Each candidate's ".dbf" and ".CDX" are erased
// first; a candidate whose files cannot be erased (another process has them open) is passed over.
// Answers the name without extension.
std::string TI_CTNAME(std::string_view cPath, bool lGrafico = false, std::string_view cSufijo = {});

// One tag of TI_INDEXGENERAL: its name and key; a unique tag when lUnique.
struct ScratchTag {
  std::string cName;
  std::string cKey;
  bool lUnique = false;
};

// TI_INDEXGENERAL(): creates each tag on the selected table, with the key trimmed and the condition
// ".NOT. DELETED()", then selects the first tag. False when a tag could not be made.
bool TI_INDEXGENERAL(const std::vector<ScratchTag>& aTags);

class TTEmporal {
 public:
  int nEntorno = 0;                 // the view holding the open scratch tables
  std::vector<std::string> acAlias; // their aliases, in creation order
  std::vector<std::string> acFiles; // their file names, without folder and extension
  std::string cPath;                // folder of the files
  bool lExito = false;              // the tables were created and opened

  // Create(): nCount tables in cPath (".\" by default). With nCount 1 `structures` is the one
  // structure ({{name, type, length, decimals}, ...}) or the alias of an open table whose
  // structure is copied; with more, one entry per table, each a structure or an alias. The table
  // at position i (1-based) is named TI_CTNAME(cPath, false, i). On failure lExito stays false.
  static std::shared_ptr<TTEmporal> Create(const base::Value& structures, std::string_view cPath = ".\\",
                                           int nCount = 1);
  // CreateIndex(): the tags on the scratch table cAlias (TI_INDEXGENERAL), its first tag selected and
  // the table at the top. The selected work area is kept.
  bool CreateIndex(std::string_view cAlias, const std::vector<ScratchTag>& aTags);
  // End(): closes the view; with lErase the files are erased. The lists are emptied.
  void End(bool lErase = true);
};

}  // namespace dictionary
