// ProductInfo: the record of the running application (process id, program paths, product, year,
// release, product line, execution mode), held in one slot behind _OPRODUCTINFO (OPRODUCTINFO_ in
// C++: a C++ name cannot begin with an underscore and a capital).
//
// The full products fill it at start (INITPRODINFO); in the update and backup programs nothing does,
// so it stays absent and every reader tests for its absence first and takes its own fallback.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

// The layouts the framework declares, by their record names (declareProductInfoLayout in
// texstruct.h declares their members; hasMember and member follow those declarations).
inline constexpr const char* kProdInfoAlfa = "stProdInfoAlfa";
inline constexpr const char* kProdInfoNume = "stProdInfoNume";
inline constexpr const char* kProdInfo2012 = "stProdInfo2012";

class ProductInfo : public base::Object {
 public:
  explicit ProductInfo(std::string layout) : cLayout(std::move(layout)) {}
  std::string className() const override { return cLayout; }

  std::string cLayout;             // record name of the layout ("stProdInfoNume" ...)
  double nProducto = 0;            // product code (Nume, 2012)
  double nTipoProducto = 0;        // product kind (Alfa, Nume)
  double nLineaProducto = 0;       // product line, passed to the data update (Alfa, Nume)
  double nAnno = 0;                // year offset: the product year is 2004 + nAnno (Alfa, Nume)
  double nRelease = 0;             // release number (Alfa, Nume)
  double nExecMode = 0;            // 1 = run from the maker's launcher
  double nProcessID = 0;           // the application's process id
  std::string cProductUniqueID;    // the installation's 32-character product id
  std::string cFullExePath;        // full path of the running program file
  std::string cMainExePath;        // full path of the product's main program file

  // The member by name (any case), as data reads it; nil for a member the layout does not carry.
  base::Value member(std::string_view name) const;
  bool hasMember(std::string_view name) const;
};

// The record; nullptr while absent.
std::shared_ptr<ProductInfo> OPRODUCTINFO_();
// Stores a record (nullptr empties the slot, as an empty argument does).
std::shared_ptr<ProductInfo> OPRODUCTINFO_(std::shared_ptr<ProductInfo> info);

// INITPRODINFO: a new record of the layout, with this process's id, the installation's product id and
// the program paths (SETEXEPATHS), stored in the slot. Only the full products run it.
std::shared_ptr<ProductInfo> INITPRODINFO(std::string_view layout, std::string_view productUniqueId);
// SETEXEPATHS: cFullExePath is the running program's full path; cMainExePath the same path when the
// running file's name equals APPMAINEXENAME() (trimmed, any case), else the running program's folder
// + "\" + that name.
void SETEXEPATHS(ProductInfo& info);

// The release marker stored in the program: "_RELEASE_01_RELEASE_" (characters 10 and 11 are the
// release number).
std::string GETLRELEASEINFO();

void resetProductInfo();

}  // namespace frame
