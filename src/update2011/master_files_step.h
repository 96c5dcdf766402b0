// The second conversion step of a company (MAESTROS): agents, clients with their addresses and
// bank accounts, suppliers, warehouses, articles with stock and prices, bar codes, kits, staff,
// production, price templates, special prices, carriers, promotions, calls, routes and their
// export tables, inventories, the document-management index and the e-invoicing platforms.
#pragma once

#include <string>
#include <vector>

namespace update2011 {

// MAESTROS(cDestinationCompany, cOriginCompany): folders with their final separator.
void MAESTROS(const std::string& destinationCompany, const std::string& originCompany);

// The agent codes given to the employees of a point-of-sale origin (originEmployees().agents), in
// the order of the old employee codes (originEmployees().oldCodes).
const std::vector<std::string>& employeeAgents();

// Registers MAESTROS by name (called by registerConfigurationSteps).
void registerMasterFilesStep();

}  // namespace update2011
