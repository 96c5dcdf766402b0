// Routines the data updates and the products share around commercial documents: the widths of
// invoice and ticket numbers in index keys, the advance-payment test of an article, the header-lines
// test, the latest due date of an invoice's receipts, record copies between tables, column search,
// the images folder, the running program's folder, the removal of corrupt leading records and the
// header check of a table file.
#pragma once

#include <string>
#include <string_view>

#include "base/date.h"
#include "base/value.h"

namespace frame {

// NLENNUMFACCLI(): 9, the width of customer invoice numbers in keys.
int NLENNUMFACCLI();
// NLENNUMFACIMPRDOC(): 9 for the document kinds " 5" and " 6" (customer invoices and receipts), else 7.
int NLENNUMFACIMPRDOC(std::string_view cKind);
// NLENNUMTICKETS(): 9 for the ticket kinds 0 and 1, else 0.
int NLENNUMTICKETS(int nKind = 0);

// LANTICIPO(): the article's LANTICIPO flag, found by order 1 of cAlias (.F. when the article or the
// alias is not there; order and record put back). With lMsg, titled "Atención !":
//   lRefuseAdvance and an advance      "El " + TXT_ARTICUL + " es un anticipo." (with
//                                      lClientDocsOnly followed by "Sólo se pueden introducir
//                                      anticipos" and "en documentos de clientes", each on a new line);
//   not lRefuseAdvance and no advance  TXT_ARTICUL + " no es un anticipo."
// TXT_ARTICUL is the product's word for an article, a routine the product registers ("artículo" while
// none does).
bool LANTICIPO(const base::Value& cArticle, std::string_view cAlias, bool lMsg = false, bool lRefuseAdvance = false,
               bool lClientDocsOnly = false);

// LMATRIZ(): whether cLines has rows for the current header of cHeader: a seek in cLines's order of
// CSERIE + NNUMFAC as a number text of width 9 (customer documents, whose header has no CCODPRO) or 7
// (supplier documents) + CCONTADOR. .F. when either alias is not open.
bool LMATRIZ(std::string_view cHeader, std::string_view cLines);

// DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR(): the latest DFECVCTO of the receipts of one invoice in cAlias
// (order 1, key cSerie + nNumber in width 7 for suppliers, else 9, while CSERIE and NNUMFAC match);
// the empty date when there are none. Order and record put back.
base::Date DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR(std::string_view cAlias, std::string_view cSerie, double nNumber,
                                                 bool lSupplier = false);

// RECCOPY(): the record copy of cFrom's current record written by position into the current record of
// the current table, stamped with the user and time. .T. unless the table refused a value or the stamp
// (ACAMPOSGRABA's answer); nothing to copy from is no failure.
bool RECCOPY(std::string_view cFrom);

// ASCANCOL(): the first (1-based) row of aRows whose column nCol is exactly xValue; 0 when none.
int ASCANCOL(const base::Value& aRows, const base::Value& xValue, int nCol);

// FILEVERCONT(): "".
std::string FILEVERCONT();

// CPATHIMAGES(): the images folder of a company: the current folder with its last three characters
// (the "EXE") replaced by "DBF" + the company code (default CCODEMPRESA()) padded on the left with "0"
// to 2 characters + "\IMAGES\"; created when missing.
std::string CPATHIMAGES(const base::Value& cCompany = {});

// CURDIRS(): the running program's folder, without its final backslash.
std::string CURDIRS();

// BORRACORRUPTOS(): opens cPath + cFile exclusively in a new work area, creates the tag cTag on cKey
// (INDEXDATA, else the engine directly, without a condition) and, from the top of order 1, deletes
// records while the first record not yet deleted has 0 in cField; closes. .F. when the table does not
// open or the tag cannot be made.
bool BORRACORRUPTOS(std::string_view cPath, std::string_view cFile, std::string_view cTag, std::string_view cKey,
                    std::string_view cField);

// LCHKRECCOUNTFILE(): whether a table file's header agrees with its size: the record count (bytes 5 to
// 8, little-endian) equals the integer part of (file size - header length (bytes 9 and 10)) / record
// length (bytes 11 and 12); the end-of-file byte does not count. .F. when the file cannot be read,
// is shorter than a header, or declares a record length of 0 (no size agrees with such a header).
bool LCHKRECCOUNTFILE(std::string_view cFile);

}  // namespace frame
