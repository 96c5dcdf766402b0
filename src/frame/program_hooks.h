// The answers each program of the family gives to the application hooks, as tables its main module
// registers at start. They live beside the framework until the programs' own folders exist; each
// table is in its own file (upgrade2011_hooks.cpp, upgrade2012_hooks.cpp, vaultcopy_hooks.cpp) so it
// moves with its program.
//
// A program's answer always wins over the framework's default, whether it is registered before or
// after registerHookDefaults (a default never replaces a registered routine). Every program answers
// _INIDEBUG with .F.
#pragma once

#include <string>
#include <vector>

namespace frame {

// upgrade2011: INDEXEXT ".CDX", DBSETDRIVER "DBFCDX", __PRODUCT "DREMTAL", APPMAINEXENAME
// "DREMTALW.EXE", LLOOK07 .T., LTPV .T., TI_COMPARE the key comparison, _INIDEBUG .F.; nothing from
// OWND (until the main module registers its progress dialog), AINDEXCHAIN, QZ_ACONFIG, WL_AWLIST,
// LSWLOGO, DICTREINDE, QZ_USERCON and _STPUPR.
void registerUpgrade2011Hooks();

// upgrade2012: INDEXEXT ".CDX", __PRODUCT "DREMTAL", APPMAINEXENAME "DREMTALW.EXE", LLOOK07 .F.,
// TI_COMPARE the key comparison, _INIDEBUG .F., QZ_ACONFIG its three user-configuration fields,
// AINDEXCHAIN its index catalogue; nothing from OWND (until the main module registers its progress
// dialog), LSWLOGO and WL_AWLIST.
void registerUpgrade2012Hooks();
// The index catalogue of upgrade2012: 161 texts, a table name and its index tags, comma-separated.
const std::vector<std::string>& upgrade2012IndexCatalogue();

// vaultcopy: the hooks and the framework routines it answers with its own simpler versions (list in
// vaultcopy_hooks.cpp). The framework registers those routines (CCODEMPRESA, CNOMEMPRESA, PTS2EUROS ...)
// as routines, not as defaults, so this table is registered after registerFrameFunctions. __PRODUCT
// keeps the product number it is given; resetVaultcopyHooks forgets it.
void registerVaultcopyHooks();
void resetVaultcopyHooks();

}  // namespace frame
