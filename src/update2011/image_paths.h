// PROCESOSRUTAS: the image references of articles, families, agents, payment methods and picture
// lines of the print formats move into the company's document folder, and two folders the old
// releases kept in their settings (the bank link's and the Zudev one) become remembered folders of
// the company.
#pragma once

#include <string>

namespace update2011 {

// PROCESOSRUTAS(cDestinationCompany, cCompanyCode): the folder with its final separator.
void PROCESOSRUTAS(const std::string& destinationCompany, const std::string& companyCode);

}  // namespace update2011
