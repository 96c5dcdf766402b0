// The backup program's knowledge of the products it serves and its process-wide run state: the
// product table, the product detection by program files, the data, report, company and temporary
// folders, the unattended switches and the error level of an unattended run.
//
// Every folder here is a Windows text relative to the program folder, which the framework start-up
// makes the current folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

// ---- Product table --------------------------------------------------------------------------------

inline constexpr int kAccounting = 1;  // letter C, "DREMTAL"
inline constexpr int kInvoicing = 2;   // letter F, "OLVARIN"
inline constexpr int kPayroll = 3;     // letter N, "QUISSET"

// The letter of a product number in archive and catalogue names: 1 C, 2 F, 3 N, 4 M, 5 T, 6 P, 7 E,
// 8 A, 9 O; a blank for any other number.
char productLetter(int product);
// The product word written into catalogues ("DREMTAL", "OLVARIN", "QUISSET"); "" for other numbers.
std::string productWord(int product);
// The product's name as the dialog title, the report and the messages show it ("Dremtal" ...).
std::string productDisplayName(int product);
// The two program files that select a product, in upper case.
std::vector<std::string> productPrograms(int product);
// The detected product: the first of accounting, invoicing and payroll whose program file is in the
// current folder; accounting when none is.
int detectProduct();

// The company table's field that holds the company name: 3 in payroll, else 2.
int companyNameField(int product);

// ---- Folders --------------------------------------------------------------------------------------

// The data folder: the first of "..\EMP\", "..\DBF\" holding VERSION.DBF, else ".\EMP\".
std::string chooseDataFolder();
// The report folder that goes with a data folder: ".\INF\" beside ".\EMP\", else "..\INF\".
std::string reportFolderFor(std::string_view dataFolder);
// A company's folder without final separator: ".\EMP" + code (accounting), "..\DBF" + code
// (invoicing), "..\EMP" + code (payroll), with each blank of the code written as "0" (" 2" lives in
// "..\DBF02"), the folder the data update made for it. The code is given as the company table stores
// it: a trailing blank is part of the folder's name ("2 " lives in "..\DBF20").
std::string companyFolder(int product, std::string_view code);
// The report folder of the whole-installation report item: ".\INF" in accounting, else "..\INF".
std::string productReportFolder(int product);
// The temporary folder of the archives, without final separator: "..\TMP" when it exists, else
// ".\TMP"; always ".\TMP" in accounting.
std::string temporaryFolder(int product);

// ---- Run state of the process -----------------------------------------------------------------------

// The product number of the run (default accounting); setting it also tells the __PRODUCT hook.
int productNumber();
void setProductNumber(int product);

// LCOMANDLINE(): the run is unattended ("/SILENCE").
bool LCOMANDLINE();
void setUnattended(bool unattended);
// CGETDIRECTORIO(): the folder given by "/OUT=", or "".
std::string CGETDIRECTORIO();
void setCommandLineFolder(std::string_view folder);
// NERRORLEVEL([level]): 1 by default; 2 no company to copy, 3 an unattended copy ended with errors,
// 4 the unattended destination could not be created.
int NERRORLEVEL();
int NERRORLEVEL(int level);

// Everything back to its start (tests).
void resetProductState();

// ---- Small routines of the main module --------------------------------------------------------------

// ASPLIT(text, separator): the pieces between separators, each trimmed, taken while the remaining
// text is not empty; the text unchanged as the only piece when the separator does not occur.
std::vector<std::string> ASPLIT(std::string_view text, std::string_view separator);
// CPRODUCTOENDIR(): the full path of the first invoicing, accounting or payroll program file in the
// program folder, or "".
std::string CPRODUCTOENDIR();
// CGETRELEASE([file]): the two characters after the first "_RELEASE_" of the file; "" when the file
// is missing, unreadable or has no marker.
std::string CGETRELEASE(std::optional<std::string> file = std::nullopt);
// ISRUNNING(pid): the process still runs.
bool ISRUNNING(int pid);

// The release number of this program in digits ("1"), from the framework's release marker.
std::string releaseNumber();

}  // namespace backup
