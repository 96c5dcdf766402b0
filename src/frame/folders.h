// The folders of the current company and of temporary tables, and the accounting layout: accessors
// the view layer finds each table's folder with.
//
// Each accessor answers its value and, given an argument, stores it first. All start empty (.F. for
// the logicals). The programs set CPATHDBF to "..\DBF" + company code + "\"; the company settings
// load CCODEMP and CCODEMP2 from Claves.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// The current company's folder.
std::string CPATHDBF();
std::string CPATHDBF(std::string_view path);
// The folder of temporary tables; empty means the current folder.
std::string CPATHTMP();
std::string CPATHTMP(std::string_view path);
// The data folders of the first and second linked accounting company.
std::string CDBFCONTA();
std::string CDBFCONTA(std::string_view path);
std::string CDBFCONTA2();
std::string CDBFCONTA2(std::string_view path);
// The codes of the first and second linked accounting company.
std::string CCODEMP();
std::string CCODEMP(std::string_view code);
std::string CCODEMP2();
std::string CCODEMP2(std::string_view code);
// New accounting layout: no company code after the file names.
bool LNEWCONTA();
bool LNEWCONTA(bool on);
// Accounting layout: tables are "EMP" + CCODEMP() + "\" + name + CCODEMP().
bool LDREMTAL();
bool LDREMTAL(bool on);

// The company code as the company's folders carry it: each blank written as "0", so " 2" lives in
// DBF02 (EMP02 in accounting and payroll), "2 " in DBF20 and "A " in DBFA0. The code is taken as the
// company table stores it, trailing blanks included. The products and the data update name a
// company's folder by this rule; every program that looks for a company's files uses it too.
std::string companyFolderCode(std::string_view code);

void resetFolders();

}  // namespace frame
