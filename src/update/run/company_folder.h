// The company folders of the destination: the old ones moved aside (or deleted with "/D") before the
// run, and a new one built for each company from the destination's templates (COPIAEMP).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The folder of a company: "DBF" + the code with each blank written as "0" (" 1" lives in DBF01).
std::string companyFolderName(std::string_view code);

// The common tables that never belong in a company folder (erased after the templates are copied).
const std::vector<std::string>& commonTables();

// BORRAREMPRESASDESTINO / RENOMBRADIRECTORIOSDESTINO: every entry of the destination's root whose
// name, trimmed and upper-cased, begins with "DBF" and is longer than four characters is deleted
// with its contents (deleteSwitch) or moved to "_" + name, with further "_" in front while the root
// holds that name. DBF itself and four-character names such as DBF1 stay.
void BORRAREMPRESASDESTINO(std::string_view destination);
void RENOMBRADIRECTORIOSDESTINO(std::string_view destination);
// BORRAREMPRESADESTINO: deletes one old company folder of the destination's root with everything in
// it; an entry that is not a folder is left alone (false).
bool BORRAREMPRESADESTINO(std::string_view destination, std::string_view name);

// COPIAEMP(cCode): builds the company folder of the destination from its templates (each table with
// its memo file), with the origin company's BMP and F64 files; the common tables, browse layouts
// and access maps are erased from it. The printer tables of the origin are rebuilt in the
// destination's common folder first (through ACTUALIZAPRINTER, when the program has it), so that
// every company folder, the first one's included, takes them with the templates. The steps meter
// follows each file. A folder or a copy the disk refused (full, read-only, without permission) stops
// the run once every copy has ended: its cause is shown (frame/write_failure.h) and the run-time
// error "Create error" names the file (diskWriteFailed); a folder that is not there otherwise leaves
// its copies failed without a message.
bool COPIAEMP(std::string_view code);

// The copies of the next company's folder (code; none: nothing), made by helper threads while the
// current company is updated; that company's COPIAEMP takes what is still as it would copy it and
// copies the rest. Only a folder not there yet is made ahead. Copies ahead of another company than
// the one COPIAEMP is asked for, or dropped (dropCopiesAhead), are removed whole.
void startCopiesAhead(const std::optional<std::string>& code);
void dropCopiesAhead();

}  // namespace update
