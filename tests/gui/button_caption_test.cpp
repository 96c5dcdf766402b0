// A MULTILINE push button breaks its caption at blanks into lines that fit its width, measured with
// its own font; the caption the program reads back is the one it gave.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/reset.h"

namespace {

TEST(ButtonCaption, AMultiLineCaptionBreaksIntoLinesThatFit) {
  gui::resetForTests();
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG BOTONES 100 60\n"
                                           "  BUTTON 421 10 10 76 24 \"Copiar Imágenes y Documentos\" MULTILINE\n"
                                           "  BUTTON 422 10 36 76 14 \"Copiar Imágenes y Documentos\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  gui::DialogWindow* dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate("BOTONES"));
  dialog->show();
  auto* wrapped = static_cast<gui::ButtonWidget*>(dialog->control(421));
  auto* single = static_cast<gui::ButtonWidget*>(dialog->control(422));
  EXPECT_EQ(wrapped->text(), "Copiar Imágenes y Documentos");
  const QStringList lines = wrapped->QPushButton::text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  const QFontMetrics metrics = wrapped->fontMetrics();
  for (const QString& line : lines) EXPECT_LT(metrics.horizontalAdvance(line), wrapped->width() - 8);
  EXPECT_LE(2 * metrics.lineSpacing(), wrapped->height());
  // Wider, it takes one line again; a button without the style never breaks its caption.
  wrapped->resize(metrics.horizontalAdvance(gui::toQString("Copiar Imágenes y Documentos")) + 40, wrapped->height());
  EXPECT_FALSE(wrapped->QPushButton::text().contains(QLatin1Char('\n')));
  EXPECT_FALSE(single->QPushButton::text().contains(QLatin1Char('\n')));
  delete dialog;
  gui::resetForTests();
}

}  // namespace
