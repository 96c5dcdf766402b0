// The per-company updaters of the 2012 release. CActualizaEmpresa holds the mechanics every release
// shares (which tables changed their structure, the template copied in, the old copy kept as "X" +
// name until its records are back, the meters); each release is a subclass that refills its tables
// (ActualizaTabla) and makes its general pass (ProcesoGeneral). CActualizaR02 is the 2012 release 02.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace update2012 {

// The day the VAT rates changed (16 → 18, 7 → 8).
inline const base::Date kNewRatesDay = base::makeDate(2010, 7, 1);

// The rate of a document line or order dated `day`, from the rate of its VAT type: the rates of the
// period the document belongs to (7 or 8 and 16 or 18 follow the date); any other rate unchanged.
double rateOfPeriod(double rate, base::Date day);

class CActualizaEmpresa {
 public:
  // cTextoMtr: what the steps meter shows for the company (its code and name), to which the table
  // being updated is added. The meter is the company's turn's (update::stepsProgress()): in a worker
  // its changes go to the program's dialog; outside a run nothing shows them.
  CActualizaEmpresa(std::vector<std::string> aFicheros, std::string_view cCodEmp, std::string_view cRoot,
                    std::string cTextoMtr = {}, bool lMetodoInsert = true, bool lTomaTiempos = false);
  virtual ~CActualizaEmpresa() = default;

  // Whether the template of cFile has more fields than the company's copy (.F. without a copy or a
  // template), or a copy kept by a run cut short is still there ("X" + cFile): that run's refill did
  // not end, so the company's table (fresh from the template, half refilled, or not yet copied) is
  // not updated whatever its structure.
  bool HayQueActualizar(std::string_view cFile) const;
  // The company's cFile kept as "X" + cFile (unless a copy is left from an interrupted run) and the
  // template copied in its place. .F. when nothing needs doing or the old copy could not be kept. A
  // keep or a copy the disk refused (full, read-only, without permission) stops the run once the old
  // table is back, showing the cause (update::diskWriteFailed).
  bool CopiaFichero(std::string_view cFile);
  // Erases the kept copy and its index; one that cannot be erased is a write error (run-time error):
  // left behind, it would be refilled from again by a later run.
  void BorraFichero(std::string_view cFile);
  // Every file in turn, then the general pass.
  void Actualizar();
  // One file: kept, refilled, and the kept copy erased once its records are back. When the refill
  // fails the company's table is put back as it was.
  bool Actualiza(std::string_view cFile);
  virtual bool ActualizaTabla(std::string_view cFile) = 0;
  virtual void ProcesoGeneral() = 0;
  void SetMtr(std::string_view cFile, bool lNoStep = false);
  int GetMtr() const { return nMtr; }

  const std::string cPathDbfXX;  // the company folder, with its final "\"
  const std::string cPathDbf;    // the common folder
  const std::string cPathInf;    // the report folder
  const std::vector<std::string> aFicheros;
  const std::string cPrefijo = "X";
  const std::string cCodEmp;
  const bool lMetodoInsert;
  const bool lTomaTiempos;

 protected:
  int nMtr = 0;
  std::string cTextoMtr;
};

class CActualizaR02 : public CActualizaEmpresa {
 public:
  using CActualizaEmpresa::CActualizaEmpresa;

  // PedProT: refilled from the kept copy; the carriage VAT of each order from its supplier, in the
  // rates of the order's period.
  bool ActualizaTabla(std::string_view cFile) override;
  // Browse layouts, barcode kinds, VAT of purchase lines, supplier VAT modes and the line tags.
  void ProcesoGeneral() override;
};

// The layouts of the users' browses live in the common folder, which every company shares: a
// company's general pass hands their change to its turn (update::CompanyTurn::callShared), which the
// walk makes in the program at the company's end. Registered once by the program.
void registerSharedLayoutChange();

}  // namespace update2012
