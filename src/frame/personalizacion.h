// CPersonalizacion: the company's e-invoicing settings (portal, portal user and contract, how invoices
// are exported for mail and for the digital signature) read from its Claves record, and the
// electronic-invoice contact the full products build beside them.
//
// LCLAVES puts a new one in the slot behind OPERSONALIZACION on every load and a failed load empties
// the slot, so the settings of one company are never answered for another.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

class CPersonalizacion : public base::Object {
 public:
  std::string className() const override { return "CPERSONALIZACION"; }

  // New: a record built from the Claves record under cAlias (SetValores).
  static std::shared_ptr<CPersonalizacion> New(std::string_view cAlias);
  // SetValores: NPORTAL, NTIPOIDPOR, CUSERPORT, CCONTRPORT, NFORMATENV, NFORMATFIR and CFORMATFIR of the
  // record under cAlias into the seven settings (a field the table lacks leaves its setting alone).
  // Outside the 2011 update, the file organisation and terminal mode (hook LTERMINAL) it also builds
  // oContactoUBL anew through the hook CCONTACTOUBL (cAlias); a program without that hook keeps nil.
  void SetValores(std::string_view cAlias);

  double nPortal = 0;                               // e-invoicing portal
  std::string cContratoPort;                        // contract with the portal
  std::string cUserPort;                            // user at the portal
  double nTipoIdentificacionPortal = 0;             // how the company identifies itself at the portal
  double nFormatoExportacionEnvioEmail = 0;         // export format of invoices sent by mail
  double nFormatoExportacionFirmaDigital = 0;       // export format of digitally signed invoices
  std::string cFormatoExportacionFirmaDigital;      // its name
  base::Value oContactoUBL;                         // the electronic-invoice contact, nil when none
};
using CPersonalizacionPtr = std::shared_ptr<CPersonalizacion>;

// OPERSONALIZACION(): the settings of the current company, built once from CPATHDBF()'s Claves (opened
// through a silent view and closed again). nullptr while Claves cannot be opened: nothing is kept, so
// the next call tries again rather than answering empty settings as the company's.
CPersonalizacionPtr OPERSONALIZACION();
// Stores the settings LCLAVES built (nullptr empties the slot).
void setPersonalizacion(CPersonalizacionPtr settings);

}  // namespace frame
