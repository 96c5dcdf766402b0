// The choice of where a report goes (TI_SELDESTINO): the printer (preview, normal or draft, copies,
// shading), a text file or HTML pages, in dialog 20169.
//
// Without any printer the dialog still opens: the text file and the HTML pages need none, and the
// printer destination then only previews, on the virtual device of the printer class.
#pragma once

#include <string>
#include <string_view>

#include "reports/print/report_print.h"

namespace controls {
class TDialog;
}

namespace reports {

// Controls of dialog 20169.
inline constexpr int kDstCode = 100;
inline constexpr int kDstCategory = 101;
inline constexpr int kDstTitle = 102;
inline constexpr int kDstPrinter = 110;
inline constexpr int kDstFile = 111;
inline constexpr int kDstHtml = 112;
inline constexpr int kDstNormal = 120;
inline constexpr int kDstDraft = 121;
inline constexpr int kDstPreview = 130;
inline constexpr int kDstCopies = 140;
inline constexpr int kDstShadow = 170;
inline constexpr int kDstPrinterName = 90;
inline constexpr int kDstPrinterPort = 91;
inline constexpr int kDstSetup = 403;
inline constexpr int kDstFileName = 150;
inline constexpr int kDstFileButton = 160;
inline constexpr const char* kDestinationTitle = " Impresión de informes";
inline constexpr const char* kFileChooserKey = "tinforme.ti.seldestino";
inline constexpr int kDestinationHelpId = 988000013;

inline constexpr const char* kNoPrinterForReportsText =
    "Debe tener al menos una impresora instalada en Windows para poder ejecutar informes.";

// TI_SELDESTINO(report code, category description, title, dialog title): the settings chosen; lOk
// false when cancelled, and when no printer is installed (said with kNoPrinterForReportsText).
ReportDestination TI_SELDESTINO(std::string_view cCode, std::string_view cCategory, std::string_view cTitle,
                                std::string_view cDlgTitle = kDestinationTitle);

// The destinations the program offers (LDEST_IMPRESORA, LDEST_FICHERO, LDEST_HTML); a flag the
// program never set counts as offered.
struct DestinationFlags {
  bool lPrinter = true;
  bool lFile = true;
  bool lHtml = true;
};
DestinationFlags destinationFlags();

// UPDATECONTROLSTATUS(dialog, flags): when dialog 20169 opens, the destinations not offered: without
// the text file its radio item is hidden and the file's get and button disabled; without HTML its
// radio item is hidden; without the printer the mode, copies, shading and printer set-up are disabled.
void UPDATECONTROLSTATUS(controls::TDialog& oDlg, const DestinationFlags& flags);

// What the settings become after acceptance: preview only for the printer in normal mode (always for
// HTML), shading only for the printer in normal mode, the file name only for the text file.
ReportDestination settledDestination(ReportDestination oDest);

}  // namespace reports
