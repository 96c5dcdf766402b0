// The small routines the conversion steps call: Spanish account control digits and the IBAN built
// from them, euro values of rates, the identification type of a tax number, look-ups and code
// generators of the master files, number widths of invoices and tickets, file moves and copies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace update {

// ---- Bank accounts ------------------------------------------------------------------------------

// CIBAN: country + IBAN check digits + entity + office + account control digits + account, each part
// padded on the left with blanks to its width (4, 4, 10, 2); "" when entity, office or account is
// empty. A blank or any other character that is not a digit counts as 0 in the account digits.
std::string CIBAN(std::string_view entity, std::string_view office, std::string_view account,
                  std::string_view country = "ES");
// CDIGITOCONTROLIBAN: the ISO 7064 MOD 97-10 check digits of the account and country.
std::string CDIGITOCONTROLIBAN(std::string_view entity, std::string_view office, std::string_view account,
                               std::string_view country = "ES");
// CDIGITOCONTROL: the two control digits of a Spanish account; two blanks when not forced and all
// three parts are empty.
std::string CDIGITOCONTROL(std::string_view entity, std::string_view office, std::string_view account,
                           bool force = false);
// SUPERMOD: the remainder of the number a digit text writes, divided by n, digit by digit so that
// texts longer than any number type are fine.
int SUPERMOD(std::string_view digits, int n);

// ---- Currencies and tax numbers -----------------------------------------------------------------

// NVALEURO: rnd(rate / 166.386, 6); 0 for "PTS" and 1 for "EUR" whatever the rate.
double NVALEURO(double rate, std::string_view currency);
// The update's own conversion factor of a document (alias): in a euro company (Claves.cCodDivEmp),
// 1 / nTasaConv (20 decimals; 1 for a zero rate) for a euro-zone currency of Divisas, else the
// document's nValEuro99 (or nValEuro); in any other company the document's nValDiv.
double documentFactor(std::string_view alias);
// NCLAVEIDEN: 2 for a tax number of another member state of the European Union, else 1.
int NCLAVEIDEN(std::string_view taxNumber);

// ---- Look-ups and codes of the master files -------------------------------------------------------

// CGETPROV: cCodProv of the first province (alias Provincias) whose name matches, else "0028". The
// selected area is kept.
std::string CGETPROV(std::string_view name);
// CCODAGE: the next code letter + two digits free in the alias Agentes; letter and number keep the
// values reached (E99 taken gives F01).
std::string CCODAGE(char& letter, int& number);
// NPRECIO: the price of the kind wanted (1 net, else VAT-inclusive), worked out from the other
// one with the article's VAT when the origin entered prices the other way.
double NPRECIO(int kind, double net, double vatIncluded, bool throughPriceTable = false);
// NPOSEMP: the position of an employee code among the origin's old employees, or 1.
int NPOSEMP(std::string_view code);
// STOCKS: a stock record (alias Stocks) for the current old article (alias ArtAnt) in warehouse
// "AL" + n; nothing for a quantity of 0.
bool STOCKS(double quantity, int warehouse);
// The keys of an order of a table of the origin (a path without extension), built from its records:
// the key expression evaluated on every record SET DELETED shows, sorted. Built once per run per
// table and key (the origin is only read while a run lasts); none when the table is missing or
// cannot be opened (after its message). What the origin's index file holds is not used: it may lack
// the tag, or be gone.
const std::vector<std::string>& originOrderKeys(const std::string& table, std::string_view keyExpression);
// LMOVIMENDOCUMENTOS: .T. when a line of AlbProL, FacProL or CabProd of the folder names the article:
// a seek in each table's order 2 ("cRef", "Upper( cRef )", "cRef"), the order built from the table.
bool LMOVIMENDOCUMENTOS(std::string_view reference, std::string_view folder);
// INITPROP / APROPERTY: the twelve-value descriptor of the two properties of a family of articles.
base::Value INITPROP();
bool APROPERTY(base::Value& descriptor, std::string_view family, std::string_view familiesAlias,
               std::string_view propertiesAlias);

// ---- Texts, widths and files ----------------------------------------------------------------------

// CSUMASEGUNDOS: "hh:mm:ss" plus seconds (hours not reduced to a day).
std::string CSUMASEGUNDOS(std::string_view time, double seconds);
// CCLAVE: the word of the text that begins at the 1-based position, up to the next blank.
std::string CCLAVE(std::string_view text, int start);
// NLENNUMFACCLI / NLENNUMTICKETS: the widths of client invoice and ticket numbers in keys.
int NLENNUMFACCLI(int kind = 0);
int NLENNUMTICKETS(int kind = 0);
// MOVEFILE: moves or renames a file or folder; non-zero when it was moved.
int MOVEFILE(std::string_view from, std::string_view to);
// COPIAFICH / BORRAFICH: copy (overwriting) or erase a file, then let window messages run.
bool COPIAFICH(std::string_view from, std::string_view to);
bool BORRAFICH(std::string_view path);
// PRODUCTNAME: "Olvarin". PRODUCTVERSION: the trimmed VERSION of root + the version table, opened
// exclusively once and closed; "" when it cannot be opened.
std::string PRODUCTNAME();
std::string PRODUCTVERSION(std::string_view root, std::string_view versionTable);

// Registers the routines above by name.
void registerUpdateRoutines();

}  // namespace update
