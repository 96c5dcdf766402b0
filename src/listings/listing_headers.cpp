// Listing headers and column lines (contract in listing_headers.h).
#include "listings/listing_headers.h"

#include <algorithm>
#include <cmath>

#include "base/args.h"
#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/header_models.h"
#include "dictionary/tdictqz.h"
#include "frame/company.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "listings/engine.h"
#include "listings/listing_printer.h"
#include "listings/text_writer.h"
#include "listings/web_listing.h"
#include "output/printer.h"
#include "reports/print/header_print.h"
#include "reports/print/report_engine.h"

namespace listings {

namespace {

// Header state shared by the whole module: the code of the model in use and the numbered data that
// items of kind 11 print. The accessors below write it and IMPCAB reads it on each page, so it
// lasts from one listing to the next until resetListingHeaders. An empty `active` means that
// IMPCAB still has to look for a model.
struct HeaderState {
  std::string active;
  std::vector<HeaderDatum> data;
};

// One instance, built on first use and handed out by reference, so what a caller changes stays.
HeaderState& headerState() {
  static HeaderState s;
  return s;
}

// The first match wins, which matters because ADATOSCABECERA(list) accepts repeated numbers. The
// pointer leads into the vector: use it before anything adds to or replaces the list.
const HeaderDatum* findDatum(int number) {
  for (const HeaderDatum& d : headerState().data)
    if (d.number == number) return &d;
  return nullptr;
}

// Goes through the function registry by name, so a program that does not register the function
// gets "" here, as it does when the answer is not text.
std::string textByName(const char* name) {
  const std::optional<base::Value> v = base::tryCallFunction(name, {});
  return v && v->isText() ? base::rTrim(v->text()) : std::string();
}

// The first model marked active, or "" when none is.
std::string firstActiveModel(dbf::WorkArea& area) {
  // The walk moves the record pointer of an area others may be using, so the position is kept and
  // put back before returning.
  const std::uint32_t recno = area.recNo();
  std::string found;
  (void)area.goTop();
  while (!area.eof()) {
    base::Value active;
    base::Value code;
    // A missing field or one of another type counts as not active, and the walk goes on to the
    // next record.
    if (area.fieldGet("ACTIVO", active) && active.isLogical() && active.logical() && area.fieldGet("COD", code) &&
        code.isText()) {
      // With several models marked active, the first in the area's current order is taken.
      found = base::allTrim(code.text());
      break;
    }
    (void)area.skip(1);
  }
  (void)area.goTo(recno);
  return found;
}

// The viewer is a grid of text lines too: a model prints there as in a text file.
bool textDestination(int d) { return d == kDestFile || d == kDestSpreadsheet || d == kDestScreen; }

}  // namespace

std::string CACTIVO() { return headerState().active; }
// Stores the trimmed code and returns it. Storing "" drops the choice, so the next IMPCAB searches
// for the active model again.
std::string CACTIVO(std::string_view code) { return headerState().active = base::allTrim(code); }

std::vector<HeaderDatum> ADATOSCABECERA() { return headerState().data; }
// Replaces the whole list as given, keeping its order and any repeated numbers.
std::vector<HeaderDatum> ADATOSCABECERA(std::vector<HeaderDatum> list) {
  headerState().data = std::move(list);
  return headerState().data;
}

// An absent optional leaves that part alone, while an empty string clears it. Setting number 5
// with only a description and later with only a value leaves one entry holding both. New numbers
// go to the end, which fixes the positions CORDENDATOCAB counts.
void SETDATOCABECERA(int number, std::optional<std::string> description, std::optional<std::string> value) {
  std::vector<HeaderDatum>& data = headerState().data;
  auto it = std::find_if(data.begin(), data.end(), [number](const HeaderDatum& d) { return d.number == number; });
  if (it == data.end()) {
    data.push_back(HeaderDatum{number, {}, {}});
    // push_back may move the vector's storage and invalidate the iterator, so it is taken again.
    it = data.end() - 1;
  }
  if (description) it->description = *description;
  if (value) it->value = *value;
}

// An unknown number gives "", the same answer as a datum whose value is empty.
std::string CVALORDATOCAB(int number) {
  const HeaderDatum* d = findDatum(number);
  return d ? d->value : std::string();
}

std::string CDESCDATOCAB(int number) {
  const HeaderDatum* d = findDatum(number);
  return d ? d->description : std::string();
}

// In list order: the entry at index i here is position i + 1 for CORDENDATOCAB.
std::vector<std::string> ADESCDATO() {
  std::vector<std::string> out;
  for (const HeaderDatum& d : headerState().data) out.push_back(d.description);
  return out;
}

// Positions count from 1. With data numbered 7 and 3, position 2 gives "3" and positions 0 and 3
// give "". The lower bound is tested first, before the cast could turn a negative into a huge
// index.
std::string CORDENDATOCAB(int position) {
  const std::vector<HeaderDatum>& data = headerState().data;
  if (position < 1 || static_cast<std::size_t>(position) > data.size()) return {};
  return std::to_string(data[static_cast<std::size_t>(position - 1)].number);
}

void resetListingHeaders() { headerState() = HeaderState{}; }

// The text an item prints, by its kind. Kind 1 carries its own text, kind 11 reads the shared data
// list and the others come from `v`; a kind with no case, such as a line or an image, gives "".
std::string headerItemText(int kind, std::string_view text, const HeaderTexts& v) {
  // An empty title or conditions becomes one space, so the text branch of IMPCAB, which skips
  // empty strings, still gives the item its line.
  auto orBlank = [](const std::string& s) { return s.empty() ? std::string(" ") : s; };
  switch (kind) {
    case 1: return base::allTrim(text);
    case 4: return v.companyCode;
    case 5: return v.companyName;
    case 6: return std::to_string(v.page);
    case 7: return v.date;
    case 8: return orBlank(v.title);
    case 9: return orBlank(v.conditions);
    case 10: return v.user;
    // For this kind the item's text is the number of a datum, not something to print: "12" prints
    // the value stored under 12.
    case 11: return CVALORDATOCAB(static_cast<int>(base::val(base::allTrim(text))));
    default: return {};
  }
}

// Splits a text into lines no wider than maxWidthMM, as measured by the caller's function. The
// whole text is tried first, so one that fits stays on one line whatever its length; otherwise the
// original text is wrapped again at each shorter length.
std::vector<std::string> PRNTEXT(std::string_view text, double maxWidthMM,
                                 const std::function<double(std::string_view)>& widthMM) {
  std::vector<std::string> lines = {std::string(text)};
  // Zero or less means no limit.
  if (maxWidthMM <= 0) return lines;
  // Holds `lines` by reference, so each call measures the latest wrapping.
  auto anyWider = [&] {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return widthMM(l) > maxWidthMM; });
  };
  // Lines one character shorter each time until every one fits; a word wider than the width is
  // cut where it fits instead of falling to one character a line.
  int length = static_cast<int>(std::min<std::size_t>(text.size(), 253));
  while (length > 1 && anyWider()) lines = reports::wrapText(std::string(text), --length);
  // The loop stops at length 1, so a single character wider than the limit is still returned. An
  // empty text comes back as one empty line.
  return lines;
}

// Turns each text item with a width limit into one item per wrapped line and passes the rest
// through in order. The measuring function comes from the caller because the width depends on the
// item's font and on the output.
std::vector<dictionary::HeaderItem> wrapHeaderItems(
    const std::vector<dictionary::HeaderItem>& items, const HeaderTexts& texts,
    const std::function<double(const dictionary::HeaderItem&, std::string_view)>& widthMM) {
  std::vector<dictionary::HeaderItem> out;
  for (const dictionary::HeaderItem& item : items) {
    // These are the kinds for which headerItemText has a case; lines and images must keep their
    // own fields untouched.
    const bool isText = item.nDato == 1 || (item.nDato >= 4 && item.nDato <= 11);
    if (!isText || item.nLongMax <= 0) {
      out.push_back(item);
      continue;
    }
    const std::vector<std::string> lines =
        PRNTEXT(headerItemText(item.nDato, item.cTexto, texts), item.nLongMax,
                [&](std::string_view l) { return widthMM(item, l); });
    double row = item.nLinea;
    for (const std::string& l : lines) {
      dictionary::HeaderItem piece = item;
      // The piece already holds its final text, so it becomes a literal. Left as kind 8, for
      // instance, every piece would print the whole title again.
      piece.nDato = 1;
      piece.cTexto = l;
      piece.nLinea = row;
      piece.nLongMax = 0;  // the width is in millimetres here, already kept
      out.push_back(std::move(piece));
      // An item at 20 mm with a spacing of 4.5 that wraps into three lines puts them at 20, 24.5
      // and 29.
      row += item.nInterlinea;
    }
  }
  return out;
}

namespace {

// A header model on a web page: the items at their places in millimetres, each text in its own font
// (measured at 72 dots an inch, where a pixel is a point); an image goes beside the pages, its
// height and width the item's second line and column.
void printWebHeader(TQZWebLS& web, const std::vector<dictionary::HeaderItem>& items, const HeaderTexts& texts) {
  const reports::JobFonts fonts = reports::headerFonts(items, 72);
  auto widthMM = [&](const dictionary::HeaderItem& item, std::string_view text) {
    // Pixels to millimetres at 72 to the inch: 144 pixels are 50.8 mm.
    return fonts.font(item.nFuente).textWidth(text) * 25.4 / 72;
  };
  for (const dictionary::HeaderItem& item : wrapHeaderItems(items, texts, widthMM)) {
    if (item.nDato == dictionary::kKindLine) {
      web.headerLine(item.nLinea, item.nColumna, item.nLinea2, item.nColumna2);
      continue;
    }
    if (item.nDato == dictionary::kKindImage) {
      (void)web.QZDibDraw(item.nLinea, item.nColumna, item.cTexto, item.nLinea2, item.nColumna2);
      continue;
    }
    const std::string text = headerItemText(item.nDato, item.cTexto, texts);
    if (base::allTrim(text).empty()) continue;
    const gui::LogFont& lf = fonts.font(item.nFuente).logFont();
    const std::string align = base::upper(base::allTrim(item.cAjuste));
    const char where = align == "I" ? 'I' : align == "D" ? 'R' : 'C';
    web.headerText(item.nLinea, item.nColumna, widthMM(item, base::allTrim(text)), text, where, lf.face,
                   std::abs(lf.height), lf.bold, lf.italic);
  }
}

}  // namespace

// Prints the header of a page and returns its height in millimetres, setting firstLine to where
// the listing goes on. It prints text lines, web items or device drawing according to the
// destination. Without both header tables open it returns nothing and leaves firstLine as it was.
std::optional<double> IMPCAB(int& firstLine, int page, std::string_view title, std::string_view conditions) {
  using dictionary::SetTable;
  using dictionary::TDictQZ;
  const std::string cabeh = TDictQZ::alias(SetTable::CabeH);
  const std::string cabed = TDictQZ::alias(SetTable::CabeD);
  dbf::WorkArea* models = cabeh.empty() ? nullptr : dbf::areaOf(cabeh);
  if (models == nullptr || cabed.empty() || dbf::areaOf(cabed) == nullptr) return std::nullopt;
  if (page < 1) page = 1;
  const int destination = NDESTINOLISTADO();
  const bool asText = textDestination(destination);
  // A listing straight to a file carries no header.
  if (LSETDIRECTOAFICHERO()) CACTIVO("");
  else if (CACTIVO().empty()) CACTIVO(firstActiveModel(*models));
  // Stands when there is no model, or when the model's own position is not above zero.
  double height = kDefaultHeaderHeight;
  std::optional<dictionary::HeaderModel> model;
  if (!CACTIVO().empty()) model = dictionary::readHeaderModel(CACTIVO(), cabeh);
  // Having no model is not a failure: nothing is printed, but the caller still gets a height and a
  // first line.
  if (!model) {
    firstLine = asText ? 1 : 10;
    return height;
  }
  if (model->nPosicion > 0) height = model->nPosicion;
  std::vector<dictionary::HeaderItem> items = dictionary::readHeaderItems(model->cCod, cabed);
  // Inactive items go before any wrapping or font building, so none of the three branches has to
  // test for them.
  items.erase(std::remove_if(items.begin(), items.end(), [](const dictionary::HeaderItem& i) { return !i.lActivo; }),
              items.end());
  HeaderTexts texts;
  // The program's registered function comes first and the frame's code is only the fallback; the
  // company name has no such fallback.
  texts.companyCode = textByName("CCODEMPRESA");
  if (texts.companyCode.empty()) texts.companyCode = frame::CEMPCODIGO();
  texts.companyName = textByName("CNOMEMPRESA");
  texts.page = page;
  texts.date = base::dToC(frame::DSETDATE());
  texts.title = std::string(title);
  texts.conditions = std::string(conditions);
  texts.user = frame::CUSUARIO();
  if (asText) {
    // One text line per item, from the top of the page; the listing follows the last of them.
    int line = 0;
    for (const dictionary::HeaderItem& item : items) {
      if (item.nDato == dictionary::kKindLine || item.nDato == dictionary::kKindImage) continue;
      const std::string text = headerItemText(item.nDato, item.cTexto, texts);
      // A datum that is not set takes no line, so the following items move up.
      if (text.empty()) continue;
      SAYLISTADO(line++, 0, base::Value(text));
    }
    firstLine = std::max(1, line);
    return height;
  }
  ListingPrinter* printer = currentListingPrinter();
  // Tested before the device branch because a web listing places its own items. The cast of a null
  // printer is null, so a job without one falls through.
  if (auto* web = dynamic_cast<TQZWebLS*>(printer)) {
    printWebHeader(*web, items, texts);
    // Rounded to the nearest line: 45 mm at 4.5 mm a line gives 10.
    firstLine = static_cast<int>(std::lround(height / web->lineHeightMm()));
    return height;
  }
  output::TPrinter* device = printer ? printer->headerDevice() : nullptr;
  const int lineHeight = printer ? printer->lineHeightPixels() : 0;
  // The line height is a divisor, so zero must not get through. The header's pixels over the line
  // height are rounded: 1063 pixels at 100 a line give 11. A device without a line height still
  // draws its header and starts the listing at 10.
  if (device && lineHeight > 0)
    firstLine = static_cast<int>(std::lround(static_cast<double>(device->Cmtr2Pix(height / 10.0, 0).x) / lineHeight));
  else
    firstLine = 10;
  if (device) {
    reports::HeaderValues values;
    values.cCompanyCode = texts.companyCode;
    values.cCompanyName = texts.companyName;
    values.nPage = page;
    values.cDate = texts.date;
    values.cTitle = headerItemText(8, {}, texts);
    values.cConditions = headerItemText(9, {}, texts);
    values.cUser = texts.user;
    // Built at the device's resolution and used both to measure the wrapping and to print, so the
    // lines fit as measured.
    const reports::JobFonts fonts = reports::headerFonts(items, device->nLogPixelY());
    auto widthMM = [&](const dictionary::HeaderItem& item, std::string_view text) {
      const int w = fonts.font(item.nFuente).textWidth(text);
      // Subtracting the position of pixel 0 cancels any fixed offset in the conversion and leaves
      // a pure width.
      return device->Pix2Mmtr(0, w).second - device->Pix2Mmtr(0, 0).second;
    };
    reports::printHeaderItems(*device, wrapHeaderItems(items, texts, widthMM), fonts, values);
  }
  return height;
}

// ---- Column lines ----

namespace {

// A block is evaluated first and its result then goes through the type tests. Numbers lose their
// padding here because `fitted` does the aligning.
std::string valueText(const base::Value& given) {
  base::Value v = given;
  if (v.isBlock() && v.block()) v = v.block()->eval({});
  if (v.isLogical()) return v.logical() ? "SI" : "NO";
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  if (v.isNil()) return {};
  return listingText(v);
}

// Returns exactly `width` characters, which columnLineText relies on to place the next column.
// When centring leaves an odd spare, the extra space goes on the right: 5 spare become 2 and 3.
std::string fitted(std::string text, int width, const std::string& align, int indent, bool number = false) {
  if (number) {
    // A number cut to the column would show another amount: it shows as asterisks, as Str() does,
    // and its indent gives way before its digits do.
    const int digits = static_cast<int>(text.size());
    if (digits > width) return base::replicate("*", width);
    // "1234" with an indent of 3 in a column of 6 keeps an indent of 2; "12345" in a column of 4
    // has already become "****".
    indent = std::min(indent, width - digits);
  }
  if (indent > 0) text = base::space(indent) + text;
  // The cut comes after the indent, so the indent takes room from the text: "Cliente" indented 2
  // in a column of 6 leaves four letters.
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
  const int spare = width - static_cast<int>(text.size());
  if (align == "R") return base::space(spare) + text;
  if (align == "C") return base::space(spare / 2) + text + base::space(spare - spare / 2);
  return text + base::space(spare);
}

// Lets the per-column lists be shorter than the widths: a column past a list's end takes the
// fallback.
template <typename T>
T at(const std::vector<T>& list, std::size_t i, T fallback) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace

// Lays out one line as pieces with a start, a width and a text. Titles, rules and values share
// this layout, so the same widths put them under one another. A column of width zero or less is
// hidden and takes no separation either.
std::vector<ColumnPiece> columnLinePieces(const ColumnLine& oLine) {
  std::vector<int> widths = oLine.widths;
  const int separation = std::max(0, oLine.separation);
  // Reads `widths` by reference, so it can be called again after a change. Widths 10, 0 and 5 with
  // a separation of 1 use 16.
  auto used = [&] {
    int sum = 0;
    int shown = 0;
    for (int w : widths)
      if (w > 0) {
        sum += w;
        ++shown;
      }
    return sum + separation * std::max(0, shown - 1);
  };
  // An explicit total wins. When the line fits its own width nothing is over or spare, so neither
  // the narrowing nor the centring below acts.
  const int total = oLine.totalWidth > 0 ? oLine.totalWidth : oLine.fitToWidth ? used() : 129;
  // The column number counts from 1. A 0 wraps to a huge index here, which is why the next test
  // checks stretchColumn before using it.
  const auto stretch = static_cast<std::size_t>(oLine.stretchColumn - 1);
  // Only narrows. Columns of 40, 60 and 40 with a separation of 1 use 142; against 129 the second
  // gives up 13 and stays at 47. An excess larger than the column hides it.
  if (oLine.stretchColumn > 0 && stretch < widths.size() && used() > total)
    widths[stretch] = std::max(0, widths[stretch] - (used() - total));
  std::vector<ColumnPiece> pieces;
  int start = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i];
    if (w <= 0) continue;
    if (!pieces.empty()) start += separation;
    ColumnPiece piece;
    piece.start = start;
    piece.width = w;
    piece.align = at<std::string>(oLine.aligns, i, "L");
    const int indent = at<int>(oLine.indents, i, 0);
    switch (oLine.kind) {
      case ColumnLineKind::Titles:
        piece.text = fitted(at<std::string>(oLine.titles, i, {}), w, piece.align, indent);
        break;
      case ColumnLineKind::Rules:
        piece.text = at<bool>(oLine.rules, i, true) ? base::replicate("-", w) : base::space(w);
        // A rule fills its column, so LINEALISTADO must place it from the left edge whatever the
        // column's alignment.
        piece.align.assign(1, 'L');
        break;
      case ColumnLineKind::Values: {
        const base::Value value = at<base::Value>(oLine.values, i, base::Value());
        piece.text = fitted(valueText(value), w, piece.align, indent, value.isNumber());
        break;
      }
    }
    pieces.push_back(std::move(piece));
    start += w;
  }
  // Centring moves every column by the same number of characters.
  if (oLine.centre && start < total)
    for (ColumnPiece& piece : pieces) piece.start += (total - start) / 2;
  return pieces;
}

// Pads up to each piece's start. Pieces come in order, do not overlap and are exactly as wide as
// they say, so the padding is never negative.
std::string columnLineText(const ColumnLine& oLine) {
  std::string out;
  for (const ColumnPiece& piece : columnLinePieces(oLine))
    out += base::space(piece.start - static_cast<int>(out.size())) + piece.text;
  return out;
}

void LINEALISTADO(const ColumnLine& oLine) {
  const int line = oLine.line < 0 ? -1 : oLine.line;
  const ListingPrinter* printer = LLSTIMPRESORA() ? currentListingPrinter() : nullptr;
  // With a fixed pitch, or no printer, characters and columns coincide and one string is enough.
  // In a proportional font padding spaces would not line up, so the columns are written one by
  // one.
  if (printer == nullptr || !printer->proportionalFont()) {
    SAYLISTADO(line, oLine.firstColumn, base::Value(columnLineText(oLine)));
    return;
  }
  // A proportional font: each column at its own place, right-aligned texts ending on the column's
  // last character and centred ones on its middle.
  for (const ColumnPiece& piece : columnLinePieces(oLine)) {
    const int at = oLine.firstColumn + piece.start;
    SayOptions options;
    if (piece.align == "R") {
      // The padding goes because its spaces would push the text away from the edge it is aligned
      // to.
      const std::string text = base::allTrim(piece.text);
      if (text.empty()) continue;
      options.right = true;
      // A column starting at 10 with width 8 ends its text on column 17; a centred one is placed
      // around 14.
      SAYLISTADO(line, at + piece.width - 1, base::Value(text), options);
    } else if (piece.align == "C") {
      const std::string text = base::allTrim(piece.text);
      if (text.empty()) continue;
      options.centred = true;
      SAYLISTADO(line, at + piece.width / 2, base::Value(text), options);
    } else {
      // Leading spaces stay, since they hold the column's indent.
      const std::string text = base::rTrim(piece.text);
      if (base::allTrim(text).empty()) continue;
      SAYLISTADO(line, at, base::Value(text), options);
    }
  }
}

// ---- Registration ----

namespace {

struct StructField {
  const char* name;
  char type;
  int length;
  int decimals;
};

// Builds the nested array {fields, tags}, each field as {name, type, length, decimals} and each
// tag as {name, key}.
base::Value structure(std::initializer_list<StructField> fields,
                      std::initializer_list<std::pair<const char*, const char*>> tags) {
  base::Array f;
  for (const StructField& d : fields) {
    base::Array one;
    one.emplace_back(d.name);
    one.emplace_back(std::string(1, d.type));
    one.emplace_back(d.length);
    one.emplace_back(d.decimals);
    f.emplace_back(base::Value::makeArray(std::move(one)));
  }
  base::Array t;
  for (const auto& [name, key] : tags) {
    base::Array one;
    one.emplace_back(name);
    one.emplace_back(key);
    t.emplace_back(base::Value::makeArray(std::move(one)));
  }
  base::Array both;
  both.emplace_back(base::Value::makeArray(std::move(f)));
  both.emplace_back(base::Value::makeArray(std::move(t)));
  return base::Value::makeArray(std::move(both));
}

}  // namespace

// The header models, one record each: IMPCAB's search reads Activo and Cod. Posicion is five
// characters with the point included, so 999.9 is its largest value. The second tag orders
// descriptions without regard to case.
base::Value ASTRUCABEH() {
  return structure({{"Cod", 'C', 3, 0}, {"Descrip", 'C', 100, 0}, {"Posicion", 'N', 5, 1}, {"Activo", 'L', 1, 0}},
                   {{"CabeH1", "Cod"}, {"CabeH2", "Upper( Descrip )"}});
}

// The items of the models, tied to their model by Cod, which the only tag indexes.
base::Value ASTRUCABED() {
  return structure({{"Cod", 'C', 3, 0},
                    {"Dato", 'N', 3, 0},
                    {"Texto", 'C', 350, 0},
                    {"Linea", 'N', 5, 1},
                    {"Columna", 'N', 5, 1},
                    {"Linea2", 'N', 5, 1},
                    {"Columna2", 'N', 5, 1},
                    {"LongMax", 'N', 5, 1},
                    {"InterLinea", 'N', 5, 1},
                    {"Negrita", 'L', 1, 0},
                    {"TipoLetra", 'C', 1, 0},
                    {"Ajuste", 'C', 1, 0},
                    {"Activo", 'L', 1, 0},
                    {"Grosor", 'N', 3, 0},
                    {"Color", 'L', 1, 0},
                    {"ColorText", 'N', 10, 0},
                    {"ColorPane", 'N', 10, 0}},
                   {{"CabeD1", "Cod"}});
}

void registerListingHeaderFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("ASTRUCABEH", base::Effects::None, [](Args) { return ASTRUCABEH(); });
  base::registerFunction("ASTRUCABED", base::Effects::None, [](Args) { return ASTRUCABED(); });
  base::registerFunction("CACTIVO", base::Effects::None, [](Args a) {
    // One name reads and writes: with an argument the code is stored, without one it is only
    // returned.
    return Value(base::args::changes("CACTIVO", base::args::given(a, 0)) ? CACTIVO(base::args::text(a, 0)) : CACTIVO());
  });
  base::registerFunction("SETDATOCABECERA", base::Effects::ChangesSettings, [](Args a) {
    std::optional<std::string> description;
    std::optional<std::string> value;
    // Only an argument that was given fills its optional, so the script can change the description
    // or the value alone.
    if (base::args::given(a, 1)) description = base::args::text(a, 1);
    if (base::args::given(a, 2)) value = listingText(base::args::arg(a, 2));
    SETDATOCABECERA(base::args::whole(a, 0), description, value);
    return Value();
  });
  // ADATOSCABECERA([list]) -> the list, each entry {number, description, value}.
  base::registerFunction("ADATOSCABECERA", base::Effects::None, [](Args a) {
    std::vector<HeaderDatum> list;
    // Only an array replaces the list, and an empty one clears it.
    if (base::args::changes("ADATOSCABECERA", base::args::arg(a, 0).isArray())) {
      for (const Value& e : *base::args::arg(a, 0).array()) {
        // Entries that are not arrays, or are empty, are skipped; short ones get "" for the parts
        // they lack.
        if (!e.isArray() || e.array()->empty()) continue;
        const base::Array& f = *e.array();
        HeaderDatum d;
        d.number = static_cast<int>(f[0].numberOr(0));
        if (f.size() > 1) d.description = f[1].textOr("");
        if (f.size() > 2) d.value = f[2].textOr("");
        list.push_back(std::move(d));
      }
      (void)ADATOSCABECERA(std::move(list));
    }
    base::Array out;
    // Read back from the state after any replacement, so the answer is the list now in force.
    for (const HeaderDatum& d : ADATOSCABECERA()) {
      base::Array e;
      e.emplace_back(d.number);
      e.emplace_back(d.description);
      e.emplace_back(d.value);
      out.emplace_back(Value::makeArray(std::move(e)));
    }
    return Value::makeArray(std::move(out));
  });
  base::registerFunction("CVALORDATOCAB", base::Effects::None, [](Args a) { return Value(CVALORDATOCAB(base::args::whole(a, 0))); });
  base::registerFunction("CDESCDATOCAB", base::Effects::None, [](Args a) { return Value(CDESCDATOCAB(base::args::whole(a, 0))); });
  base::registerFunction("CORDENDATOCAB", base::Effects::None, [](Args a) { return Value(CORDENDATOCAB(base::args::whole(a, 0))); });
  base::registerFunction("ADESCDATO", base::Effects::None, [](Args) {
    base::Array out;
    for (const std::string& d : ADESCDATO()) out.emplace_back(d);
    return Value::makeArray(std::move(out));
  });
  base::registerFunction("IMPCAB", base::Effects::ShowsWindows, [](Args a) {
    int line = 0;
    const std::optional<double> height =
        IMPCAB(line, base::args::given(a, 1) ? base::args::whole(a, 1) : 1, base::args::text(a, 2), base::args::text(a, 3));
    // The first line goes back through the first argument. It is 0 when the header tables are not
    // open, and the function then answers false instead of a height.
    if (!a.empty()) a[0] = Value(line);
    return height ? Value(*height) : Value(false);
  });
}

}  // namespace listings
