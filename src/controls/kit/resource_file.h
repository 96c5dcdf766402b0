// Raw-data resources of the program, and writing one to a temporary file for a program that wants
// a file (a page of the about box, a picture for another program).
//
// Temporary files live in one folder private to this run, made with mkdtemp inside the system's
// temporary folder, so two runs or two users never write over each other's files or follow a
// planted link under a name fixed in advance.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace controls {

// The program's raw-data resources by number (registered at start, or by tests).
void registerRawResource(int nId, std::string cBytes);
void clearRawResources();

// GETRCDATAEX(nId): the resource's bytes; nullopt when the program has no such resource.
std::optional<std::string> GETRCDATAEX(int nId);

// The system's temporary folder: TMPDIR, TEMP or TMP when it names a folder, else "/tmp".
std::string systemTempFolder();

// GETTEMPFILENAME(): a new, empty file in this run's private temporary folder; its name, or ""
// when the folder or the file cannot be made.
std::string GETTEMPFILENAME();

// CEXTRACTFILETMP(nId, cExt): the resource written to a new temporary file, renamed to the given
// extension when there is one; its name. "" when the resource is missing or the file cannot be
// written (nothing is left behind then).
std::string CEXTRACTFILETMP(int nId, std::string_view cExt = {});

// The private folder of this run ("" before the first temporary file); forgets it (tests) after
// removing it with everything in it.
std::string privateTempFolder();
void removePrivateTempFolder();

}  // namespace controls
