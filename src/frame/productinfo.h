// ProductInfo: the record of the running application (process id, program paths, product, year,
// release, product line, execution mode), a typed record (TExStruct) declared in one of the framework's
// layouts and held in one slot behind _OPRODUCTINFO (OPRODUCTINFO_ in C++: a C++ name cannot begin with
// an underscore and a capital).
//
// The full products fill it at start (INITPRODINFO); in the update and backup programs nothing does,
// so it stays absent and every reader tests for its absence first and takes its own fallback.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"
#include "frame/texstruct.h"

namespace frame {

// The layouts the framework declares, by their record names (declareProductInfoLayout in texstruct.h).
inline constexpr const char* kProdInfoAlfa = "stProdInfoAlfa";
inline constexpr const char* kProdInfoNume = "stProdInfoNume";
inline constexpr const char* kProdInfo2012 = "stProdInfo2012";

// The record; nullptr while absent.
TExStructPtr OPRODUCTINFO_();
// Stores a record (nullptr empties the slot, as an empty argument does).
TExStructPtr OPRODUCTINFO_(TExStructPtr info);

// A member of the record for readers that take a fallback: nil while the record is absent or when its
// layout does not carry the member (reading such a member as a message would be a run-time error).
base::Value productInfoMember(std::string_view name);

// INITPRODINFO: a new record of the layout, with this process's id, the installation's product id and
// the program paths (SETEXEPATHS), stored in the slot. Only the full products run it. nullptr (the slot
// left alone) for a layout the framework does not declare.
TExStructPtr INITPRODINFO(std::string_view layout, std::string_view productUniqueId);
// SETEXEPATHS: cFullExePath is the running program's full path; cMainExePath the same path when the
// running file's name equals APPMAINEXENAME() (trimmed, any case), else the running program's folder
// + "\" + that name.
void SETEXEPATHS(TExStruct& info);

// The release marker stored in the program: "_RELEASE_01_RELEASE_" (characters 10 and 11 are the
// release number).
std::string GETLRELEASEINFO();

void resetProductInfo();

}  // namespace frame
