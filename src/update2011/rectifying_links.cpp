/*
 * Repairs one company's link tables in three passes over the same open table, clients first and
 * then suppliers. The order matters: wrong links are overwritten before duplicates go, so the link
 * that survives for an invoice already holds its repaired value when it is copied to the invoice.
 * Failures are gathered into one result and do not undo what was already written.
 */
#include "update2011/rectifying_links.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "update/conversion/update_routines.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

std::string right(std::string_view text, std::size_t n) {
  const std::string trimmed = base::trim(text);
  return trimmed.size() <= n ? trimmed : trimmed.substr(trimmed.size() - n);
}

// A field that cannot be read or is not text gives an empty string.
std::string textOf(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

struct Side {
  const char* links;
  const char* invoices;
  bool clients;
  std::size_t width;
  // A link whose rectifying invoice is of the wrong kind, and one that may lend its value.
  bool wrong(const std::string& cFacRec) const { return clients ? cFacRec.starts_with("C") : !cFacRec.starts_with("R"); }
};

bool patch(std::string_view folder, const Side& side) {
  const std::string prefix(folder);
  if (!frame::LNETUSE(prefix + side.links, true, 2, "ENLACES")) return false;
  dbf::WorkArea& links = *dbf::currentArea();
  (void)links.setOrderNumber(0);
  // Each later step puts its call before "&& ok", so it still runs after an earlier failure.
  bool ok = true;

  // 1. Links of the wrong kind take the nearest earlier good one.
  std::string lastGood;
  // Wrong links met before the first good one stay as they are.
  bool haveGood = false;
  for (links.goTop(); !links.eof(); links.skip()) {
    const std::string cFacRec = textOf(links, "CFACREC");
    if (!side.wrong(cFacRec)) {
      lastGood = cFacRec;
      haveGood = true;
    } else if (haveGood) {
      // For clients, R1, C5, C6 in record order become R1, R1, R1, since a replaced link never
      // changes lastGood.
      ok = links.fieldPut("CFACREC", Value(lastGood)) && ok;
    }
  }
  // 2. One link per corrected invoice: the first.
  std::vector<std::string> seen;
  for (links.goTop(); !links.eof(); links.skip()) {
    const std::string cAbono = textOf(links, "CABONO");
    if (std::find(seen.begin(), seen.end(), cAbono) != seen.end()) {
      ok = links.deleteRecord() && ok;
    } else {
      seen.push_back(cAbono);
    }
  }
  ok = links.pack() && ok;

  // 3. Each corrected invoice records its rectifying invoice.
  if (frame::LNETUSE(prefix + side.invoices, true, 2, "FACTURAS")) {
    dbf::WorkArea& invoices = *dbf::currentArea();
    (void)invoices.setOrderNumber(1);
    for (links.goTop(); !links.eof(); links.skip()) {
      const std::string cAbono = textOf(links, "CABONO");
      const std::string cFacRec = textOf(links, "CFACREC");
      if (cAbono.empty()) continue;
      // With width 7, "A00001234" seeks "A0001234": the first character, then the last seven.
      if (invoices.seek(Value(cAbono.substr(0, 1) + right(cAbono, side.width)), false)) {
        ok = invoices.fieldPut("CNUMFACREC", Value(cFacRec.substr(0, 1) + "/" + right(cFacRec, side.width))) && ok;
      }
    }
    ok = invoices.commit() && ok;
    dbf::closeArea(invoices.number());
  } else {
    ok = false;
  }
  ok = links.commit() && ok;
  dbf::closeArea(links.number());
  return ok;
}

}  // namespace

bool PARCHE2005R01(std::string_view companyFolder) {
  // Both calls finish before the results are combined, so a failure for clients does not skip
  // suppliers.
  const bool clients = patch(companyFolder, {"FacRec", "FacCliT", true, static_cast<std::size_t>(NLENNUMFACCLI())});
  const bool suppliers = patch(companyFolder, {"FacRecP", "FacProT", false, 7});
  return clients && suppliers;
}

}  // namespace update2011
