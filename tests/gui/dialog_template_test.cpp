// The dialog template format: what parses, the errors with their line, and the embedded files.
#include <gtest/gtest.h>

#include "gui/dialog_template.h"
#include "gui/reset.h"

namespace {

TEST(DialogTemplate, ParsesADialogWithItsControls) {
  gui::TemplateParse p = gui::parseDialogTemplates(
      "# prueba\n"
      "DIALOG 20013 200 100\n"
      "  TITLE \"Atención \\\"ya\\\"\"\n"
      "  FONT \"Tahoma\" 9\n"
      "  STYLE MODALFRAME\n"
      "  LABEL 100 5 6 100 10 \"Esta opción elimina\" CENTER NOPREFIX\n"
      "  EDIT 101, 5, 20, 60, 12\n"
      "  DEFBUTTON 552 10 80 50 14 \"&Sí\"\n"
      "  COMBOBOX 103 5 40 80 60 \"Uno|Dos\" DROPDOWN\n"
      "END\n",
      "prueba.dlg");
  ASSERT_TRUE(p.errors.empty()) << p.errors[0];
  ASSERT_EQ(p.dialogs.size(), 1u);
  const gui::DialogTemplate& d = p.dialogs[0];
  EXPECT_EQ(d.name, "20013");
  EXPECT_EQ(d.title, "Atención \"ya\"");
  EXPECT_EQ(d.fontFace, "Tahoma");
  EXPECT_EQ(d.fontPoints, 9);
  EXPECT_EQ(d.style, gui::DS_MODALFRAME);
  ASSERT_EQ(d.controls.size(), 4u);
  EXPECT_EQ(d.controls[0].text, "Esta opción elimina");
  EXPECT_EQ(d.controls[0].style, gui::CS_CENTER | gui::CS_NOPREFIX);
  EXPECT_EQ(d.controls[1].units, (gui::Rect{20, 5, 32, 65}));
  EXPECT_EQ(d.controls[2].kind, gui::ControlKind::Button);
  EXPECT_EQ(d.controls[2].style, gui::CS_DEFAULT);
  EXPECT_EQ(d.controls[3].text, "Uno|Dos");
}

struct BadCase {
  const char* id;
  const char* text;
  const char* error;
};

class BadTemplates : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTemplates, ReportTheFileLineAndWhatIsWrong) {
  gui::TemplateParse p = gui::parseDialogTemplates(GetParam().text, "x.dlg");
  ASSERT_FALSE(p.errors.empty());
  EXPECT_EQ(p.errors[0], GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadTemplates,
    ::testing::Values(
        BadCase{"unknown_class", "DIALOG A 10 10\nWIDGET 1 0 0 1 1\nEND\n", "x.dlg:2: unknown control class WIDGET"},
        BadCase{"unknown_style", "DIALOG A 10 10\nLABEL 1 0 0 1 1 \"t\" SHINY\nEND\n", "x.dlg:2: unknown control style SHINY"},
        BadCase{"missing_numbers", "DIALOG A 10 10\nLABEL 1 0 0\nEND\n", "x.dlg:2: LABEL needs an id, x, y, width and height"},
        BadCase{"not_numbers", "DIALOG A 10 10\nLABEL x 0 0 1 1\nEND\n", "x.dlg:2: LABEL: the id, position and size must be numbers"},
        BadCase{"bad_size", "DIALOG A 0 10\nEND\n", "x.dlg:1: DIALOG A: the size must be two positive numbers"},
        BadCase{"no_end", "DIALOG A 10 10\nLABEL 1 0 0 1 1\n", "x.dlg:1: DIALOG A has no END"},
        BadCase{"outside", "LABEL 1 0 0 1 1\n", "x.dlg:1: LABEL outside a DIALOG"},
        BadCase{"open_text", "DIALOG A 10 10\nTITLE \"abc\nEND\n", "x.dlg:2: unterminated text"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(DialogTemplate, AFaultyDialogDoesNotStopTheNextOne) {
  gui::TemplateParse p = gui::parseDialogTemplates(
      "DIALOG A 10 10\nWIDGET 1 0 0 1 1\nLABEL 2 0 0 1 1\nEND\nDIALOG B 10 10\nEND\n", "x.dlg");
  EXPECT_EQ(p.errors.size(), 1u);
  ASSERT_EQ(p.dialogs.size(), 1u);
  EXPECT_EQ(p.dialogs[0].name, "B");
}

TEST(DialogTemplate, EmbeddedResourcesParseAndAreFoundInAnyCase) {
  EXPECT_TRUE(gui::embeddedTemplateErrors().empty());
  const gui::DialogTemplate* d = gui::findDialogTemplate("dlgins");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->width, 480);
  EXPECT_EQ(d->height, 300);
  EXPECT_TRUE(d->style & gui::DS_NOCAPTION);
  EXPECT_EQ(gui::findDialogTemplate("NO_EXISTE"), nullptr);
}

TEST(DialogTemplate, RegisteredTemplatesReplaceByNameUntilReset) {
  gui::resetForTests();
  auto errors = gui::registerDialogTemplates("DIALOG DLGINS 10 10\nEND\n", "test");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(gui::findDialogTemplate("DLGINS")->width, 10);
  gui::resetForTests();
  EXPECT_EQ(gui::findDialogTemplate("DLGINS")->width, 480);
}

}  // namespace
