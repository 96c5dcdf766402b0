// The answers upgrade2012 gives to the application hooks, with its index catalogue, as a table its main
// module registers at start: INDEXEXT ".CDX", __PRODUCT "DREMTAL", APPMAINEXENAME "DREMTALW.EXE",
// LLOOK07 .F., TI_COMPARE the key comparison, _INIDEBUG .F., QZ_ACONFIG its three user-configuration
// fields, AINDEXCHAIN its index catalogue; nothing from OWND (until the main module registers its
// progress dialog), LSWLOGO and WL_AWLIST.
//
// The program's answer wins over the framework's default whether it is registered before or after
// the framework's registration (a default never replaces a registered routine).
#pragma once

#include <string>
#include <vector>

namespace update2012 {

void registerUpgrade2012Hooks();
// The index catalogue of upgrade2012: 161 texts, a table name and its index tags, comma-separated.
const std::vector<std::string>& upgrade2012IndexCatalogue();

}  // namespace update2012
