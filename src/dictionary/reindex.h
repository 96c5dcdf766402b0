// The rebuilding of the dictionary's compound indexes: DICTREINDEX over a report folder and
// TI_INDEXDATA for one table.
//
// A rebuild needs each table exclusively: while another workstation has the report generator open
// the rebuild stops at the first table it cannot have, and says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary_tables.h"

namespace controls {
class TMeter;
class TSay;
}  // namespace controls

namespace dictionary {

// The message of a rebuild that stopped on a table.
inline constexpr const char* kReindexFailedText =
    "Se ha producido algún error durante la generación de índices. Compruebe que ningún usuario está ejecutando el "
    "Generador de informes.";
inline constexpr const char* kReindexFailedTitle = " Atención";

// A folder as the dictionary writes it: trimmed, with a final "\" added when it lacks a separator;
// an empty folder stays empty (the current folder, never the root of the drive).
std::string dictionaryFolder(std::string_view cFolder);

// The index file of a dictionary table: folder + name + ".CDX".
std::string dictionaryIndexFile(std::string_view folder, std::string_view table);

// TI_INDEXDATA(): rebuilds the compound index of one table of cFolder (with its final separator):
// opens it exclusively through LNETUSE (one attempt; LNETUSE tells why it failed), and only then drops
// its old index file, packs it and creates each tag {name, key} (both trimmed) with the condition
// ".NOT. DELETED()", showing in oSay the table name + " Indice nº " + the tag's position; closes it
// and moves oMeter one step. Because the table is held before its index goes, a table another
// workstation has open keeps its index as it was. False when the table cannot be had, or its pack
// or a tag fails (the index is then incomplete and the next entry rebuilds it again).
[[nodiscard]] bool TI_INDEXDATA(std::string_view cTable, std::string_view cFolder,
                                const std::vector<DictionaryTag>& aTags, controls::TMeter* oMeter = nullptr,
                                controls::TSay* oSay = nullptr);

// DICTREINDEX(): unless lForce, nothing happens while every indexed table of the folder has its
// index file; one missing forces the rebuild of all of them. The rebuild shows the modeless dialog
// 20151 (say 90 "Creando índice", say 91 the table and tag, meter 100 one step per table), runs
// TI_INDEXDATA on the 22 indexed tables in their order and stops at the first that fails; then
// MsgStop kReindexFailedText titled kReindexFailedTitle. Answers whether every index was rebuilt
// (true also when nothing needed it).
bool DICTREINDEX(std::string_view cFolder, bool lForce = false);

// The indexed tables of the folder whose index file is missing, in their order.
std::vector<std::string> missingIndexFiles(std::string_view folder);

}  // namespace dictionary
