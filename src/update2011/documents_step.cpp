// The documents step (PROCESOS), table by table in the order they are converted.
//
// Sections:
//   1. Helpers: folders, look-ups of the company's converted master files, units of old lines
//   2. The recurring fixes of documents, by letter of the release they mend
//   3. Stock movement history and supplier orders
//   4. Supplier delivery notes
//   5. Supplier invoices
//   6. Client quotes
//   7. Client orders (also those received over the internet)
//   8. Client delivery notes
//   9. Client invoices
//  10. Receipts, groupings, remittances and returned payments
//  11. Agent settlements, work reports and production orders
//  12. Rectification links, guarantees, warehouse entry, bar-code masks and VAT breakdowns
//  13. The step and its registration
//
// Every table is described as a TableConversion: its tags, its source and the fixes tied to the
// release flags the origin lacks. The master files (articles, clients, suppliers, bar codes) and the
// currencies are already converted when this step runs; the fixes read them from the destination.
#include "update2011/documents_step.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/document_routines.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update2011/configuration_step.h"
#include "update2011/conversion_support_p.h"
#include "update2011/stock_dates.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using namespace support;

// =====================================================================================================
// 1. Helpers
// =====================================================================================================

using Folders = StepFolders;

// The width of client invoice numbers in keys, as a text to write keys with.
std::string clientWidth() { return std::to_string(NLENNUMFACCLI()); }

// A table a Windows origin refills by name when it has it (emptied only then).
TableConversion windowsWhenOriginHasIt(const char* table, std::vector<IndexTag> tags) {
  TableConversion c = conversionOf(table, std::move(tags));
  c.scope = Scope::Windows;
  c.zapOnlyWithSource = true;
  // The caller gets a plain description that it may still change before convert runs: history sets
  // keepTemplate on it, and the LinProd conversion swaps the refill for a map of its own.
  return c;
}

// A text of a DOS table whatever its type there ("17" for 17 or "17").
std::string dosText(dbf::WorkArea& o, const char* name) {
  // A missing field comes back nil, which is neither number nor text, so it ends as an empty text.
  // A numeric 17 becomes "17" once the blanks around its digits are trimmed, and a text " 17 "
  // gives the same result.
  const Value v = field(o, name);
  return v.isNumber() ? base::allTrim(base::str(v.number())) : base::allTrim(v.textOr(""));
}

// The DOS code of a client or a supplier: "00" and the old number padded left with "0" to four.
DosField dosCode(std::string name, const char* dosField) {
  // Example: an old number 17 becomes "0017" and then "000017". A missing or blank field gives
  // "000000", not an empty code. clientOf in the invoice headers builds its look-up key the same
  // way, so the two must change together.
  return computed(std::move(name), [dosField](dbf::WorkArea& o) { return Value("00" + base::padL(dosText(o, dosField), 4, '0')); });
}

// An old reference in capitals.
DosField upperRef(std::string name, const char* dosField) {
  // The capitals are made with the old code page's rules because the text has not yet been turned
  // into the Windows one at this point. articleDescription and articleVat capitalise the reference
  // the same way before looking it up, so the stored reference and the look-up key stay equal.
  return computed(std::move(name), [dosField](dbf::WorkArea& o) { return Value(base::oemUpper(text(o, dosField))); });
}

// A key field as the maps below keep it: a text without its trailing blanks, a number as digits.
std::string keyText(const Value& v) {
  // Keys built for a map and keys used to search it must both pass through here. A numeric 12 and
  // a text "12  " both become "12", but leading blanks of a text are kept, so "  7" and "7" are
  // different keys. A nil value gives an empty key.
  return v.isNumber() ? base::allTrim(base::str(v.number())) : base::rTrim(v.textOr(""));
}

// The records of a converted table of the company, read once into a map by their key, for the
// look-ups of the fixes (the table is closed again at once). A record keeps the few fields asked
// for, by the names the caller gave (literals, which outlive the map), in a plain row: a map of its
// own per record cost an allocation per field for every record of the table.
using RecordValues = std::vector<std::pair<const char*, Value>>;
using KeyOf = std::function<std::string(dbf::WorkArea&)>;
// Declared ahead of its definition because the one-field overload just below forwards to it.
std::map<std::string, RecordValues, std::less<>> readByKey(const std::string& path, const KeyOf& keyOf,
                                                           std::initializer_list<const char*> fields, bool origin);

// The same keyed by one field.
std::map<std::string, RecordValues, std::less<>> readByKey(const std::string& path, const char* keyField,
                                                           std::initializer_list<const char*> fields, bool origin) {
  // keyText is also what the Value overload of lookUp applies to its key, so a caller can search
  // with the raw field of its own record, whatever trailing blanks that field carries.
  return readByKey(path, [keyField](dbf::WorkArea& t) { return keyText(field(t, keyField)); }, fields, origin);
}

// A key made of several fields (series and number of invoices and receipts).
std::map<std::string, RecordValues, std::less<>> readByKey(const std::string& path, const KeyOf& keyOf,
                                                           std::initializer_list<const char*> fields, bool origin) {
  // The map comes back empty when the table does not open. Look-ups then find nothing, and each
  // fix either leaves its field alone or writes its own fallback, just as for a single unknown
  // key.
  std::map<std::string, RecordValues, std::less<>> all;
  // Opening a table makes it the current area. That is why the fixes select their own table again
  // after calling this and before they walk it. The destination is opened exclusively, the origin
  // for reading, and the same alias serves both because the table is closed again on return.
  HeldTable table = origin ? HeldTable::origin(path, "DocLookup") : HeldTable::destination(path, "DocLookup");
  if (!table.isOpen()) return all;
  dbf::WorkArea& t = table.area();
  (void)t.setOrderNumber(0);
  // A plain loop is enough here: nothing is written, so no record can change place during the
  // walk. With order 0 the records come in their physical order, which decides which of two
  // records with the same key is kept.
  for (t.goTop(); !t.eof(); t.skip()) {
    RecordValues values;
    values.reserve(fields.size());
    // A field the table lacks is stored as nil under its name. A look-up then returns a present
    // but nil value, which put ignores, whereas an unknown key returns nullopt and lets the
    // caller's value_or fallback be written. The two cases end differently in the converted
    // record.
    for (const char* name : fields) values.emplace_back(name, field(t, name));
    // emplace keeps the first record of a key, so later duplicates are ignored. The commissions
    // map in serviceNumbersFix assigns instead and keeps the last one.
    all.emplace(keyOf(t), std::move(values));
  }
  return all;
}

// Series and number of an invoice as the maps keep it.
std::string invoiceKey(dbf::WorkArea& t) { return text(t, "cSerie") + "/" + keyText(field(t, "nNumFac")); }

// A value of a record found in such a map; nullopt when there is no record of that key.
std::optional<Value> lookUp(const std::map<std::string, RecordValues, std::less<>>& map, const std::string& key, const char* name) {
  auto record = map.find(key);
  if (record == map.end()) return std::nullopt;
  for (const auto& [field, value] : record->second) {
    // The comparison respects capitals, so a name must be spelled just as it was given to
    // readByKey: asking for "nDpp" in rows read with "nDPP" finds nothing and looks the same as an
    // unknown key. A row holds a handful of fields, so a linear search is enough.
    if (std::strcmp(field, name) == 0) return value;
  }
  return std::nullopt;
}

// For keys of one field. Keys joined from several fields, such as series and number, are already
// texts and go to the overload above untouched, so they must have been built by the same function
// that filled the map.
std::optional<Value> lookUp(const std::map<std::string, RecordValues, std::less<>>& map, const Value& key, const char* name) {
  return lookUp(map, keyText(key), name);
}

// The units rule of the origins that kept quantities and units apart (the origin's units mode and
// flag, read with its settings).
double unitsQuantity(double quantity, double units) {
  // Example with quantity 2 and units 6: without the units flag, or in mode 1, the result is 2; in
  // mode 3 it is 2 * 6 = 12; in any other mode the quantity is left out and the result is 1 * 6 =
  // 6.
  const OriginSettings& s = originSettings();
  if (!s.unitsFlag || s.unitsMode == 1) return quantity;
  return (s.unitsMode == 3 ? quantity : 1) * units;
}
// The counterpart of unitsQuantity for the units field. With quantity 2 and units 6, mode 1 keeps
// 6, while the other modes store 2, the origin's quantity, because the units have already gone
// into the converted quantity. Without the flag the current value stays.
double unitsUnits(double firstQuantity, double units, double current) {
  const OriginSettings& s = originSettings();
  if (!s.unitsFlag) return current;
  return s.unitsMode == 1 ? units : firstQuantity;
}

// (D) Lines of an old Windows origin: a point-of-sale origin gives only the named fields (its size
// becomes the first property); any other is copied by position. Then the quantities come from the
// origin through the units rule.
void oldWindowsLines(TableConversion& c, std::initializer_list<const char*> pointOfSaleFields,
                     std::initializer_list<const char*> quantities) {
  // Nothing is changed for an origin that has the LVERWIN flag or is not a Windows one: the
  // description keeps the refill it came with, and a DOS origin gets its own map from the caller
  // afterwards.
  if (releaseFlag("LVERWIN") || !isWindowsOrigin()) return;
  if (LORIGENTPV()) {
    // In this refill a destination field gets a value through the map alone, so a field of the
    // line that should survive has to be named by the caller or added below. The quantities are
    // left out of the callers' lists because they are added with the units rule.
    c.refill = Refill::ByMap;
    for (const char* name : pointOfSaleFields) c.originMap.push_back(from(name, name));
    c.originMap.push_back(from("cProp1", "cTalla"));
  } else {
    c.refill = Refill::ByPosition;
  }
  // The first quantity in the list is the one the units are taken from, so the list must not be
  // empty and its order matters. Order lines give nCanPed before nCanEnt, which makes the ordered
  // quantity, not the delivered one, the source of nUnidades.
  const std::string first = *quantities.begin();
  for (const char* name : quantities) {
    // Both operands are read from the origin record. The entry for nUnidades added further down
    // therefore cannot influence the quantities, whichever of them is stored first.
    c.originMap.push_back(computed(name, [name = std::string(name)](dbf::WorkArea& o) {
      return Value(unitsQuantity(number(o, name), number(o, "nUnidades")));
    }));
  }
  // Without the units flag no entry is added for nUnidades. With it the entry is needed even in
  // mode 1, where the value does not change, because the point-of-sale lists do not name nUnidades
  // and a refill by map would otherwise leave it unset.
  if (originSettings().unitsFlag) {
    c.originMap.push_back(computed("nUnidades", [first](dbf::WorkArea& o) {
      return Value(unitsUnits(number(o, first), number(o, "nUnidades"), number(o, "nUnidades")));
    }));
  }
}

// A point-of-sale origin without its version table marked gifts on the document: the lines of a gift
// document given at a full discount are its gifts. Every such line is marked, wherever it stands
// among the document's lines.
void giftLines(TableConversion& c, const Folders& f, const char* header, KeyOf documentOf) {
  // The conditions are settled while the conversion is being described, so for other origins the
  // fix is never added. Callers must call this after assigning their list of fixes, because that
  // assignment replaces whatever was in it.
  if (releaseFlag("LVERWIN") || !isWindowsOrigin() || !LORIGENTPV()) return;
  c.fixes.push_back({"", [f, header = std::string(header), documentOf](dbf::WorkArea& t) {
                       // The same key function is applied to the header records here and to the
                       // lines below. It may therefore use only fields that both tables carry
                       // under the same names, such as nNumPed, or cSerie with nNumFac.
                       const auto headers = readByKey(f.company + header, documentOf, {"lRegalo"}, false);
                       (void)dbf::selectArea(t.number());
                       forEachRecord(t, [&] {
                         // A line is a gift only at exactly 100 percent discount; a line of a gift
                         // document at 99 percent stays unmarked.
                         if (number(t, "nDto") != 100) return;
                         // A line whose header is not found, and a header table without lRegalo,
                         // both count as no gift. The mark is only ever set here, never cleared,
                         // so a line that already has it keeps it.
                         if (lookUp(headers, documentOf(t), "lRegalo").value_or(Value(false)).logicalOr(false)) {
                           (void)put(t, "lRegalo", Value(true));
                         }
                       });
                     }});
}
// Gives the key function for documents identified by a single field. The name is copied into the
// function because it is called later, when the fixes run on the converted table.
KeyOf byField(const char* name) {
  return [name = std::string(name)](dbf::WorkArea& t) { return keyText(field(t, name)); };
}

// =====================================================================================================
// 2. Recurring fixes
// =====================================================================================================

enum class Side { Client, Supplier };

// (A) Old Windows origins kept no currency on client documents (pesetas); supplier orders and delivery
// notes take the rate of their currency.
TableFix currencyFix(Side side, const Folders& f) {
  // euroFix works out the euro value from cCodDiv and nValDiv, so where a list has both fixes this
  // one stands first. Swapping them would compute nValEuro from the currency and rate as the
  // record had them before this fix.
  return {"LVERWIN", [side, f](dbf::WorkArea& t) {
            if (side == Side::Client) {
              forEachRecord(t, [&] {
                (void)put(t, "cCodDiv", Value("PTS"));
                (void)put(t, "nValDiv", Value(1));
              });
              return;
            }
            // The rates come from the company's converted Divisas, read once when the fix runs.
            // Reading it moves the current area, hence the selection of the document table before
            // the walk.
            const auto rates = readByKey(f.company + "Divisas", "cCodDiv", {"nValDiv"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              // A currency code that Divisas does not have leaves the rate of the document as it
              // was; it is not reset to 1 or 0.
              if (auto rate = lookUp(rates, field(t, "cCodDiv"), "nValDiv")) (void)put(t, "nValDiv", *rate);
            });
          }};
}

// Where a document's nIvaPortes comes from. None leaves the field alone (supplier orders,
// receipts, returned payments), Carried writes the single company value held by companyTurn(), and
// FromSupplier looks up the supplier of each document.
enum class Carriage { None, Carried, FromSupplier };

// (B) The euro value of the document's rate, and the VAT of carriage: the company's (carried from its
// settings) for client documents, the supplier's for its delivery notes and invoices.
TableFix euroFix(Carriage carriage, const Folders& f) {
  // The euro value is worked out from the record's own rate and currency code, so both must have
  // their final values when this runs. For a supplier that is not found nIvaPortes becomes 0, but
  // a supplier table without that field leaves it untouched.
  return {"LVERMTRCA", [carriage, f](dbf::WorkArea& t) {
            std::map<std::string, RecordValues, std::less<>> suppliers;
            // Only the supplier case pays for reading the supplier file. In the other cases the
            // map stays empty and is not consulted.
            if (carriage == Carriage::FromSupplier) suppliers = readByKey(f.company + "Proveedo", "cCodPro", {"nIvaPortes"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              (void)put(t, "nValEuro", Value(NVALEURO(number(t, "nValDiv"), text(t, "cCodDiv"))));
              if (carriage == Carriage::Carried) (void)put(t, "nIvaPortes", Value(companyTurn().carried().carriageVat));
              if (carriage == Carriage::FromSupplier) {
                (void)put(t, "nIvaPortes", lookUp(suppliers, field(t, "cCodPro"), "nIvaPortes").value_or(Value(0)));
              }
            });
          }};
}

// (C) The client's prompt-payment discount, or the supplier's payment method ("CO" when none).
TableFix paymentFix(Side side, const Folders& f) {
  return {"LVERCONFIG", [side, f](dbf::WorkArea& t) {
            // Only the file of the requested side is read, with the one field that side needs. The
            // map has the same shape for both, so the walk below merely chooses the key field and
            // what to do with the result.
            const auto partners = side == Side::Client ? readByKey(f.company + "Clientes", "cCodCli", {"nDPP"}, false)
                                                       : readByKey(f.company + "Proveedo", "cCodPro", {"cCodPago"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              if (side == Side::Client) {
                // An unknown client leaves nDPP alone. The supplier branch differs: it writes
                // cCodPago in every record.
                if (auto dpp = lookUp(partners, field(t, "cCodCli"), "nDPP")) (void)put(t, "nDPP", *dpp);
                // This leaves the function for the current record only; the walk goes on with the
                // next one.
                return;
              }
              const std::optional<Value> payment = lookUp(partners, field(t, "cCodPro"), "cCodPago");
              // A supplier that is not found, one whose payment code is blank and one without that
              // field at all are treated alike and give "CO". A supplier with a code "30" passes
              // it on unchanged.
              const bool none = !payment || base::allTrim(payment->textOr("")).empty();
              (void)put(t, "cCodPago", none ? Value("CO") : *payment);
            });
          }};
}

// (E) Lines without a reference (services) are numbered within their document; client lines take
// the commission of their header. The document of a line is its key in order 1 of the lines and
// of the header.
TableFix serviceNumbersFix(const Folders& f, const char* header, KeyOf documentOf) {
  return {"LVERFONTS", [f, header = std::string(header), documentOf](dbf::WorkArea& t) {
            // The lines themselves tell which side they belong to: a table with nComision is taken
            // as client lines. Supplier lines skip the reading of the headers altogether and only
            // get their service numbers.
            const bool client = hasField(t, "nComision");
            std::map<std::string, Value, std::less<>> commissions;
            if (client) {
              // The headers must be converted already and closed, since they are opened
              // exclusively here. The table closes at the end of this block, before the lines are
              // selected again. If it does not open, the lines are still numbered and keep their
              // commission.
              HeldTable h = HeldTable::destination(f.company + header, "DocHeader");
              if (h.isOpen()) {
                forEachRecord(h.area(), [&] { commissions[documentOf(h.area())] = field(h.area(), "nComision"); });
              }
            }
            (void)dbf::selectArea(t.number());
            (void)t.setOrderNumber(1);
            // The numbering relies on order 1 bringing the lines of a document one after another.
            // In another order the key would change back and forth, and the counter would start
            // again in the middle of a document.
            std::string document;
            int service = 0;
            // Example: a document whose lines have the references "A1", blank, "B2", blank gets
            // the service numbers 0, 1, 0, 2, and the next document starts again at 1. Lines with
            // a reference are given 0 explicitly, so a number carried over from the origin does
            // not remain on them.
            forEachRecord(t, [&] {
              const std::string key = documentOf(t);
              if (key != document) {
                document = key;
                service = 0;
              }
              (void)put(t, "nServicio", Value(base::allTrim(text(t, "cRef")).empty() ? ++service : 0));
              if (client) {
                // A line whose header is missing keeps its commission; it is not set to zero.
                if (auto it = commissions.find(key); it != commissions.end()) (void)put(t, "nComision", it->second);
              }
            });
          }};
}
// For documents identified by one number, such as orders and delivery notes. Invoice lines pass a
// key function instead, because their numbers repeat from one series to another.
TableFix serviceNumbersFix(const Folders& f, const char* header, const char* headerKey) {
  return serviceNumbersFix(f, header, [key = std::string(headerKey)](dbf::WorkArea& t) { return keyText(field(t, key)); });
}

// (F) Client lines take the agent of their header.
TableFix agentFix(const Folders& f, const char* header, KeyOf documentOf) {
  return {"LVERCONFIG", [f, header = std::string(header), documentOf](dbf::WorkArea& t) {
            // The agents are taken from the converted headers, so the header table has to be
            // converted before the lines. A line without a header keeps the agent it has.
            const auto headers = readByKey(f.company + header, documentOf, {"cCodAge"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              if (auto agent = lookUp(headers, documentOf(t), "cCodAge")) (void)put(t, "cCodAge", *agent);
            });
          }};
}
// A shorthand for headers and lines joined by one field of the same name in both. Invoice lines do
// not use it: their fix copies the agent together with the settled mark in a single walk.
TableFix agentFix(const Folders& f, const char* header, const char* headerKey) {
  return agentFix(f, header, [key = std::string(headerKey)](dbf::WorkArea& t) { return keyText(field(t, key)); });
}

// (G) The bar code of each line: that of its reference and properties, else that of the reference
// alone, else blanks.
TableFix barCodeFix(const Folders& f) {
  return {"LVERMTRCA", [f](dbf::WorkArea& t) {
            std::map<std::string, Value, std::less<>> codes;
            {
              // The block closes CodBarP before the document lines are selected. If the table does
              // not open, the map stays empty and the lines get blank bar codes.
              HeldTable barCodes = HeldTable::destination(f.company + "CodBarP", "CodBarDoc");
              if (barCodes.isOpen()) {
                dbf::WorkArea& b = barCodes.area();
                (void)b.setOrderNumber(0);
                for (b.goTop(); !b.eof(); b.skip()) {
                  // The three fields are joined with their inner padding and only the end is
                  // trimmed, so a property keeps its column. With a reference four wide, "AB  "
                  // and "S " give "AB  S", while an article without properties gives just "AB".
                  // The widths must match those of the document lines for the keys to meet. The
                  // first bar code of a combination wins.
                  codes.emplace(base::rTrim(text(b, "cRef") + text(b, "cProp1") + text(b, "cProp2")), field(b, "cCodeBar"));
                }
              }
            }
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              // The search goes from the exact article with its properties to the reference alone.
              // The second try succeeds only for a bar code stored with blank properties, since
              // its joined key is then the trimmed reference. When neither is found, 18 blanks
              // replace whatever the line had.
              auto code = codes.find(base::rTrim(text(t, "cRef") + text(t, "cProp1") + text(t, "cProp2")));
              if (code == codes.end()) code = codes.find(base::rTrim(text(t, "cRef")));
              (void)put(t, "cCodBar", code != codes.end() ? code->second : Value(base::space(18)));
            });
          }};
}

// (H) Document numbers written with their blanks at the end are right-aligned behind their series
// (the first `kept` characters stay where they are).
std::string rightAligned(std::string_view value, std::size_t kept) {
  // A value no longer than the kept part has no number to move and is returned as it is. Otherwise
  // the length is preserved: with one character kept, "A12   " becomes "A   12". Applying it to "A
  // 12" changes nothing, so a number that is already aligned may pass through again.
  if (value.size() <= kept) return std::string(value);
  return std::string(value.substr(0, kept)) + base::padL(base::rTrim(value.substr(kept)), static_cast<std::ptrdiff_t>(value.size() - kept));
}

// The invoice a rectifying invoice corrects, written by old releases as its series, "/" and the number
// with its blanks at the end: the number is right-aligned in the width of the side's invoice numbers
// behind the series and "/", the form every later reader takes it in (characters 3 on). Aligned to
// the field's whole width instead, a field wider than that form would shift the number out of where
// it is read, and the links and stock dates of the rectifying invoice would name another invoice.
std::string correctedInvoiceNumber(std::string_view value, int width) {
  // A value of at most two characters has no number behind the series and the "/", so it stays
  // unchanged.
  if (value.size() <= 2) return std::string(value);
  const std::string number = base::allTrim(value.substr(2));
  // The number is never cut to the width: when it has more digits than the width, its own length
  // is used.
  const std::ptrdiff_t aligned = std::max<std::ptrdiff_t>(width, static_cast<std::ptrdiff_t>(number.size()));
  // Padding on the right restores the length of the original text. With width 7, "A/123     "
  // becomes "A/    123 ": series and "/" in the first two characters, the number ending in the
  // ninth, one blank behind. A value that is all blanks stays blank.
  return base::padR(std::string(value.substr(0, 2)) + base::padL(number, aligned), static_cast<std::ptrdiff_t>(value.size()));
}

TableFix rightAlignFix(std::initializer_list<const char*> fields) {
  // The names are copied because the fix runs later, inside convert, when the array behind the
  // initializer list no longer exists.
  std::vector<std::string> names(fields.begin(), fields.end());
  return everyRecord("LVER2006PORTALES", [names](dbf::WorkArea& t) {
    for (const std::string& name : names) {
      // A field that is missing or not a text is skipped. For cNumFacRec two characters stay in
      // place, the series and its "/"; for the other names one, the series alone.
      const Value v = field(t, name);
      if (v.isText()) (void)put(t, name, Value(rightAligned(v.text(), base::upper(name) == "CNUMFACREC" ? 2 : 1)));
    }
  });
}

// (S) The stock dates of a kind of document, its headers and lines opened for the time of it.
void stockDates(const Folders& f, const char* headers, const char* lines, const char* deliveryNotes, const std::string& links) {
  // The routine below finds its tables by alias, so these names and the ones passed to it must
  // agree, and the tables must stay open until it returns. Both files are opened exclusively, so
  // this has to come after their conversions have finished and closed them.
  HeldTable h = HeldTable::destination(f.company + headers, "StkHeader");
  HeldTable l = HeldTable::destination(f.company + lines, "StkLines");
  // Headers and lines are indispensable; without either of them the stock dates are left alone.
  // The delivery notes and the links are extras, and one that does not open is simply not named to
  // the routine.
  if (!h.isOpen() || !l.isOpen()) return;
  // The optional tables are declared at this level so that they stay open during the call and
  // close afterwards. Links come from the origin's file, delivery notes from the converted
  // company.
  std::optional<HeldTable> notes, link;
  if (deliveryNotes != nullptr) notes.emplace(HeldTable::destination(f.company + deliveryNotes, "StkNotes"));
  if (!links.empty()) link.emplace(HeldTable::origin(links, "StkLinks"));
  (void)ACTDFECSTOCK("StkHeader", "StkLines", notes && notes->isOpen() ? "StkNotes" : "",
                     link && link->isOpen() ? "StkLinks" : "");
}

// =====================================================================================================
// 3. Stock movement history and supplier orders
// =====================================================================================================

void history(const Folders& f) {
  // The movements the master files added stay: the origin's history is added to them.
  TableConversion c = windowsWhenOriginHasIt(
      "Histmovi", {tag("cHistRef", "cProducto"), tag("cProdAlm", "cProducto + cAlmacen + DToS( dFecha )"),
                   tag("cAlmProd", "cAlmacen + cProducto + DToS( dFecha )"), tag("cProdFT", "cProducto + DToS( dFecha ) + cHora"),
                   tag("cProdTFD", "cProducto + Descend(DToS( dFecha ) + cHora )")});
  c.keepTemplate = true;
  convert(c, f);
}

// The article's description, for the lines of DOS documents (the articles are converted already).
DosField articleDescription(const Folders& f, const char* refField) {
  // The articles are read once, when the map of the table is described, not for each line. The
  // shared pointer lets every copy of the field function use the same map and keeps it alive until
  // the conversion has finished.
  auto articles = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
      readByKey(f.company + "Articulo", "cRef", {"cDetalle"}, false));
  return computed("cDetalle", [articles, refField](dbf::WorkArea& o) {
    // The reference is put in capitals as upperRef stores it. An article that is not found gives
    // an empty description, so the line is still converted.
    return lookUp(*articles, Value(base::oemUpper(text(o, refField))), "cDetalle").value_or(Value(""));
  });
}

// The header goes first because the fixes of its lines open the converted PedProT. Within the
// header's fixes the currency and its rate come before the euro value, which is computed from
// both.
void supplierOrders(const Folders& f) {
  TableConversion header = conversionOf(
      "PedProT", {tag("nPedPrT1", "nNumPed"), tag("cPedPrT2", "cCodPro + Str( nNumPed, 7 )"), tag("lPedPrT3", "lCalcula")});
  header.dosTable = "PedProT";
  header.dosMap = {from("nNumPed", "PPT1"), from("dFecPed", "PPT2"), dosCode("cCodPro", "PPT3"), from("cCodDiv", "PPT12"),
                   from("dFecEnt", "PPT8"), from("cEstado", "PPT7"), from("cSuPed", "PPT13"), from("cCondEnt", "PPT10"),
                   from("cExped", "PPT9"), from("cObserv", "PPT14")};
  // Values for fields that the DOS map above does not fill. The currency code is not among them
  // because this table carried one of its own in PPT12; the client documents, whose DOS maps have
  // no currency, get "PTS" here.
  header.dosDefaults = {{"cCodAlm", Value("AL1")}, {"nValDiv", Value(1)}};
  header.fixes = {currencyFix(Side::Supplier, f), paymentFix(Side::Supplier, f), euroFix(Carriage::None, f)};
  convert(header, f);

  TableConversion lines = conversionOf("PedProL", {tag("nPedPrL1", "nNumPed"), tag("cPedPrL2", "cRef")});
  oldWindowsLines(lines, {"nNumPed", "cRef", "cDetalle", "nPreDiv"}, {"nCanPed", "nCanEnt"});
  // The map is built only for a DOS origin because articleDescription reads the whole article file
  // at the moment it is called. A Windows origin would pay for that reading without using it.
  if (isDosOrigin()) {
    lines.dosTable = "PedProL";
    lines.dosMap = {from("nNumPed", "PPL5"), upperRef("cRef", "PPL1"), articleDescription(f, "PPL1"), from("nCanPed", "PPL3"),
                    from("nPreDiv", "PPL4")};
  }
  // Both fixes work on the reference as converted: a blank one makes the line a service with its
  // own number, and the bar code is searched with the reference and the line's properties.
  lines.fixes = {serviceNumbersFix(f, "PedProT", "nNumPed"), barCodeFix(f)};
  convert(lines, f);

  TableConversion comments = conversionOf("PedProC", {tag("nPedPrC1", "nNumPed")});
  comments.scope = Scope::Windows;
  convert(comments, f);
}

// =====================================================================================================
// 4. Supplier delivery notes
// =====================================================================================================

void supplierDeliveryNotes(const Folders& f) {
  TableConversion header = conversionOf("AlbProT", {tag("nAlbPrT1", "nNumAlb"), tag("cAlbPrT2", "cCodPro + Str( nNumAlb, 7 )"),
                                                    tag("cAlbPrT3", "SuAlbaran"), tag("lAlbPrT4", "lCalcula")});
  header.dosTable = "AlbProT";
  header.dosMap = {from("nNumAlb", "APT1"), from("dFecAlb", "APT2"), dosCode("cCodPro", "APT3"), from("cCodDiv", "APT12"),
                   from("dFecEnt", "APT8"), from("cSuPed", "APT13"), from("cCondEnt", "APT10"), from("cExped", "APT9"),
                   from("nNumPed", "APT21")};
  header.dosDefaults = {{"cCodAlm", Value("AL1")}, {"nValDiv", Value(1)}};
  // The list follows what the fixes need from each other: the rate of the currency before the euro
  // value computed from it. The payment method and the fixed series "A" depend on neither.
  header.fixes = {currencyFix(Side::Supplier, f), paymentFix(Side::Supplier, f),
                  everyRecord("LVERCONFIG", [](dbf::WorkArea& t) { (void)put(t, "cSerie", Value("A")); }),
                  euroFix(Carriage::FromSupplier, f)};
  convert(header, f);

  TableConversion lines = conversionOf("AlbProL", {tag("nAlbPrL1", "nNumAlb"), tag("nAlbPrL2", "cRef")});
  // The delivered quantity is the only one named here, so it is also the one from which nUnidades
  // is taken in the units modes other than 1.
  oldWindowsLines(lines, {"nNumAlb", "cRef", "cDetalle", "nPreDiv"}, {"nCanEnt"});
  if (isDosOrigin()) {
    lines.dosTable = "AlbProL";
    lines.dosMap = {from("nNumAlb", "APL5"), upperRef("cRef", "APL1"), articleDescription(f, "APL1"), from("nPreDiv", "APL4"),
                    from("nCanEnt", "APL3")};
  }
  lines.fixes = {serviceNumbersFix(f, "AlbProT", "nNumAlb"), barCodeFix(f)};
  convert(lines, f);
  // This opens AlbProT and AlbProL by itself, so it must follow both conversions. No delivery
  // notes or links are passed for this kind of document; for the supplier invoices later on,
  // AlbProT itself is passed as the delivery notes.
  if (!releaseFlag("LVER2006")) stockDates(f, "AlbProT", "AlbProL", nullptr, {});

  TableConversion comments = conversionOf("AlbProC", {tag("nAlbPrC1", "nNumAlb")});
  comments.scope = Scope::Windows;
  convert(comments, f);
}

// =====================================================================================================
// 5. Supplier invoices
// =====================================================================================================

// Invoices of VAT kind 3 (no VAT) carry one base.
void oneBaseWithoutVat(dbf::WorkArea& t) {
  // Example: bases 100, 50 and 0 with kind 3 become 150, 0 and 0, with the three VAT values at 0.
  // Other kinds are left alone. Running it twice gives the same result, because the second sum
  // adds two zeros.
  if (number(t, "nTipoIva") != 3) return;
  (void)put(t, "nBase1", Value(number(t, "nBase1") + number(t, "nBase2") + number(t, "nBase3")));
  // The other bases may be cleared only after they have been added into the first; in the opposite
  // order their amounts would be lost.
  for (const char* name : {"nBase2", "nBase3", "nIva1", "nIva2", "nIva3"}) (void)put(t, name, Value(0));
}

// The rectification data of "R" invoices from the invoice they correct in the origin (series, "/"
// and the number in characters 3 to 9 of cNumFacRec), for origins that kept the link in the header.
TableFix rectificationDataFix(const Folders& f, const char* originHeaders, int width) {
  return {"LVER2006", [f, originHeaders = std::string(originHeaders), width](dbf::WorkArea& t) {
            HeldTable origin = HeldTable::origin(f.originCompany + originHeaders, "RecOrigin");
            // An origin without the link field in its headers, or without the table, ends the fix
            // here: the rectification fields, including lGetLinRec, stay as they are.
            if (!origin.isOpen() || !hasField(origin.area(), "CNUMFACREC")) return;
            std::map<std::string, std::pair<Value, Value>, std::less<>> invoices;
            forEachRecord(origin.area(), [&] {
              dbf::WorkArea& o = origin.area();
              // The key is the series followed by the number right-aligned in the given width, for
              // example "A" and "    123" for width 7. If the same series and number occur twice,
              // the later record replaces the earlier one.
              invoices[text(o, "cSerie") + base::str(number(o, "nNumFac"), width)] = {field(o, "nDtoEsp"), field(o, "nDpp")};
            });
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              const std::string corrected = text(t, "cNumFacRec");
              // Only invoices of series "R" that name a corrected invoice go on; for others
              // nothing is written.
              if (text(t, "cSerie") != "R" || base::allTrim(corrected).empty()) return;
              (void)put(t, "lGetLinRec", Value(true));
              // The number is trimmed and padded again, so "A/123    " and "A/    123" both give
              // "A    123" for width 7. That makes this fix independent of whether cNumFacRec has
              // already been right-aligned. A corrected invoice that is not in the origin gives
              // zero for both discounts.
              const std::string key = base::left(corrected, 1) + base::padL(base::allTrim(base::subStr(corrected, 3, 7)), width);
              auto it = invoices.find(key);
              (void)put(t, "nDtoEspRec", it != invoices.end() ? it->second.first : Value(0));
              (void)put(t, "nDppRec", it != invoices.end() ? it->second.second : Value(0));
            });
          }};
}

// The fixes every supplier invoice takes, by the release that brought each field.
void supplierInvoiceFixes(dbf::WorkArea& t, const Folders& f) {
  // The partner data is read once for the whole walk. It comes from the converted supplier file,
  // whereas the VAT kind further down is looked up in the origin's file through a second map.
  const auto suppliers = readByKey(f.company + "Proveedo", "cCodPro",
                                   {"cNifDni", "cNomPro", "cDirPro", "cPobPro", "cCodProv", "cPtlPro", "cNacPro", "cTfo1Pro",
                                    "cTfo2Pro", "cFax", "EMAIL", "nClaveIden"},
                                   false);
  const auto originSuppliers = readByKey(f.originCompany + "Proveedo", "cCodPro", {"nIva"}, true);
  // The receipts stay open during the whole walk because the due date is searched for each
  // invoice. The alias given here is the name the search is called with, so both have to change
  // together.
  std::optional<HeldTable> receipts;
  if (!releaseFlag("LVER2011R03")) receipts.emplace(HeldTable::origin(f.originCompany + "RecibosP", "RecibosPOri"));
  (void)dbf::selectArea(t.number());
  // One walk serves all the releases; each block tests the flag of the release that brought its
  // fields. The order of the blocks matters where one reads what an earlier one wrote: the entry
  // date at the end takes dSuFecFac, which may have been filled a few lines before.
  forEachRecord(t, [&] {
    const Value supplier = field(t, "cCodPro");
    if (!releaseFlag("LVER2009")) (void)put(t, "cRazonRect", Value("82"));
    if (!releaseFlag("LVER2009NACISO")) {
      // The invoice gets its own copy of the supplier's identity and address. A supplier that is
      // not found leaves these fields as they are, but nClaveIden then becomes 1.
      for (const char* name : {"cNifDni", "cNomPro", "cDirPro", "cPobPro", "cCodProv", "cPtlPro", "cNacPro", "cTfo1Pro", "cTfo2Pro",
                               "cFax", "EMAIL"}) {
        if (auto v = lookUp(suppliers, supplier, name)) (void)put(t, name, *v);
      }
      (void)put(t, "nClaveIden", lookUp(suppliers, supplier, "nClaveIden").value_or(Value(1)));
    }
    if (!releaseFlag("LVER2009IVADEDUC")) {
      // The first match decides: an "R" invoice gets "D" even when lSujetoPa is set, then
      // lSujetoPa gives "I", then VAT kind 1 gives "P". In the remaining cases the field keeps its
      // value, while nIvaDeduc is set to 1 for all of them.
      if (text(t, "cSerie") == "R") {
        (void)put(t, "cTipoPM340", Value("D"));
      } else if (logical(t, "lSujetoPa")) {
        (void)put(t, "cTipoPM340", Value("I"));
      } else if (number(t, "nTipoIva") == 1) {
        (void)put(t, "cTipoPM340", Value("P"));
      }
      (void)put(t, "nIvaDeduc", Value(1));
    }
    // The supplier's own invoice date starts out as the date of the invoice. It has to be filled
    // before the entry date is completed below, which prefers it.
    if (!releaseFlag("LVER2009SUFECFAC")) (void)put(t, "dSuFecFac", field(t, "dFecFac"));
    if (!releaseFlag("LVER2010ASIVA") && number(t, "nTipoIva") == 0) {
      // Only invoices with kind 0 reach this look-up. If the supplier is unknown to the origin or
      // its file has no nIva, the kind stays 0.
      if (auto vat = lookUp(originSuppliers, supplier, "nIva")) (void)put(t, "nTipoIva", *vat);
    }
    if (!releaseFlag("LVER2011R03")) {
      (void)put(t, "lVacaciRec", Value(true));
      (void)put(t, "nVencApart", Value(2));
      // If the origin's receipts did not open, the last due date is left alone and the other
      // fields of this release are still written. The search works on another table, so the
      // invoices are selected again after it.
      if (receipts && receipts->isOpen()) {
        (void)put(t, "dVtoUltRec", Value(frame::DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR("RecibosPOri", text(t, "cSerie"),
                                                                                       number(t, "nNumFac"), true)));
        (void)dbf::selectArea(t.number());
      }
      // A missing, empty or non-date value counts as no entry date. An entry date that is already
      // there is kept.
      if (field(t, "dFecEnt").dateOr({}).isEmpty()) {
        // Example: with a supplier date of 3 May and an invoice date of 5 May the entry date
        // becomes 3 May; without a supplier date it becomes 5 May.
        const base::Date own = field(t, "dSuFecFac").dateOr({});
        (void)put(t, "dFecEnt", Value(own.isEmpty() ? field(t, "dFecFac").dateOr({}) : own));
      }
    }
  });
}

void supplierInvoiceHeaders(const Folders& f) {
  // Supplier invoice numbers are seven wide in these keys, in the rectification fix below, in the
  // links and in the receipts. The texts are compared character by character, so a different width
  // in one place would stop the keys from meeting.
  TableConversion c = windowsWhenOriginHasIt(
      "FacProT", {tag("nFacPrT1", "cSerie + Str( nNumFac, 7 )"), tag("nFacPrT2", "cCodPro + cSerie + Str( nNumFac, 7 )"),
                  tag("nFacPrT3", "cSerie + cCodPro"), tag("nFacPrT4", "IIf( lContab, \"1\", \"0\") + cSerie + Str( nNumFac, 7 )"),
                  tag("nFacPrT5", "cCodPro + DToS( dFecFac )"), tag("lFacPrT6", "lCalcula")});
  c.fixes.push_back(euroFix(Carriage::FromSupplier, f));
  c.fixes.push_back({"LVERMTRCA", [f](dbf::WorkArea& t) {
                       // The delivery notes must be converted before the invoices, as their
                       // supplier reference is copied from the destination's AlbProT. An invoice
                       // whose note is not found gets ten blanks. Merging the bases of invoices
                       // without VAT shares the same walk.
                       const auto notes = readByKey(f.company + "AlbProT", "nNumAlb", {"SuAlbaran"}, false);
                       (void)dbf::selectArea(t.number());
                       forEachRecord(t, [&] {
                         (void)put(t, "SuAlbaran", lookUp(notes, field(t, "nNumAlb"), "SuAlbaran").value_or(Value(base::space(10))));
                         oneBaseWithoutVat(t);
                       });
                     }});
  c.fixes.push_back(rectificationDataFix(f, "FacProT", 7));
  // Added as the last fix of the list. It tests its release flags inside, one per block, because
  // its fields came with several releases while the supplier maps and the walk are shared.
  c.fixes.push_back({"", [f](dbf::WorkArea& t) { supplierInvoiceFixes(t, f); }});
  convert(c, f);
}

// Single-series origins left the series of their invoice lines empty: the header of the same
// number in the origin gives it.
void seriesOfSingleSeriesLines(dbf::WorkArea& t, const Folders& f) {
  HeldTable origin = HeldTable::origin(f.originCompany + "FacProT", "FacProTOri");
  if (!origin.isOpen()) return;
  dbf::WorkArea& o = origin.area();
  const auto orders = o.orders();
  // A single-series origin is recognised by the key of its first index order: the invoice number
  // alone, where the converted table has the series in front. An origin without any order, or with
  // another key, ends the fix here.
  if (orders.empty() || base::upper(base::allTrim(orders.front().key)) != "NNUMFAC") return;
  std::map<double, Value> series;
  // The number alone is a sufficient key because such an origin has one series. If a number does
  // occur twice, the first header is used.
  forEachRecord(o, [&] { series.emplace(number(o, "nNumFac"), field(o, "cSerie")); });
  (void)dbf::selectArea(t.number());
  forEachRecord(t, [&] {
    // Only lines with a blank series are filled, so a series that came with the line is never
    // replaced. A line without a header in the origin stays blank.
    if (!base::allTrim(text(t, "cSerie")).empty()) return;
    if (auto it = series.find(number(t, "nNumFac")); it != series.end()) (void)put(t, "cSerie", it->second);
  });
}

// Lines of credit notes: the lines of an "R" invoice beyond as many as the corrected invoice has are
// the credited ones; an origin without the rectification flag on its lines had no own prices for them.
void rectificationLines(dbf::WorkArea& t, const std::string& originLinks, const std::string& originLines, int width) {
  // The origin's lines are opened only to see whether they had the LRECTIFICA field. The answer is
  // kept in this variable so that the table can be closed before the converted lines are walked; a
  // table that does not open counts as having no such field.
  bool originFlagged = false;
  {
    HeldTable lines = HeldTable::origin(originLines, "LinOri");
    originFlagged = lines.isOpen() && hasField(lines.area(), "LRECTIFICA");
  }
  (void)dbf::selectArea(t.number());
  if (originFlagged) {
    // In "R" invoices the lines not marked as rectified copy their own price and both discounts
    // into the rectification fields. Lines that are already marked keep what they have there.
    forEachRecord(t, [&] {
      if (text(t, "cSerie") != "R" || logical(t, "lRectifica")) return;
      (void)put(t, "nPrecioRec", field(t, "nPreUnit"));
      (void)put(t, "nDtoRec", field(t, "nDto"));
      (void)put(t, "nDtoLinRec", field(t, "nDtoLin"));
    });
  }
  // How many lines each invoice has, then which "R" invoices have a link.
  std::map<std::string, int, std::less<>> lineCount;
  (void)t.setOrderNumber(1);
  // The count covers the lines of every series, since the corrected invoice can be in any of them.
  // The key is the series and the number right-aligned in the given width, the form into which the
  // links are brought below. Order 1 stays set for the second walk, which needs each invoice's
  // lines together.
  forEachRecord(t, [&] { ++lineCount[text(t, "cSerie") + base::str(number(t, "nNumFac"), width)]; });
  HeldTable links = HeldTable::origin(originLinks, "LinksOri");
  // Without the origin's links no line can be recognised as credited, so the fix ends; the prices
  // written above remain.
  if (!links.isOpen()) return;
  std::map<std::string, std::string, std::less<>> corrected;  // "R" + number -> the corrected invoice
  forEachRecord(links.area(), [&] {
    dbf::WorkArea& l = links.area();
    const std::string abono = text(l, "cAbono");
    // The first character and the last positions of cAbono are taken, so whatever stands between
    // them does not matter: with width 7 both "A/    123" and "A    123" give "A    123". When a
    // rectifying invoice has several links, the first one counts.
    corrected.emplace(base::allTrim(text(l, "cFacRec")), base::left(abono, 1) + base::right(abono, width));
  });
  (void)dbf::selectArea(t.number());
  std::string document;
  int position = 0;
  forEachRecord(t, [&] {
    if (text(t, "cSerie") != "R") return;
    const std::string key = "R" + base::str(number(t, "nNumFac"), width);
    // The position starts again at each new invoice. It is compared with a number of lines, so it
    // has to count every line of the invoice in its order, whatever the line contains.
    if (key != document) {
      document = key;
      position = 0;
    }
    ++position;
    // The link's key was trimmed when it was stored, so this one is trimmed too. An "R" invoice
    // without a link has none of its lines marked.
    auto link = corrected.find(base::allTrim(key));
    if (link == corrected.end()) return;
    auto count = lineCount.find(link->second);
    const int kept = count != lineCount.end() ? count->second : 0;
    // The mark is written only while the record's lock is held, and the lock is released right
    // after it.
    if (position > kept && t.rLock()) {
      (void)put(t, "lDeAbono", Value(true));
      (void)t.unlock();
    }
  });
}

void supplierInvoiceLines(const Folders& f) {
  TableConversion c = windowsWhenOriginHasIt(
      "FacProL", {tag("nFacPrL1", "cSerie + Str( nNumFac, 7 )"), tag("nFacPrL2", "Upper( cRef )"),
                  tag("nFacPrL3", "cRef + DToS( dFecStock )"), tag("nFacPrL4", "cRef + Descend(DToS( dFecStock ) )")});
  c.fixes.push_back(barCodeFix(f));
  // This must stand before the rectification fix, which counts lines by series and number: lines
  // with a blank series would be counted under another invoice and would not be recognised as
  // lines of an "R" invoice.
  c.fixes.push_back({"", [f](dbf::WorkArea& t) { seriesOfSingleSeriesLines(t, f); }});
  const std::string originLinks = f.originCompany + "FacRecP";
  // Whether the origin has links is found out once and used twice: for the fix of the credited
  // lines and for the stock dates after the conversion.
  const bool withLinks = hasTable(f.originCompany, "FacRecP");
  if (withLinks) {
    c.fixes.push_back({"LVER2006", [f, originLinks](dbf::WorkArea& t) {
                         rectificationLines(t, originLinks, f.originCompany + "FacProL", 7);
                       }});
  }
  convert(c, f);
  // The links are passed from the origin's file because the company's own FacRecP is not converted
  // until rectificationLinks, near the end of the step. The delivery notes are the converted
  // AlbProT.
  if (!releaseFlag("LVER2006")) stockDates(f, "FacProT", "FacProL", "AlbProT", withLinks ? originLinks : std::string());
  convert(windowsWhenOriginHasIt("FacProC", {tag("nFacPrC1", "cSerie + Str( nNumFac, 7 )")}), f);
}

// =====================================================================================================
// 6. Client quotes
// =====================================================================================================

void clientQuotes(const Folders& f) {
  TableConversion header = windowsWhenOriginHasIt(
      "PreCliT", {tag("nPreClT1", "nNumPre"), tag("cPreClT2", "cCodCli + Str( nNumPre, 9 )"), tag("cPreClT3", "nNumPed"),
                  tag("cPreClT4", "cCodAge + Str( nNumPre, 9 )"), tag("lPreClT5", "lCalcula")});
  header.fixes = {currencyFix(Side::Client, f), paymentFix(Side::Client, f), euroFix(Carriage::Carried, f)};
  convert(header, f);

  TableConversion lines = windowsWhenOriginHasIt("PreCliL", {tag("nPreClL1", "nNumPre")});
  // Quote lines take the agent and the bar code but no service numbers. The agent is read from
  // PreCliT, which was converted just above.
  lines.fixes = {agentFix(f, "PreCliT", "nNumPre"), barCodeFix(f)};
  convert(lines, f);
  // This fix is applied by hand to the headers after their conversion has ended, not through their
  // list, so the release flag has to be tested here. The table is opened again just for this and
  // closes at the end of the block.
  if (!releaseFlag("LVER2006PORTALES")) {
    HeldTable headers = HeldTable::destination(f.company + "PreCliT", "PreCliTH");
    if (headers.isOpen()) rightAlignFix({"cFactura"}).apply(headers.area());
  }

  convert(windowsWhenOriginHasIt("PreCliC", {tag("nPreClC1", "nNumPre")}), f);
  convert(windowsWhenOriginHasIt("PreCliD", {tag("nPreClD1", "nNumPre")}), f);
}

// =====================================================================================================
// 7. Client orders
// =====================================================================================================

// The agent of a DOS document: its old number in three positions ("  7").
DosField dosAgent(const char* dosField) {
  return computed("cCodAge", [dosField](dbf::WorkArea& o) { return Value(base::str(number(o, dosField), 3)); });
}

// A DOS line's reference: in capitals, blanks for the old comment marks ("&&...").
DosField dosLineRef(const char* dosField) {
  return computed("cRef", [dosField](dbf::WorkArea& o) {
    const std::string ref = text(o, dosField);
    // A comment mark becomes a blank reference. The line itself is kept, and serviceNumbersFix
    // then gives it a number as it does for other lines without a reference.
    return Value(ref.starts_with("&&") ? base::space(18) : base::oemUpper(ref));
  });
}

// The VAT rate of the article of a DOS line: that of its VAT type in the converted Ivas, 15 when the
// article or the type is not found.
DosField articleVat(const Folders& f, const char* refField) {
  // Both files are read when the map is described, so Articulo and Ivas must be converted by then.
  // As in articleDescription, the shared pointers keep the maps alive for the later calls.
  auto articles = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
      readByKey(f.company + "Articulo", "cRef", {"cTipoIva"}, false));
  auto rates = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
      readByKey(f.company + "Ivas", "cTipoIva", {"nPorcIva"}, false));
  return computed("nIva", [articles, rates, refField](dbf::WorkArea& o) {
    // The look-up takes two steps: from the reference to the VAT type of the article, then from
    // the type to its rate. If the first step finds nothing the second is skipped, and both
    // failures end in the rate 15.
    const std::optional<Value> kind = lookUp(*articles, Value(base::oemUpper(text(o, refField))), "cTipoIva");
    const std::optional<Value> rate = kind ? lookUp(*rates, *kind, "nPorcIva") : std::nullopt;
    return rate ? *rate : Value(15);
  });
}

void clientOrders(const Folders& f) {
  // The width is written into the index expressions as text: a width of 9 gives "cCodCli + Str(
  // nNumPed, 9 )". Orders and delivery notes of clients use the width of the invoice numbers in
  // these keys too.
  const std::string w = clientWidth();
  TableConversion header = conversionOf("PedCliT", {tag("nPedClT1", "nNumPed"), tag("cPedClT2", "cCodCli + Str( nNumPed, " + w + " )"),
                                                    tag("cPedClT3", "cCodAge + Str( nNumPed, " + w + " )"), tag("lPedClT4", "lCalcula")});
  header.dosTable = "PedCliT";
  header.dosMap = {from("nNumPed", "PCT1"),  from("dFecPed", "PCT2"),   dosCode("cCodCli", "PCT3"), from("cEstado", "PCT7"),
                   from("dFecEnt", "PCT8"),  from("cSuPed", "PCT13"),   from("cExped", "PCT28"),    from("cCodPago", "PCT18"),
                   from("nBultos", "PCT29"), from("nPortes", "PCT16"),  dosAgent("PCT9"),           from("nComision", "PCT19")};
  // These defaults give a DOS order its currency and rate, which euroFix needs to work out the
  // euro value.
  header.dosDefaults = {{"cIdenDir", Value("0")}, {"cCodAlm", Value("AL1")}, {"cCodDiv", Value("PTS")}, {"nValDiv", Value(1)},
                        {"lEdi", Value(false)}};
  header.fixes = {currencyFix(Side::Client, f), paymentFix(Side::Client, f), euroFix(Carriage::Carried, f)};
  convert(header, f);

  TableConversion internet = windowsWhenOriginHasIt("IPedCliT", {tag("nPedClT1", "nNumPed"), tag("cPedClT2", "cCodCli")});
  internet.fixes = {currencyFix(Side::Client, f)};
  convert(internet, f);

  TableConversion lines = conversionOf("PedCliL", {tag("nPedClL1", "nNumPed"), tag("cPedClL2", "cRef")});
  oldWindowsLines(lines, {"nNumPed", "cRef", "cDetalle", "nPreUnit", "nDto", "nIva"}, {"nCanPed", "nCanEnt"});
  if (isDosOrigin()) {
    lines.dosTable = "PedCliL";
    lines.dosMap = {from("nNumPed", "PCL5"), upperRef("cRef", "PCL1"), articleDescription(f, "PCL1"), from("nCanPed", "PCL3"),
                    from("nPreUnit", "PCL4"), from("nDto", "PCL6"), articleVat(f, "PCL1")};
  }
  // The two first fixes read PedCliT, so the headers have to be converted by now: one takes the
  // commission from them and the other the agent.
  lines.fixes = {serviceNumbersFix(f, "PedCliT", "nNumPed"), agentFix(f, "PedCliT", "nNumPed"), barCodeFix(f)};
  // Added after the assignment above, which would otherwise throw the gift fix away.
  giftLines(lines, f, "PedCliT", byField("nNumPed"));
  convert(lines, f);

  convert(windowsWhenOriginHasIt("IPedCliL", {tag("nPedClL1", "nNumPed")}), f);
  TableConversion comments = conversionOf("PedCliC", {tag("nPedClC1", "nNumPed")});
  comments.scope = Scope::Windows;
  convert(comments, f);
  convert(windowsWhenOriginHasIt("IPedCliC", {tag("nPedClC1", "nNumPed")}), f);
}

// =====================================================================================================
// 8. Client delivery notes
// =====================================================================================================

// (C) for client delivery notes: with the prompt-payment discount, the series the client invoices in
// ("A" or "B", else "A").
TableFix clientSeriesFix(const Folders& f) {
  return {"LVERCONFIG", [f](dbf::WorkArea& t) {
            const auto clients = readByKey(f.company + "Clientes", "cCodCli", {"cSerieFact"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              // The client's series is accepted only when it is exactly "A" or "B". A client in
              // series "C", one without a series and one that is not found all give "A".
              const std::string series = lookUp(clients, field(t, "cCodCli"), "cSerieFact").value_or(Value("")).textOr("");
              (void)put(t, "cSerie", Value(series == "A" || series == "B" ? series : std::string("A")));
            });
          }};
}

// A date written in a text of lines that refer to another document ("dd/mm/yy").
Value dateIn(const std::string& text, int start) { return Value(base::cToD(base::subStr(text, start, 8))); }

void clientDeliveryNotes(const Folders& f) {
  const std::string w = clientWidth();
  TableConversion header = conversionOf("AlbCliT", {tag("nAlbClT1", "nNumAlb"), tag("cAlbClT2", "cCodCli + Str( nNumAlb, " + w + " )"),
                                                    tag("cAlbClT3", "cCodAge + Str( nNumAlb, " + w + " )"), tag("lAlbClT4", "lCalcula")});
  header.dosTable = "AlbCliT";
  // The type of the note is derived from its order number: ACT21 at 0 gives type 1, any other
  // number gives type 2. A note counts as invoiced only when its state in ACT7 is "F".
  header.dosMap = {from("nNumAlb", "ACT1"),
                   from("dFecAlb", "ACT2"),
                   dosCode("cCodCli", "ACT3"),
                   computed("lFacturado", [](dbf::WorkArea& o) { return Value(base::allTrim(text(o, "ACT7")) == "F"); }),
                   from("dFecEnt", "ACT8"),
                   from("cExped", "ACT28"),
                   from("cCodPago", "ACT18"),
                   from("nBultos", "ACT29"),
                   from("nPortes", "ACT16"),
                   dosAgent("ACT9"),
                   from("nComision", "ACT19"),
                   from("nNumPed", "ACT21"),
                   computed("nTipoAlb", [](dbf::WorkArea& o) { return Value(number(o, "ACT21") == 0 ? 1 : 2); })};
  header.dosDefaults = {{"cIdenDir", Value("0")}, {"cCodAlm", Value("AL1")}, {"cCodDiv", Value("PTS")}, {"nValDiv", Value(1)},
                        {"lEdi", Value(false)}};
  // The currency comes before the euro value that is computed from it. The series is looked up by
  // the client code, which dosCode has already put in its converted form for a DOS origin.
  header.fixes = {currencyFix(Side::Client, f),
                  everyRecord("LVERFONTS", [](dbf::WorkArea& t) { (void)put(t, "nEtiquetas", Value(1)); }),
                  paymentFix(Side::Client, f),
                  clientSeriesFix(f),
                  euroFix(Carriage::Carried, f),
                  rightAlignFix({"cFactura"})};
  convert(header, f);

  // A DOS delivery note kept its comments among its lines: a line without a reference but with a
  // text is one.
  TableConversion comments = conversionOf("AlbCliC", {tag("nAlbClC1", "nNumAlb")});
  comments.scope = Scope::Windows;
  // The one DOS table AlbCliL feeds both the comments here and the lines further down. The scope
  // is widened because the description was limited to Windows origins.
  if (isDosOrigin()) {
    comments.scope = Scope::Every;
    comments.dosTable = "AlbCliL";
    comments.dosMap = {from("nNumAlb", "ACL5"), from("cComent", "ACL7")};
    // This condition and the one of the lines exclude each other: a record with a reference
    // becomes a line, one with only a text becomes a comment, and one with neither is not
    // converted at all.
    comments.condition = [](dbf::WorkArea& o) {
      return base::allTrim(text(o, "ACL1")).empty() && !base::allTrim(text(o, "ACL7")).empty();
    };
  }
  convert(comments, f);

  TableConversion lines = conversionOf("AlbCliL", {tag("nAlbClL1", "nNumAlb"), tag("nAlbClL2", "cRef + Str( nNumAlb, " + w + " )"),
                                                   tag("nAlbClL3", "cRef + DToS( dFecStock )"),
                                                   tag("nAlbClL4", "cRef + Descend(DToS( dFecStock ) )")});
  oldWindowsLines(lines, {"nNumAlb", "cRef", "cDetalle", "nPreUnit", "nDto", "nIva", "lControl"}, {"nCanEnt"});
  if (isDosOrigin()) {
    lines.dosTable = "AlbCliL";
    lines.dosMap = {from("nNumAlb", "ACL5"), dosLineRef("ACL1"), from("cDetalle", "ACL7"), from("nPreUnit", "ACL4"),
                    from("nCanEnt", "ACL3"), from("nDto", "ACL6"), from("nIva", "ACL8")};
    lines.dosDefaults = {{"lControl", Value(false)}};
    // Comment marks starting with "&&" pass this test because their reference is not empty. They
    // become lines with a blank reference, unlike the records without any reference, which go to
    // the comments table.
    lines.condition = [](dbf::WorkArea& o) { return !base::allTrim(text(o, "ACL1")).empty(); };
  }
  lines.fixes = {serviceNumbersFix(f, "AlbCliT", "nNumAlb"), agentFix(f, "AlbCliT", "nNumAlb"),
                 // The lines that refer to an order carry its number, date and total in their texts.
                 everyRecord("LVERCONFIG",
                             [](dbf::WorkArea& t) {
                               // The texts are cut at fixed positions. A detail "    150012/03/98"
                               // gives the total 1500 from characters 1 to 8 and the date 12/03/98
                               // from 9 to 16, and the order number is read from characters 11 to
                               // 17 of the reference. DOS lines have lControl at false and are
                               // passed over.
                               if (!logical(t, "lControl")) return;
                               const std::string detail = text(t, "cDetalle");
                               (void)put(t, "nNumPed", Value(base::val(base::subStr(text(t, "cRef"), 11, 7))));
                               (void)put(t, "dFecPed", dateIn(detail, 9));
                               (void)put(t, "nTotPed", Value(base::val(base::subStr(detail, 1, 8))));
                             }),
                 barCodeFix(f)};
  giftLines(lines, f, "AlbCliT", byField("nNumAlb"));
  convert(lines, f);
  // The stock dates need the converted headers and lines, both closed, so this comes last. The
  // client invoices later pass AlbCliT as their delivery notes.
  if (!releaseFlag("LVER2006")) stockDates(f, "AlbCliT", "AlbCliL", nullptr, {});
}

// =====================================================================================================
// 9. Client invoices
// =====================================================================================================

// The fixes every client invoice takes, by the release that brought each field.
void clientInvoiceFixes(dbf::WorkArea& t, const Folders& f) {
  const auto clients = readByKey(f.company + "Clientes", "cCodCli",
                                 {"cDniCif", "cNomCli", "cDirCli", "cPobCli", "cCodProv", "cPtlCli", "cNacCli", "cTfo1Cli",
                                  "cTfo2Cli", "cFaxCli", "EMAIL", "nClaveIden"},
                                 false);
  std::optional<HeldTable> receipts;
  if (!releaseFlag("LVER2011R03")) receipts.emplace(HeldTable::origin(f.originCompany + "Recibos", "RecibosOri"));
  // Read once before the walk, since the flag is the same for every record.
  const bool aligned = releaseFlag("LVER2006PORTALES");
  (void)dbf::selectArea(t.number());
  forEachRecord(t, [&] {
    const Value client = field(t, "cCodCli");
    if (!aligned) {
      const Value corrected = field(t, "cNumFacRec");
      // The corrected number is brought to the form in which linksFromInvoices later cuts it by
      // position: series, "/" and the number right-aligned from the third character on. A field
      // that is missing or not a text is skipped.
      if (corrected.isText()) (void)put(t, "cNumFacRec", Value(correctedInvoiceNumber(corrected.text(), NLENNUMFACCLI())));
    }
    if (!releaseFlag("LVER2009")) (void)put(t, "cRazonRect", Value("82"));
    if (!releaseFlag("LVER2009NACISO")) {
      for (const char* name : {"cDniCif", "cNomCli", "cDirCli", "cPobCli", "cCodProv", "cPtlCli", "cNacCli", "cTfo1Cli", "cTfo2Cli",
                               "cFaxCli", "EMAIL"}) {
        // The invoice keeps its own copy of the client's data. An unknown client leaves these
        // fields alone, while nClaveIden becomes 1.
        if (auto v = lookUp(clients, client, name)) (void)put(t, name, *v);
      }
      (void)put(t, "nClaveIden", lookUp(clients, client, "nClaveIden").value_or(Value(1)));
    }
    if (!releaseFlag("LVER2009IVADEDUC") && text(t, "cSerie") == "R") (void)put(t, "cTipoPM340", Value("D"));
    if (!releaseFlag("LVER2011R03")) {
      (void)put(t, "lVacaciRec", Value(true));
      (void)put(t, "nVencApart", Value(2));
      // The receipts are searched in the origin's file: the company's own Recibos is converted
      // after the invoices. The search is told by its last argument that these are client
      // receipts, where the supplier invoices pass true.
      if (receipts && receipts->isOpen()) {
        (void)put(t, "dVtoUltRec", Value(frame::DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR("RecibosOri", text(t, "cSerie"),
                                                                                       number(t, "nNumFac"), false)));
        (void)dbf::selectArea(t.number());
      }
      // Client invoices have no second date to prefer, so an empty entry date takes the invoice
      // date directly.
      if (field(t, "dFecEnt").dateOr({}).isEmpty()) (void)put(t, "dFecEnt", field(t, "dFecFac"));
    }
  });
}

void clientInvoiceHeaders(const Folders& f) {
  const std::string w = clientWidth();
  TableConversion c = conversionOf(
      "FacCliT", {tag("nFacClT1", "cSerie + Str( nNumFac, " + w + " )"), tag("nFacClT2", "cCodCli + cSerie + Str( nNumFac, " + w + " )"),
                  tag("nFacClT3", "cCodAge + cSerie + Str( nNumFac, " + w + " )"),
                  tag("cFacClT4", "cSerie + cCodCli + Str( nNumFac, " + w + " )"), tag("cFacClT5", "GUID"), tag("cFacClT6", "cNumEFac"),
                  tag("cFacClT7", "cSerie + Str( nNumFac, " + w + " ) + cCodCli"),
                  tag("nFacClT8", "If( lContab, \"1\", \"0\") + cSerie + Str( nNumFac, " + w + " )"),
                  tag("cFacClT9", "cCodCli + DToS( dFecFac )"), tag("lFacClT10", "lCalcula")});
  if (isDosOrigin()) {
    // The VAT kind and the surcharge of a DOS invoice come from its client, so the converted
    // client file is read here, once and for DOS origins only.
    auto clients = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
        readByKey(f.company + "Clientes", "cCodCli", {"nIva", "lReq"}, false));
    // Repeats what dosCode stores in cCodCli, for example "000017" for 17, so that the key meets
    // the codes of the converted client file.
    auto clientOf = [](dbf::WorkArea& o) { return Value("00" + base::padL(dosText(o, "FCT3"), 4, '0')); };
    c.dosTable = "FacCliT";
    c.dosMap = {from("nNumFac", "FCT1"),
                from("dFecFac", "FCT2"),
                dosCode("cCodCli", "FCT3"),
                from("lContab", "FCT38"),
                from("dFecEnt", "FCT8"),
                from("cSuPed", "FCT13"),
                from("cExped", "FCT44"),
                from("cCodPago", "FCT18"),
                from("nBultos", "FCT45"),
                from("nPortes", "FCT25"),
                dosAgent("FCT9"),
                from("nComision", "FCT19"),
                from("nNumAlb", "FCT21"),
                computed("nTipoFac",
                         [](dbf::WorkArea& o) {
                           // The old kinds are reduced to three: 4 becomes 3, 3 becomes 2 and the
                           // rest become 1. An old kind 2 is therefore no longer visible in the
                           // converted header, which is why the invoice lines read FCT40 from the
                           // origin.
                           const double kind = number(o, "FCT40");
                           return Value(kind == 4 ? 3 : kind == 3 ? 2 : 1);
                         }),
                from("nDtoEsp", "FCT12"),
                from("nDPP", "FCT31"),
                computed("nTipoIva",
                         [clients, clientOf](dbf::WorkArea& o) {
                           // A client of VAT kind 3 gives an invoice of kind 3. Any other kind,
                           // and a client that is not found, gives 1.
                           return Value(lookUp(*clients, clientOf(o), "nIva").value_or(Value(0)).numberOr(0) == 3 ? 3 : 1);
                         }),
                computed("lRecargo", [clients, clientOf](dbf::WorkArea& o) {
                  return lookUp(*clients, clientOf(o), "lReq").value_or(Value(false));
                })};
    // DOS invoices have no series of their own and all get "A". The DOS maps of the lines and
    // comments use the same default, which is what makes the keys of series and number meet.
    c.dosDefaults = {{"cSerie", Value("A")}, {"cIdenDir", Value("0")}, {"cCodAlm", Value("AL1")}, {"nIrpf", Value(0)},
                     {"lLiquidada", Value(false)}, {"cCodDiv", Value("PTS")}, {"nValDiv", Value(1)}, {"lEdi", Value(false)}};
  }
  // The rectification data is read before the last fix realigns cNumFacRec. That order does no
  // harm, because the key built there trims the number first.
  c.fixes = {currencyFix(Side::Client, f),
             everyRecord("LVERCONFIG", [](dbf::WorkArea& t) { (void)put(t, "nTRecFin", Value(1)); }),
             euroFix(Carriage::Carried, f),
             rectificationDataFix(f, "FacCliT", NLENNUMFACCLI()),
             {"", [f](dbf::WorkArea& t) { clientInvoiceFixes(t, f); }}};
  convert(c, f);
}

// The price of an old line without VAT when the origin entered VAT-inclusive prices.
double netPrice(double price, double vat) {
  const update::CarriedSettings& carried = companyTurn().carried();
  // Example: a price of 116 with VAT at 16 percent gives 116 / 1.16 = 100, rounded to the price
  // decimals carried from the company's settings. A price entered without VAT is returned as it
  // is, without rounding.
  if (!carried.vatInclusivePrices) return price;
  return base::roundHalfAway(price / (1 + vat / 100), static_cast<int>(carried.priceDecimals));
}

// The delivery-note reference line of a DOS invoice: "Albarán Nº " in the old code page (turned into
// the Windows one with the rest of the company's text) and the note's number.
const std::string kDeliveryNoteWord = std::string("Albar") + '\xA0' + "n N" + '\xA7' + " ";

void clientInvoiceLines(const Folders& f) {
  const std::string w = clientWidth();
  const int width = NLENNUMFACCLI();
  // The key has the same form as the first tag of the lines, series and number right-aligned, and
  // works on headers and lines alike. serviceNumbersFix, the agent fix and giftLines all share it.
  const KeyOf invoiceOf = [width](dbf::WorkArea& t) { return text(t, "cSerie") + base::str(number(t, "nNumFac"), width); };

  TableConversion comments = conversionOf("FacCliC", {tag("nFacClC1", "cSerie + Str( nNumFac, " + w + " )")});
  comments.scope = Scope::Windows;
  if (isDosOrigin()) {
    comments.scope = Scope::Every;
    comments.dosTable = "FacCliL";
    comments.dosMap = {from("nNumFac", "FCL1"), from("cComent", "FCL3")};
    comments.dosDefaults = {{"cSerie", Value("A")}};
    // The counterpart of the lines' condition below: only records without a reference but with a
    // text become comments.
    comments.condition = [](dbf::WorkArea& o) {
      return base::allTrim(text(o, "FCL2")).empty() && !base::allTrim(text(o, "FCL3")).empty();
    };
  }
  convert(comments, f);

  TableConversion c = conversionOf(
      "FacCliL", {tag("nFacClL1", "cSerie + Str( nNumFac, " + w + " )"), tag("nFacClL2", "Upper( cRef )"),
                  tag("nFacClL3", "cSerie + Str( nNumFac, " + w + " ) + cCodAge"), tag("nFacClL4", "cSerie + cRef + Str( nNumFac, " + w + " )"),
                  tag("nFacClL5", "cRef + DToS( dFecStock )"), tag("nFacClL6", "cRef + Descend(DToS( dFecStock ) )")});
  oldWindowsLines(c, {"cSerie", "nNumFac", "cRef", "cDetalle", "nDto", "nIva", "lControl"}, {"nCanEnt"});
  // The unit price is missing from the list above on purpose: for a refill by map it is added
  // here, so that VAT can be taken out of it. An origin copied by position keeps its price as it
  // was.
  if (c.refill == Refill::ByMap) {
    c.originMap.push_back(computed("nPreUnit", [](dbf::WorkArea& o) { return Value(netPrice(number(o, "nPreUnit"), number(o, "nIva"))); }));
  }
  if (isDosOrigin()) {
    // The kind of each invoice is read from the origin's headers, because the converted nTipoFac
    // gives the old kinds 1 and 2 the same value and the credit notes could no longer be told
    // apart.
    auto kinds = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
        readByKey(f.originCompany + "FacCliT", "FCT1", {"FCT40"}, true));
    auto reference = [](dbf::WorkArea& o) { return base::upper(base::allTrim(text(o, "FCL2"))).starts_with("ALBARAN"); };
    c.dosTable = "FacCliL";
    c.dosDefaults = {{"cSerie", Value("A")}};
    // References to delivery notes and comment marks have a text in FCL2 and pass; records with a
    // blank reference are left to the comments table.
    c.condition = [](dbf::WorkArea& o) { return !base::allTrim(text(o, "FCL2")).empty(); };
    c.dosMap = {from("nNumFac", "FCL1"),
                computed("cRef",
                         [reference](dbf::WorkArea& o) {
                           const std::string old = text(o, "FCL2");
                           // The new wording is eleven characters long, so the note's number
                           // begins at character 12, the position from which the fix for lControl
                           // lines reads it back. A change in the length of the word would have to
                           // be made there too.
                           if (reference(o)) return Value(kDeliveryNoteWord + base::subStr(old, 12, 9));
                           return Value(old.starts_with("&&") ? base::space(18) : base::oemUpper(old));
                         }),
                computed("cDetalle",
                         [reference](dbf::WorkArea& o) {
                           // In a reference line FCL4 is the total of the note, not a price. It is
                           // written in eight positions because the later fix reads the total from
                           // characters 1 to 8 of the detail.
                           return reference(o) ? Value(base::str(number(o, "FCL4"), 8)) : field(o, "FCL3");
                         }),
                computed("nPreUnit", [reference](dbf::WorkArea& o) { return reference(o) ? Value() : field(o, "FCL4"); }),
                computed("nCanEnt",
                         [reference, kinds](dbf::WorkArea& o) {
                           // A nil value is not stored, so a reference line keeps the blank
                           // quantity of a new record. Price, discount and VAT rate do the same.
                           if (reference(o)) return Value();
                           // Lines of an invoice of kind 2 get their quantity with the opposite
                           // sign: 5 becomes -5. A line whose header is not found keeps its sign.
                           const bool credit = lookUp(*kinds, field(o, "FCL1"), "FCT40").value_or(Value(0)).numberOr(0) == 2;
                           return Value(credit ? -number(o, "FCL5") : number(o, "FCL5"));
                         }),
                computed("nDto", [reference](dbf::WorkArea& o) { return reference(o) ? Value() : field(o, "FCL6"); }),
                computed("nIva", [reference](dbf::WorkArea& o) { return reference(o) ? Value() : field(o, "FCL8"); }),
                computed("lControl", [reference](dbf::WorkArea& o) { return Value(reference(o)); })};
  }
  c.fixes.push_back(serviceNumbersFix(f, "FacCliT", invoiceOf));
  // Every line takes the agent and the settled mark of its invoice; the lines that refer to a
  // delivery note carry its number, date and total in their texts.
  c.fixes.push_back({"LVERCONFIG", [f, invoiceOf](dbf::WorkArea& t) {
                       // Agent and settled mark come from the headers in one reading and one walk.
                       // The series is part of the key because the same number can occur in
                       // several series.
                       const auto headers = readByKey(f.company + "FacCliT", invoiceOf, {"cCodAge", "lLiquidada"}, false);
                       (void)dbf::selectArea(t.number());
                       forEachRecord(t, [&] {
                         const std::string key = invoiceOf(t);
                         if (auto agent = lookUp(headers, key, "cCodAge")) (void)put(t, "cCodAge", *agent);
                         if (auto settled = lookUp(headers, key, "lLiquidada")) (void)put(t, "lLiquidada", *settled);
                         // From here on only lines that refer to a delivery note are concerned.
                         // The number is read from character 12 of the reference, one further than
                         // for the orders in the delivery note lines, and the total and date from
                         // the detail as there.
                         if (!logical(t, "lControl")) return;
                         const std::string detail = text(t, "cDetalle");
                         (void)put(t, "nNumAlb", Value(base::val(base::subStr(text(t, "cRef"), 12, 9))));
                         (void)put(t, "dFecAlb", dateIn(detail, 9));
                         (void)put(t, "nTotAlb", Value(base::val(base::subStr(detail, 1, 8))));
                       });
                     }});
  c.fixes.push_back(barCodeFix(f));
  // Pushed behind the other fixes; it looks up the header with the same key of series and number.
  giftLines(c, f, "FacCliT", invoiceOf);
  const std::string originLinks = f.originCompany + "FacRec";
  const bool withLinks = hasTable(f.originCompany, "FacRec");
  if (withLinks) {
    c.fixes.push_back({"LVER2006", [f, originLinks, width](dbf::WorkArea& t) {
                         rectificationLines(t, originLinks, f.originCompany + "FacCliL", width);
                       }});
  }
  convert(c, f);
  // As for supplier invoices, the links come from the origin because the company's FacRec is
  // converted later in the step. The delivery notes are the AlbCliT converted before.
  if (!releaseFlag("LVER2006")) stockDates(f, "FacCliT", "FacCliL", "AlbCliT", withLinks ? originLinks : std::string());

  TableConversion details = conversionOf("FacCliD", {tag("nFacClD1", "cSerie + Str( nNumFac, " + w + " )")});
  details.scope = Scope::Windows;
  details.fixes = {everyRecord("LVER2009NACISO", [](dbf::WorkArea& t) {
    (void)put(t, "nClaveIden", Value(NCLAVEIDEN(base::allTrim(text(t, "cDniCif")))));
  })};
  convert(details, f);
}

// =====================================================================================================
// 10. Receipts, groupings, remittances and returned payments
// =====================================================================================================

// The state of an old receipt: paid, defaulted, in a remittance, or pending.
int receiptState(bool paid, bool defaulted, bool inRemittance) {
  // The order of the tests sets the priority: a receipt both paid and defaulted is 2, and one
  // defaulted inside a remittance is 3. A receipt in a remittance with neither mark also counts as
  // 2; only one with none of the three is 1.
  if (paid) return 2;
  if (defaulted) return 3;
  return inRemittance ? 2 : 1;
}

// The counter of a DOS receipt, from its old number ("123-2" is the second: " 2").
std::string dosCounter(const std::string& oldNumber) {
  // The result is two characters wide because the counter is the last part of the receipt keys. A
  // number without a dash, or with nothing behind it, is the first receipt of its invoice.
  const std::size_t dash = oldNumber.find('-');
  if (dash == std::string::npos || dash + 1 >= oldNumber.size()) return " 1";
  return std::string(" ") + oldNumber[dash + 1];
}

void clientReceipts(const Folders& f) {
  const std::string w = clientWidth();
  TableConversion c = conversionOf(
      "Recibos", {tag("cRecibo1", "cSerie + Str( nNumFac, " + w + " ) + cContador"), tag("nRecibo2", "nNumRem"), tag("dRecibo3", "dFecVcto"),
                  tag("cRecibo4", "cSerie + cCodCli"), tag("cRecibo5", "cCodCli + cSerie + Str( nNumFac, " + w + " ) + cContador"),
                  tag("dRecibo6", "DToS( dFecVcto ) + cSerie + Str( nNumFac, " + w + " ) + cContador"),
                  tag("cRecibo7", "DToS( dFecCierre ) + Str( nContador, 1 ) + cSerie + Str( nNumFac, " + w + " ) + cContador")});
  // There are three ways to fill the table. A Windows origin with LVERFONTS keeps the normal
  // refill and gets the currency through the fix; an older Windows origin needs a map, because its
  // state has to be derived; what remains is filled through the DOS map.
  if (isWindowsOrigin() && releaseFlag("LVERFONTS")) {
    c.fixes.push_back(currencyFix(Side::Client, f));
  } else if (isWindowsOrigin()) {
    c.refill = Refill::ByMap;
    for (const char* name : {"cSerie", "nNumFac", "cContador", "cCodCli", "dFecExped", "dFecVcto", "nImporte", "cCtaRem", "nNumRem"}) {
      c.originMap.push_back(from(name, name));
    }
    // The old receipts had separate marks where the converted ones have a single state. A
    // remittance number other than 0 is what counts as being in a remittance.
    c.originMap.push_back(computed("nEstado", [](dbf::WorkArea& o) {
      return Value(receiptState(logical(o, "lPagado"), logical(o, "lMorosos"), number(o, "nNumRem") != 0));
    }));
    // The currency is set in the map itself, since currencyFix is not added in this branch.
    // euroFix, which follows for all three branches, needs both values.
    c.originMap.push_back(fixed("cCodDiv", Value("PTS")));
    c.originMap.push_back(fixed("nValDiv", Value(1)));
  } else {
    c.dosTable = "Recibos";
    c.dosMap = {from("nNumFac", "RE5"),
                computed("cContador", [](dbf::WorkArea& o) { return Value(dosCounter(dosText(o, "RE1"))); }),
                dosCode("cCodCli", "RE6"),
                from("dFecExped", "RE3"),
                from("dFecVcto", "RE4"),
                from("nImporte", "RE2"),
                computed("nEstado", [](dbf::WorkArea& o) {
                  // "P" in RE7 is tested first and gives 2, then "S" in RE8 gives 3; anything else
                  // is pending, 1.
                  return Value(base::allTrim(text(o, "RE7")) == "P" ? 2 : base::allTrim(text(o, "RE8")) == "S" ? 3 : 1);
                })};
    c.dosDefaults = {{"cSerie", Value("A")}, {"cCtaRem", Value("  ")}, {"nNumRem", Value(0)}, {"cCodDiv", Value("PTS")},
                     {"nValDiv", Value(1)}};
  }
  c.fixes.push_back(euroFix(Carriage::None, f));
  c.fixes.push_back(everyRecord("LVERGRPCOMP", [](dbf::WorkArea& t) { (void)put(t, "lCerrado", Value(true)); }));
  // The account type is derived for origins without LVER2004 and for those that have LVER2005B; an
  // origin with the first flag but not the second keeps its own. A receipt with a blank cEntEmisor
  // gets 2, one with a value gets 1.
  if (!releaseFlag("LVER2004") || releaseFlag("LVER2005B")) {
    c.fixes.push_back(everyRecord("", [](dbf::WorkArea& t) {
      (void)put(t, "nTipoCta", Value(base::allTrim(text(t, "cEntEmisor")).empty() ? 2 : 1));
    }));
  }
  c.fixes.push_back(rightAlignFix({"cMatriz", "cSuRec"}));
  // The amount with expenses of a receipt in a remittance: a grouped receipt of the origin counts
  // with the amount of its group.
  c.fixes.push_back({"LVER2012", [f](dbf::WorkArea& t) {
                       // The keys of the grouped receipts are collected before the walk, and the
                       // origin's table is closed at the end of the block. Without that table the
                       // set is empty and every receipt counts with its own amount.
                       std::set<std::string, std::less<>> grouped;
                       {
                         HeldTable groups = HeldTable::origin(f.originCompany + "Agrupar", "AgruparOri");
                         if (groups.isOpen()) forEachRecord(groups.area(), [&] { grouped.insert(base::rTrim(text(groups.area(), "cMatriz"))); });
                       }
                       (void)dbf::selectArea(t.number());
                       const int width = NLENNUMFACCLI();
                       forEachRecord(t, [&] {
                         // Outside a remittance the amount is set to 0 explicitly, and the group
                         // is not looked at.
                         if (number(t, "nNumRem") == 0) {
                           (void)put(t, "nImpMasGas", Value(0));
                           return;
                         }
                         // The key is series, right-aligned number and counter, trimmed at the end
                         // like the entries of the set; without that, padding alone could keep
                         // them from being equal.
                         const std::string key =
                             base::rTrim(text(t, "cSerie") + base::str(number(t, "nNumFac"), width) + text(t, "cContador"));
                         // Example: a receipt of 100 with expenses of 2 gets 102. If it heads a
                         // group of 300, the group's amount replaces its own and the result is
                         // 302.
                         const double amount = grouped.contains(key) ? number(t, "nImpAgr") : number(t, "nImporte");
                         (void)put(t, "nImpMasGas", Value(amount + number(t, "nGastos")));
                       });
                     }});
  convert(c, f);
}

void supplierReceipts(const Folders& f) {
  TableConversion c = windowsWhenOriginHasIt(
      "RecibosP", {tag("cRecibo1", "cSerie + Str( nNumFac, 7 ) + cContador"), tag("nRecibo2", "nNumRem"), tag("dRecibo3", "dFecVcto"),
                   tag("cRecibo4", "cSerie + cCodPro"), tag("cRecibo5", "cCodPro + cSerie + Str( nNumFac, 7 ) + cContador"),
                   tag("dRecibo6", "DToS( dFecVcto ) + cSerie + Str( nNumFac, 7 ) + cContador"),
                   tag("cRecibo7", "DToS( dFecCierre ) + Str( nContador, 1 ) + cSerie + Str( nNumFac, 7 ) + cContador")});
  c.fixes = {{"LVERMTRCA", [f](dbf::WorkArea& t) {
                // The supplier invoices must be converted before their receipts, since the
                // supplier's invoice number is copied from the converted FacProT. A receipt
                // without its invoice gets ten blanks. The euro value is worked out in the same
                // walk, so euroFix is not used for this table.
                const auto invoices = readByKey(f.company + "FacProT", invoiceKey, {"cSuFac"}, false);
                (void)dbf::selectArea(t.number());
                forEachRecord(t, [&] {
                  (void)put(t, "cSuRec", lookUp(invoices, invoiceKey(t), "cSuFac").value_or(Value(base::space(10))));
                  (void)put(t, "nValEuro", Value(NVALEURO(number(t, "nValDiv"), text(t, "cCodDiv"))));
                });
              }},
             everyRecord("LVERGRPCOMP", [](dbf::WorkArea& t) { (void)put(t, "lCerrado", Value(true)); }),
             everyRecord("LVER2012", [](dbf::WorkArea& t) { (void)put(t, "nImpMasGas", Value(0)); })};
  convert(c, f);
}

void groupings(const Folders& f) {
  TableConversion clients = windowsWhenOriginHasIt("Agrupar", {tag("cAgrupa1", "cMatriz + cRecibo"), tag("cAgrupa2", "cRecibo")});
  // The alignment gives these links the number format that the same release's fix gives to cMatriz
  // in the receipts. The supplier groupings below are converted without it.
  clients.fixes = {rightAlignFix({"cMatriz", "cRecibo"})};
  convert(clients, f);
  convert(windowsWhenOriginHasIt("AgruparP", {tag("cAgrupa1", "cMatriz + cRecibo"), tag("cAgrupa2", "cRecibo")}), f);
}

void remittances(const Folders& f) {
  TableConversion c = conversionOf("Remesas", {tag("nRemesa1", "nNumRem"), tag("nRemesa2", "nTrans"),
                                               tag("nRemesa3", "IIf( lContab, \"1\", \"0\") + Str( nNumRem, 7 )")});
  c.scope = Scope::Windows;
  c.fixes = {{"", [f](dbf::WorkArea& t) {
                // The decision depends on the structure of the origin's table, not on a release
                // flag. The inner block closes that table before the converted one is walked.
                bool withCurrency = true;
                {
                  HeldTable origin = HeldTable::origin(f.originCompany + "Remesas", "RemesasOri");
                  // A table that does not open counts as having no currency, so its converted
                  // remittances are written as pesetas too.
                  withCurrency = origin.isOpen() && hasField(origin.area(), "CCODDIV");
                }
                if (withCurrency) return;
                (void)dbf::selectArea(t.number());
                forEachRecord(t, [&] { (void)put(t, "cCodDiv", Value("PTS")); });
              }},
             everyRecord("LVER2011R03", [](dbf::WorkArea& t) { (void)put(t, "cSCGasEmp", Value("6260000")); })};
  convert(c, f);
}

// Returned payments of clients (cCodCli, width of client invoices) or suppliers.
void returnedPayments(const Folders& f, Side side) {
  const bool client = side == Side::Client;
  // Both sides share the rest of the code: the width of the numbers, the partner field and the tag
  // names are all that differ in the keys. Client numbers use the configured width, supplier
  // numbers are fixed at 7.
  const std::string w = client ? clientWidth() : std::string("7");
  const std::string partner = client ? "cCodCli" : "cCodPro";
  const std::string p = client ? "cPagDev" : "cPagDevP";
  // Builds the tag names by number, "cPagDev1" to "cPagDev6" for clients and "cPagDevP1" to
  // "cPagDevP6" for suppliers.
  auto name = [&](int n) { return p + std::to_string(n); };
  const std::string n1 = name(1), n2 = name(2), n3 = name(3), n4 = name(4), n5 = name(5), n6 = name(6);
  TableConversion c = windowsWhenOriginHasIt(
      client ? "PagDev" : "PagDevP",
      {tag(n1.c_str(), "cSerie + Str( nNumFac, " + w + " ) + cContador"),
       tag(n2.c_str(), partner + " + cSerie + Str( nNumFac, " + w + " ) + cContador"), tag(n3.c_str(), "nNumRem"),
       tag(n4.c_str(), "cSerie + Str( nNumFac, " + w + " ) + cContador + cCompensa"), tag(n5.c_str(), "cSerie + " + partner),
       tag(n6.c_str(), "IIf( lContab, \"1\", \"0\") + cSerie + Str( nNumFac, " + w + " ) + cContador")});
  // Only the client side is given the currency; both sides get "N" in cCompensa. This stands
  // before euroFix so that the euro value is computed from the final currency and rate.
  c.fixes.push_back(everyRecord("LVERWIN", [client](dbf::WorkArea& t) {
    if (client) {
      (void)put(t, "cCodDiv", Value("PTS"));
      (void)put(t, "nValDiv", Value(1));
    }
    (void)put(t, "cCompensa", Value("N"));
  }));
  c.fixes.push_back(euroFix(Carriage::None, f));
  // The field nGastoRec is 1 for clients and 2 for suppliers. The total is the amount plus the
  // expenses: 100 and 3 give 103.
  c.fixes.push_back(everyRecord("LVER2011R03", [client](dbf::WorkArea& t) {
    (void)put(t, "nGastoRec", Value(client ? 1 : 2));
    (void)put(t, "cSCGasEmp", Value("6260000"));
    (void)put(t, "nImpMasGas", Value(number(t, "nImporte") + number(t, "nGastos")));
  }));
  convert(c, f);
}

// =====================================================================================================
// 11. Agent settlements, work reports and production orders
// =====================================================================================================

void settlements(const Folders& f) {
  TableConversion headers = conversionOf("LiquidT", {tag("nLiqAgT1", "nNumLiqu"), tag("nLiqAgT2", "cCodAge + Str( nNumLiqu, 7 )")});
  headers.scope = Scope::Windows;
  convert(headers, f);
  TableConversion lines = conversionOf("LiquidL", {tag("nLiqAgL1", "nNumLiqu")});
  lines.scope = Scope::Windows;
  lines.fixes = {{"LVERCONFIG", [f](dbf::WorkArea& t) {
                    // The agent of each settled invoice comes from the converted client invoices,
                    // so they must precede the settlements. A line whose invoice is not found
                    // keeps cAntAgen, while nTipo is 1 in all of them.
                    const auto invoices = readByKey(f.company + "FacCliT", invoiceKey, {"cCodAge"}, false);
                    (void)dbf::selectArea(t.number());
                    forEachRecord(t, [&] {
                      (void)put(t, "nTipo", Value(1));
                      if (auto agent = lookUp(invoices, invoiceKey(t), "cCodAge")) (void)put(t, "cAntAgen", *agent);
                    });
                  }}};
  convert(lines, f);
  TableConversion comments = conversionOf("LiquidC", {tag("nLiqAgC1", "nNumLiqu")});
  comments.scope = Scope::Windows;
  convert(comments, f);
}

void workReportsAndProduction(const Folders& f) {
  convert(windowsWhenOriginHasIt("ObraT", {tag("nObraT1", "nNumParte"), tag("cObraT2", "DToS( dFecha ) + cCodEmp")}), f);
  convert(windowsWhenOriginHasIt("ObraL", {tag("nObraL1", "nNumParte"), tag("nObraL2", "nNumOrden")}), f);

  TableConversion orders = windowsWhenOriginHasIt(
      "CabProd", {tag("nCabPr1", "nNumOrden"), tag("nCabPr2", "cRef"), tag("dCabPr3", "dFecCierre"),
                  tag("dCabPr4", "cRef + IIf( lCerrada, \"T\", \"F\" ) + DToS( dFecCierre )"),
                  tag("dCabPr5", "cRef + IIf( lCerrada, \"T\", \"F\" ) + Descend(DToS( dFecCierre ) )")});
  // A closed order takes its order date as closing date; an open one keeps what it has. Two of the
  // tags above sort by reference, closed mark and this date.
  orders.fixes = {everyRecord("LVERWIN", [](dbf::WorkArea& t) {
    if (logical(t, "lCerrada")) (void)put(t, "dFecCierre", field(t, "dFecOrden"));
  })};
  convert(orders, f);
  convert(windowsWhenOriginHasIt("DetProd", {tag("nDetPr1", "nNumOrden"), tag("cDetPr2", "cRef")}), f);

  TableConversion materials = windowsWhenOriginHasIt("LinProd", {tag("nLinPr1", "nNumOrden"), tag("cLinPr1", "Upper( cRefPrima )")});
  if (!releaseFlag("LVERWIN")) {
    // Unlike the document lines, this map serves every Windows origin without the flag, not just a
    // point-of-sale one. Fields that are not named in it are therefore not carried over.
    materials.refill = Refill::ByMap;
    materials.originMap = {from("nNumOrden", "nNumOrden"), from("cRefPrima", "cRefPrima"), from("nPrecio", "nPrecio"),
                           computed("nMatPrima", [](dbf::WorkArea& o) {
                             return Value(unitsQuantity(number(o, "nMatPrima"), number(o, "nUnidades")));
                           })};
    // Both values come from the origin record, so the units take the original quantity and not the
    // one the entry above has already multiplied.
    if (originSettings().unitsFlag) {
      materials.originMap.push_back(computed("nUnidades", [](dbf::WorkArea& o) {
        return Value(unitsUnits(number(o, "nMatPrima"), number(o, "nUnidades"), number(o, "nUnidades")));
      }));
    }
  }
  convert(materials, f);
  convert(windowsWhenOriginHasIt("ComProd", {tag("nComPr1", "nNumOrden")}), f);
}

// =====================================================================================================
// 12. Rectification links, guarantees, warehouse entry, bar-code masks and VAT breakdowns
// =====================================================================================================

// A table emptied for every origin and refilled by name from a Windows origin that has it, when its
// release kept it (`kept`).
TableConversion emptiedThenAppended(const char* table, std::vector<IndexTag> tags, const Folders& f, bool kept) {
  TableConversion c = conversionOf(table, std::move(tags));
  // With no refill, only the fixes of the description can put records into the emptied table.
  // Callers make use of that: the links are rebuilt from the invoices by a fix, and EntAlm gets a
  // starting record when it sees Refill::None.
  if (!kept || !isWindowsOrigin() || !hasTable(f.originCompany, table)) c.refill = Refill::None;
  return c;
}

// Links of releases that kept them in the rectifying invoice itself: one per "R" invoice with a
// corrected invoice (its series and the number behind the "/"), in the width of the side.
void linksFromInvoices(dbf::WorkArea& links, const std::string& invoices, int width) {
  HeldTable h = HeldTable::destination(invoices, "RecInvoices");
  if (!h.isOpen()) return;
  // The links are collected first and appended after the walk, once the links table has been
  // selected again, so the two tables are not written and walked in turn.
  std::vector<std::pair<std::string, std::string>> found;
  forEachRecord(h.area(), [&] {
    dbf::WorkArea& t = h.area();
    const std::string corrected = text(t, "cNumFacRec");
    if (text(t, "cSerie") != "R" || base::allTrim(corrected).empty()) return;
    // With width 7, "A/    123" on invoice 45 of series "R" gives the pair "A    123" and "R
    // 45": the "/" is dropped. The number is cut by position, from the third character, so it must
    // already be right-aligned there for the link to name the right invoice.
    found.emplace_back(base::left(corrected, 1) + base::subStr(corrected, 3, width), "R" + base::str(number(t, "nNumFac"), width));
  });
  (void)dbf::selectArea(links.number());
  for (const auto& [origin, rectifying] : found) {
    (void)appendRecord(links, {{"cFacOrigen", Value(origin)}, {"cFacRec", Value(rectifying)}});
  }
}

// CNUMFACREC: every "R" supplier invoice names the invoice it corrects as its link gives it (series,
// "/" and the number), and keeps what it had when it has no link.
void supplierCorrectedNumbers(const Folders& f) {
  // Filled completely before the invoices are opened, so the two tables are held one after the
  // other. If an invoice has several links the first is used.
  std::map<std::string, std::string, std::less<>> corrected;  // "R" + number -> the corrected invoice
  {
    HeldTable links = HeldTable::destination(f.company + "FacRecDP", "LinksDP");
    if (!links.isOpen()) return;
    forEachRecord(links.area(), [&] {
      corrected.emplace(base::allTrim(text(links.area(), "cFacRec")), text(links.area(), "cFacOrigen"));
    });
  }
  HeldTable invoices = HeldTable::destination(f.company + "FacProT", "FacProTRec");
  if (!invoices.isOpen()) return;
  dbf::WorkArea& t = invoices.area();
  forEachRecord(t, [&] {
    // Other series do not rectify anything and are passed over, even if they have something in
    // cNumFacRec.
    if (text(t, "cSerie") != "R") return;
    // The key is trimmed like the stored one. An "R" invoice without a link leaves by the return
    // below with its field unchanged; otherwise a link "A    123" is written back as "A/    123",
    // the reverse of what linksFromInvoices does.
    auto link = corrected.find(base::allTrim("R" + base::str(number(t, "nNumFac"), 7)));
    if (link == corrected.end()) return;
    (void)put(t, "cNumFacRec", Value(base::left(link->second, 1) + "/" + base::subStr(link->second, 2, 7)));
  });
}

void rectificationLinks(const Folders& f) {
  // The two flags are looked at separately because the summary links and the detailed links are
  // governed by different releases: FacRec and FacRecP by the first, FacRecD by the second, and
  // FacRecDP by both.
  const bool kept2005 = releaseFlag("LVER2005");
  const bool kept2006 = releaseFlag("LVER2006");
  const int width = NLENNUMFACCLI();

  TableConversion clients = emptiedThenAppended("FacRec", {tag("nFacReC1", "cFacOrigen"), tag("nFacReC2", "cAbono"), tag("nFacReC3", "cFacRec")},
                                                f, kept2005);
  clients.fixes = {rightAlignFix({"cFacOrigen", "cAbono", "cFacRec"})};
  convert(clients, f);

  TableConversion clientDetails = emptiedThenAppended("FacRecD", {tag("nFacReCD1", "cFacOrigen"), tag("nFacReCD2", "cFacRec")}, f, kept2006);
  // For an origin without LVER2006 that did have FacRec, the detailed links are made from the
  // converted client invoices, so this function has to run after them.
  if (!kept2006 && isWindowsOrigin() && hasTable(f.originCompany, "FacRec")) {
    clientDetails.fixes.push_back({"", [f, width](dbf::WorkArea& t) { linksFromInvoices(t, f.company + "FacCliT", width); }});
  }
  // Pushed after the fix that builds the links, so it also covers them. Numbers that are already
  // aligned come out unchanged.
  clientDetails.fixes.push_back(rightAlignFix({"cFacOrigen", "cFacRec"}));
  convert(clientDetails, f);

  convert(emptiedThenAppended("FacRecP", {tag("nFacReP1", "cFacOrigen"), tag("nFacReP2", "cAbono"), tag("nFacReP3", "cFacRec")}, f,
                              kept2005),
          f);

  // The supplier's detailed links are rebuilt from the invoices only when the origin has LVER2005
  // but not LVER2006 and carries FacRecP. In every other case the table is refilled from the
  // origin, provided that one has it.
  const bool fromInvoices = kept2005 && !kept2006 && isWindowsOrigin() && hasTable(f.originCompany, "FacRecP");
  TableConversion supplierDetails =
      emptiedThenAppended("FacRecDP", {tag("nFacRDP1", "cFacOrigen"), tag("nFacRDP2", "cFacRec")}, f, !fromInvoices);
  if (fromInvoices) {
    supplierDetails.fixes.push_back({"", [f](dbf::WorkArea& t) { linksFromInvoices(t, f.company + "FacProT", 7); }});
  }
  convert(supplierDetails, f);
  // This reads the company's FacRecDP, so it must follow its conversion. It also writes into
  // FacProT, from which the links may just have been built, and so cannot come before that either.
  if (!releaseFlag("LVER2007PDF")) supplierCorrectedNumbers(f);
}

void guaranteesEntryAndMasks(const Folders& f) {
  // One release flag governs all five tables of this function. Without it they are emptied and,
  // except for EntAlm, remain so.
  const bool kept = releaseFlag("LVER2005");
  convert(emptiedThenAppended("Garancab", {tag("nNumgaran", "nNumGaran"), tag("nDocumento", "cSerie + Str( nDocum, 9 )"),
                                           tag("fecha", "fechadoc"), tag("cliente", "cCodCli")},
                              f, kept),
          f);
  convert(emptiedThenAppended("Garanlin", {tag("nNumgaran", "nNumGaran"), tag("NumDetal", "NumDetal"), tag("Tipo", "TipoDet"),
                                           tag("detalle", "Str( nNumgaran, 10 ) + Str( NumDetal, 6)")},
                              f, kept),
          f);

  TableConversion entry = emptiedThenAppended("EntAlm", {}, f, kept);
  // The refill was switched off by emptiedThenAppended, so this covers all its reasons: a release
  // that did not keep the table, an origin that is not Windows, or a missing file. The single
  // record is appended to the emptied table.
  if (entry.refill == Refill::None) {
    // Without the origin's settings the entry of goods starts with every column and the general VAT.
    entry.fixes = {{"", [](dbf::WorkArea& t) {
                      (void)appendRecord(t, {{"lRef", Value(true)},      {"lDetalle", Value(true)}, {"lCoste", Value(true)},
                                             {"lPreMayor", Value(true)}, {"lPVP", Value(true)},     {"lAlmacen", Value(true)},
                                             {"lCantidad", Value(true)}, {"lCaptura", Value(true)}, {"nTipoCode", Value(1)},
                                             {"cCodDiv", Value("EUR")},  {"cTipoIva", Value("G")},  {"lTodas", Value(true)}});
                    }}};
  }
  convert(entry, f);

  convert(emptiedThenAppended("Mcodbar", {tag("cCod", "CCOD"), tag("cDescrip", "Upper( cDescrip )")}, f, kept), f);
  convert(emptiedThenAppended("Mcodbard", {tag("cCodigo", "CCODIGO")}, f, kept), f);
}

void vatBreakdowns(const Folders& f) {
  // Older origins had no breakdowns to carry over. The tables get no fix here, so for those
  // origins they end up empty but with their tags.
  const bool kept = releaseFlag("LVER2011R03");
  const std::string w = clientWidth();
  // Ticket numbers have a width of their own, separate from that of the client invoices; the two
  // ticket tables must use this one in their keys.
  const std::string tw = std::to_string(NLENNUMTICKETS());
  convert(emptiedThenAppended("FacProB", {tag("nFacPrB1", "cSerie + Str( nNumFac, 7 )")}, f, kept), f);
  convert(emptiedThenAppended("PreCliB", {tag("nPreClB1", "nNumPre")}, f, kept), f);
  convert(emptiedThenAppended("PedCliB", {tag("nPedClB1", "nNumPed")}, f, kept), f);
  convert(emptiedThenAppended("AlbCliB", {tag("nAlbClB1", "nNumAlb")}, f, kept), f);
  convert(emptiedThenAppended("FacCliB", {tag("nFacClB1", "cSerie + Str( nNumFac, " + w + " )")}, f, kept), f);
  convert(emptiedThenAppended("TicketB", {tag("nTickB1", "cSerie + Str( nNumTicket, " + tw + " )")}, f, kept), f);
  convert(emptiedThenAppended("HTicketB", {tag("nHTickB1", "cSerie + Str( nNumTicket, " + tw + " )")}, f, kept), f);
}

}  // namespace

// =====================================================================================================
// 13. The step and its registration
// =====================================================================================================

void PROCESOS(const std::string& destinationCompany, const std::string& originCompany) {
  // The order below is binding because later tables read earlier ones in the destination. Delivery
  // notes precede invoices, whose stock dates use them; supplier receipts and settlements read the
  // invoices; the rectification links are built from the invoice headers. Within a document the
  // headers precede the lines. OriginSettings must have been read before this runs, since the
  // units rule depends on it.
  const Folders f = stepFolders(destinationCompany, originCompany);
  history(f);
  supplierOrders(f);
  supplierDeliveryNotes(f);
  supplierInvoiceHeaders(f);
  supplierInvoiceLines(f);
  clientQuotes(f);
  clientOrders(f);
  clientDeliveryNotes(f);
  clientInvoiceHeaders(f);
  clientInvoiceLines(f);
  clientReceipts(f);
  supplierReceipts(f);
  groupings(f);
  remittances(f);
  // The same function converts both sides, each with its own table, number width and partner
  // field.
  returnedPayments(f, Side::Client);
  returnedPayments(f, Side::Supplier);
  settlements(f);
  workReportsAndProduction(f);
  // Kept behind the invoices and their lines: it reads the corrected numbers of the finished
  // headers and may rewrite them on the supplier side. The invoice lines therefore take their
  // links from the origin's files.
  rectificationLinks(f);
  guaranteesEntryAndMasks(f);
  vatBreakdowns(f);
}

void registerDocumentsStep() {
  // registerStep hands over exactly as many texts as announced here, so both elements exist even
  // when the caller gives fewer arguments; a missing one arrives as an empty text.
  registerStep("PROCESOS", 2, [](const std::vector<std::string>& a) { PROCESOS(a[0], a[1]); });
  // The stock date routines are registered together with the step, so registering the step is
  // enough to have both.
  registerStockDateRoutines();
}

}  // namespace update2011
