// Company and temporary folders, the accounting layout (contract in folders.h).
#include "frame/folders.h"

namespace frame {

namespace {

struct Folders {
  std::string pathDbf;     // CPATHDBF
  std::string pathTmp;     // CPATHTMP
  std::string dbfConta;    // CDBFCONTA
  std::string dbfConta2;   // CDBFCONTA2
  std::string codEmp;      // CCODEMP
  std::string codEmp2;     // CCODEMP2
  bool newConta = false;   // LNEWCONTA
  bool dremtal = false;    // LDREMTAL
};

Folders& folders() {
  static Folders f;
  return f;
}

}  // namespace

std::string CPATHDBF() { return folders().pathDbf; }
std::string CPATHDBF(std::string_view path) { return folders().pathDbf = std::string(path); }
std::string CPATHTMP() { return folders().pathTmp; }
std::string CPATHTMP(std::string_view path) { return folders().pathTmp = std::string(path); }
std::string CDBFCONTA() { return folders().dbfConta; }
std::string CDBFCONTA(std::string_view path) { return folders().dbfConta = std::string(path); }
std::string CDBFCONTA2() { return folders().dbfConta2; }
std::string CDBFCONTA2(std::string_view path) { return folders().dbfConta2 = std::string(path); }
std::string CCODEMP() { return folders().codEmp; }
std::string CCODEMP(std::string_view code) { return folders().codEmp = std::string(code); }
std::string CCODEMP2() { return folders().codEmp2; }
std::string CCODEMP2(std::string_view code) { return folders().codEmp2 = std::string(code); }
bool LNEWCONTA() { return folders().newConta; }
bool LNEWCONTA(bool on) { return folders().newConta = on; }
bool LDREMTAL() { return folders().dremtal; }
bool LDREMTAL(bool on) { return folders().dremtal = on; }

std::string companyFolderCode(std::string_view code) {
  std::string folderCode(code);
  for (char& c : folderCode)
    if (c == ' ') c = '0';
  return folderCode;
}

void resetFolders() { folders() = Folders{}; }

}  // namespace frame
