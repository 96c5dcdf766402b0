// The answers upgrade2011 gives to the application hooks, as a table its main module registers at
// start: INDEXEXT ".CDX", DBSETDRIVER "DBFCDX", __PRODUCT "DREMTAL", APPMAINEXENAME "DREMTALW.EXE",
// LLOOK07 .T., LTPV .T., TI_COMPARE the key comparison, _INIDEBUG .F.; nothing from OWND (until the
// main module registers its progress dialog), AINDEXCHAIN, QZ_ACONFIG, WL_AWLIST, LSWLOGO, DICTREINDE,
// QZ_USERCON and _STPUPR.
//
// The program's answer wins over the framework's default whether it is registered before or after
// the framework's registration (a default never replaces a registered routine).
#pragma once

namespace update2011 {

void registerUpgrade2011Hooks();

}  // namespace update2011
