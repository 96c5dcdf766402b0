// The answers vaultcopy gives to the application hooks, and its own simpler versions of the framework
// routines whose modules it does not carry (list in hooks.cpp). The framework registers those routines
// (CCODEMPRESA, CNOMEMPRESA, PTS2EUROS ...) as routines, not as defaults, so this table is registered
// after registerFrameFunctions. Every program answers _INIDEBUG with .F.
#pragma once

namespace backup {

void registerVaultcopyHooks();
// __PRODUCT keeps the product number it is given; this forgets it (backup::resetForTests calls it).
void resetVaultcopyHooks();

}  // namespace backup
