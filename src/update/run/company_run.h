// The per-company run both updates share: the destination's companies walked in the order of Empresa,
// each shown on the run's meters before its work, and the message of a completed run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

inline constexpr const char* kCompletedText = "Actualización Completada";

// The steps meter's text for the current Empresa record: CodEmp + " - " + Upper(AllTrim(cNombre)).
std::string companyStepText();

// A company's turn: it becomes the run's current company (the companies up to it count as done), the
// companies meter moves one on, the steps meter shows stepText at 0, and window messages run.
void showCompany(std::string_view code, std::string_view stepText);

// Runs one company's steps, its tables' descriptors kept open between their closes and opens
// (os/kept_descriptors.h) until the steps end, however they end; answers what the steps answer. A
// kept file whose close then fails is the run-time error of conversionFailed naming it.
bool companySteps(const std::function<bool()>& steps);

// Every record of the open Empresa in its order 1, as the walk starts: each is selected and current
// when `each` is called with its record number and code. The walk
// stops when Empresa is no longer open or the record cannot be reached, and when `each` answers false.
// Each company's `each` runs as companySteps.
void forEachCompany(const std::function<bool(std::uint32_t recno, const std::string& code)>& each);
// Inside forEachCompany: the code of the company after the one being walked, as listed when the
// walk began; nullopt for the last one and outside a walk.
std::optional<std::string> nextCompanyCode();

}  // namespace update
