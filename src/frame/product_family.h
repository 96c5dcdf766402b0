// Which product family is installed beside the running program, the installation's version text, the
// product texts of the about box and the error report, and the fixed lists of product names, years and
// edition lines.
#pragma once

#include <string>
#include <vector>

#include "base/value.h"

namespace frame {

// __CPRODUCTO(): the family decided by the program files in the running program's folder, in this
// order: "DREMTAL.EXE" or "DREMTALW.EXE" -> "CONTA"; "OLVARIN.EXE", "OLVARINW.EXE", "OLVARINC.EXE" or
// "OLVARINB.EXE" -> "GESTION"; "QUISSET.EXE" or "QUISSETW.EXE" -> "NOMIN"; "" when none is there.
// (C++ names cannot begin with an underscore and a capital: CPRODUCTO__ is registered as "__CPRODUCTO",
// LCONTA_ as "_LCONTA" and so on.)
std::string CPRODUCTO__();
bool LCONTA_();
bool LGESTION_();
bool LNOMIN_();

// CVERSIONEX(): the field VERSION of the first record of the first of "..\EMP\VERSION.DBF" and
// "..\DBF\VERSION.DBF" that exists, else of ".\EMP\VERSION.DBF", trimmed; "" when the table does not
// open. The table is opened shared under the alias "Version" and closed again; the current work area
// is the one that was current before.
std::string CVERSIONEX();

// _AINFO(): {product name, edition line, version line}.
//   Without the product information record: the installation's product name (the first name of
//   APRODUCTOS that begins with the product word of the hook __PRODUCT, else the family's own name),
//   an empty edition line and CVERSIONEX() + ",Release " + the release number of the release marker.
//   With it: the names its members choose in the lists (nProducto, nLineaProducto, nAnno counted from
//   the first year) and its two-digit release, each falling back to the form above when the record
//   lacks the member.
struct ProductTexts {
  std::string name;
  std::string edition;
  std::string version;
};
ProductTexts AINFO_();

// APRODUCTOS (25 product names), AANNOS ("2001" to "2005"), ALINEASPRODUCTO (4 edition lines): the
// entry n (1-based), "" for another number.
const std::vector<std::string>& productNames();
const std::vector<std::string>& productYears();
const std::vector<std::string>& productEditionLines();
std::string listEntry(const std::vector<std::string>& list, double n);

}  // namespace frame
