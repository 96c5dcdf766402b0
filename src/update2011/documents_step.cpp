// The documents step (PROCESOS), table by table in the order they are converted.
//
// Sections:
//   1. Helpers: folders, look-ups of the company's converted master files, units of old lines
//   2. The recurring fixes of documents, by letter of the release they mend
//   3. Stock movement history and supplier orders
//   4. Supplier delivery notes
//   5. Supplier invoices
//   6. Client quotes
//   7. The step and its registration
//
// Every table is described as a TableConversion: its tags, its source and the fixes tied to the
// release flags the origin lacks. The master files (articles, clients, suppliers, bar codes) and the
// currencies are already converted when this step runs; the fixes read them from the destination.
#include "update2011/documents_step.h"

#include <map>
#include <optional>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/document_routines.h"
#include "update2011/configuration_step.h"
#include "update2011/conversion_support_p.h"
#include "update2011/run_state.h"
#include "update2011/stock_dates.h"
#include "update2011/table_conversion.h"
#include "update2011/update_routines.h"

namespace update2011 {
namespace {

using base::Value;
using namespace support;
using Refill = TableConversion::Refill;
using Scope = TableConversion::OriginScope;

// =====================================================================================================
// 1. Helpers
// =====================================================================================================

struct Folders {
  std::string company;        // the destination company folder
  std::string originCompany;  // the origin company folder (a DOS origin's root)
};

TagSpec tag(const char* name, const char* key) { return {name, key, false}; }

bool convert(const TableConversion& conversion, const Folders& f) {
  return convertTable(conversion, {f.company, f.originCompany});
}

DosField computed(std::string name, std::function<Value(dbf::WorkArea&)> value) { return {std::move(name), std::move(value)}; }

TableFix everyRecord(const char* flag, std::function<void(dbf::WorkArea&)> each) {
  return {flag, [each](dbf::WorkArea& t) { forEachRecord(t, [&] { each(t); }); }};
}

// A table a Windows origin refills by name when it has it (emptied only then).
TableConversion windowsWhenOriginHasIt(const char* table, std::vector<TagSpec> tags) {
  TableConversion c = conversionOf(table, std::move(tags));
  c.scope = Scope::Windows;
  c.zapOnlyWithSource = true;
  return c;
}

// A text of a DOS table whatever its type there ("17" for 17 or "17").
std::string dosText(dbf::WorkArea& o, const char* name) {
  const Value v = field(o, name);
  return v.isNumber() ? base::allTrim(base::str(v.number())) : base::allTrim(v.textOr(""));
}

// The DOS code of a client or a supplier: "00" and the old number padded left with "0" to four.
DosField dosCode(std::string name, const char* dosField) {
  return computed(std::move(name), [dosField](dbf::WorkArea& o) { return Value("00" + base::padL(dosText(o, dosField), 4, '0')); });
}

// An old reference in capitals.
DosField upperRef(std::string name, const char* dosField) {
  return computed(std::move(name), [dosField](dbf::WorkArea& o) { return Value(base::upper(text(o, dosField))); });
}

// A key field as the maps below keep it: a text without its trailing blanks, a number as digits.
std::string keyText(const Value& v) {
  return v.isNumber() ? base::allTrim(base::str(v.number())) : base::rTrim(v.textOr(""));
}

// The records of a converted table of the company, read once into a map by a key field, for the
// look-ups of the fixes (the table is closed again at once).
using RecordValues = std::map<std::string, Value, std::less<>>;
std::map<std::string, RecordValues, std::less<>> readByKey(const std::string& path, const char* keyField,
                                                           std::initializer_list<const char*> fields, bool origin) {
  std::map<std::string, RecordValues, std::less<>> all;
  HeldTable table = origin ? HeldTable::origin(path, "DocLookup") : HeldTable::destination(path, "DocLookup");
  if (!table.isOpen()) return all;
  dbf::WorkArea& t = table.area();
  (void)t.setOrderNumber(0);
  for (t.goTop(); !t.eof(); t.skip()) {
    RecordValues values;
    for (const char* name : fields) values[name] = field(t, name);
    all.emplace(keyText(field(t, keyField)), std::move(values));
  }
  return all;
}

// A value of a record found in such a map; nullopt when there is no record of that key.
std::optional<Value> lookUp(const std::map<std::string, RecordValues, std::less<>>& map, const Value& key, const char* name) {
  auto record = map.find(keyText(key));
  if (record == map.end()) return std::nullopt;
  auto value = record->second.find(name);
  return value != record->second.end() ? std::optional<Value>(value->second) : std::nullopt;
}

// The units rule of the origins that kept quantities and units apart (the origin's units mode and
// flag, read with its settings).
double unitsQuantity(double quantity, double units) {
  const OriginSettings& s = originSettings();
  if (!s.unitsFlag || s.unitsMode == 1) return quantity;
  return (s.unitsMode == 3 ? quantity : 1) * units;
}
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
  if (releaseFlag("LVERWIN") || !isWindowsOrigin()) return;
  if (LORIGENTPV()) {
    c.refill = Refill::ByMap;
    for (const char* name : pointOfSaleFields) c.originMap.push_back(from(name, name));
    c.originMap.push_back(from("cProp1", "cTalla"));
  } else {
    c.refill = Refill::ByPosition;
  }
  const std::string first = *quantities.begin();
  for (const char* name : quantities) {
    c.originMap.push_back(computed(name, [name = std::string(name)](dbf::WorkArea& o) {
      return Value(unitsQuantity(number(o, name), number(o, "nUnidades")));
    }));
  }
  if (originSettings().unitsFlag) {
    c.originMap.push_back(computed("nUnidades", [first](dbf::WorkArea& o) {
      return Value(unitsUnits(number(o, first), number(o, "nUnidades"), number(o, "nUnidades")));
    }));
  }
}

// =====================================================================================================
// 2. Recurring fixes
// =====================================================================================================

enum class Side { Client, Supplier };

// (A) Old Windows origins kept no currency on client documents (pesetas); supplier orders and delivery
// notes take the rate of their currency.
TableFix currencyFix(Side side, const Folders& f) {
  return {"LVERWIN", [side, f](dbf::WorkArea& t) {
            if (side == Side::Client) {
              forEachRecord(t, [&] {
                (void)put(t, "cCodDiv", Value("PTS"));
                (void)put(t, "nValDiv", Value(1));
              });
              return;
            }
            const auto rates = readByKey(f.company + "Divisas", "cCodDiv", {"nValDiv"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              if (auto rate = lookUp(rates, field(t, "cCodDiv"), "nValDiv")) (void)put(t, "nValDiv", *rate);
            });
          }};
}

enum class Carriage { None, Carried, FromSupplier };

// (B) The euro value of the document's rate, and the VAT of carriage: the company's (carried from its
// settings) for client documents, the supplier's for its delivery notes and invoices.
TableFix euroFix(Carriage carriage, const Folders& f) {
  return {"LVERMTRCA", [carriage, f](dbf::WorkArea& t) {
            std::map<std::string, RecordValues, std::less<>> suppliers;
            if (carriage == Carriage::FromSupplier) suppliers = readByKey(f.company + "Proveedo", "cCodPro", {"nIvaPortes"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              (void)put(t, "nValEuro", Value(NVALEURO(number(t, "nValDiv"), text(t, "cCodDiv"))));
              if (carriage == Carriage::Carried) (void)put(t, "nIvaPortes", runState().carried[8]);
              if (carriage == Carriage::FromSupplier) {
                (void)put(t, "nIvaPortes", lookUp(suppliers, field(t, "cCodPro"), "nIvaPortes").value_or(Value(0)));
              }
            });
          }};
}

// (C) The client's prompt-payment discount, or the supplier's payment method ("CO" when none).
TableFix paymentFix(Side side, const Folders& f) {
  return {"LVERCONFIG", [side, f](dbf::WorkArea& t) {
            const auto partners = side == Side::Client ? readByKey(f.company + "Clientes", "cCodCli", {"nDPP"}, false)
                                                       : readByKey(f.company + "Proveedo", "cCodPro", {"cCodPago"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              if (side == Side::Client) {
                if (auto dpp = lookUp(partners, field(t, "cCodCli"), "nDPP")) (void)put(t, "nDPP", *dpp);
                return;
              }
              const std::optional<Value> payment = lookUp(partners, field(t, "cCodPro"), "cCodPago");
              const bool none = !payment || base::allTrim(payment->textOr("")).empty();
              (void)put(t, "cCodPago", none ? Value("CO") : *payment);
            });
          }};
}

// (E) Lines without a reference (services) are numbered within their document; client lines take
// the commission of their header. The document of a line is its key in order 1 of the lines and
// of the header.
TableFix serviceNumbersFix(const Folders& f, const char* header, const char* headerKey) {
  return {"LVERFONTS", [f, header = std::string(header), headerKey = std::string(headerKey)](dbf::WorkArea& t) {
            const bool client = hasField(t, "nComision");
            std::map<std::string, Value, std::less<>> commissions;
            if (client) {
              HeldTable h = HeldTable::destination(f.company + header, "DocHeader");
              if (h.isOpen()) {
                forEachRecord(h.area(), [&] {
                  commissions[keyText(field(h.area(), headerKey))] = field(h.area(), "nComision");
                });
              }
            }
            (void)dbf::selectArea(t.number());
            (void)t.setOrderNumber(1);
            std::string document;
            int service = 0;
            forEachRecord(t, [&] {
              const std::string key = keyText(field(t, headerKey));
              if (key != document) {
                document = key;
                service = 0;
              }
              (void)put(t, "nServicio", Value(base::allTrim(text(t, "cRef")).empty() ? ++service : 0));
              if (client) {
                if (auto it = commissions.find(key); it != commissions.end()) (void)put(t, "nComision", it->second);
              }
            });
          }};
}

// (F) Client lines take the agent of their header.
TableFix agentFix(const Folders& f, const char* header, const char* headerKey) {
  return {"LVERCONFIG", [f, header = std::string(header), headerKey = std::string(headerKey)](dbf::WorkArea& t) {
            const auto headers = readByKey(f.company + header, headerKey.c_str(), {"cCodAge"}, false);
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              if (auto agent = lookUp(headers, field(t, headerKey), "cCodAge")) (void)put(t, "cCodAge", *agent);
            });
          }};
}

// (G) The bar code of each line: that of its reference and properties, else that of the reference
// alone, else blanks.
TableFix barCodeFix(const Folders& f) {
  return {"LVERMTRCA", [f](dbf::WorkArea& t) {
            std::map<std::string, Value, std::less<>> codes;
            {
              HeldTable barCodes = HeldTable::destination(f.company + "CodBarP", "CodBarDoc");
              if (barCodes.isOpen()) {
                dbf::WorkArea& b = barCodes.area();
                (void)b.setOrderNumber(0);
                for (b.goTop(); !b.eof(); b.skip()) {
                  codes.emplace(base::rTrim(text(b, "cRef") + text(b, "cProp1") + text(b, "cProp2")), field(b, "cCodeBar"));
                }
              }
            }
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              auto code = codes.find(base::rTrim(text(t, "cRef") + text(t, "cProp1") + text(t, "cProp2")));
              if (code == codes.end()) code = codes.find(base::rTrim(text(t, "cRef")));
              (void)put(t, "cCodBar", code != codes.end() ? code->second : Value(base::space(18)));
            });
          }};
}

// (H) Document numbers written with their blanks at the end are right-aligned behind their series
// (the first `kept` characters stay where they are).
std::string rightAligned(std::string_view value, std::size_t kept) {
  if (value.size() <= kept) return std::string(value);
  return std::string(value.substr(0, kept)) + base::padL(base::rTrim(value.substr(kept)), static_cast<std::ptrdiff_t>(value.size() - kept));
}

TableFix rightAlignFix(std::initializer_list<const char*> fields) {
  std::vector<std::string> names(fields.begin(), fields.end());
  return everyRecord("LVER2006PORTALES", [names](dbf::WorkArea& t) {
    for (const std::string& name : names) {
      const Value v = field(t, name);
      if (v.isText()) (void)put(t, name, Value(rightAligned(v.text(), base::upper(name) == "CNUMFACREC" ? 2 : 1)));
    }
  });
}

// (S) The stock dates of a kind of document, its headers and lines opened for the time of it.
void stockDates(const Folders& f, const char* headers, const char* lines, const char* deliveryNotes, const std::string& links) {
  HeldTable h = HeldTable::destination(f.company + headers, "StkHeader");
  HeldTable l = HeldTable::destination(f.company + lines, "StkLines");
  if (!h.isOpen() || !l.isOpen()) return;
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
  auto articles = std::make_shared<std::map<std::string, RecordValues, std::less<>>>(
      readByKey(f.company + "Articulo", "cRef", {"cDetalle"}, false));
  return computed("cDetalle", [articles, refField](dbf::WorkArea& o) {
    return lookUp(*articles, Value(base::upper(text(o, refField))), "cDetalle").value_or(Value(""));
  });
}

void supplierOrders(const Folders& f) {
  TableConversion header = conversionOf(
      "PedProT", {tag("nPedPrT1", "nNumPed"), tag("cPedPrT2", "cCodPro + Str( nNumPed, 7 )"), tag("lPedPrT3", "lCalcula")});
  header.dosTable = "PedProT";
  header.dosMap = {from("nNumPed", "PPT1"), from("dFecPed", "PPT2"), dosCode("cCodPro", "PPT3"), from("cCodDiv", "PPT12"),
                   from("dFecEnt", "PPT8"), from("cEstado", "PPT7"), from("cSuPed", "PPT13"), from("cCondEnt", "PPT10"),
                   from("cExped", "PPT9"), from("cObserv", "PPT14")};
  header.dosDefaults = {{"cCodAlm", Value("AL1")}, {"nValDiv", Value(1)}};
  header.fixes = {currencyFix(Side::Supplier, f), paymentFix(Side::Supplier, f), euroFix(Carriage::None, f)};
  convert(header, f);

  TableConversion lines = conversionOf("PedProL", {tag("nPedPrL1", "nNumPed"), tag("cPedPrL2", "cRef")});
  oldWindowsLines(lines, {"nNumPed", "cRef", "cDetalle", "nPreDiv"}, {"nCanPed", "nCanEnt"});
  if (isDosOrigin()) {
    lines.dosTable = "PedProL";
    lines.dosMap = {from("nNumPed", "PPL5"), upperRef("cRef", "PPL1"), articleDescription(f, "PPL1"), from("nCanPed", "PPL3"),
                    from("nPreDiv", "PPL4")};
  }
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
  header.fixes = {currencyFix(Side::Supplier, f), paymentFix(Side::Supplier, f),
                  everyRecord("LVERCONFIG", [](dbf::WorkArea& t) { (void)put(t, "cSerie", Value("A")); }),
                  euroFix(Carriage::FromSupplier, f)};
  convert(header, f);

  TableConversion lines = conversionOf("AlbProL", {tag("nAlbPrL1", "nNumAlb"), tag("nAlbPrL2", "cRef")});
  oldWindowsLines(lines, {"nNumAlb", "cRef", "cDetalle", "nPreDiv"}, {"nCanEnt"});
  if (isDosOrigin()) {
    lines.dosTable = "AlbProL";
    lines.dosMap = {from("nNumAlb", "APL5"), upperRef("cRef", "APL1"), articleDescription(f, "APL1"), from("nPreDiv", "APL4"),
                    from("nCanEnt", "APL3")};
  }
  lines.fixes = {serviceNumbersFix(f, "AlbProT", "nNumAlb"), barCodeFix(f)};
  convert(lines, f);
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
  if (number(t, "nTipoIva") != 3) return;
  (void)put(t, "nBase1", Value(number(t, "nBase1") + number(t, "nBase2") + number(t, "nBase3")));
  for (const char* name : {"nBase2", "nBase3", "nIva1", "nIva2", "nIva3"}) (void)put(t, name, Value(0));
}

// The rectification data of "R" invoices from the invoice they correct in the origin (series, "/"
// and the number in characters 3 to 9 of cNumFacRec), for origins that kept the link in the header.
TableFix rectificationDataFix(const Folders& f, const char* originHeaders, int width) {
  return {"LVER2006", [f, originHeaders = std::string(originHeaders), width](dbf::WorkArea& t) {
            HeldTable origin = HeldTable::origin(f.originCompany + originHeaders, "RecOrigin");
            if (!origin.isOpen() || !hasField(origin.area(), "CNUMFACREC")) return;
            std::map<std::string, std::pair<Value, Value>, std::less<>> invoices;
            forEachRecord(origin.area(), [&] {
              dbf::WorkArea& o = origin.area();
              invoices[text(o, "cSerie") + base::str(number(o, "nNumFac"), width)] = {field(o, "nDtoEsp"), field(o, "nDpp")};
            });
            (void)dbf::selectArea(t.number());
            forEachRecord(t, [&] {
              const std::string corrected = text(t, "cNumFacRec");
              if (text(t, "cSerie") != "R" || base::allTrim(corrected).empty()) return;
              (void)put(t, "lGetLinRec", Value(true));
              const std::string key = base::left(corrected, 1) + base::padL(base::allTrim(base::subStr(corrected, 3, 7)), width);
              auto it = invoices.find(key);
              (void)put(t, "nDtoEspRec", it != invoices.end() ? it->second.first : Value(0));
              (void)put(t, "nDppRec", it != invoices.end() ? it->second.second : Value(0));
            });
          }};
}

// The fixes every supplier invoice takes, by the release that brought each field.
void supplierInvoiceFixes(dbf::WorkArea& t, const Folders& f) {
  const auto suppliers = readByKey(f.company + "Proveedo", "cCodPro",
                                   {"cNifDni", "cNomPro", "cDirPro", "cPobPro", "cCodProv", "cPtlPro", "cNacPro", "cTfo1Pro",
                                    "cTfo2Pro", "cFax", "EMAIL", "nClaveIden"},
                                   false);
  const auto originSuppliers = readByKey(f.originCompany + "Proveedo", "cCodPro", {"nIva"}, true);
  std::optional<HeldTable> receipts;
  if (!releaseFlag("LVER2011R03")) receipts.emplace(HeldTable::origin(f.originCompany + "RecibosP", "RecibosPOri"));
  (void)dbf::selectArea(t.number());
  forEachRecord(t, [&] {
    const Value supplier = field(t, "cCodPro");
    if (!releaseFlag("LVER2009")) (void)put(t, "cRazonRect", Value("82"));
    if (!releaseFlag("LVER2009NACISO")) {
      for (const char* name : {"cNifDni", "cNomPro", "cDirPro", "cPobPro", "cCodProv", "cPtlPro", "cNacPro", "cTfo1Pro", "cTfo2Pro",
                               "cFax", "EMAIL"}) {
        if (auto v = lookUp(suppliers, supplier, name)) (void)put(t, name, *v);
      }
      (void)put(t, "nClaveIden", lookUp(suppliers, supplier, "nClaveIden").value_or(Value(1)));
    }
    if (!releaseFlag("LVER2009IVADEDUC")) {
      if (text(t, "cSerie") == "R") {
        (void)put(t, "cTipoPM340", Value("D"));
      } else if (logical(t, "lSujetoPa")) {
        (void)put(t, "cTipoPM340", Value("I"));
      } else if (number(t, "nTipoIva") == 1) {
        (void)put(t, "cTipoPM340", Value("P"));
      }
      (void)put(t, "nIvaDeduc", Value(1));
    }
    if (!releaseFlag("LVER2009SUFECFAC")) (void)put(t, "dSuFecFac", field(t, "dFecFac"));
    if (!releaseFlag("LVER2010ASIVA") && number(t, "nTipoIva") == 0) {
      if (auto vat = lookUp(originSuppliers, supplier, "nIva")) (void)put(t, "nTipoIva", *vat);
    }
    if (!releaseFlag("LVER2011R03")) {
      (void)put(t, "lVacaciRec", Value(true));
      (void)put(t, "nVencApart", Value(2));
      if (receipts && receipts->isOpen()) {
        (void)put(t, "dVtoUltRec", Value(frame::DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR("RecibosPOri", text(t, "cSerie"),
                                                                                       number(t, "nNumFac"), true)));
        (void)dbf::selectArea(t.number());
      }
      if (field(t, "dFecEnt").dateOr({}).isEmpty()) {
        const base::Date own = field(t, "dSuFecFac").dateOr({});
        (void)put(t, "dFecEnt", Value(own.isEmpty() ? field(t, "dFecFac").dateOr({}) : own));
      }
    }
  });
}

void supplierInvoiceHeaders(const Folders& f) {
  TableConversion c = windowsWhenOriginHasIt(
      "FacProT", {tag("nFacPrT1", "cSerie + Str( nNumFac, 7 )"), tag("nFacPrT2", "cCodPro + cSerie + Str( nNumFac, 7 )"),
                  tag("nFacPrT3", "cSerie + cCodPro"), tag("nFacPrT4", "IIf( lContab, \"1\", \"0\") + cSerie + Str( nNumFac, 7 )"),
                  tag("nFacPrT5", "cCodPro + DToS( dFecFac )"), tag("lFacPrT6", "lCalcula")});
  c.fixes.push_back(euroFix(Carriage::FromSupplier, f));
  c.fixes.push_back({"LVERMTRCA", [f](dbf::WorkArea& t) {
                       const auto notes = readByKey(f.company + "AlbProT", "nNumAlb", {"SuAlbaran"}, false);
                       (void)dbf::selectArea(t.number());
                       forEachRecord(t, [&] {
                         (void)put(t, "SuAlbaran", lookUp(notes, field(t, "nNumAlb"), "SuAlbaran").value_or(Value(base::space(10))));
                         oneBaseWithoutVat(t);
                       });
                     }});
  c.fixes.push_back(rectificationDataFix(f, "FacProT", 7));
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
  if (orders.empty() || base::upper(base::allTrim(orders.front().key)) != "NNUMFAC") return;
  std::map<double, Value> series;
  forEachRecord(o, [&] { series.emplace(number(o, "nNumFac"), field(o, "cSerie")); });
  (void)dbf::selectArea(t.number());
  forEachRecord(t, [&] {
    if (!base::allTrim(text(t, "cSerie")).empty()) return;
    if (auto it = series.find(number(t, "nNumFac")); it != series.end()) (void)put(t, "cSerie", it->second);
  });
}

// Lines of credit notes: the lines of an "R" invoice beyond as many as the corrected invoice has are
// the credited ones; an origin without the rectification flag on its lines had no own prices for them.
void rectificationLines(dbf::WorkArea& t, const std::string& originLinks, const std::string& originLines, int width) {
  bool originFlagged = false;
  {
    HeldTable lines = HeldTable::origin(originLines, "LinOri");
    originFlagged = lines.isOpen() && hasField(lines.area(), "LRECTIFICA");
  }
  (void)dbf::selectArea(t.number());
  if (originFlagged) {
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
  forEachRecord(t, [&] { ++lineCount[text(t, "cSerie") + base::str(number(t, "nNumFac"), width)]; });
  HeldTable links = HeldTable::origin(originLinks, "LinksOri");
  if (!links.isOpen()) return;
  std::map<std::string, std::string, std::less<>> corrected;  // "R" + number -> the corrected invoice
  forEachRecord(links.area(), [&] {
    dbf::WorkArea& l = links.area();
    const std::string abono = text(l, "cAbono");
    corrected.emplace(base::allTrim(text(l, "cFacRec")), base::left(abono, 1) + base::right(abono, width));
  });
  (void)dbf::selectArea(t.number());
  std::string document;
  int position = 0;
  forEachRecord(t, [&] {
    if (text(t, "cSerie") != "R") return;
    const std::string key = "R" + base::str(number(t, "nNumFac"), width);
    if (key != document) {
      document = key;
      position = 0;
    }
    ++position;
    auto link = corrected.find(base::allTrim(key));
    if (link == corrected.end()) return;
    auto count = lineCount.find(link->second);
    const int kept = count != lineCount.end() ? count->second : 0;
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
  c.fixes.push_back({"", [f](dbf::WorkArea& t) { seriesOfSingleSeriesLines(t, f); }});
  const std::string originLinks = f.originCompany + "FacRecP";
  const bool withLinks = hasTable(f.originCompany, "FacRecP");
  if (withLinks) {
    c.fixes.push_back({"LVER2006", [f, originLinks](dbf::WorkArea& t) {
                         rectificationLines(t, originLinks, f.originCompany + "FacProL", 7);
                       }});
  }
  convert(c, f);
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
  lines.fixes = {agentFix(f, "PreCliT", "nNumPre"), barCodeFix(f)};
  convert(lines, f);
  if (!releaseFlag("LVER2006PORTALES")) {
    HeldTable headers = HeldTable::destination(f.company + "PreCliT", "PreCliTH");
    if (headers.isOpen()) rightAlignFix({"cFactura"}).apply(headers.area());
  }

  convert(windowsWhenOriginHasIt("PreCliC", {tag("nPreClC1", "nNumPre")}), f);
  convert(windowsWhenOriginHasIt("PreCliD", {tag("nPreClD1", "nNumPre")}), f);
}

}  // namespace

// =====================================================================================================
// 7. The step and its registration
// =====================================================================================================

void PROCESOS(const std::string& destinationCompany, const std::string& originCompany) {
  const Folders f{destinationCompany, originCompany};
  history(f);
  supplierOrders(f);
  supplierDeliveryNotes(f);
  supplierInvoiceHeaders(f);
  supplierInvoiceLines(f);
  clientQuotes(f);
  // Client orders, delivery notes and invoices, receipts, remittances, settlements, work
  // reports, production, rectification links, guarantees, warehouse entry, bar-code masks and the
  // VAT breakdowns are not converted yet.
}

void registerDocumentsStep() {
  base::registerFunction("PROCESOS", [](base::Args a) {
    auto arg = [&](std::size_t i) { return i < a.size() ? a[i].textOr("") : std::string(); };
    PROCESOS(arg(0), arg(1));
    return Value();
  });
  registerStockDateRoutines();
}

}  // namespace update2011
