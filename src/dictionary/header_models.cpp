// Page-header models and their items, and the fonts of a print job (contract in header_models.h).
#include "dictionary/header_models.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "gui/bitmap.h"
#include "gui/system_metrics.h"

namespace dictionary {

namespace {

// Keeps page-header models, one CabeH row each with its lines in CabeD, and builds the fonts of a
// print job. Model and lines are tied by COD, which modelKey pads to three characters for seeks
// and comparisons. Saving writes the model row first, then replaces its lines, then lets
// SETACTIVAR switch the other models off; deleting is refused while a report names the model.
// Several functions work on the current row of an area, so the caller must position it first. An
// empty alias stands for the dictionary's own table.
std::string orAlias(std::string_view given, SetTable table) {
  return given.empty() ? TDictQZ::alias(table) : std::string(given);
}

// A missing field or one that is not text reads as empty. The text is returned untrimmed, and the
// comparisons with a padded code rely on that, so trimming belongs to the callers.
std::string textOf(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}
double numberOf(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) ? v.numberOr(0) : 0;
}
// A field that is missing or not logical reads as false, so such a model counts as inactive.
bool logicalOf(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isLogical() && v.logical();
}

// The code " 7 " becomes "7" followed by two spaces.
std::string modelKey(std::string_view cCod) { return base::padR(base::allTrim(cCod), 3); }

// One decimal, halves away from zero, on the decimal value a person reads.
double roundOne(double x) { return base::roundHalfAway(x, 1); }

}  // namespace

// ---- Kinds --------------------------------------------------------------------------------------

const std::vector<std::string>& TI_ADATOSCABH() {
  // The position is the meaning: DATO 1 is the first name and DATO 10 the last. Inserting a name
  // in the middle would relabel the lines already stored.
  static const std::vector<std::string> names = {
      "Texto",          "Línea/Cuadro",  "Bitmap - imagen",     "Código empresa",      "Nombre empresa",
      "Página",         "Fecha emisión", "Título listado",      "Condiciones listado", "Nombre de usuario"};
  return names;
}

// 0 has no name, 1 to 10 come from the list, and any other number, negative ones included, is
// asked of the CDESCDATOCAB hook with the trimmed text as its code. A hook answer that is not text
// gives an empty name.
std::string kindName(int nDato, std::string_view cTexto) {
  if (nDato == 0) return {};
  if (nDato >= 1 && nDato <= 10) return TI_ADATOSCABH()[static_cast<std::size_t>(nDato - 1)];
  base::Value code(base::allTrim(cTexto));
  const base::Value name = frame::callHook("CDESCDATOCAB", base::Args(&code, 1));
  return name.isText() ? name.text() : std::string();
}

// Names the kind of the row the area stands on, without moving it; past the end the name is empty.
std::string CTEXTOTIPO(std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr || area->eof()) return {};
  return kindName(static_cast<int>(numberOf(*area, "DATO")), textOf(*area, "TEXTO"));
}

// ---- Models and items ---------------------------------------------------------------------------

std::optional<HeaderModel> readHeaderModel(std::string_view cCod, std::string_view cCabeH) {
  TableKeeper keep(orAlias(cCabeH, SetTable::CabeH));
  dbf::WorkArea* area = keep.area();
  // A blank code is refused before the seek, so a row with a blank COD is not taken for a model.
  if (area == nullptr || base::allTrim(cCod).empty()) return std::nullopt;
  (void)area->setOrderNumber(1);
  if (!area->seek(base::Value(modelKey(cCod)), false)) return std::nullopt;
  HeaderModel m;
  m.cCod = base::allTrim(textOf(*area, "COD"));
  // Only trailing blanks go; leading ones are part of the description.
  m.cDescrip = base::rTrim(textOf(*area, "DESCRIP"));
  m.nPosicion = numberOf(*area, "POSICION");
  m.lActivo = logicalOf(*area, "ACTIVO");
  m.nPFinal = numberOf(*area, "PFINAL");
  return m;
}

// Reads the current row and does not move. Without an open area or past its end it returns an item
// with its default values, so the caller cannot tell that case from the result alone.
HeaderItem readHeaderItem(std::string_view cAlias) {
  HeaderItem it;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr || area->eof()) return it;
  it.cCod = base::allTrim(textOf(*area, "COD"));
  it.nDato = static_cast<int>(numberOf(*area, "DATO"));
  it.cTexto = base::rTrim(textOf(*area, "TEXTO"));
  it.nLinea = numberOf(*area, "LINEA");
  it.nColumna = numberOf(*area, "COLUMNA");
  it.nLinea2 = numberOf(*area, "LINEA2");
  it.nColumna2 = numberOf(*area, "COLUMNA2");
  it.nLongMax = numberOf(*area, "LONGMAX");
  it.nInterlinea = numberOf(*area, "INTERLINEA");
  it.cAjuste = base::allTrim(textOf(*area, "AJUSTE"));
  it.lActivo = logicalOf(*area, "ACTIVO");
  it.nGrosor = static_cast<int>(numberOf(*area, "GROSOR"));
  it.nFuente = static_cast<int>(numberOf(*area, "FUENTE"));
  return it;
}

// Fills the current row only: the caller appends or locks it beforehand and commits and unlocks it
// afterwards, as saveHeaderModel does. Each field is tried even after another was refused, and one
// refusal makes the result false.
bool writeHeaderItem(const HeaderItem& it, std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  bool ok = area->fieldPut("COD", base::Value(modelKey(it.cCod)));
  ok = area->fieldPut("DATO", base::Value(static_cast<double>(it.nDato))) && ok;
  ok = area->fieldPut("TEXTO", base::Value(it.cTexto)) && ok;
  ok = area->fieldPut("LINEA", base::Value(it.nLinea)) && ok;
  ok = area->fieldPut("COLUMNA", base::Value(it.nColumna)) && ok;
  ok = area->fieldPut("LINEA2", base::Value(it.nLinea2)) && ok;
  ok = area->fieldPut("COLUMNA2", base::Value(it.nColumna2)) && ok;
  ok = area->fieldPut("LONGMAX", base::Value(it.nLongMax)) && ok;
  ok = area->fieldPut("INTERLINEA", base::Value(it.nInterlinea)) && ok;
  // AJUSTE takes just the first character; substr accepts an empty string here and gives an empty
  // one.
  ok = area->fieldPut("AJUSTE", base::Value(it.cAjuste.substr(0, 1))) && ok;
  ok = area->fieldPut("ACTIVO", base::Value(it.lActivo)) && ok;
  ok = area->fieldPut("GROSOR", base::Value(static_cast<double>(it.nGrosor))) && ok;
  ok = area->fieldPut("FUENTE", base::Value(static_cast<double>(it.nFuente))) && ok;
  return ok;
}

std::vector<HeaderItem> readHeaderItems(std::string_view cCod, std::string_view cCabeD) {
  std::vector<HeaderItem> items;
  const std::string alias = orAlias(cCabeD, SetTable::CabeD);
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr) return items;
  (void)area->setOrderNumber(1);
  const std::string code = modelKey(cCod);
  // The lines of a model are neighbours in this order, so the walk starts at the first one and
  // ends at the first row with another COD.
  for (bool ok = area->seek(base::Value(code), true); ok && !area->eof(); ok = area->skip()) {
    if (textOf(*area, "COD") != code) break;
    items.push_back(readHeaderItem(alias));
  }
  return items;
}

// Keeps at most one model active: when the current one is active, it switches off the others. The
// current row must be the model just saved or chosen.
bool SETACTIVAR(std::string_view cCabeH) {
  TableKeeper keep(orAlias(cCabeH, SetTable::CabeH));
  dbf::WorkArea* area = keep.area();
  // An inactive current model gives no reason to change the others, so this counts as success.
  if (area == nullptr || area->eof() || !logicalOf(*area, "ACTIVO")) return true;
  const std::uint32_t current = area->recNo();
  bool ok = true;
  for (bool more = area->goTop(); more && !area->eof(); more = area->skip()) {
    // Models already inactive are skipped before the lock, so another user's lock on one of them
    // does no harm.
    if (area->recNo() == current || !logicalOf(*area, "ACTIVO")) continue;
    // A model locked elsewhere stays active and makes the result false, but the walk goes on to
    // the rest.
    if (!frame::LNETRECLOCK()) {
      ok = false;
      continue;
    }
    const bool stored = area->fieldPut("ACTIVO", base::Value(false)) && area->commit();
    // unlock comes first in the expression so that it runs even when the change was not stored.
    ok = area->unlock() && stored && ok;
  }
  return ok;
}

std::vector<std::string> reportsUsingModel(std::string_view cCod, std::string_view cInformes) {
  std::vector<std::string> codes;
  TableKeeper keep(orAlias(cInformes, SetTable::Informes));
  dbf::WorkArea* area = keep.area();
  const std::string code = base::upper(base::allTrim(cCod));
  // Without the test for an empty code, each report with a blank CABECERA would count as a user of
  // the model.
  if (area == nullptr || code.empty()) return codes;
  (void)area->setOrderNumber(1);
  for (bool more = area->goTop(); more && !area->eof(); more = area->skip())
    if (base::upper(base::allTrim(textOf(*area, "CABECERA"))) == code)
      codes.push_back(base::allTrim(textOf(*area, "INFORME")));
  return codes;
}

bool deleteHeaderModel(std::string_view cCabeH, std::string_view cCabeD, std::string_view cInformes) {
  const std::string cabeh = orAlias(cCabeH, SetTable::CabeH);
  dbf::WorkArea* model = dbf::areaOf(cabeh);
  if (model == nullptr || model->eof()) return false;
  // The code is copied before the row is deleted, because the lines are found by it afterwards. It
  // stays untrimmed to match their COD.
  const std::string code = textOf(*model, "COD");
  // The reports are checked before anything is deleted, and the message lists all that use the
  // model.
  const std::vector<std::string> users = reportsUsingModel(code, cInformes);
  if (!users.empty()) {
    std::string text = kModelInUseText;
    for (const std::string& report : users) text += "\r\n" + report;
    frame::MsgStop(base::Value(text), base::Value("Atención"));
    return false;
  }
  {
    TableKeeper keep(cabeh);
    // The model row goes first; when its deletion does not happen, the lines are left untouched.
    if (!frame::LDELRECORD()) return false;
  }
  TableKeeper keep(orAlias(cCabeD, SetTable::CabeD));
  dbf::WorkArea* items = keep.area();
  if (items == nullptr) return true;
  (void)items->setOrderNumber(1);
  // Seeks again from the start after each deletion instead of skipping, so the loop does not
  // depend on where the area stands once a row is gone. It ends when no line with this code is
  // found.
  while (items->seek(base::Value(code), false) && !items->eof() && textOf(*items, "COD") == code) {
    if (!frame::LNETRECLOCK()) return false;
    // A line the table refuses to delete stays where the seek finds it again: stop, not loop.
    const bool deleted = items->deleteRecord() && items->commit();
    if (!items->unlock() || !deleted) return false;
  }
  return true;
}

std::optional<std::string> modelCodeProblem(std::string_view cCod, ModelActionKind action, std::string_view cCabeH) {
  if (base::allTrim(cCod).empty()) return std::string(kModelCodeEmptyText);
  // The model being modified would find itself, so only the other actions look for a duplicate.
  if (action == ModelActionKind::Modify) return std::nullopt;
  if (readHeaderModel(cCod, cCabeH)) return std::string(kModelCodeExistsText);
  return std::nullopt;
}

bool isModelPositionValid(double nPosicion) { return nPosicion >= 1 && nPosicion <= 250; }
// Unlike the position, the end may be 0.
bool isModelEndValid(double nPFinal) { return nPFinal >= 0 && nPFinal <= 250; }

bool saveHeaderModel(const HeaderModel& model, const std::vector<HeaderItem>& items, ModelActionKind action,
                     std::string_view cCabeH, std::string_view cCabeD) {
  const std::string cabeh = orAlias(cCabeH, SetTable::CabeH);
  const std::string code = modelKey(model.cCod);
  {
    TableKeeper keep(cabeh);
    dbf::WorkArea* area = keep.area();
    if (area == nullptr) return false;
    // Modifying finds its row by the code it is given, so a code that is not in the table fails
    // here rather than creating a model. The other actions append a row.
    if (action == ModelActionKind::Modify) {
      (void)area->setOrderNumber(1);
      if (!area->seek(base::Value(code), false) || !frame::LNETRECLOCK()) return false;
    } else if (!frame::LNETRECADD()) {
      return false;
    }
    bool ok = area->fieldPut("COD", base::Value(code));
    ok = area->fieldPut("DESCRIP", base::Value(model.cDescrip)) && ok;
    ok = area->fieldPut("POSICION", base::Value(model.nPosicion)) && ok;
    ok = area->fieldPut("ACTIVO", base::Value(model.lActivo)) && ok;
    ok = area->fieldPut("PFINAL", base::Value(model.nPFinal)) && ok;
    // The row is committed only when all of its fields were accepted.
    ok = ok && area->commit();
    // The row is unlocked in either case, and a failure ends the save before the lines are
    // touched.
    if (!area->unlock() || !ok) return false;
  }

  bool ok = true;
  {
    TableKeeper keep(orAlias(cCabeD, SetTable::CabeD));
    dbf::WorkArea* area = keep.area();
    if (area == nullptr) return false;
    (void)area->setOrderNumber(1);
    // The old lines are removed whatever the action, so lines left under the code of a new model
    // go too.
    while (area->seek(base::Value(code), false) && !area->eof() && textOf(*area, "COD") == code) {
      if (!frame::LNETRECLOCK()) {
        ok = false;
        break;
      }
      const bool deleted = area->deleteRecord() && area->commit();
      if (!area->unlock() || !deleted) {
        ok = false;
        break;
      }
    }
    // The new lines go in only where the old ones are gone: both together would print twice.
    if (!ok) return false;
    // Each item is a copy whose code is overwritten, so the caller's list stays unchanged and its
    // items need no code of their own.
    for (HeaderItem item : items) {
      item.cCod = code;
      // A line that cannot be appended is left out and makes the result false, while the following
      // ones are still written.
      if (!frame::LNETRECADD()) {
        ok = false;
        continue;
      }
      const bool written = writeHeaderItem(item, area->alias()) && area->commit();
      ok = area->unlock() && written && ok;
    }
  }
  // SETACTIVAR works on the current model row.
  TableKeeper keep(cabeh);
  if (dbf::WorkArea* area = keep.area()) {
    (void)area->setOrderNumber(1);
    // The model is sought again because its row must be current for SETACTIVAR, which spares that
    // row and switches off the others.
    if (area->seek(base::Value(code), false)) ok = SETACTIVAR(cabeh) && ok;
  }
  return ok;
}

ImageItemSize imageItemSize(int nPixelHeight, int nPixelWidth) {
  // A third of the pixels, to one decimal and at most 999: 200 pixels give 66.7, and 3000 would
  // give 1000 and are held at 999.
  auto size = [](int pixels) { return std::min(999.0, roundOne(static_cast<double>(pixels) / 3.0)); };
  return {size(nPixelHeight), size(nPixelWidth)};
}

// A blank name and a file that does not load as a bitmap both give nullopt, so no size is invented
// for them.
std::optional<ImageItemSize> imageFileItemSize(std::string_view cText) {
  const std::string name = base::allTrim(cText);
  if (name.empty()) return std::nullopt;
  const std::optional<gui::Bitmap> bitmap = gui::loadBitmapFile(name);
  if (!bitmap || bitmap->isNull()) return std::nullopt;
  return imageItemSize(bitmap->height(), bitmap->width());
}

// ---- Fonts ----------------------------------------------------------------------------------------

double fontCharacterSize(double nHeight) {
  // The sign is turned so that a negative height gives a positive size. With a screen of 96 dots
  // per inch, -16 gives 12 and stays whole, while -13 gives 9.75 and becomes 10.
  double n = -nHeight * 72.0 / gui::kScreenDpi;
  if (n != std::trunc(n)) n += 0.25;
  return std::fabs(n);
}

// The three lists run in parallel: entry i of aoFonts and of anColores belongs to the number at i
// in anDistinct. Asking for 2, 5, 2 yields two entries, for 2 and 5, so a caller finds a font
// through its position in anDistinct.
bool BuildFonts(const std::vector<int>& aFonts, std::vector<gui::Font>& aoFonts, std::vector<gui::Color>& anColores,
                std::vector<int>& anDistinct, int nDeviceDpiY, std::string_view cFonts) {
  aoFonts.clear();
  anColores.clear();
  anDistinct.clear();
  // A printer of 720 dots per inch gives a scale of 10. An unknown resolution, 0 or less, leaves
  // the heights unscaled.
  const double scale = nDeviceDpiY > 0 ? nDeviceDpiY / 72.0 : 1.0;
  TableKeeper keep(orAlias(cFonts, SetTable::Fonts));
  dbf::WorkArea* area = keep.area();
  if (area != nullptr) (void)area->setOrderNumber(1);
  for (int number : aFonts) {
    // A repeated number keeps the place of its first appearance.
    if (std::find(anDistinct.begin(), anDistinct.end(), number) != anDistinct.end()) continue;
    gui::LogFont lf;
    gui::Color colour = 0;
    if (area != nullptr && area->seek(base::Value(static_cast<double>(number)), false)) {
      lf.face = base::allTrim(textOf(*area, "CFACENAME"));
      // The height is scaled before the conversion, so the added quarter acts on the device size,
      // and the cast then drops the fraction. With a screen of 96 and a device of 720 dots per
      // inch, -13 becomes -130, then 97.75, and ends as -97. A negative height in a Windows font
      // asks for the character height rather than the cell height.
      lf.height = -static_cast<int>(std::fabs(fontCharacterSize(numberOf(*area, "NHEIGHT") * scale)));
      lf.bold = logicalOf(*area, "LBOLD");
      lf.italic = logicalOf(*area, "LITALIC");
      colour = static_cast<gui::Color>(numberOf(*area, "NCOLOR"));
    } else {
      // A number without a row, or a fonts table that is not open, still gets an entry, with
      // colour 0, so the lists stay aligned with the numbers asked for.
      lf.face = "Arial";
      lf.height = -10;
    }
    aoFonts.emplace_back(lf);
    anColores.push_back(colour);
    anDistinct.push_back(number);
  }
  return true;
}

}  // namespace dictionary
