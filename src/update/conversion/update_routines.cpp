// The small routines of the conversion steps (see update_routines.h).
#include "update/conversion/update_routines.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>

#include "base/codepage.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/process.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/field_text_p.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"

namespace update {
namespace {

using base::Value;

// Pads with blanks and never cuts, so "49" at width 4 becomes "  49" and a text already wider
// comes back whole. The bank routines rely on the padding to keep each digit under its own weight.
std::string padLeft(std::string_view text, std::size_t width) {
  std::string s(text);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A character that is no digit counts as 0, so the blanks left by padLeft add nothing to a
// weighted sum.
int digitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// 11 - (weighted sum modulo 11), with 10 written as 1 and 11 as 0.
int controlDigit(std::string_view digits, std::initializer_list<int> weights) {
  // For "21000418" with the weights 4, 8, 5, 10, 9, 7, 3, 6 the sum is 8 + 8 + 28 + 3 + 48 = 95;
  // 95 modulo 11 is 7, and 11 - 7 gives the digit 4.
  int sum = 0;
  std::size_t i = 0;
  for (int weight : weights) {
    // The weights drive the loop: characters beyond the last weight are ignored, and a text
    // shorter than the list adds nothing for the missing places.
    if (i < digits.size()) sum += digitValue(digits[i]) * weight;
    ++i;
  }
  const int d = 11 - sum % 11;
  return d == 10 ? 1 : d == 11 ? 0 : d;
}

// Two digits are the minimum, not a limit: 5 gives "05" and 124 gives "124". CSUMASEGUNDOS depends
// on this for hours above 99.
std::string twoDigits(int n) {
  char buffer[12];  // any int, sign included
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// Selects an alias for a look-up and puts the caller's area back afterwards.
class AreaGuard {
 public:
  // The area is remembered at construction, so the guard has to be declared before the first
  // selectArea of a routine. Only the selection is put back: a table that was sought or walked
  // keeps its new record position.
  AreaGuard() : saved_(dbf::currentAreaNumber()) {}
  ~AreaGuard() { (void)dbf::selectArea(saved_); }

 private:
  int saved_;
};

using detail::fieldText;

// A field the table lacks, or one that holds no number, reads as 0, so callers that divide by the
// result test for 0 first.
double fieldNumber(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) && v.isNumber() ? v.number() : 0.0;
}

}  // namespace

// Long division digit by digit, because a bank number of more than twenty digits does not fit an
// integer. Only the remainder is carried along: "1234" modulo 97 goes 1, 12, 123 -> 26, 264 -> 70.
// A divisor of zero or less answers 0 instead of dividing.
int SUPERMOD(std::string_view digits, int n) {
  if (n <= 0) return 0;
  std::string remainder;
  for (char c : digits) {
    const std::string candidate = remainder + c;
    const long long value = static_cast<long long>(base::val(candidate));
    if (value >= n) {
      remainder = std::to_string(value % n);
    } else {
      // A value still below n is its own remainder, so the text is kept as it is and the next
      // digit is appended to it.
      remainder = candidate;
    }
  }
  return static_cast<int>(base::val(remainder));
}

// The first digit checks entity and office together, the second the account. With all three blank
// the answer is two blanks, unless force is set: then the blanks count as zeros and the result is
// "00". One filled part is enough to have the digits computed.
std::string CDIGITOCONTROL(std::string_view entity, std::string_view office, std::string_view account, bool force) {
  if (!force && base::allTrim(entity).empty() && base::allTrim(office).empty() && base::allTrim(account).empty()) {
    return "  ";
  }
  const std::string first = padLeft(entity, 4) + padLeft(office, 4);
  const std::string second = padLeft(account, 10);
  return std::to_string(controlDigit(first, {4, 8, 5, 10, 9, 7, 3, 6})) +
         std::to_string(controlDigit(second, {1, 2, 4, 8, 5, 10, 9, 7, 3, 6}));
}

// The two check digits of an IBAN: the account followed by the country and "00", letters turned
// into numbers, and 98 less the remainder modulo 97. A remainder of 7 gives "91"; the result lies
// between 02 and 98, hence the padding to two digits.
std::string CDIGITOCONTROLIBAN(std::string_view entity, std::string_view office, std::string_view account,
                               std::string_view country) {
  // Padded before use so that the control digits and the joined text see the same columns. CIBAN
  // pads in the same way, which keeps its check digits in agreement with the account it writes
  // out.
  const std::string e = padLeft(entity, 4), o = padLeft(office, 4), a = padLeft(account, 10);
  const std::string text = base::allTrim(e + o + CDIGITOCONTROL(e, o, a) + a + padLeft(country, 2) + "00");
  std::string digits;
  for (char c : base::upper(text)) {
    if (c >= 'A' && c <= 'Z') {
      // A is 10 and Z is 35, so each letter adds two digits: "ES" becomes "1428".
      digits += std::to_string(c - 'A' + 10);
    } else {
      digits += c;
    }
  }
  return twoDigits(98 - SUPERMOD(digits, 97));
}

// One blank part is enough to answer an empty string, stricter than CDIGITOCONTROL, which gives up
// only when all three are blank. With parts that fit their widths the result has 2 + 2 + 4 + 4 + 2
// + 10 = 24 characters; a short part keeps its padding blanks inside it.
std::string CIBAN(std::string_view entity, std::string_view office, std::string_view account, std::string_view country) {
  if (base::allTrim(entity).empty() || base::allTrim(office).empty() || base::allTrim(account).empty()) return {};
  const std::string e = padLeft(entity, 4), o = padLeft(office, 4), a = padLeft(account, 10);
  return padLeft(country, 2) + CDIGITOCONTROLIBAN(e, o, a, country) + e + o + CDIGITOCONTROL(e, o, a) + a;
}

// Based on the fixed rate of 166.386 pesetas to the euro: a rate of 200 gives 1.202024. The peseta
// answers 0 and the euro 1 whatever rate is passed; the code is compared without regard to case or
// outer blanks.
double NVALEURO(double rate, std::string_view currency) {
  const std::string code = base::upper(base::allTrim(currency));
  if (code == "PTS") return 0;
  if (code == "EUR") return 1;
  return base::roundHalfAway(rate / 166.386, 6);
}

// Reads the current record of the document's area, which the caller must have positioned. A
// company kept in EUR takes the factor from the currency table for a euro-zone currency, and
// otherwise from the document itself; any other company takes nValDiv. A document alias that is
// not open answers 1, a neutral factor.
double documentFactor(std::string_view alias) {
  dbf::WorkArea* document = dbf::areaOf(alias);
  dbf::WorkArea* claves = dbf::areaOf("Claves");
  if (document == nullptr) return 1;
  if (claves != nullptr && base::allTrim(fieldText(*claves, "cCodDivEmp")) == "EUR") {
    AreaGuard guard;
    dbf::WorkArea* divisas = dbf::areaOf("Divisas");
    if (divisas != nullptr && dbf::selectArea(divisas->number()) &&
        divisas->seek(Value(fieldText(*document, "cCodDiv")), false)) {
      Value euroZone;
      if (divisas->fieldGet("lZonaEuro", euroZone) && euroZone.logicalOr(false)) {
        const double rate = fieldNumber(*divisas, "nTasaConv");
        // The table's rate is inverted: a rate of 2 gives 0.5. A rate of 0, which is also what a
        // missing field reads as, answers 1 rather than dividing by zero.
        return rate == 0 ? 1 : base::roundHalfAway(1 / rate, 20);
      }
    }
    // nValEuro99 is preferred wherever the table has that field, even when its value is 0;
    // nValEuro serves only tables without it.
    return document->fieldPos("nValEuro99") > 0 ? fieldNumber(*document, "nValEuro99")
                                                 : fieldNumber(*document, "nValEuro");
  }
  return fieldNumber(*document, "nValDiv");
}

// Answers 2 when the first two letters are one of the listed prefixes and 1 otherwise. "ES" is not
// in the list, so a Spanish prefix gives 1, as do an empty text and a number without a prefix.
// Greece appears as "EL", its VAT prefix, not as "GR".
int NCLAVEIDEN(std::string_view taxNumber) {
  static constexpr const char* kMemberStates[] = {"DE", "AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI",
                                                  "FR", "EL", "GB", "NL", "HU", "IT", "IE", "LT", "LU",
                                                  "LV", "MT", "PL", "PT", "RO", "SE", "SI", "SK"};
  const std::string prefix = base::upper(base::allTrim(taxNumber)).substr(0, 2);
  return std::any_of(std::begin(kMemberStates), std::end(kMemberStates),
                     [&](const char* state) { return prefix == state; })
             ? 2
             : 1;
}

// Looks the name up by walking the whole table, since the comparison ignores case and outer
// blanks. "0028" is the answer both when the table is not open and when no name matches, so a
// caller cannot tell these from a real match with that code.
std::string CGETPROV(std::string_view name) {
  dbf::WorkArea* provinces = dbf::areaOf("Provincias");
  if (provinces == nullptr) return "0028";
  AreaGuard guard;
  (void)dbf::selectArea(provinces->number());
  const std::string wanted = base::upper(base::allTrim(name));
  for (provinces->goTop(); !provinces->eof(); provinces->skip()) {
    if (base::upper(base::allTrim(fieldText(*provinces, "cNomProv"))) == wanted) return fieldText(*provinces, "cCodProv");
  }
  return "0028";
}

// Finds the first free agent code from the given letter and number onwards. Both arguments are
// moved along and left on the code returned, not after it, so the next call steps on only once
// that code is in the table. With Agentes not open, the first candidate is returned untested.
std::string CCODAGE(char& letter, int& number) {
  dbf::WorkArea* agents = dbf::areaOf("Agentes");
  AreaGuard guard;
  if (agents != nullptr) (void)dbf::selectArea(agents->number());
  // Every letter and number is tried at most once, so a full table cannot loop for ever.
  for (int tries = 0; tries < 256 * 99; ++tries) {
    // Numbers run from 01 to 99 within a letter: "A" with 100 becomes "B01".
    if (number > 99) {
      letter = static_cast<char>(letter + 1);
      number = 1;
    }
    const std::string code = std::string(1, letter) + twoDigits(number);
    if (agents == nullptr || !agents->seek(Value(code), false)) return code;
    ++number;
  }
  return std::string(1, letter) + twoDigits(number);
}

// Kind 1 asks for the price without VAT, any other kind for the price with it. When the kind asked
// for is the mode in which prices were entered, that price is returned untouched; otherwise it is
// worked out from the other one, so that the entered price stays the source.
double NPRECIO(int kind, double net, double vatIncluded, bool throughPriceTable) {
  double price = kind == 1 ? net : vatIncluded;
  const double inputMode = companyTurn().carried().inputPriceMode;
  if (kind == static_cast<int>(inputMode)) return price;
  dbf::WorkArea* ivas = dbf::areaOf("Ivas");
  dbf::WorkArea* articles = dbf::areaOf("Articulo");
  if (ivas == nullptr || articles == nullptr) return price;
  AreaGuard guard;
  // The article is first positioned through the reference of the current PrecDiv record; without
  // this flag the current Articulo record is used, and the caller must have placed it.
  if (throughPriceTable) {
    dbf::WorkArea* prices = dbf::areaOf("PrecDiv");
    if (prices == nullptr) return price;
    (void)dbf::selectArea(articles->number());
    (void)articles->seek(Value(fieldText(*prices, "cRef")), false);
  }
  (void)dbf::selectArea(ivas->number());
  if (ivas->seek(Value(fieldText(*articles, "cTipoIva")), false)) {
    // With a rate of 21, a price of 121 including VAT gives a net 100, and a net 100 gives 121. If
    // the VAT type is not found, the price passed in for this kind stays.
    const double rate = fieldNumber(*ivas, "nPorcIva");
    price = kind == 1 ? base::roundHalfAway(vatIncluded / (1 + rate / 100), 6)
                      : base::roundHalfAway(net * (1 + rate / 100), 6);
  }
  return price;
}

// Positions count from 1. An unknown code also answers 1, the same as the first employee. The
// comparison is exact, trailing blanks included.
int NPOSEMP(std::string_view code) {
  const std::vector<std::string>& employees = originEmployees().oldCodes;
  const auto it = std::find(employees.begin(), employees.end(), code);
  return it == employees.end() ? 1 : static_cast<int>(it - employees.begin()) + 1;
}

// A quantity of 0 writes no record and counts as success. The writes are chained, so the first
// refusal stops the rest and answers false. Warehouse 1 is stored as "AL1".
bool STOCKS(double quantity, int warehouse) {
  if (quantity == 0) return true;
  dbf::WorkArea* stocks = dbf::areaOf("Stocks");
  dbf::WorkArea* article = dbf::areaOf("ArtAnt");
  if (stocks == nullptr || article == nullptr) return false;
  // The reference in capitals, as the article itself takes it: a stock under the old lower-case
  // reference would belong to no article.
  Value reference;
  (void)article->fieldGet("AR5", reference);
  return stocks->append() && stocks->fieldPut("cCodAlm", Value("AL" + std::to_string(warehouse))) &&
         stocks->fieldPut("cRef", Value(base::oemUpper(reference.textOr("")))) && stocks->fieldPut("nStock", Value(quantity));
}

// Builds the sorted keys of a table once per table and key expression, and keeps them in the
// company's turn. The reference returned points into that map, where later insertions do not move
// it, so it holds as long as the entry does.
const std::vector<std::string>& originOrderKeys(const std::string& table, std::string_view keyExpression) {
  std::map<std::string, std::vector<std::string>, std::less<>>& built = companyTurn().originOrderKeys();
  // The path is put in capitals so that different spellings of it share one list; the key
  // expression is kept as written.
  const std::string name = base::upper(table) + "|" + std::string(keyExpression);
  if (auto it = built.find(name); it != built.end()) return it->second;
  std::vector<std::string> keys;
  const std::shared_ptr<expr::Expression> key = expr::Expression::compile(keyExpression);
  AreaGuard guard;
  // A file that is missing, a table that does not open or an expression that does not compile
  // leaves the list empty, and that empty list is kept too, so the table is not tried again in the
  // same turn.
  if (key != nullptr && os::fileExists(table + ".dbf") && frame::openForReading(table)) {
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(0);
    // Walked as the products' order would list them: the records SET DELETED shows.
    for (area->goTop(); !area->eof(); area->skip()) keys.push_back(key->eval().textOr(""));
    dbf::closeArea(area->number());
  }
  // LMOVIMENDOCUMENTOS searches with std::lower_bound, which needs exactly this order.
  std::sort(keys.begin(), keys.end());
  return built.emplace(name, std::move(keys)).first->second;
}

// Tells whether an article appears in any of the three tables. They are taken in turn and the
// first match ends the search, so the later lists are not built when an earlier one answers.
bool LMOVIMENDOCUMENTOS(std::string_view reference, std::string_view folder) {
  // The order 2 of each table, as the products define it, built from the table's records: the
  // index file the origin left may lack the tag, or be gone, and a seek through what it holds would
  // then miss every line and value the article again.
  static const std::pair<const char*, const char*> orders[] = {
      {"AlbProL", "cRef"}, {"FacProL", "Upper( cRef )"}, {"CabProd", "cRef"}};
  const std::string sought(reference);
  for (const auto& [table, key] : orders) {
    const std::vector<std::string>& keys = originOrderKeys(std::string(folder) + table, key);
    // A seek without SET EXACT: the key sought, cut to the tag's key length, begins a key of the order.
    auto it = std::lower_bound(keys.begin(), keys.end(), sought);
    // lower_bound stops at the first key not below the one sought, which is where a key beginning
    // with it must be: "AB1" stops at "AB10". An empty reference therefore matches as soon as a
    // table has any record.
    if (it != keys.end() && it->compare(0, sought.size(), sought) == 0) return true;
    // The other way round, a key shorter than the reference sorts before it: for "ABCDEF" the key
    // "ABCD" is the neighbour just below. An empty key is passed over because it would begin every
    // reference.
    if (it != keys.begin()) {
      const std::string& before = *std::prev(it);
      if (!before.empty() && sought.compare(0, before.size(), before) == 0) return true;
    }
  }
  return false;
}

// Twelve slots in six pairs, the first of each pair for property 1 and the second for property 2:
// label, present, lTabla, lDuplicado, code, lFecha. The duplicate flags start as true, the other
// flags as false. APROPERTY fills the slots by these positions, so both must change together.
Value INITPROP() {
  return Value::makeArray({Value(""), Value(""), Value(false), Value(false), Value(false), Value(false), Value(true),
                           Value(true), Value(""), Value(""), Value(false), Value(false)});
}

// The answer is true in every case; whether a property was found shows only in the "present"
// slots. The descriptor is reset first, so a family or table that is missing leaves the defaults
// and nothing from an earlier call.
bool APROPERTY(Value& descriptor, std::string_view family, std::string_view familiesAlias,
               std::string_view propertiesAlias) {
  descriptor = INITPROP();
  dbf::WorkArea* families = dbf::areaOf(familiesAlias);
  dbf::WorkArea* properties = dbf::areaOf(propertiesAlias);
  if (families == nullptr || properties == nullptr) return true;
  AreaGuard guard;
  (void)dbf::selectArea(families->number());
  if (!families->seek(Value(std::string(family)), false)) return true;
  base::Array& d = *descriptor.array();
  for (int i = 0; i < 2; ++i) {
    const std::string code = fieldText(*families, i == 0 ? "cCodProp1" : "cCodProp2");
    (void)dbf::selectArea(properties->number());
    // A code that is not found skips its own slots only; the second property is still looked up.
    if (!properties->seek(Value(code), false)) continue;
    Value table, duplicates, date;
    (void)properties->fieldGet("lTabla", table);
    (void)properties->fieldGet("lDuplicado", duplicates);
    (void)properties->fieldGet("lFecha", date);
    d[0 + i] = Value(base::allTrim(fieldText(*properties, "cLitProp")));
    d[2 + i] = Value(true);
    d[4 + i] = table;
    d[6 + i] = duplicates;
    // This holds only while there is no second property: if one is found, the next turn writes its
    // own flag into d[7].
    if (i == 0) d[7] = duplicates;  // the first property sets both duplicate flags
    d[8 + i] = Value(fieldText(*properties, "cCodProp"));
    d[10 + i] = date;
  }
  return true;
}

// Reads hours, minutes and seconds at the fixed places of "hh:mm:ss"; a part beyond the end of the
// text counts as 0. Hours do not wrap at midnight: "23:59:50" plus 15 seconds gives "24:00:05".
// Fractions are dropped, and a negative total becomes "00:00:00".
std::string CSUMASEGUNDOS(std::string_view time, double seconds) {
  const std::string t(time);
  auto part = [&](std::size_t at) { return at < t.size() ? base::val(t.substr(at, 2)) : 0.0; };
  long long total = static_cast<long long>(3600 * part(0) + 60 * part(3) + part(6) + seconds);
  if (total < 0) total = 0;
  const long long hours = total / 3600, minutes = total % 3600 / 60, secs = total % 60;
  return twoDigits(static_cast<int>(hours)) + ":" + twoDigits(static_cast<int>(minutes)) + ":" +
         twoDigits(static_cast<int>(secs));
}

// The word that begins at a position counted from 1 and runs to the next blank or the end: "AB 123
// X" from 4 gives "123". A start outside the text, or on a blank, gives an empty string.
std::string CCLAVE(std::string_view text, int start) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size()) return {};
  const std::string_view rest = text.substr(static_cast<std::size_t>(start - 1));
  return std::string(rest.substr(0, std::min(rest.find(' '), rest.size())));
}

int NLENNUMFACCLI(int kind) { return kind == 0 || kind == 2 ? 9 : kind == 1 ? 8 : 0; }
int NLENNUMTICKETS(int kind) { return kind == 0 || kind == 1 ? 9 : 0; }

// Answers a number, 1 or 0, where COPIAFICH and BORRAFICH answer a logical.
int MOVEFILE(std::string_view from, std::string_view to) { return os::renameFile(from, to) ? 1 : 0; }

bool COPIAFICH(std::string_view from, std::string_view to) {
  const bool copied = os::copyFile(from, to, true);
  LCAMBIAICO();
  return copied;
}

// The answer is true whether or not the file was erased, so it says nothing about the file.
bool BORRAFICH(std::string_view path) {
  (void)os::eraseFile(path);
  LCAMBIAICO();
  return true;
}

std::string PRODUCTNAME() { return "Olvarin"; }

// The separator is added here, so root comes without a final one, unlike the folders of
// ConversionFolders. A table that cannot be opened gives an empty version.
std::string PRODUCTVERSION(std::string_view root, std::string_view versionTable) {
  std::string path = std::string(root) + "\\" + std::string(versionTable);
  if (!frame::LNETUSE(path, true, 1, "VERSIONP")) return {};
  dbf::WorkArea* area = dbf::currentArea();
  const std::string version = base::allTrim(fieldText(*area, "VERSION"));
  dbf::closeArea(area->number());
  return version;
}

// Makes these routines callable by name with loosely typed arguments. CCODAGE and APROPERTY, which
// hand results back through their arguments, are not among them.
void registerUpdateRoutines() {
  using base::Args;
  // A missing argument, or one that is not text, takes the fallback instead of failing. The
  // helpers capture nothing and are copied into each registered function, so they remain valid
  // after this routine returns.
  auto text = [](Args a, std::size_t i, std::string_view fallback = {}) {
    return i < a.size() && a[i].isText() ? a[i].text() : std::string(fallback);
  };
  auto number = [](Args a, std::size_t i, double fallback = 0) { return i < a.size() ? a[i].numberOr(fallback) : fallback; };
  base::registerFunction("CIBAN", base::Effects::None, [=](Args a) { return Value(CIBAN(text(a, 0), text(a, 1), text(a, 2), text(a, 3, "ES"))); });
  base::registerFunction("CDIGITOCONTROLIBAN", base::Effects::None, [=](Args a) {
    return Value(CDIGITOCONTROLIBAN(text(a, 0), text(a, 1), text(a, 2), text(a, 3, "ES")));
  });
  base::registerFunction("CDIGITOCONTROL", base::Effects::None, [=](Args a) {
    return Value(CDIGITOCONTROL(text(a, 0), text(a, 1), text(a, 2), a.size() > 3 && a[3].logicalOr(false)));
  });
  base::registerFunction("SUPERMOD", base::Effects::None, [=](Args a) { return Value(SUPERMOD(text(a, 0), static_cast<int>(number(a, 1)))); });
  base::registerFunction("NVALEURO", base::Effects::None, [=](Args a) { return Value(NVALEURO(number(a, 0), text(a, 1))); });
  base::registerFunction("NCLAVEIDEN", base::Effects::None, [=](Args a) { return Value(NCLAVEIDEN(text(a, 0))); });
  base::registerFunction("CGETPROV", base::Effects::None, [=](Args a) { return Value(CGETPROV(text(a, 0))); });
  base::registerFunction("CSUMASEGUNDOS", base::Effects::None, [=](Args a) { return Value(CSUMASEGUNDOS(text(a, 0), number(a, 1))); });
  base::registerFunction("CCLAVE", base::Effects::None, [=](Args a) { return Value(CCLAVE(text(a, 0), static_cast<int>(number(a, 1, 1)))); });
  base::registerFunction("NLENNUMFACCLI", base::Effects::None, [=](Args a) { return Value(NLENNUMFACCLI(static_cast<int>(number(a, 0)))); });
  base::registerFunction("NLENNUMTICKETS", base::Effects::None, [=](Args a) { return Value(NLENNUMTICKETS(static_cast<int>(number(a, 0)))); });
  base::registerFunction("MOVEFILE", base::Effects::TouchesFiles, [=](Args a) { return Value(MOVEFILE(text(a, 0), text(a, 1))); });
  base::registerFunction("PRODUCTNAME", base::Effects::None, [](Args) { return Value(PRODUCTNAME()); });
  base::registerFunction("PRODUCTVERSION", base::Effects::None, [=](Args a) { return Value(PRODUCTVERSION(text(a, 0), text(a, 1))); });
}

}  // namespace update
