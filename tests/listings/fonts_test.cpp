// The font object of the listing engine and its device routines: the text metrics and pitch flags a
// device reports, the logical-font record, the fitting to characters per inch and its failure note,
// the fonts made from the printer table, and the marks of the printer information dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/registry.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "listings/device_fonts.h"
#include "listings/font_units.h"
#include "listings/listing_pictures.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "listings/tfont2.h"
#include "listings_test_support.h"

namespace listings {
namespace {

using testing::ListingsTest;

// Checks how fonts are measured, described and fitted for a device, mostly one of 600 pixels per
// inch. Sizes travel in three units: pixels in fonts, points in the font object and twips (1/1440
// inch) in the printer table, so 12 points are 100 pixels here and 240 twips. Heights are negative
// where they mean the character height without internal leading. A failed fit leaves a note shared
// by the whole program, which ERRORFONTS answers and clears, so tests that depend on it read it
// once beforehand. The last tests carry fonts through the printer table and into its information
// dialog.
constexpr FontDevice kPrinter{600, 600};

// The height goes in as given, so a negative one asks for a character height in pixels: -100 is 12
// points at 600 pixels per inch.
gui::Font fontOf(const char* face, int height, int weight = 400) {
  gui::LogFont lf;
  lf.face = face;
  lf.height = height;
  lf.weight = weight;
  return gui::Font(lf);
}

TEST(DeviceFonts, TextMetricsListTheFontAsTheDeviceReportsIt) {
  const gui::Font mono = fontOf("Courier New", -100);
  const std::vector<base::Value> tm = GETTM(mono, kPrinter);
  ASSERT_EQ(tm.size(), 21u);
  const gui::TextMetrics& m = mono.metrics();
  EXPECT_EQ(tm[kTmHeight].number(), m.height);
  EXPECT_EQ(tm[kTmAscent].number(), m.ascent);
  EXPECT_EQ(tm[kTmInternalLeading].number(), m.internalLeading);
  EXPECT_EQ(tm[kTmExternalLeading].number(), m.externalLeading);
  EXPECT_EQ(tm[kTmAveCharWidth].number(), m.aveCharWidth);
  EXPECT_EQ(tm[kTmWeight].number(), 400);
  // The aspect comes from the device passed in, not from the font.
  EXPECT_EQ(tm[18].number(), 600) << "digitised aspect x";
  EXPECT_EQ(tm[19].number(), 600);
  EXPECT_EQ(tm[kTmFaceName].text(), "Courier New");

  // The pitch flags: fixed or variable, TrueType, never a device font here.
  struct Case {
    const char* face;
    const char* pitch;
    bool trueType;
  } cases[] = {{"Courier New", "Fijo", true}, {"Arial", "Variable", true}, {"Times New Roman", "Variable", true}};
  for (const Case& c : cases) {
    const int flags = static_cast<int>(GETTM(fontOf(c.face, -40), kPrinter)[kTmPitchAndFamily].number());
    EXPECT_EQ(CPASO(flags), c.pitch) << c.face;
    EXPECT_EQ(LISTT(flags), c.trueType) << c.face;
    EXPECT_FALSE(LISDEVICE(flags)) << c.face;
  }

  // No device context: zeros and an empty face.
  const std::vector<base::Value> none = GETTM(static_cast<const gui::DeviceContext*>(nullptr));
  // The list keeps its full length without a device, so callers can index it as usual.
  ASSERT_EQ(none.size(), 21u);
  EXPECT_EQ(none[0].number(), 0);
  EXPECT_EQ(none[15].number(), 0);
  EXPECT_EQ(none[20].text(), "");
}

TEST(DeviceFonts, TheLogicalFontRecordGoesBackToTheSameFont) {
  gui::LogFont lf;
  lf.face = "Arial";
  lf.height = -24;
  lf.weight = 700;
  lf.bold = true;
  lf.italic = true;
  lf.escapement = 900;
  const std::vector<base::Value> record = GETLFFONT(gui::Font(lf));
  ASSERT_EQ(record.size(), 14u);
  EXPECT_EQ(record[0].number(), -24);
  EXPECT_EQ(record[2].number(), 900);
  EXPECT_EQ(record[3].number(), 900) << "orientation follows the escapement";
  EXPECT_EQ(record[4].number(), 700);
  EXPECT_TRUE(record[5].logical());
  EXPECT_FALSE(record[6].logical());
  EXPECT_EQ(record[13].text(), "Arial");
  // The trip back must restore the whole logical font, including what the checks by index above
  // leave out.
  EXPECT_EQ(logFontOfRecord(record), lf);
  // An empty record is accepted and gives default values, so nothing is read past its end.
  EXPECT_EQ(logFontOfRecord({}), gui::LogFont{}) << "a short record is the default font";
}

TEST(DeviceFonts, TheSizeOfATextAndTheDefaultFont) {
  gui::Bitmap page(200, 50, 0xFFFFFF);
  gui::DeviceContext dc(page);
  const gui::Font font = fontOf("Arial", -16);
  (void)dc.selectFont(font);
  // The text is measured in the font selected into the context; the width comes first, then the
  // height.
  const std::vector<base::Value> size = GETDIMTEXT(dc, "Listado");
  ASSERT_EQ(size.size(), 2u);
  EXPECT_EQ(size[0].number(), font.textWidth("Listado"));
  EXPECT_EQ(size[1].number(), font.height());
  // The device's default: the fixed-pitch face at 12 points on it.
  const gui::Font def = GETDEFFONT(kPrinter);
  EXPECT_EQ(def.logFont().face, "Courier New");
  // 12 points at 600 pixels per inch: 12 * 600 / 72 = 100.
  EXPECT_EQ(def.logFont().height, -100);
  // With no device given the result matches 96 pixels per inch: 12 * 96 / 72 = 16.
  EXPECT_EQ(GETDEFFONT().logFont().height, -16) << "12 points on the screen";
}

TEST(TFont2Test, FittingToCharactersPerInchReachesTheTargetInWholePixels) {
  (void)ERRORFONTS();
  for (double cpi : {10.0, 12.0, 17.0, 5.0}) {
    TFont2::Params p;
    p.oSource = GETDEFFONT(kPrinter);
    p.nCharsPerInch = cpi;
    const TFont2 f = TFont2::New(p, kPrinter);
    ASSERT_TRUE(f.hFont) << cpi;
    // The target is a whole number of pixels: 60, 50, 35 and 120 for the four pitches. 600 / 17 is
    // 35.29, so 17 is met by 35 pixels.
    EXPECT_EQ(f.hFont->metrics().aveCharWidth, std::lround(600 / cpi)) << cpi;
    EXPECT_EQ(f.cFaceName, "Courier New");
    // The tolerance covers that rounding: 35 pixels a character are really 17.14 characters per
    // inch.
    EXPECT_NEAR(f.charsPerInch(), cpi, 0.3) << cpi;
    // The height the printer table keeps: the character height in twips, negative.
    const gui::TextMetrics& m = f.hFont->metrics();
    // Internal leading is taken off because a negative height excludes it. A cell of 113 pixels
    // with 13 of leading, for example, would give 100 pixels, or -240 twips.
    EXPECT_EQ(f.heightTwips(), -PIXTW(m.height - m.internalLeading, 600)) << cpi;
    // The pixel height must agree with the point size the fitting ended on, not with the 12 points
    // it started from.
    EXPECT_EQ(f.nHeight, -std::lround(f.nPointSize * 600 / 72.0)) << cpi;
    EXPECT_FALSE(ERRORFONTS()) << cpi;
  }
}

TEST(TFont2Test, AFitThatCannotBeReachedIsNotedOnce) {
  (void)ERRORFONTS();
  struct Case {
    const char* face;
    double cpi;
  } cases[] = {
      {"Courier New", 1000},       // narrower than a pixel: the size runs out
      {"Zarn Draft 10CPI", 17},    // the face of that pitch (nor of 16.67) is not on the device
      {"Zarn Pitch 12", 10},
  };
  for (const Case& c : cases) {
    TFont2::Params p;
    p.cFaceName = c.face;
    p.nPointSize = 12;
    p.nCharsPerInch = c.cpi;
    const TFont2 f = TFont2::New(p, kPrinter);
    // A failed fit still leaves a usable font, so a caller learns of the failure only from
    // ERRORFONTS.
    EXPECT_TRUE(f.hFont) << c.face << " keeps the last font made";
    EXPECT_TRUE(ERRORFONTS()) << c.face;
    // The call above cleared the note, so the same failure is not reported twice.
    EXPECT_FALSE(ERRORFONTS()) << c.face << ": once";
  }
  // By name too.
  registerListingsFunctions();
  // Sets the note without a fit, to show that the function called by name reads and clears the
  // same one.
  noteFontFitFailure();
  EXPECT_TRUE(base::callFunction("ERRORFONTS").logical());
  EXPECT_FALSE(base::callFunction("ERRORFONTS").logical());
  // A face naming its pitch keeps its name when the face of the target is unknown.
  TFont2::Params p;
  p.cFaceName = "Zarn Draft 10CPI";
  p.nCharsPerInch = 17;
  EXPECT_EQ(TFont2::New(p, kPrinter).cFaceName, "Zarn Draft 10CPI");
  (void)ERRORFONTS();
}

TEST(TFont2Test, WeightSelectionAndRedefinition) {
  TFont2::Params p;
  p.cFaceName = "Arial";
  p.nPointSize = 10;
  TFont2 f = TFont2::New(p, kPrinter);
  // 10 * 600 / 72 is 83.33, rounded to 83.
  EXPECT_EQ(f.nHeight, -83);
  EXPECT_EQ(f.aTextMet[kTmWeight].number(), 400);
  f.SetWeight(700);
  // The metrics are those of the new weight, so SetWeight has to refresh them as well as the font.
  EXPECT_EQ(f.aTextMet[kTmWeight].number(), 700);
  EXPECT_EQ(f.nHeight, -83) << "the same font, bolder";

  gui::Bitmap page(50, 50, 0xFFFFFF);
  gui::DeviceContext dc(page);
  // Kept to prove that DeActivate puts back the font the context had, not merely some default.
  const gui::Font before = dc.font();
  f.Activate(dc);
  EXPECT_EQ(dc.font(), *f.hFont);
  // nCount goes up with Activate and down with DeActivate, so the calls have to be paired.
  EXPECT_EQ(f.nCount, 1);
  f.DeActivate(dc);
  EXPECT_EQ(dc.font(), before);
  EXPECT_EQ(f.nCount, 0);

  // From another font, and from a logical-font record.
  TFont2::Params from;
  // Face, height and weight are all taken from this font, as the parameters name none themselves.
  from.oSource = fontOf("Times New Roman", -50, 700);
  const TFont2 copy = TFont2::New(from, kPrinter);
  EXPECT_EQ(copy.cFaceName, "Times New Roman");
  EXPECT_EQ(copy.nHeight, -50);
  EXPECT_EQ(copy.nWeight, 700);
  TFont2 again;
  // The object was made empty, so the device is passed here; the height of -100 becomes 12 points
  // through it.
  again.Redefine(GETLFFONT(fontOf("Courier New", -100)), kPrinter);
  EXPECT_EQ(again.cFaceName, "Courier New");
  EXPECT_EQ(again.nPointSize, 12);
  again.End();
  EXPECT_FALSE(again.hFont);
}

class FontTablesTest : public ListingsTest {};

TEST_F(FontTablesTest, AFontSetOfThePrinterTableBecomesAFontOnTheDevice) {
  std::vector<PrinterRecord> printers;
  PrinterRecord p = newPrinterRecord("Oficina", "");
  p.fonts[1].cFaceName = "Courier New";
  p.fonts[1].nHeight = -140;  // 7 points
  addPrinter(printers, p);
  ASSERT_TRUE(writePrinters(printers));
  TFont2::Params params;
  params.nPrinter = 1;
  // Font sets are counted from 1 here and from 0 in the record: set 2 is fonts[1].
  params.nFontSet = 2;
  // The table's face wins over this one, which serves only when no printer is found.
  params.cFaceName = "Arial";
  const TFont2 f = TFont2::New(params, kPrinter);
  EXPECT_EQ(f.cFaceName, "Courier New");
  // 140 twips are 140 * 600 / 1440, about 58 pixels.
  EXPECT_EQ(f.nHeight, -TWPIX(140, 600));
  EXPECT_EQ(f.nPointSize, 7);
  // A role without a printer falls back on the face given.
  params.nPrinter = 2;
  // Without a printer record the size has to come from the parameters too.
  params.nPointSize = 10;
  EXPECT_EQ(TFont2::New(params, kPrinter).cFaceName, "Arial");
}

TEST_F(FontTablesTest, ANewPrinterTakesTheDefaultFontFittedToItsThreePitches) {
  (void)ERRORFONTS();
  const PrinterRecord p = newPrinterRecord("Oficina", "");
  // In the order of the record's font sets: normal, compressed, expanded.
  const double pitches[3] = {10, 17, 5};
  for (int i = 0; i < 3; ++i) {
    const PrinterFontSet& set = p.fonts[i];
    EXPECT_EQ(set.cFaceName, "Courier New");
    EXPECT_EQ(CPASO(set.nPitchFtm), "Fijo");
    EXPECT_TRUE(LISTT(set.nPitchFtm));
    gui::LogFont lf;
    lf.face = set.cFaceName;
    // The table holds negative twips. The sign is taken off for the conversion and put back, so
    // that the font is again asked for by character height.
    lf.height = -TWPIX(-set.nHeight, 600);
    // The widths expected are 60, 35 and 120 pixels, which shows that the trip through twips does
    // not lose the fitted width.
    EXPECT_EQ(gui::Font(lf).metrics().aveCharWidth, std::lround(600 / pitches[i])) << i;
  }
  EXPECT_FALSE(ERRORFONTS());
}

TEST_F(FontTablesTest, TheInformationDialogMarksTrueTypeAndPrinterFonts) {
  std::vector<PrinterRecord> printers;
  PrinterRecord p = newPrinterRecord("Oficina", "");
  p.fonts[1].nPitchFtm = 0x08 | 0x30;  // a font of the printer's own, as a table written elsewhere says
  // Neither TrueType nor the printer's own, so both marks of this set must stay hidden.
  p.fonts[2].nPitchFtm = 0x01;         // a variable-pitch raster font
  addPrinter(printers, p);
  ASSERT_TRUE(writePrinters(printers));
  // Filled while the information dialog is up, since the checks run after CONFDESTINO has
  // returned.
  std::map<int, bool> visible;
  std::map<int, std::string> texts;
  bool drawn = false;
  // One handler answers each dialog by its resource name. The printer dialog, 20071, opens the
  // information dialog, 20056, whose state is recorded in the first branch.
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20056") {
      // Each font set has two marks, the TrueType one and then the printer font one: 205 and 206,
      // 215 and 216, 225 and 226.
      for (int id : {205, 206, 215, 216, 225, 226}) visible[id] = run.control(id)->isControlVisible();
      for (int id : {202, 212, 222}) texts[id] = run.controlText(id);
      const std::optional<gui::Bitmap> mark = gui::findResourceBitmap(kTrueTypePicture);
      drawn = mark && mark->width() == 16 && gui::findResourceBitmap(kDeviceFontPicture).has_value();
      run.press(510);
      return;
    }
    // Another dialog is closed at once, so that the test does not wait on it.
    if (run.resourceName() != "20071") {
      run.close();
      return;
    }
    auto* folder = dynamic_cast<gui::FolderWidget*>(run.control(110));
    // A failure here leaves only the handler; the checks after CONFDESTINO still run.
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->page(2)->control(112)->isControlVisible()) << "the viewer's Courier New is TrueType";
    ASSERT_TRUE(run.select(101, 1));
    run.press(104);
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO());
  EXPECT_TRUE(drawn);
  // If the information dialog never came up, the map would answer false for a missing id, so the
  // checks for visible marks are the ones that would fail.
  EXPECT_TRUE(visible[205]);
  EXPECT_FALSE(visible[206]);
  EXPECT_FALSE(visible[215]);
  EXPECT_TRUE(visible[216]);
  EXPECT_FALSE(visible[225]);
  EXPECT_FALSE(visible[226]);
  EXPECT_EQ(texts[202], "Fijo");
  EXPECT_EQ(texts[222], "Variable");
}

}  // namespace
}  // namespace listings
