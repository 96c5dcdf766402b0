// The relations editor: the relations window over Relacion, the relation dialog, the check and the
// saving of an edited relation, its deletion with its chained rows, and the list of the chained
// rows (RelTab) of a relation.
//
// RelTab is rebuilt by "Comprobar relaciones" of the dictionary window; adding a relation does not
// chain it. A relation whose origin or destination changes loses its chained rows here, since they
// describe a way that no longer exists; the next check builds the new ones.
#pragma once

#include <string_view>

#include "base/value.h"

namespace dictionary {

inline constexpr int kRelationDialog = 20120;
inline constexpr int kChainedRelationsDialog = 20121;
inline constexpr const char* kNoTableText = "Tabla no existe";
inline constexpr const char* kNoTagText = "Indice no existe";
inline constexpr const char* kInvalidRelationText = "Relación no válida";
inline constexpr const char* kNotAcceptedTitle = "Valor no aceptado";

// Controls of the relation dialog.
enum RelationControl : int {
  kRelOriginGet = 100,
  kRelDestinationGet = 101,
  kRelTagGet = 102,
  kRelSearchGet = 103,
  kRelDescriptionGet = 104,
  kRelDirectCheck = 105,
  kRelProductsGet = 106,
  kRelOriginSay = 90,
  kRelDestinationSay = 91,
  kRelTagSay = 92,
  kRelOriginPicker = 600,
  kRelDestinationPicker = 601,
  kRelTagPicker = 602,
  kRelSearchBuilder = 603,
};

// Relaciones(): opens (or shows) the relations window (slot 4). False when its scratch table of
// chained rows cannot be made (the window does not open).
bool Relaciones();
// MngRelaciones(): the relation dialog for a new relation or the current one.
void MngRelaciones(bool lModify);
// DelRelacion(): asks and deletes the current relation and then its RelTab rows, as first step
// and as continuation. Whether it was deleted.
bool DelRelacion();
// CheckInd(): the chained rows of the current relation copied into the scratch table and shown.
// False when no relation is current.
bool CheckInd(std::string_view cScratchAlias);
// The copy of CheckInd without the dialog: the scratch table emptied and filled with the RelTab
// rows whose IDREL is nIdRel and IDDIRECTA not 0, then those whose IDDIRECTA is nIdRel.
bool fillChainedRows(std::string_view cScratchAlias, double nIdRel);

// TI_LCHECKRELACION(): the search expression passes the expression test on the origin table, and
// a given destination tag is one of the destination's Indices rows. Tables keep order and record.
bool TI_LCHECKRELACION(const base::Value& aValues, bool lModify);

// The description of a table of Tablas, and whether it exists.
bool relationTableExists(std::string_view cTable, std::string* description = nullptr);
// A tag of a table in Indices: whether it exists, its description and key expression.
bool relationTagExists(std::string_view cTable, std::string_view cTag, std::string* description = nullptr,
                       std::string* key = nullptr);

// What button 400 of the dialog does: the values (a Relacion row copy) checked (origin when adding,
// destination and tag must exist: kNoTableText / kNoTagText; TI_LCHECKRELACION: kInvalidRelationText)
// and written as a new row or over the current one. Nothing is written when a check fails.
bool saveEditedRelation(const base::Value& aValues, bool lModify);

}  // namespace dictionary
