// The cloud-installation test, the suite's configuration folder, numbered copies of files and the
// whole-file reader.
//
// The suite's configuration folder is told by an outside program of the suite, "QZPGPathRetriever.exe"
// in the program folder, which writes the folder's path into "qzpgpath.dat" beside itself. The answer
// of the cloud test is asked once per process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

inline constexpr std::string_view kPathRetriever = "QZPGPathRetriever.exe";
inline constexpr std::string_view kPathRetrieverAnswer = "qzpgpath.dat";
inline constexpr std::string_view kSuiteConfigFile = "qzpg.config";
// How long the suite folder is waited for, counted from the start of CQZPGPATH.
inline constexpr std::int64_t kPathRetrieverWaitMs = 30'000;

// ISINTHECLOUD(): whether this installation is hosted: the key "Ubiquity" of the section
// "Configuration" of "qzpg.config" in CQZPGPATH() is "1". Asked once; later calls answer the same.
bool ISINTHECLOUD();

// CQZPGPATH(): the suite's configuration folder in upper case with a final "\", or "" when the
// retriever is missing or has written nothing within kPathRetrieverWaitMs. A retriever that does not
// end is not waited for beyond that time either.
std::string CQZPGPATH();

// The folder part of the path the retriever wrote, in upper case, with a final "\".
std::string suiteFolderOf(std::string_view answer);

// CFILE2RELPATH(cFile, cPrefix = "FILE", cFolder = CPATHGESTDOC()): copies cFile into cFolder under
// the first free name cPrefix + the count from 0 in at least 5 digits + "." + cFile's extension, and
// answers that name (without folder). "" when nothing was copied: the file cannot be copied, or no
// folder is known (a folder of "" would be the root of the drive).
std::string CFILE2RELPATH(std::string_view cFile, const base::Value& cPrefix = {}, const base::Value& cFolder = {});

// The numbered name CFILE2RELPATH tries for count n ("FILE00003.jpg").
std::string numberedFileName(std::string_view prefix, std::int64_t n, std::string_view extension);

// MEMOREADEX(cFile): the whole content of the file; "" when it is empty or cannot be opened.
std::string MEMOREADEX(std::string_view cFile);

// GETFILESBQ() and SABIASQUE(): "" and nothing else.
std::string GETFILESBQ();
std::string SABIASQUE();

// Forgets the cloud answer (tests).
void resetSuiteFilesState();

}  // namespace frame
