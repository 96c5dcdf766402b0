// The run report, its mailing and the small archive routines (contract in run_report.h).
#include "backup/run_report.h"

#include <zip.h>

#include <ctime>

#include "backup/data/backup_run.h"
#include "backup/data/product.h"
#include "backup/restore.h"
#include "backup/shared_p.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/tdialog.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/winpath.h"
#include "outside/zarnzip/zip_archive.h"
#include "services/mail.h"

namespace backup {

namespace {

using base::Value;
using detail::atencion;

// The mail service takes its attachments as an array value, built here from the run's list in the
// same order.
Value filesToMail() {
  base::Array files;
  for (const std::string& file : backupRun().mailFiles) files.push_back(Value(file));
  return Value::makeArray(std::move(files));
}

}  // namespace

std::string reportText(std::string_view log) {
  return std::string("\r\n") + " El proceso de copia de seguridad ha finalizado. A continuación se muestra un resumen" +
         " de las operaciones realizadas. Este informe quedará guardado en el fichero" +
         " ´_INFORME.TXT´ de acuerdo con la Ley Orgánica 15/1999, de 13 de Diciembre, de" +
         " Protección de Datos de Carácter Personal" + "\r\n\r\n" + std::string(log);
}

// `result` decides only whether the mail button is shown; the report is written after failed runs
// too.
bool TC_WRITELOG(std::string_view destination, bool result) {
  BackupRun& run = backupRun();
  if (run.log.empty()) return true;
  // The report's edit is bound to this variable, so it has to live until the dialog has closed.
  std::string text = reportText(run.log);
  // Replaced whole: an earlier report stays until the new one is complete.
  const std::string local = std::string(".\\") + kReportFile;
  const bool written = os::writeFileAtomically(local, text);
  // Joined with the file name as it stands, so the destination must bring its final separator:
  // "D:\COPIA\" gives "D:\COPIA\_INFORME.TXT". A blank destination means no copy.
  const std::string folder = base::allTrim(destination);
  if (written && !folder.empty()) {
    const std::string copy = folder + kReportFile;
    // Only a copy that is there is offered to the mail: a missing attachment would stop the mail.
    if (os::copyFile(local, copy, true)) run.mailFiles.push_back(copy);
  }
  // An unattended run ends here, with the files written and no dialog to wait for.
  if (LCOMANDLINE()) return true;

  auto dlg = controls::TDialog::Resource(kReportDialog);
  (void)controls::TMultiGet::ReDefine(kReportEdit, controls::SetGet(text), *dlg, true);
  controls::TDialog* raw = dlg.get();
  // The button only records the wish; the mail starts after the report dialog has closed, so the
  // two dialogs are never open together.
  bool mail = false;
  (void)controls::TButton::ReDefine(kReportClose, [raw] { raw->End(gui::IDOK); }, *dlg, {}, {}, "&Cerrar");
  auto send = controls::TButton::ReDefine(kReportMail, [raw, &mail] {
    mail = true;
    raw->End(gui::IDOK);
  }, *dlg, {}, {}, "&Enviar por correo");
  dlg->bInit = [&] {
    if (!result) send->Hide();
  };
  (void)dlg->Activate(true);
  // Recipient, subject and body go empty, which leaves them to be filled in the mail component's
  // own dialog.
  if (mail) ENVIARMAIL("", "", "");
  return true;
}

void ENVIARMAIL(std::string_view to, std::string_view subject, std::string_view body) {
  // Checked before anything is prepared: the list is filled by the run, so without one there is
  // nothing to send.
  if (backupRun().mailFiles.empty()) {
    (void)frame::MsgInfo(Value(kMailCancelledText), atencion());
    return;
  }
  // Stays an empty array when `to` is blank, as in the call from the report dialog; otherwise it
  // holds a single row with `to` twice and the number 1.
  base::Array recipients;
  if (!base::allTrim(to).empty())
    recipients.push_back(Value::makeArray({Value(std::string(to)), Value(std::string(to)), Value(1.0)}));
  // The component's own dialog asks for whatever is missing; its answer is its own to show.
  (void)services::ZARNSENDMAIL(subject, body, false, Value::makeArray(std::move(recipients)), filesToMail(),
                               std::nullopt, true);
}

bool GETDATOSENVIO() {
  // The blanks give the edits their room, 100 and 500 characters; they are trimmed off again
  // before the mail is made.
  std::string to(100, ' ');
  std::string subject(500, ' ');
  std::string body;
  auto dlg = controls::TDialog::Resource(kSendFormDialog, nullptr, "Datos de envío");
  (void)controls::TGet::ReDefine(102, controls::SetGet(to), *dlg);
  (void)controls::TGet::ReDefine(103, controls::SetGet(subject), *dlg);
  (void)controls::TMultiGet::ReDefine(108, controls::SetGet(body), *dlg);
  controls::TDialog* raw = dlg.get();
  // Stays false however else the form is closed, so only the send button leads to ENVIARMAIL.
  bool send = false;
  (void)controls::TButton::ReDefine(106, [raw, &send] {
    send = true;
    raw->End(gui::IDOK);
  }, *dlg, {}, {}, "&Enviar");
  (void)controls::TButton::ReDefine(107, [raw] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, "&Cancelar");
  (void)dlg->Activate(true);
  if (!send) {
    (void)frame::MsgInfo(Value("Operación cancelada"), atencion());
    return false;
  }
  // The body keeps its blanks and line ends; only recipient and subject are trimmed.
  ENVIARMAIL(base::allTrim(to), base::allTrim(subject), body);
  return true;
}

// Any product other than the two named falls to the last address, so the answer is never empty.
std::string CUENTAINFORMESERROR() {
  switch (productNumber()) {
    case kAccounting: return "informes.dremtal@zarn.es";
    case kInvoicing: return "informes.olvarin@zarn.es";
    default: return "informes.quisset@zarn.es";
  }
}

std::string ZIPGETERROR(int code) {
  static const char* const texts[] = {
      "No se puede crear/abrir el fichero",
      "Fallo al solicitar memoria",
      "Error general al escribir en el fichero",
      "No se puedo encotrar el fichero especificado en el fichero comprimido",
      "Hay todavía mas datos para descomprimir",
      "El fichero está corrupto o no es un fichero comprimido válido",
      "Error leyendo el fichero",
      "Pasado mal argumento",
      "El programa esta intenando trabajar en un modo distindo al iniciado",
      "El buffer de memoria es demasiado pequeño",
      "Ya falló cuando llamó a esta función",
      "El fichero comprimido ya ha sido cerrado",
      "Tamaño del fichero origen erroneo",
      "Ha intentado mezclar una operación de creación y apertura",
      "Intentando buscar en un fichero inapropiado",
      "No se permitio el almacenamiento",
      "Error en la compresión/descompresión",
      "Password incorrecta",
  };
  // The texts stand in order of code: 1 reads texts[0] and 18 reads texts[17], while 0 and 19 give
  // "". A new text needs the upper limit raised with it.
  return code >= 1 && code <= 18 ? texts[code - 1] : "";
}

bool ISZIP(std::string_view file) {
  // Opened shared and for reading only, since the check needs no more than a look at the first
  // bytes.
  std::optional<os::OpenFile> f = os::OpenFile::open(file, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!f) return false;
  char head[2] = {0, 0};
  const std::optional<std::size_t> read = f->readAt(0, head, 2);
  // Both bytes must have been read: a file of one byte gives *read == 1 and is no archive. The
  // rest of the file is not examined, so a true answer does not promise that it opens.
  return read && *read == 2 && head[0] == 'P' && head[1] == 'K';
}

// `error` is written only on failure, so a caller that reuses the variable has to clear it first.
std::vector<ZipListEntry> TC_AGETZIPFILES(std::string_view archive, std::string& error) {
  std::vector<ZipListEntry> list;
  const std::string host = os::hostPath(archive);
  int code = 0;
  zip_t* zip = host.empty() ? nullptr : zarnzip::openArchive(host, ZIP_RDONLY, &code);
  if (zip == nullptr) {
    error = "Fichero comprimido erróneo";
    return list;
  }
  const std::string prefix = os::withFinalSeparator(os::currentDirectory());
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The raw flag asks for the name's bytes as stored, without libzip converting them. An entry
    // that cannot be described is passed over and the listing goes on.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr) continue;
    std::string name = st.name;
    if (!name.empty() && os::isPathSeparator(name.back())) continue;
    if (base::upper(name).rfind(base::upper(prefix), 0) == 0) name = name.substr(prefix.size());
    ZipListEntry e;
    e.name = name;
    // libzip tells through `valid` which data it has; an entry without time keeps both texts
    // empty.
    if (st.valid & ZIP_STAT_MTIME) {
      std::tm tm{};
      // Shown in local time. tm counts months from 0 and years from 1900, so tm_mday 4, tm_mon 2
      // and tm_year 121 give "04/03/2021".
      const std::time_t t = st.mtime;
      (void)localtime_r(&t, &tm);
      char date[40], time[24];
      (void)std::snprintf(date, sizeof date, "%02d/%02d/%d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
      (void)std::snprintf(time, sizeof time, "%02d:%02d", tm.tm_hour, tm.tm_min);
      e.date = date;
      e.time = time;
    }
    // An unknown size shows as 0, the same as an empty file.
    e.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::int64_t>(st.size) : 0;
    e.packed = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<std::int64_t>(st.comp_size) : 0;
    list.push_back(std::move(e));
  }
  // Closes the archive without writing. st.name belongs to the archive, which is why each name was
  // copied into the list.
  zip_discard(zip);
  return list;
}

bool UNZIPFILE(std::string_view archive, std::string_view folder, std::string_view item) {
  const std::string name = os::fileNameOf(item);
  // Refused before the disk is touched, so a bad name does not even change the attributes of a
  // file.
  if (!staysInsideFolder(name)) return false;
  const std::string target = os::joinPath(folder, name);
  if (os::fileExists(target) && (os::fileAttributes(target).value_or(0) & os::kAttributeReadOnly) != 0)
    (void)os::setReadOnly(target, false);
  const std::string host = os::hostPath(archive);
  int code = 0;
  zip_t* zip = host.empty() ? nullptr : zarnzip::openArchive(host, ZIP_RDONLY, &code);
  if (zip == nullptr) return false;
  bool ok = false;
  // Looked for first under the full name given, then by file name alone in any folder of the
  // archive: "datos/X.DBF" is also found when it is stored as "X.DBF".
  const zip_int64_t index = zip_name_locate(zip, std::string(item).c_str(), ZIP_FL_ENC_RAW);
  const zip_int64_t at = index >= 0 ? index : zip_name_locate(zip, name.c_str(), ZIP_FL_NODIR | ZIP_FL_ENC_RAW);
  zip_stat_t st;
  // The size has to be known, because the buffer is made from it and the read is checked against
  // it.
  if (at >= 0 && zip_stat_index(zip, static_cast<zip_uint64_t>(at), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(at), 0)) {
      std::string data(static_cast<std::size_t>(st.size), '\0');
      // The whole entry is read into memory before the target is replaced. If 500 bytes are
      // announced and 300 arrive, or the read fails with -1, nothing is written; an entry of 0
      // bytes gives an empty file.
      const zip_int64_t read = zip_fread(f, data.data(), data.size());
      zip_fclose(f);
      ok = read >= 0 && static_cast<zip_uint64_t>(read) == st.size && os::writeFileAtomically(target, data);
    }
  }
  zip_discard(zip);
  return ok;
}

std::string SHBROWSEFORFOLDER(std::string_view title) { return gui::chooseFolder(title, {}); }

}  // namespace backup
