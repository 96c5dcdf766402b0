// Thin calls into the operating system that the products make by name: a system metric, a file copy,
// the user's number separators, the folder chooser, opening a document or a program, and the program
// that opens a document.
//
// The Windows calls these stood on are answered by their Linux equivalents: programs start with
// argument vectors through os/ (never a shell), documents and addresses open with the desktop's
// opener (xdg-open), every path is mapped by os/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frame {

// NSYSSIZE(): the system metric nIndex (GetSystemMetrics; 0 for an index the table does not hold).
int NSYSSIZE(int nIndex);

// QZCOPYFILE(): copies cFrom to cTo, replacing an existing target; .F. when the copy fails.
bool QZCOPYFILE(std::string_view cFrom, std::string_view cTo);

// GETLOCALEINFO(): the user's locale item nType written into cBuffer in place, at most nLen - 1
// characters followed by NUL bytes up to nLen, as the Windows buffer reads. Items answered: 14 the
// decimal separator, 15 the thousands separator, from the user's number locale; any other item
// leaves NUL bytes. nLocale is not read: there is one user locale here.
void GETLOCALEINFO(int nLocale, int nType, std::string& cBuffer, int nLen);

// QZCGETDIR(): the folder chooser titled cTitle; the chosen folder, "" when cancelled.
std::string QZCGETDIR(std::string_view cTitle);

// SHELLEXE16(): ShellExecute without an owner window. cOperation "open" or "" (also "explore" for
// folders): a program file ("*.exe" beside ours, or a host program) starts with cParams cut into
// arguments (blanks separate, double quotes group) in cFolder; a document, a folder or an address
// ("http://", "mailto:") opens with the desktop's opener. Answers a value above 32 on success, else
// ShellExecute's codes: 2 file not found, 3 folder not found, 5 access denied, 31 no program for it
// (the desktop lists no application for the file's type, or has no opener)
// (also any other operation, such as "print").
int SHELLEXE16(std::string_view cOperation, std::string_view cFile, std::string_view cParams = {},
               std::string_view cFolder = {}, int nShow = 1);

// FINDEXECUTABLE(): the program that opens cFile (relative to cFolder when it names no folder),
// written into cBuffer: the file itself when it is a program, else the desktop's opener. Answers 42
// on success, 2 when the file does not exist, 31 when no program opens it (cBuffer then "").
int FINDEXECUTABLE(std::string_view cFile, std::string_view cFolder, std::string& cBuffer);

// How SHELLEXE16 cuts its parameters into arguments (blanks separate, double quotes group and are
// dropped; an empty text gives none).
std::vector<std::string> splitParameters(std::string_view cParams);

}  // namespace frame
