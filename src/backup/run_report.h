// The run report of a backup ("_INFORME.TXT" in the program folder and at the destination), its
// dialog and the mailing of the run's files through the mail service; and the small archive routines
// of the backup module that the copy and the restore do not use.
//
// The report is written only after a run that logged something: a restore, or a dialog closed before
// any backup step, writes no report and shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

// The report text: CR LF, the fixed paragraph on the data-protection law, CR LF CR LF, the run log.
std::string reportText(std::string_view log);

// TC_WRITELOG(destination, result): writes the report (replacing any earlier one), copies it to the
// destination and adds that copy to the files to mail; interactive runs show it in TC_INFORME, whose
// "&Enviar por correo" is there only after a run that succeeded. Always true.
bool TC_WRITELOG(std::string_view destination, bool result);

// ENVIARMAIL(to, subject, -, -, body): mails the run's files through the mail component with its own
// dialog; with no file to mail, says the sending was cancelled.
void ENVIARMAIL(std::string_view to, std::string_view subject, std::string_view body);

// GETDATOSENVIO(): the form DATOS_DE_ENVIO (recipient, subject, body); true when "&Enviar" sent.
bool GETDATOSENVIO();

// CUENTAINFORMESERROR(): the maker's address for error reports of the running product.
std::string CUENTAINFORMESERROR();

// ZIPGETERROR(code): the text of a zip library error code 1 to 18; "" for any other.
std::string ZIPGETERROR(int code);

// ISZIP(file): the file begins with "PK"; false when it cannot be read.
bool ISZIP(std::string_view file);

// TC_AGETZIPFILES(archive, error): the archive's file entries (folders left out); an archive that
// cannot be opened gives "Fichero comprimido erróneo" in `error` and no entry.
struct ZipListEntry {
  std::string name;          // without the current folder's prefix
  std::string date;          // "dd/mm/yyyy"
  std::string time;          // "hh:mm"
  std::int64_t size = 0;     // uncompressed
  std::int64_t packed = 0;   // compressed
};
std::vector<ZipListEntry> TC_AGETZIPFILES(std::string_view archive, std::string& error);

// UNZIPFILE(archive, folder, item): extracts one item, by its name without path, into the folder; a
// read-only file of that name loses its mark first. An item whose name would leave the folder is not
// extracted. True when the file was written.
bool UNZIPFILE(std::string_view archive, std::string_view folder, std::string_view item);

// SHBROWSEFORFOLDER([title]): the folder chooser; the folder, or "".
std::string SHBROWSEFORFOLDER(std::string_view title = "Seleccione directorio...");

// Dialogs and controls.
inline constexpr const char* kReportDialog = "TC_INFORME";
inline constexpr int kReportEdit = 100;
inline constexpr int kReportClose = 500;
inline constexpr int kReportMail = 501;
inline constexpr const char* kSendFormDialog = "DATOS_DE_ENVIO";
inline constexpr const char* kReportFile = "_INFORME.TXT";
inline constexpr const char* kMailCancelledText = "Cancelado el proceso de envio de ficheros";

}  // namespace backup
