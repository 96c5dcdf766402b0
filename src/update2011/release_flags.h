// What an origin of the Windows line already has, as flags set once per run before the companies
// are converted: by the version year of its version table and by files and fields that each
// release added. Every conversion fix tied to a flag runs when the origin lacks it (the flag is .F.).
// Origins of generation 7 and DOS origins have none: every fix runs for them.
#pragma once

#include <string>
#include <string_view>

namespace update2011 {

// LESMISIMO(cRoot, cVersionTable, cYear): the first four characters of VERSION of root + table are
// at least cYear (as texts); the table is opened once, for reading, and closed; .F. when it cannot be.
bool LESMISIMO(std::string_view root, std::string_view versionTable, std::string_view year);

// Sets runSetUp().releaseFlags for the run's origin (all .F. unless generation 9). Only a table that is
// not there counts as a release the origin lacks: one that is there and cannot be opened (held by
// another program) stops the run, the run-time error of conversionFailed naming it.
void setReleaseFlags();

// The names of every release flag, in the order they are worked out.
inline constexpr const char* kReleaseFlags[] = {
    "LVERB",          "LSINHISTALM",      "LVERFONTS",        "LVERWIN",         "LVERCONFIG",
    "LVERMTRCA",      "LVERGRPCOMP",      "LVERCONFTAC",      "LVERINVEN",       "LVER2003",
    "LVER2004",       "LVER2005",         "LVER2001R01R02",   "LVER2005B",       "LVER2006",
    "LVER2006PORTALES", "LVER2007",       "LVER2007PDF",      "LVER2008",        "LVER2009",
    "LVER2009NACISO", "LVER2009IVADEDUC", "LVER2009SUFECFAC", "LVER2010",        "LVER2010L340",
    "LVER2010METALEJE", "LVER2010ASIVA",  "LVER2011",         "LVER2011R03",     "LVER2011BIENESEXT",
    "LVER2012"};

}  // namespace update2011
