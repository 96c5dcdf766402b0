// PARCHE2005R01: the links between rectifying invoices and the invoices they correct, as releases
// 2005 R01 and R02 left them, put right for the current company.
#pragma once

#include <string_view>

namespace update2011 {

// For clients (FacRec over FacCliT) and then suppliers (FacRecP over FacProT) of the company folder:
// links that point to the wrong kind of rectifying invoice take the one of the nearest earlier
// link; later links to the same corrected invoice are removed; each corrected invoice records its
// rectifying invoice in CNUMFACREC.
bool PARCHE2005R01(std::string_view companyFolder);

}  // namespace update2011
