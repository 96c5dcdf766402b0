// The backup layer's routines that data and the other modules call by name, and the reset of the
// layer's process state for tests.
#pragma once

namespace backup {

// Registers by upper-case name: the main module (LCOMANDLINE, CGETDIRECTORIO, NERRORLEVEL, LOGOUT,
// SALIR, MAKEHELPC, ASPLIT, CPRODUCTOENDIR, CGETRELEASE, ISRUNNING), the dialog (COPIASEG, CACCESO,
// TC_ZIPNAME, TC_ADDLOG, TC_BORRAFILES, SAVESNAMES) and the copy (TC_LCREACONTROL, TC_BORRADISCO,
// DIRECTORYSHORTNAME, LZCOPYFILEEX), the restore page (TC_RECUPERAR) and the run report (TC_WRITELOG,
// ENVIARMAIL, GETDATOSENVIO, CUENTAINFORMESERROR, ZIPGETERROR, ISZIP, UNZIPFILE, SHBROWSEFORFOLDER)
// with the routines beside it (BACKUPONLINE, RESTORESNAMES, the archive calls by handle UNZIPOPENFILE,
// UNZIPGETITEM, UNZIPFINDITEM, UNZIPSETBASEDIR, UNZIPITEMTOFILE, UNZIPCLOSE, ZIPCREATEFILE, ZIPADDFILE,
// ZIPCLOSE). Call it after the frame's registration and the program's hooks:
// LOGOUT replaces the frame's.
void registerBackupFunctions();

// Back to a clean state of the layer (product and run state, run list, seams).
void resetForTests();

}  // namespace backup
