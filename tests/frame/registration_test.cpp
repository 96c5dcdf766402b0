// The frame's routines by name: what a program registers stays its own, every routine data names is
// there, and the hand cursor goes only to buttons.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include "base/registry.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "frame/hooks.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "frame_test_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

TEST_F(FrameTest, AHookTheProgramRegisteredBeforeTheFrameStaysItsOwn) {
  // The registry is emptied first so that INDEXEXT is in place before the frame registers its own.
  // In the other order the program's entry would simply replace the frame's, and the test would
  // prove nothing.
  base::resetRegistry();
  base::registerFunction("INDEXEXT", base::Effects::None, [](base::Args) { return Value(".ntx"); });
  frame::registerFrameFunctions();
  // The C++ function answers with the program's ".ntx", so it goes through the registry and not
  // straight to the built-in answer.
  EXPECT_EQ(frame::INDEXEXT(), ".ntx");
  // Registered after, it replaces the framework's answer too.
  base::registerFunction("APPMAINEXENAME", base::Effects::None, [](base::Args) { return Value("Olvarin.exe"); });
  // No second call of registerFrameFunctions is needed: the new entry counts from the next call
  // on.
  EXPECT_EQ(frame::APPMAINEXENAME(), "Olvarin.exe");
}

TEST_F(FrameTest, TheHooksHaveTheFrameworksAnswersByDefault) {
  EXPECT_EQ(frame::INDEXEXT(), ".cdx");
  EXPECT_TRUE(frame::AINDEXCHAIN().empty());
  EXPECT_EQ(frame::APPMAINEXENAME(), "");
  EXPECT_FALSE(frame::INIDEBUG_());
  EXPECT_EQ(frame::DBSETDRIVER(), "DBFCDX");
  // With no program hook there is no main window to give, and the answer is nil.
  EXPECT_TRUE(base::callFunction("OWND").isNil());
  std::vector<Value> code{Value("LST01")};
  // Without a hook of the program's own, the report code given here is granted.
  EXPECT_TRUE(base::callFunction("TENGOACCESOALISTADO", code).logical());
  // A hook answering something of another type falls back to the default.
  base::registerFunction("INDEXEXT", base::Effects::None, [](base::Args) { return Value(3); });
  // The number 3 is not turned into text; an answer of the wrong type counts as no answer.
  EXPECT_EQ(frame::INDEXEXT(), ".cdx");
}

TEST_F(FrameTest, EveryRoutineDataNamesIsRegistered) {
  // These routines are looked up by their text, so a missing one is not caught by the compiler. A
  // routine that is renamed or dropped has to be followed here.
  for (const char* name :
       {"ARRANQUE", "UPDATEPRINTINGOPTIONS", "LACTUALIZADO", "LMSGACTUALIZACION", "MARCARMENSAJE", "CPATHSTART",
        "LNETWORK", "CTITLE", "AMENUMODE", "OHAND", "CPATHEXE", "CPATHINFORME", "CPATHDBFDELEGACION",
        "LDEST_PANTALLA", "LDEST_IMPRESORA", "LDEST_FICHERO", "LDEST_HTML", "LDEST_EXCEL", "DSETDATE", "CEMPCODIGO",
        "EMPRESET", "NERRORCODE", "QZ_LPRIMERO", "_OPRODUCTINFO", "GETLRELEASEINFO", "CENCRIPTA", "CDESENCRIPTA",
        "RANDOM255", "CFONTNAME", "NFONTHSIZE", "NFONTVSIZE", "OCURSORHAND", "GETCURRENTDIRECTORY",
        "SETCURRENTDIRECTORY", "GETPATHSHORT", "_LDEBUG", "MSGDEBUG", "_MSGDEBUG", "_MD", "VERARRAY", "_DBGYESNO",
        "CCODUSUARIO", "CCODUSER", "CUSUARIO", "LNETUSE", "LNETRECLOCK", "FILLOCK", "LNETRECADD", "LNETQSTLOCK",
        "LDELRECORD", "ACAMPOSLEE", "ACAMPOSGRABA", "ACAMPOSBLANK", "AGETFIELD", "ASETSTATUS", "GETSTATUS",
        "UGETCAMPO", "UPUTCAMPO", "GRABATIMESTAMP", "CTIMESTAMP", "DDATEFROMTIMESTAMP", "CTIMEFROMTIMESTAMP", "STOT",
        "CDBFILENAME", "CTEMPFILE", "SEGUNDOS", "LIB_INDEXDATA", "CHECKMDX", "DELDBFMDX", "DELVENDBF", "DELIMPRDBF",
        "XDBSETDRIVER", "SDEINDEX", "CHECKINTEGRITYDATA", "ADDUSRTIMESTAMPFIELDS", "REWRITETABLEINFO", "VIEWBEGIN",
        "VIEWADD", "VIEWADDTEMP", "NOPENVIEW", "LVIEWEND", "RESTOREVIEW", "NENTORNO", "CHANGEALIAS", "TMPERASE",
        "CALLINDEX", "CPATHDBF", "CPATHTMP", "CDBFCONTA", "CDBFCONTA2", "CCODEMP", "CCODEMP2", "LNEWCONTA",
        "LDREMTAL", "NHANDLERS", "_N_FILES", "NCHGFILES", "_A_ENTORNO", "SETALIAS", "MSGINFO", "INDEXEXT",
        "_INIDEBUG", "AINDEXCHAIN"})
    EXPECT_TRUE(base::isFunction(name)) << name;
}

TEST_F(FrameTest, EveryRoutineOfTheCompanySettingsIsRegistered) {
  // The same check for the routines of the company settings, kept apart so that a failure tells
  // which group is incomplete.
  for (const char* name :
       {"LCLAVES", "COPIAFT", "ASTCLAVES", "ASTEMPRESA", "ASTTICKETS", "APARAMS", "NNIVEL", "LPUNTOVERDE",
        "ASTTICKE37", "ASTTICKE38", "CARGADIVEMP", "ADIVEMP", "NVALDIV", "NVALDIVVARS", "CARGABANDERAS",
        "ANBANDERAS", "ABBANDERAS", "ARBANDERAS", "CBA2NBA", "CRUTAAEB", "LEERPARAMINI",
        "LCALCULOCOSTEPROMEDIOVISIBLE", "CFILE2RELPATHCONRUTAREL", "OPERSONALIZACION", "CPERSONALIZACION",
        "QZNOMCONTA"})
    EXPECT_TRUE(base::isFunction(name)) << name;
}

TEST_F(FrameTest, AccessorsByNameStoreAndAnswer) {
  std::vector<Value> set{Value("..\\DBF01\\")};
  // With an argument the accessor stores the value and also answers it; without one it only
  // answers. The path comes back as given, still relative and with its final backslash.
  EXPECT_EQ(base::callFunction("CPATHDBF", set).text(), "..\\DBF01\\");
  EXPECT_EQ(base::callFunction("CPATHDBF").text(), "..\\DBF01\\");
  EXPECT_TRUE(base::callFunction("CCODUSER").isNil());  // unset until the login
  // An accessor nobody has set answers nil, not false, so callers can tell "not chosen" from "no".
  EXPECT_TRUE(base::callFunction("LDEST_HTML").isNil());
  std::vector<Value> debug{Value(3.5)};
  // An argument passed by name reaches the routine as a number with its fraction, which STOT cuts:
  // 3.5 gives three seconds.
  EXPECT_EQ(base::callFunction("STOT", debug).text(), "00:00:03");
}

TEST_F(FrameTest, TheHandCursorGoesOnlyToButtons) {
  auto dlg = controls::TDialog::New(0, 0, 200, 300, "Prueba", {}, nullptr, true);
  auto button = controls::TButton::New(10, 10, "Aceptar", *dlg, [] {}, 80, 24, {}, false, true);
  auto say = controls::TSay::New(50, 10, controls::TextSource("Texto"), *dlg, {}, {}, false, false, false, true);
  // The cursor has to be set first, as OCURSORHAND is given only the controls and not which cursor
  // to use.
  frame::setHandCursor(std::make_shared<frame::TCursor>("HAND"));
  // A list may mix kinds of control. The answer is true although the label in it is passed over.
  EXPECT_TRUE(frame::OCURSORHAND({button, say}));
  EXPECT_EQ(button->widget()->cursor().shape(), Qt::PointingHandCursor);
  // The attribute is checked and not the shape, because a Qt widget without a cursor of its own
  // reports its parent's.
  EXPECT_FALSE(say->widget()->testAttribute(Qt::WA_SetCursor));
  // A single control is taken as well as a list, and the second argument of true removes the
  // cursor again, which clears the attribute.
  EXPECT_TRUE(frame::OCURSORHAND(button, true));
  EXPECT_FALSE(button->widget()->testAttribute(Qt::WA_SetCursor));
}

}  // namespace
