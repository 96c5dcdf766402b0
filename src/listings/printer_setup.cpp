// The configuration dialog of the listing destinations (contract in printer_setup.h).
//
// Sections: plain rules (questions, rows, a new record, the page's lines); the printer's information
// dialog; the dialog that adds a printer; the configuration dialog itself.
#include "listings/printer_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/number.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "controls/tabs/tfolder.h"
#include "dictionary/tbrwdataqz.h"
#include "frame/msgbox.h"
#include "gui/font.h"
#include "listings/device_fonts.h"
#include "listings/font_units.h"
#include "listings/grid_printer.h"
#include "listings/listing_pictures.h"
#include "listings/tfont2.h"
#include "listings/window_font_table.h"
#include "output/print_options.h"
#include "output/printer.h"

namespace listings {

namespace {

// An empty function here means that the system is asked through output::AGETPRINTERS;
// setInstalledPrinters puts another source in its place.
std::function<std::vector<std::string>()>& installedPrinters() {
  static std::function<std::vector<std::string>()> source;
  return source;
}

// The file page's choice, 1 or 2, kept in memory for the life of the process. It starts at 2 and
// CONFDESTINO stores it when its dialog closes.
int& fileOption() {
  static int option = 2;
  return option;
}

// The page of the printers' device: the system's printers are not opened here, so the page of the
// virtual device (A4) stands for it.
output::PrinterDevice pageDevice() { return output::virtualPrinterDevice(); }

// A font set as a font of the device (height in twips to pixels).
gui::Font deviceFont(const PrinterFontSet& set, int dpiY) {
  gui::LogFont lf;
  lf.face = set.cFaceName.empty() ? std::string("Courier New") : set.cFaceName;
  // There are 1440 twips in an inch, so 240 twips on a 600 dpi device give 100 pixels, passed as
  // -100. The sign of the stored height does not matter.
  lf.height = -static_cast<int>(std::lround(std::abs(set.nHeight) * dpiY / 1440.0));
  // A very small height can round to 0, which would no longer state a size, so it is raised to one
  // pixel.
  if (lf.height == 0) lf.height = -1;
  lf.bold = set.nWeight >= 700;
  lf.italic = set.lItalic;
  return gui::Font(lf);
}

// The line spacing of a normal font: its cell height plus external leading, in millimetres.
double lineSpacingOf(const PrinterFontSet& set) {
  const output::PrinterDevice d = pageDevice();
  const gui::TextMetrics& m = deviceFont(set, d.dpiY).metrics();
  // Multiplying by 254 gives tenths of a millimetre, which are rounded and then divided by 10. At
  // 600 dpi, 100 pixels are 42.33 tenths, so the result is 4.2 mm.
  return std::round((m.height + m.externalLeading) * 254.0 / d.dpiY) / 10.0;
}

}  // namespace

// ---- Plain rules ----------------------------------------------------------------------------------

const char* deleteQuestion(const std::string& role) {
  // The role is trimmed before it is compared, so padding does not matter. A printer with no role,
  // or with any role but 1 and 2, gets the general question.
  const std::string r = base::allTrim(role);
  if (r == "1") return kDeleteMainText;
  if (r == "2") return kDeleteSecondaryText;
  return kDeleteOtherText;
}

std::vector<std::vector<std::string>> printerRows(const std::vector<PrinterRecord>& printers) {
  std::vector<std::vector<std::string>> rows;
  // The order of the cells must match the column titles that CONFDESTINO gives its browse. Row i
  // is printer i, which lets the browse position serve as an index into the list.
  for (const PrinterRecord& p : printers) rows.push_back({p.cNombre, p.cPuerto, p.cDescri, p.cDriver});
  return rows;
}

PrinterRecord newPrinterRecord(const std::string& name, const std::string& description) {
  // Starts from the default grid printer, so the fields not set below hold usable values.
  PrinterRecord p = defaultGridPrinter();
  p.cNombre = base::left(base::allTrim(name), 64);
  p.cDescri = base::left(base::allTrim(description), 128);
  // A new printer takes no role; the main and secondary printers are chosen by the role buttons of
  // CONFDESTINO.
  p.nActiva.clear();
  // The device's default font fitted to 10, 17 and 5 characters per inch: normal, compressed and
  // expanded print, each with the pitch flags the device reports.
  const FontDevice device{pageDevice().dpiX, pageDevice().dpiY};
  // The order is fixed: index 0 is the normal set, from which the line spacing is measured here
  // and in the information dialog.
  const double pitches[3] = {10, 17, 5};
  for (int i = 0; i < 3; ++i) {
    TFont2::Params params;
    params.oSource = GETDEFFONT(device);
    params.nCharsPerInch = pitches[i];
    const TFont2 font = TFont2::New(params, device);
    PrinterFontSet& set = p.fonts[i];
    set.cFaceName = font.cFaceName;
    set.nHeight = font.heightTwips();
    set.nWeight = font.nWeight;
    set.lItalic = font.lItalic;
    set.nCharSet = font.nCharSet;
    set.nPitchFtm = static_cast<int>(font.aTextMet.at(kTmPitchAndFamily).numberOr(0));
  }
  // Must follow the loop, since it measures the normal set that the loop has just filled.
  p.nSaltoLmm = lineSpacingOf(p.fonts[0]);
  p.nLineasPie = 4;
  return p;
}

int printerLinesPerPage(const PrinterRecord& printer, double pageHeightMM) {
  // A spacing of zero or less would make the division below meaningless, so such a record answers
  // no lines.
  if (printer.nSaltoLmm <= 0) return 0;
  const double fontMM = std::abs(printer.fonts[0].nHeight) * 25.4 / 1440.0;
  // The height of one line is taken off the page first, and the quotient is cut to whole lines
  // before the footer is subtracted. For 297 mm, a font of 240 twips (4.23 mm), a spacing of 4.2
  // mm and 4 footer lines, 69.7 becomes 69 and the result is 65.
  const int lines = static_cast<int>((pageHeightMM - fontMM) / printer.nSaltoLmm) - printer.nLineasPie;
  // A footer larger than the page gives 0, not a negative count.
  return lines < 0 ? 0 : lines;
}

int fileListingOption() { return fileOption(); }

void setInstalledPrinters(std::function<std::vector<std::string>()> source) {
  installedPrinters() = std::move(source);
}

void resetPrinterSetup() {
  fileOption() = 2;
  installedPrinters() = nullptr;
}

// ---- The printer's information (dialog 20056) -----------------------------------------------------

namespace {

// Shows a printer's fonts and page; answers the record with the changes the user accepted.
std::optional<PrinterRecord> printerInformation(const PrinterRecord& printer, bool canEdit) {
  registerListingPictures();
  // All changes go to this copy, so the caller's record is untouched until the accepted copy is
  // returned.
  PrinterRecord work = printer;
  auto dlg = controls::TDialog::Resource("20056");
  dlg->nHelpId(kPrinterInfoHelpId);
  const output::PrinterDevice device = pageDevice();
  // Pixels divided by dots per inch give inches, and 25.4 turns them into millimetres, the unit
  // printerLinesPerPage expects.
  const double pageHeightMM = device.pixels.height * 25.4 / device.dpiY;
  controls::TSay::ReDefine(101, controls::TextSource(work.cNombre + " en " + work.cPuerto), *dlg);
  // The labels of the three sets and the lines per page, filled by showSets.
  std::map<int, std::string> texts;
  // Each label reads its text from the map by its control id whenever it is refreshed. An id not
  // yet filled reads as an empty string.
  std::vector<std::shared_ptr<controls::TSay>> labels;
  for (int id : {201, 202, 203, 204, 211, 212, 213, 214, 221, 222, 223, 224, 303})
    labels.push_back(controls::TSay::ReDefine(
        id, controls::TextSource(std::function<base::Value()>([&texts, id] { return base::Value(texts[id]); })), *dlg));
  auto setText = [&](int id, const std::string& text) { texts[id] = text; };
  // The marks of each set: a TrueType face, a font of the printer's own.
  std::vector<std::shared_ptr<controls::TBitmap>> trueTypeMarks;
  std::vector<std::shared_ptr<controls::TBitmap>> deviceMarks;
  // The controls of the three sets are numbered ten apart, so set i uses the ids of the first set
  // plus 10 * i: marks 205, 215 and 225, for example.
  for (int i = 0; i < 3; ++i) {
    trueTypeMarks.push_back(controls::TBitmap::ReDefine(205 + 10 * i, kTrueTypePicture, "", *dlg));
    deviceMarks.push_back(controls::TBitmap::ReDefine(206 + 10 * i, kDeviceFontPicture, "", *dlg));
  }
  auto showSets = [&] {
    for (int i = 0; i < 3; ++i) {
      const PrinterFontSet& set = work.fonts[i];
      const gui::Font font = deviceFont(set, device.dpiY);
      // Ten digits are measured at once, so a fraction of a pixel per character is not lost. A
      // page 4800 pixels wide with ten digits taking 480 pixels holds 100 characters; a width of 0
      // answers 0.
      const int tenth = font.textWidth("0123456789");
      const int perLine = tenth > 0 ? device.pixels.width * 10 / tenth : 0;
      setText(201 + 10 * i, set.cFaceName);
      setText(202 + 10 * i, CPASO(set.nPitchFtm));
      // Twenty twips make a point, so 210 twips are shown as 10.5.
      setText(203 + 10 * i, base::allTrim(base::str(std::abs(set.nHeight) / 20.0, 6, 1)));
      setText(204 + 10 * i, std::to_string(perLine));
      const auto index = static_cast<std::size_t>(i);
      if (LISTT(set.nPitchFtm)) trueTypeMarks[index]->Show();
      else trueTypeMarks[index]->Hide();
      if (LISDEVICE(set.nPitchFtm)) deviceMarks[index]->Show();
      else deviceMarks[index]->Hide();
    }
    setText(303, std::to_string(printerLinesPerPage(work, pageHeightMM)));
    for (const auto& label : labels) label->Refresh();
  };
  bool fixedOnly = true;
  bool trueTypeOnly = false;
  controls::TCheckBox::ReDefine(401, controls::SetGet(fixedOnly), *dlg);
  controls::TCheckBox::ReDefine(402, controls::SetGet(trueTypeOnly), *dlg);
  // The two fields edit these variables and not the record; they are copied into it only after the
  // dialog is accepted.
  double spacing = work.nSaltoLmm;
  int footer = work.nLineasPie;
  // Zero passes this check as well; only a negative value is refused, with an alert.
  auto positive = [](double v) {
    if (v >= 0) return true;
    frame::MsgAlert(base::Value(kNotPositiveText));
    return false;
  };
  auto editable = [canEdit] { return canEdit; };
  controls::TGet::ReDefine(301, controls::SetGet(spacing), *dlg, "@E 999.9", [&] { return positive(spacing); },
                           editable);
  controls::TGet::ReDefine(302, controls::SetGet(footer), *dlg, "@E 99", [&] { return positive(footer); },
                           editable);
  for (int i = 0; i < 3; ++i) {
    controls::TButton::ReDefine(
        501 + i,
        [&, i] {
          PrinterFontSet& set = work.fonts[i];
          // The chooser takes and returns a font as a list of 15 values by position. Height is at
          // 0, weight at 4, italic at 5, character set at 8, pitch and family at 12, face at 13,
          // and the last one tells whether the user accepted.
          const base::Value initial = base::Value::makeArray(
              {base::Value(-std::abs(set.nHeight) / 15), base::Value(0), base::Value(0), base::Value(0),
               base::Value(set.nWeight), base::Value(set.lItalic), base::Value(false), base::Value(false),
               base::Value(set.nCharSet), base::Value(0), base::Value(0), base::Value(0), base::Value(set.nPitchFtm),
               base::Value(set.cFaceName), base::Value(false)});
          const base::Value chosen = controls::CHOOSEFONT(initial);
          // A result that is not a full list, or whose last value is not true, leaves the set as
          // it was.
          if (!chosen.isArray() || !chosen.array() || chosen.array()->size() < 15) return;
          const base::Array& a = *chosen.array();
          if (!a[14].isLogical() || !a[14].logical()) return;
          // An empty face name keeps the present one, so a set never loses its face here.
          if (a[13].isText() && !base::allTrim(a[13].text()).empty()) set.cFaceName = base::allTrim(a[13].text());
          // The chooser's height is in pixels of the screen (96 a logical inch): 15 twips each.
          set.nHeight = -std::abs(static_cast<int>(a[0].numberOr(12))) * 15;
          set.nWeight = static_cast<int>(a[4].numberOr(400));
          set.lItalic = a[5].isLogical() && a[5].logical();
          // The pitch flags are read from the font as the device makes it, because the new face
          // may differ from the old one in pitch or type; the labels and marks of showSets depend
          // on them.
          set.nPitchFtm = fontPitchAndFamily(deviceFont(set, device.dpiY));
          // Only the normal set decides the line spacing. The edited value and the record are both
          // updated, so the field and the lines per page shown agree, and a spacing typed before
          // is replaced.
          if (i == 0) spacing = work.nSaltoLmm = lineSpacingOf(set);
          dlg->AEvalWhen();
          showSets();
        },
        *dlg, editable);
  }
  bool accepted = false;
  controls::TButton::ReDefine(510, [&] {
    accepted = true;
    dlg->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(540, [&] { dlg->HelpTopic(); }, *dlg);
  // Fills the labels and sets the marks when the dialog starts; until then the map of texts is
  // empty.
  dlg->bInit = showSets;
  dlg->Activate(true);
  // A user who may only look gets nullopt even from the accept button, so the caller writes
  // nothing.
  if (!accepted || !canEdit) return std::nullopt;
  // The limits are applied again here, whatever the fields' own checks let through.
  work.nSaltoLmm = spacing < 0 ? 0 : spacing;
  work.nLineasPie = footer < 0 ? 0 : footer;
  return work;
}

// ---- Adding a printer (dialog 20072) --------------------------------------------------------------

// The printer the user chose among the system's, with its description; nullopt when closed.
std::optional<PrinterRecord> addPrinterDialog() {
  const std::vector<std::string> installed = installedPrinters() ? installedPrinters()() : output::AGETPRINTERS();
  auto dlg = controls::TDialog::Resource("20072");
  dlg->nHelpId(kAddPrinterHelpId);
  std::string chosen;
  // The field edits a text of fixed width, the 128 characters that newPrinterRecord keeps; the
  // spaces left over are trimmed there.
  std::string description(128, ' ');
  int index = 0;
  auto name = controls::TSay::ReDefine(
      103, controls::TextSource(std::function<base::Value()>([&chosen] { return base::Value(chosen); })), *dlg);
  controls::TListBox::ReDefine(
      101, controls::SetGet(index), installed, *dlg,
      [&] {
        // The list counts from 1, with 0 for no selection, so the name is taken at index - 1. Any
        // position outside the list clears the name, which disables the accept button.
        chosen = index >= 1 && index <= static_cast<int>(installed.size())
                     ? installed[static_cast<std::size_t>(index - 1)]
                     : std::string();
        name->Refresh();
        dlg->AEvalWhen();
      });
  controls::TGet::ReDefine(102, controls::SetGet(description), *dlg);
  std::optional<PrinterRecord> added;
  controls::TButton::ReDefine(550, [&] {
    // The record is built only here, so closing the dialog in another way answers nullopt.
    added = newPrinterRecord(chosen, description);
    dlg->End(gui::IDOK);
  }, *dlg, [&] { return !chosen.empty(); });
  controls::TButton::ReDefine(551, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(540, [&] { dlg->HelpTopic(); }, *dlg);
  dlg->Activate(true);
  return added;
}

}  // namespace

// ---- The configuration dialog (20071) -------------------------------------------------------------

bool CONFDESTINO(bool pagesEnabled, int firstPage, bool editable) {
  // Level "0" shows no dialog and answers false, "2" allows changes, and any other level opens the
  // dialog for viewing only.
  const std::string level = dictionary::menuOptionLevel(kConfMenuOption);
  if (level == "0") return false;
  const bool canEdit = editable && level == "2";
  std::vector<PrinterRecord> printers = readPrinters();

  auto dlg = controls::TDialog::Resource("20071");
  dlg->nHelpId(kConfHelpId);
  // A starting page outside 1 to 3 falls back to the printers' page.
  if (firstPage < 1 || firstPage > 3) firstPage = 1;
  controls::TFolder* folder = controls::TFolder::ReDefine(110, {"&Impresora", "&Ventana", "&Fichero"},
                                                          {"20057", "20058", "20055"}, *dlg, firstPage)
                                  .get();
  controls::TDialog& printerPage = *folder->aDialogs[0];
  controls::TDialog& windowPage = *folder->aDialogs[1];
  controls::TDialog& filePage = *folder->aDialogs[2];
  printerPage.nHelpId(kConfPrinterHelpId);
  windowPage.nHelpId(kConfWindowHelpId);
  filePage.nHelpId(kConfFileHelpId);

  // ---- Printers ----
  auto source = std::make_shared<controls::ArraySource>(printerRows(printers));
  auto browse = controls::TWBrowse::ReDefine(101, source, {"Nombre", "Puerto", "Descripción", "Driver"},
                                             {100, 50, 100, 50}, printerPage);
  // The list is read again from the table, so the vector and the rows on show stay in step;
  // selected() depends on that.
  auto reload = [&] {
    printers = readPrinters();
    source->setRows(printerRows(printers));
    browse->Refresh();
    printerPage.AEvalWhen();
  };
  // Writes the changed list; a table that refuses it is said and the list shows what the table holds.
  auto save = [&](const std::vector<PrinterRecord>& changed) {
    // The list is reloaded after a refused write too, so a change that was not stored disappears
    // from the screen.
    if (!writePrinters(changed)) frame::MsgStop(base::Value(kTableBusyText), base::Value("Atención"));
    reload();
  };
  auto selected = [&]() -> std::optional<std::size_t> {
    // The browse counts rows from 1. An empty list or a position past its end gives no selection,
    // so the buttons cannot index outside the vector.
    const long at = browse->nAt();
    if (at < 1 || at > static_cast<long>(printers.size())) return std::nullopt;
    return static_cast<std::size_t>(at - 1);
  };
  auto editableNow = [canEdit] { return canEdit; };
  auto withPrinter = [&, canEdit] { return canEdit && selected().has_value(); };
  controls::TButton::ReDefine(102, [&] {
    if (std::optional<PrinterRecord> added = addPrinterDialog()) {
      // This and the other buttons change a copy and pass it to save, which replaces the list with
      // what the table then holds.
      std::vector<PrinterRecord> changed = printers;
      addPrinter(changed, *added);
      save(changed);
    }
  }, printerPage, editableNow);
  controls::TButton::ReDefine(103, [&] {
    const std::optional<std::size_t> at = selected();
    if (!at) return;
    if (!frame::MsgYesNo(base::Value(deleteQuestion(printers[*at].nActiva)), base::Value(kDeleteTitle))) return;
    std::vector<PrinterRecord> changed = printers;
    deletePrinter(changed, *at);
    save(changed);
  }, printerPage, withPrinter);
  controls::TButton::ReDefine(104, [&] {
    const std::optional<std::size_t> at = selected();
    if (!at) return;
    if (std::optional<PrinterRecord> edited = printerInformation(printers[*at], canEdit)) {
      std::vector<PrinterRecord> changed = printers;
      changed[*at] = *edited;
      save(changed);
    }
  }, printerPage, [&] { return selected().has_value(); });
  // The printer's own set-up is the print system's properties dialog for it, where its defaults are
  // kept for every program; a printer the system no longer has cannot be set up.
  controls::TButton::ReDefine(105, [&] {
    const std::optional<std::size_t> at = selected();
    if (!at) return;
    // The stored name may carry padding, while the system's list is compared character by
    // character.
    const std::string name = base::allTrim(printers[*at].cNombre);
    const std::vector<std::string> installed = installedPrinters() ? installedPrinters()() : output::AGETPRINTERS();
    if (std::find(installed.begin(), installed.end(), name) == installed.end()) {
      frame::MsgStop(base::Value(kUnreachablePrinterText), base::Value("ERROR"));
      return;
    }
    if (std::optional<std::string> problem = output::openPrinterProperties(name))
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
  }, printerPage, [&] { return selected().has_value(); });
  // Buttons 106 and 107 share one body. The role is captured by value because the loop variable is
  // gone by the time a button is pressed.
  for (const int role : {1, 2}) {
    controls::TButton::ReDefine(
        role == 1 ? 106 : 107,
        [&, role] {
          const std::optional<std::size_t> at = selected();
          if (!at) return;
          std::vector<PrinterRecord> changed = printers;
          setPrinterRole(changed, *at, role);
          save(changed);
        },
        printerPage,
        [&, role, canEdit] {
          const std::optional<std::size_t> at = selected();
          // The button is off when there is only one printer, or when the selected one already has
          // this role.
          return canEdit && at && printers.size() > 1 && base::allTrim(printers[*at].nActiva) != std::to_string(role);
        });
  }
  // Moving to another row evaluates the button conditions again, since most of them depend on the
  // selected printer.
  browse->bChange = [&] { printerPage.AEvalWhen(); };

  // ---- The viewer's font (the user's GesVen table) ----
  WindowFont viewerFont = readWindowFont();
  // The text function is copied into the label, so it outlives this call; it reads viewerFont
  // afresh at each refresh.
  auto viewerSay = [&](int id, std::function<std::string()> text) {
    return controls::TSay::ReDefine(
        id, controls::TextSource(std::function<base::Value()>([text] { return base::Value(text()); })), windowPage);
  };
  const std::vector<std::shared_ptr<controls::TSay>> viewerLabels = {
      viewerSay(201, [&] { return viewerFont.cFaceName; }),
      viewerSay(204, [&] { return CPASO(viewerFont.nPitchFtm); }),
      viewerSay(207, [&] { return std::to_string(std::abs(viewerFont.nHeight) / 20); })};
  registerListingPictures();
  auto viewerTrueTypeMark = controls::TBitmap::ReDefine(112, kTrueTypePicture, "", windowPage);
  auto showViewerMark = [&] {
    if (LISTT(viewerFont.nPitchFtm)) viewerTrueTypeMark->Show();
    else viewerTrueTypeMark->Hide();
  };
  bool viewerFixed = true;
  bool viewerTrueType = false;
  controls::TCheckBox::ReDefine(401, controls::SetGet(viewerFixed), windowPage);
  controls::TCheckBox::ReDefine(402, controls::SetGet(viewerTrueType), windowPage);
  controls::TButton::ReDefine(501, [&] {
    const gui::LogFont now = screenLogFont(viewerFont);
    const base::Value initial = base::Value::makeArray(
        {base::Value(now.height), base::Value(0), base::Value(0), base::Value(0), base::Value(viewerFont.nWeight),
         base::Value(now.italic), base::Value(false), base::Value(false), base::Value(0), base::Value(0),
         base::Value(0), base::Value(0), base::Value(viewerFont.nPitchFtm), base::Value(now.face), base::Value(false)});
    const base::Value chosen = controls::CHOOSEFONT(initial);
    if (!chosen.isArray() || !chosen.array() || chosen.array()->size() < 15) return;
    const base::Array& a = *chosen.array();
    if (!a[14].isLogical() || !a[14].logical()) return;
    // Starts from the present font, so whatever the chooser does not return, such as an empty
    // face, keeps its value.
    gui::LogFont lf = now;
    if (a[13].isText() && !base::allTrim(a[13].text()).empty()) lf.face = base::allTrim(a[13].text());
    lf.height = static_cast<int>(a[0].numberOr(now.height));
    // The weight is reduced to bold or not: 700 and above count as bold, and a missing weight is
    // taken as 400.
    lf.bold = a[4].numberOr(400) >= 700;
    lf.italic = a[5].isLogical() && a[5].logical();
    const WindowFont picked = windowFontOf(lf);
    // The table is written first and viewerFont changes only afterwards, so the labels keep
    // showing the stored font when the write is refused.
    if (!writeWindowFont(picked)) {
      frame::MsgStop(base::Value(kWindowTableBusyText), base::Value("Atención"));
      return;
    }
    viewerFont = picked;
    for (const auto& label : viewerLabels) label->Refresh();
    showViewerMark();
  }, windowPage, editableNow);

  // ---- File ----
  int option = fileOption();
  controls::TRadMenu::ReDefine(controls::SetGet(option), filePage, {101, 102}, {}, editableNow);

  controls::TButton::ReDefine(510, [&] { dlg->End(gui::IDOK); }, *dlg);
  controls::TButton::ReDefine(540, [&] { dlg->HelpTopic(); }, *dlg);
  // The folder pointer is captured by value, the rest by reference to locals that live until
  // Activate returns.
  dlg->bInit = [&, folder] {
    showViewerMark();
    if (!pagesEnabled) {
      folder->SetEnable(2, false);
      folder->SetEnable(3, false);
    }
  };
  dlg->Activate(true);
  // Stored however the dialog was closed, unlike the printers and the viewer's font, which are
  // written at once by their own buttons. Any value but 1 becomes 2.
  fileOption() = option == 1 ? 1 : 2;
  return true;
}

// Opens the dialog on the printers' page with the window and file pages disabled; the menu level
// still decides whether changes are allowed.
bool DLGPRINT() { return CONFDESTINO(false, 1, true); }

}  // namespace listings
