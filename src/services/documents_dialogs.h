// The dialogs around the documents: the repair with its progress, the choice of a file to attach and
// the scan of an image into a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/config_paths.h"

namespace controls {
class TGet;
class TWindow;
}  // namespace controls

namespace services {

// GD_REINDEX(): the repair (reindexDocuments) with dialog 20084 shown while it works.
bool GD_REINDEX();

inline constexpr const char* kDocumentFilter =
    "Imágenes | *.bmp;*.jpg;*.gif | Documentos Office | *.doc;*.xls;*.rtf;*.txt | Archivos PDF | *.pdf | Todos | *.*";

// GETDOCUMENTFROMDISK(): asks for a file to attach, starting in the folder remembered under cKey and
// nMode; refuses programs (by extension or execute bit). The chosen name goes into cFile and oGet;
// its folder is remembered. False when no file was chosen or it was refused.
bool GETDOCUMENTFROMDISK(std::string& cFile, controls::TGet* oGet, std::string_view cKey,
                         int nMode = frame::kModeClaveEmpresaUsuario);

// GETSCANNERIMAGE(): the scan dialog 20083 (BMP or JPG); the scanned file's name goes into cFile.
void GETSCANNERIMAGE(std::string& cFile, controls::TGet* oGet, std::string_view cKey,
                     int nMode = frame::kModeClaveEmpresaUsuario);
// GOGETSCAN(): asks where to save the scan (nType 1 BMP, else JPG), scans one page with the chosen
// source into it; the file name trimmed ("" when nothing was scanned), nullopt when no file was chosen.
std::optional<std::string> GOGETSCAN(int nType, controls::TWindow* oDlg, controls::TGet* oGet, std::string_view cKey,
                                     int nMode = frame::kModeClaveEmpresaUsuario);

inline constexpr const char* kNoScanTargetText = "Debe seleccionar una ubicación para almacenar la imagen escaneada.";
inline constexpr const char* kNoScanTargetTitle = " Atención, proceso cancelado";
inline constexpr const char* kScanFailedText = "No se pudo escanear";
inline constexpr const char* kScanFailedTitle = " Atención, error";

}  // namespace services
