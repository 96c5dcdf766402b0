// The users layer's routines that data can name, registered by name in base's function registry, and
// the reset of the layer's process state for tests.
#pragma once

namespace users {

// Registers by upper-case name: the tables (QZW_CREAUSUARIOS, UPDATEUSUARIOS,
// COMPRUEBAFICHEROUSUARIOS, COPIAFINUSUARIOS, the LPUEDE... readers, QZCURDRIVE), the login state
// (AQZVERSION, QZ_AUSUARIO, LCONFIG, CFILEVER, LHACERLOGOUT, SETLHACERLOGOUT, LISTACTIL), the login
// (LIDENTIFICA, FORGOTMYPWD, DEFPASS, LPASSWORD, LISADMIN), the access log (REGINCACCESO,
// ALASTLOGINUSER, LCHECKINCACCTABLES, ACTIVADAPUESTAENMARCHA, DESACTIVAPUESTAENMARCHA), the cipher
// calls (CENCRIPTA200, CDESENCRIPTA200), the action catalogue's wrappers and LANZAACTUALIZACION.
// LCHECKIN is not callable by name: it works on the login's own view and dialog.
void registerUsersFunctions();

// Registers the menu bar's questions (CACCESOMENU, CACCESOOPTION, LCHKMENU, LFREEMENU,
// CHECKACCESOACCION, NACCESOMENU, the CGETMNU... readers, the arrays, QZ_NACCESO, DOCADICNAME,
// SETACCESOMODULOSLIB) and the rights on listings and reports (CACCESOLISTADO, CACCESOINFORME).
// Called by registerUsersFunctions.
void registerAdminFunctions();
// The menu bar, the menu manager and the edited user of the report rights, back to nothing.
void resetAdminState();

// Back to a clean state of the layer (login state, access-log flag, installed seams).
void resetForTests();

}  // namespace users
