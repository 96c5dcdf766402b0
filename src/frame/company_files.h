// What the company settings read from outside Claves: the parameters of "..\EXE\PARAM.INI", the
// company's bank-link folder remembered in the configuration-path store, and documents copied into the
// company's document folder.
//
// The INI reading belongs to the full products (hooks LEERFICHEROINI and UVALORARRAYINI); the store,
// the numbered copy and the document folder belong to their own modules (SETCONFIGPATH,
// CGETCONFIGPATH, CFILE2RELPATH, CPATHGESTDOC). All of them are reached by name at the call, so a
// program that lacks one gets the empty answer instead of a crash.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

// The PARAM.INI file, as the hook LEERFICHEROINI is given it.
inline constexpr std::string_view kParamIni = "..\\EXE\\PARAM.INI";

// APARAMS(): the {key, value} pairs read from PARAM.INI (nil until LEERPARAMINI ran); with an array,
// stores it and answers the one held before.
base::Value APARAMS();
base::Value APARAMS(const base::Value& params);
// LEERPARAMINI(): APARAMS becomes a new empty array, which LEERFICHEROINI (kParamIni, APARAMS()) fills;
// it stays empty in a program without that hook.
void LEERPARAMINI();
// LCALCULOCOSTEPROMEDIOVISIBLE(): the key "CALCULOCOSTEPROMEDIOVISIBLE" of APARAMS() through
// UVALORARRAYINI; .F. when it is missing or not a logical.
bool LCALCULOCOSTEPROMEDIOVISIBLE();

// The key of the bank-link folder in the store, remembered per company (mode EmpresaClave).
inline constexpr std::string_view kBankLinkKey = "ruta.enlaceBancario";
inline constexpr int kModeEmpresaClave = 2;
// CRUTAAEB(): stores cPath (when given) under kBankLinkKey for the current company and answers what the
// store remembers there ("" when nothing).
std::string CRUTAAEB();
std::string CRUTAAEB(std::string_view cPath);

// CFILE2RELPATHCONRUTAREL(): copies cFile under a new numbered name (CFILE2RELPATH with cPrefix) into
// cFolder (default CPATHGESTDOC(); a final "\" added) and answers that folder + the new name. "" when
// no name came back (nothing copied) or no folder is known: an empty folder would otherwise become
// "\", the root of the drive.
std::string CFILE2RELPATHCONRUTAREL(std::string_view cFile, const base::Value& cPrefix = {},
                                    std::string_view cFolder = {});

}  // namespace frame
