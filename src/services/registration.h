// The office services' routines that data and other layers call by name, registered once at the
// program's start.
#pragma once

namespace services {

// Registers ERRORSYS, the helpers that take plain values (CGETINFO, CREATEGUID,
// EMAILVALIDO, E, D, GETSECUREPATH, MOSTRARULTIMOERROR, LOGEND, CUENTAINFORMESERROR, SHOWDATOSEMAIL,
// NOTIFICACION), the mail calls (ZARNSENDMAIL, ZARNMAILSENDMAIL, CERRORCODE, GETERRORMAPI,
// MAPISENDMAIL), the launcher link (QZCC_ESCAPE, QZCC_UNESCAPE, ARRAY2STRING, STRING2ARRAY, ASPLIT,
// QZCCHWND, APPHWND, QZCCWEBBROWSE, QZCCREGTYPE, QZCC_SENDHWND, QZCC_APPCLOSED, QZCC_CLOSEAPP,
// INITQZCC, INITMAILSYSTEM, INITEXECSYSTEM, ENDMAILSYSTEM, ENDEXECSYSTEM), the dialogs (CGETFILEEX, CGETFOLDEREX) and the office-suite calls
// (SHOWSUITESELECTION, GETSUITESELECTION), and the online company-information service
// (registerCompanyInfoFunctions, company_info.h).
void registerServicesFunctions();

// Registers the help service (SETAHELPTOPICS, GETURLFROMTOPIC, SETHELPFILE, GETHELPFILE, HELPTOPIC,
// HELPINDEX, WINHELP, HELPSEARCH, HTMLSEARCH, HELPPOPUP, HTMLHELP, HTMLHELPCTX, HTMLHELPPOPUP,
// MAKELISTHELP) and the web links (PUESTAENMARCHA, CENTRODESOLUCIONES, CURLVISITAR,
// IDENTIFICACLIENTEACCESOSERVICIOSZARN, DONAVIGATE, CGANVORE, DOCADICIONAL, SHOWDATADIALOG,
// GETCUSTOMERID, GETCUSTOMERPASSWORD); registerServicesFunctions calls it.
void registerHelpFunctions();

// Registers the documents attached to records (CREATEGDOCFILES, LOPENGESTDOCFILES, LCLOSEGESTDOCFILES,
// the folder routines CPATHGESTDOC ..., GD_REINDEX, LRENAMEDOCUMENT, LCOPYDOCUMENT, the transaction
// GD_BEGINTRANSACTION ... and the file and scan dialogs); registerServicesFunctions calls it.
void registerDocumentFunctions();

// Registers the planning calendar (PLANNWIN, CREAPLANNWIN, AADCONCEP, NTXAGENDA, DFECHA, CDEVLETRA);
// registerServicesFunctions calls it.
void registerPlanningFunctions();

}  // namespace services
