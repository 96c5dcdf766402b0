// The notice shown after the login when a printer driver made the program fail: a per-user choice in
// ".\InitPrn.QZ" (section "INFO", key "SHOW" + the user code, "SI" or "NO") and the printer's flag
// file, which the printer leaves behind when a print job did not end.
#pragma once

#include <string>

namespace frame {

// INITPRNMSG(): shows dialog 27002 when the printer's flag file existed (FLAGFILE; it is erased with
// QZFLAGC either way) or the user's key reads "SI" (default "NO"). Afterwards a flag file that
// existed writes "SI" and a ticked check box writes "NO", in this order, so the box wins. Always .T.
bool INITPRNMSG();

// The dialog's controls.
inline constexpr int kPrinterNoticeText = 90;
inline constexpr int kPrinterNoticeStop = 200;
inline constexpr int kPrinterNoticeClose = 400;
inline constexpr int kPrinterNoticeLogo = 600;
inline constexpr const char* kPrinterNoticeFile = ".\\InitPrn.QZ";
inline constexpr const char* kPrinterNoticeMessage =
    "El driver de su impresora ha provocado un comportamiento inesperado en la aplicación. Asegúrese de "
    "que el driver que utiliza es compatible. En caso de no serlo, consulte con el servicio técnico o "
    "emule otro del mismo fabricante.";

}  // namespace frame
