// The fonts of reports (contract in fonts.h).
#include "reports/definitions/fonts.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "gui/system_metrics.h"
#include "reports/definitions/common.h"

namespace reports {

namespace {

// Holds the one chooser shared by setFontChooser and TI_SELECFONT. It is built on the first call
// and stays empty until a chooser is set.
FontChooser& fontChooser() {
  static FontChooser chooser;
  return chooser;
}

// Used when no chooser has been set. The colour travels apart from the array: the routine may
// overwrite args[1], so the chosen colour is read back from there after the call and not from the
// answer.
std::optional<ReportFont> chooseByName(const ReportFont& start) {
  base::Value args[2] = {
      base::Value::makeArray({base::Value(base::allTrim(start.cFaceName)), base::Value(start.nHeight),
                              base::Value(start.nWidth), base::Value(start.lBold), base::Value(start.lItalic)}),
      base::Value(static_cast<double>(start.nColor))};
  const std::optional<base::Value> answer = base::tryCallFunction("CHOOSEFONTH", base::Args(args, 2));
  // An unknown routine, an answer that is no array and an array of fewer than five elements all
  // count as a cancelled dialog, so the indexing below stays in range.
  if (!answer || !answer->isArray() || answer->array()->size() < 5) return std::nullopt;
  const base::Array& a = *answer->array();
  ReportFont font;
  font.cFaceName = a[0].textOr("Arial");
  font.nHeight = a[1].numberOr(start.nHeight);
  font.nWidth = a[2].numberOr(start.nWidth);
  font.lBold = a[3].logicalOr(false);
  font.lItalic = a[4].logicalOr(false);
  font.nColor = static_cast<long>(args[1].numberOr(static_cast<double>(start.nColor)));
  return font;
}

// Reads the row the current work area stands on, so the caller must have selected the table and
// found the row first.
ReportFont currentRowFont() {
  ReportFont f;
  f.cFaceName = fieldValue("CFACENAME").textOr({});
  f.lBold = fieldValue("LBOLD").logicalOr(false);
  f.lItalic = fieldValue("LITALIC").logicalOr(false);
  f.nWidth = fieldValue("NWIDTH").numberOr(0);
  f.nHeight = fieldValue("NHEIGHT").numberOr(0);
  f.nColor = static_cast<long>(fieldValue("NCOLOR").numberOr(0));
  return f;
}

gui::Color colourOf(long nColor) { return static_cast<gui::Color>(nColor); }

}  // namespace

// Setting an empty function brings chooseByName back, because TI_SELECFONT tests the chooser
// before calling it.
void setFontChooser(FontChooser chooser) { fontChooser() = std::move(chooser); }

std::optional<ReportFont> findFont(std::string_view cAlias, int nFont) {
  AreaKeeper keep(cAlias);
  // A table that is not open gives the same answer as a number that is not in it.
  if (!keep.isOpen()) return std::nullopt;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  if (!area->seek(base::Value(nFont), false)) return std::nullopt;
  return currentRowFont();
}

double TI_NSIZE(double nHeight) {
  double n = -nHeight * 72.0 / gui::kScreenDpi;
  // The quarter is added while n still has its sign, so the two signs of height differ. At 96
  // pixels per inch, -13 gives 9.75 and then 10, while 14 gives -10.5 and then 10.25.
  if (n != std::trunc(n)) n += 0.25;
  return std::fabs(n);
}

std::string fontSample(const ReportFont& font) {
  return base::allTrim(font.cFaceName) + ", " + base::str(TI_NSIZE(font.nHeight), 3, 0) + " " +
         (font.lBold ? "Negrita" : "") + " " + (font.lItalic ? "Cursiva" : "");
}

int TI_SELECFONT(std::string_view cAlias, int nFont, controls::TSay* oSay, bool lChoose) {
  std::optional<ReportFont> stored = findFont(cAlias, nFont);
  int number = nFont;
  if (!stored) {
    // The number follows the fallback, so the answer names the row whose values are used and not
    // the missing one.
    number = 1;
    stored = findFont(cAlias, 1);
  }
  // Without even a font 1, the default font is appended below although no dialog was asked for.
  bool isNew = !stored;
  ReportFont font;
  if (stored) {
    font = *stored;
  } else {
    font.cFaceName = "Arial";
    font.nWidth = 5;
    font.nHeight = 14;
  }

  if (lChoose) {
    const FontChooser& chooser = fontChooser();
    const std::optional<ReportFont> chosen = chooser ? chooser(font) : chooseByName(font);
    // A cancelled dialog keeps the starting font and still goes through the search below, which
    // looks for a row with those same values.
    if (chosen) font = *chosen;
    isNew = true;
    AreaKeeper keep(cAlias);
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      (void)area->setOrderNumber(2);
      // The key is the face in capitals padded to 25, then the colour right-aligned in 10
      // positions: "Arial" with colour 255 gives "ARIAL", 20 spaces, 7 spaces and "255", 35
      // characters in all.
      const std::string key =
          base::upper(base::padR(base::allTrim(font.cFaceName), 25)) + base::str(static_cast<double>(font.nColor), 10);
      // Order 2 keeps rows of one face and colour together, so the walk ends at the first row that
      // differs in either. The first full match gives the number.
      for (bool ok = area->seek(base::Value(key), false); ok && !area->eof(); ok = area->skip()) {
        const ReportFont row = currentRowFont();
        if (base::upper(base::allTrim(row.cFaceName)) != base::upper(base::allTrim(font.cFaceName)) ||
            row.nColor != font.nColor)
          break;
        if (row.lBold == font.lBold && row.lItalic == font.lItalic &&
            std::fabs(row.nWidth) == std::fabs(font.nWidth) && std::fabs(row.nHeight) == std::fabs(font.nHeight)) {
          number = static_cast<int>(fieldValue("NFONT").numberOr(number));
          isNew = false;
          break;
        }
      }
    }
  }

  if (isNew) {
    AreaKeeper keep(cAlias);
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      (void)area->setOrderNumber(1);
      int highest = 0;
      // In order 1 the last row holds the highest number: after 12 comes 13, and an empty table
      // leaves 0 and so gives 1.
      if (area->goBottom() && !area->eof()) highest = static_cast<int>(fieldValue("NFONT").numberOr(0));
      number = highest + 1;
      // The number is answered only for a row that is in the table: a caller keeps it as the font
      // of its item, and a number without its row would read as font 1 ever after.
      const bool written =
          area->append() && area->fieldPut("NFONT", base::Value(number)) &&
          area->fieldPut("CFACENAME", base::Value(base::allTrim(font.cFaceName))) &&
          area->fieldPut("LBOLD", base::Value(font.lBold)) && area->fieldPut("LITALIC", base::Value(font.lItalic)) &&
          area->fieldPut("NWIDTH", base::Value(font.nWidth)) && area->fieldPut("NHEIGHT", base::Value(font.nHeight)) &&
          area->fieldPut("NCOLOR", base::Value(static_cast<double>(font.nColor))) && area->commit();
      // The unlock stands first so that it runs even when a write was refused and the chain above
      // stopped early.
      if (!area->unlock() || !written) {
        (void)frame::MsgStop(base::Value(kFontNotStoredText), base::Value("Atención"));
        return nFont;
      }
    }
  }

  if (oSay != nullptr) {
    oSay->SetColor(colourOf(font.nColor), gui::kNoColor);
    oSay->SetText(fontSample(font));
  }
  return number;
}

void TI_SHOWCOLORS(std::string_view cAlias, const std::vector<int>& aFonts, const std::vector<controls::TSay*>& aSays,
                   int nFirstSay, int nFrom, int nTo) {
  int say = nFirstSay;
  // Both positions advance together, also past a skipped one, so each say keeps its font: with
  // nFirstSay 1 and nFrom 11, font 12 goes to say 2 even if say 1 is null.
  for (int i = nFrom; i <= nTo; ++i, ++say) {
    if (i < 1 || i > static_cast<int>(aFonts.size())) continue;
    if (say < 1 || say > static_cast<int>(aSays.size()) || aSays[static_cast<std::size_t>(say - 1)] == nullptr)
      continue;
    controls::TSay* oSay = aSays[static_cast<std::size_t>(say - 1)];
    std::optional<ReportFont> font = findFont(cAlias, aFonts[static_cast<std::size_t>(i - 1)]);
    if (!font) font = findFont(cAlias, 1);
    if (font) {
      oSay->SetColor(colourOf(font->nColor), gui::kNoColor);
      oSay->SetText(fontSample(*font));
    } else {
      oSay->SetColor(colourOf(0), gui::kNoColor);
      // The two trailing spaces are those fontSample leaves when neither style word is present.
      oSay->SetText("Arial, 9  ");
    }
  }
}

int TI_NPOSFONT(int nFont, const std::vector<int>& aFonts) {
  // With duplicates the first place counts: 7 in {4, 7, 7} gives 2.
  const auto it = std::find(aFonts.begin(), aFonts.end(), nFont);
  return it == aFonts.end() ? 0 : static_cast<int>(it - aFonts.begin()) + 1;
}

}  // namespace reports
